#pragma once
// The two kinds of partner, suppliers (jxc_ghsxx) and customers
// (jxc_khxx), alike column for column ("ghs_" and "kh_"): the facts of each
// table, written once, for the partner screens and the document screens'
// partner choosers.

#include <QString>
#include <QStringList>

enum class PartnerKind { Supplier, Customer };

// The facts of one kind of partner, written once.
struct PartnerTable {
    QString table;            // "jxc_ghsxx"
    QString prefix;           // column prefix "ghs", "kh"
    QString ledgerType;       // partner-ledger k_type "ghs", "kh"
    QString openingKind;      // number prefix and k_djlx of the opening document "YF", "YS"
    QString openingText;      // k_djtxt and k_fkfs of the opening rows
    QString openingNote;      // k_note of the opening rows
    QString noun;             // "供货商", "客户"
    QStringList ledgerFlags;  // movement-ledger flags of the documents that name such a partner
    QString column(const char *suffix) const { return prefix + QLatin1Char('_') + QLatin1String(suffix); }
};
const PartnerTable &partnerTable(PartnerKind kind);
