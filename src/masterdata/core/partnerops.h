#pragma once
// Suppliers (jxc_ghsxx) and customers (jxc_khxx): saving, renaming,
// opening balances (posted as registrations, partnerledger.h), searching, disabling and deleting. The two tables are
// alike column for column ("ghs_" and "kh_"); suppliers carry their type
// by name (gt_name), customers their price level by code and name
// (kt_sn, kt_name). Widget-free.
//
// Every operation that writes more than one statement runs in one
// transaction. A partner is known everywhere else by its code: documents,
// registrations, the partner ledger and the movement ledger name it by
// code, and the movement ledger keeps a copy of the name as well.

#include <QString>
#include <optional>
#include <QStringList>
#include <QVariantList>

#include "actor.h"
#include "decimal.h"
#include "orgreferences.h"
#include "outcome.h"
#include "partnertables.h"

inline const QString kBuiltInPartnerSn = QStringLiteral("100001");
// The retail level that new customers start with.
inline const QString kRetailLevelSn = QStringLiteral("1000");

// What the add and modify dialogs hand over, as typed.
struct PartnerInput {
    QString name;
    QString contact;
    QString telephone;
    QString address;
    QString note;
    QString group;      // supplier type name (gt_name) / customer level code (kt_sn)
    QString groupName;  // customer level name (kt_name); unused for suppliers
    QString zone;
    bool isDefault = false;
    bool forbidden = false;
};

// The longest texts the dialogs accept, by what the columns hold.
struct PartnerTextLimits {
    int name = 64;
    int contact = 16;
    int telephone = 32;
    int address = 64;
    int note = 255;  // suppliers; customers 200
    int zone = 16;
};
PartnerTextLimits partnerTextLimits(PartnerKind kind);

// The input as it is stored: trimmed; name, contact, telephone, note and
// region through safeText2, the address through safeText.
PartnerInput storedPartnerInput(const PartnerInput &typed);

// A partner as stored, in the fields the dialogs show.
struct PartnerRecord {
    qint64 id = 0;
    QString code;
    PartnerInput fields;
};
std::optional<PartnerRecord> readPartner(PartnerKind kind, const QString &code);

// The notice for an empty name, or empty.
QString partnerInputRefusal(PartnerKind kind, const PartnerInput &typed);
// True when another partner (id other than exceptId; 0: any) has this
// stored name.
bool partnerNameTaken(PartnerKind kind, const QString &storedName, qint64 exceptId = 0);
QString duplicateNameQuestion(PartnerKind kind, bool adding);

// Adds the partner under the next code; with an opening amount other than
// 0 also its opening document (openingBalance). One transaction. Returns
// the new code.
QString addPartner(PartnerKind kind, const PartnerInput &typed, const Decimal &opening, const Actor &actor);

// Saves the partner's own columns (never its balance). A new name goes
// into the movement-ledger rows of the partner's documents, found by code
// and document kind, in the same transaction.
void modifyPartner(PartnerKind kind, const QString &code, const PartnerInput &typed);

// The opening amount of a partner: an opening registration (YS, YF) in
// jxc_ysyfk_dj dated the actor's day, approved through the registrations'
// posting (partnerledger.h), which writes its partner-ledger row, replays
// the balances and sets the master row's balance. A partner without one
// gets it (the amount 0 writes none); one with it has its amount changed
// and posted again (an opening entry whose approval was cancelled stays
// pending with the new amount). One transaction; an entry dated in a
// settled period is refused whole with DbError.
void setOpeningBalance(PartnerKind kind, const QString &code, const Decimal &amount, const Actor &actor);
// The amount of the partner's opening rows (0 without them).
Decimal openingBalance(PartnerKind kind, const QString &code);
// Whether the modify dialog may change the opening amount: the partner's
// latest partner-ledger row is its opening row.
bool openingBalanceEditable(PartnerKind kind, const QString &code);

// Where a partner is still named. Found: a document header or line
// (pending or approved), a registration, a partner-ledger row other than
// an opening row of 0, a movement-ledger row of its documents, a quote.
using PartnerReference = OrgReference;
PartnerReference partnerReference(PartnerKind kind, const QString &code);

// The refusal of a delete, or empty: in use (with where), or built in.
QString partnerDeleteRefusal(PartnerKind kind, const QString &code);
QString partnerDeleteQuestion(PartnerKind kind);
// Deletes the partner with its remaining opening rows, after the checks
// again, in one transaction; refused with their reason.
Outcome deletePartner(PartnerKind kind, const QString &code);

void setPartnerForbidden(PartnerKind kind, qint64 id, bool forbidden);
// The pinyin code as typed: trimmed, upper case, safeText2.
void setPartnerPinyin(PartnerKind kind, qint64 id, const QString &typed);

// What the list shows. The key search looks for the key in code, name,
// pinyin code, contact, telephone and address; the field search needs every
// given text in its column. A text is found as typed and in the forms in
// which the dialogs store it, so "010-8888" finds a telephone kept as typed
// and an address whose "-" was stored in its full-width form.
struct PartnerFilter {
    QString key;
    QString name, contact, telephone, address, group, zone;
    bool byFields() const;
};
// The forms in which a typed search text may be stored: as typed, through
// safeText and through safeText2.
QStringList partnerSearchForms(const QString &text);

// The list statement: suppliers as stored, customers joined to their
// level (rows whose level is missing do not show) with its current name as
// "ktname". Ordered by id.
QString partnerListSql(PartnerKind kind, const PartnerFilter &filter, QVariantList *params);
