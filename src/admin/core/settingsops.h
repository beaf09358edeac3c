#pragma once
// The settings dialog's data: the company row (jxc_company) and the
// parameters of jxc_xtcs that the dialog shows or keeps.
//
// Saving updates the one parameters row in place: the columns the dialog
// does not own, cs_employdate among them, keep their values, so the next
// login's upgrade finds the schema version it left.

#include <QList>
#include <QMap>
#include <QString>

#include "outcome.h"

enum class SettingKind {
    Check,   // a bit, 0 or 1
    Number,  // an integer typed in the dialog
    Index,   // the item index of a list
    Binary,  // int column shown as a check box, stored 1 or 0; checked only for a stored "1"
};

struct SettingParam {
    QString column;
    SettingKind kind;
};

// The parameters the dialog shows or keeps, hidden ones included
// (cs_posfkws is not among them: every save writes it 0).
const QList<SettingParam> &settingParams();

// The largest number of quantity and amount decimals: amounts are held with
// six places.
inline constexpr int kMaxDecimals = 6;

struct CompanyFields {
    QString name;
    QString shortName;
    QString tele;
    QString address;
};
// The text limits of the company fields (the columns hold more for the
// name and the address; these are the dialog's).
inline constexpr int kCompanyNameMax = 32;
inline constexpr int kCompanyShortNameMax = 16;
inline constexpr int kCompanyTeleMax = 32;
inline constexpr int kCompanyAddressMax = 100;

// The first company row (empty fields when there is none).
CompanyFields readCompany();
// Writes the typed fields into the company row, adding the row when there
// is none: each trimmed, made safe (safeText2) and cut to its limit, the
// same for the settings dialog and the start-up wizard. Returns the fields
// as stored; the caller holds the transaction.
CompanyFields writeCompanyRow(const CompanyFields &typed);

// The dialog's values by column: check boxes 0 or 1, numbers, list indexes.
using SettingValues = QMap<QString, int>;
SettingValues readSettingValues();

// Checks, then writes the company row and the parameters in one
// transaction. Refused with "公司信息必须填写！".
Outcome saveSettings(const CompanyFields &company, const SettingValues &values);
