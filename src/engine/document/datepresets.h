#pragma once
// The date presets of the query tabs and their first range.

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

#include "documentkind.h"

struct DateRange {
    QDate from;
    QDate to;
};

enum class DatePreset {
    Today,
    Yesterday,
    DayBeforeYesterday,
    LastSevenDays,
    LastMonth,
    ThisMonth,
    PreviousMonth,
    AllTime
};

struct DatePresetItem {
    DatePreset preset;
    QString caption;         // menu text, with its accelerator
    bool endsGroup = false;  // a separator follows it in the menu
};

// The presets in menu order.
const QList<DatePresetItem> &datePresets();

// The range a preset sets, counted from the given today.
DateRange datePresetRange(DatePreset preset, const QDate &today);

// The variables a print of a query over a period is told: date1 and date2
// ("yyyy-MM-dd"), and period, the words its header prints: "所有时间" for
// the range of the preset of that name, else "<date1> 至 <date2>".
QMap<QString, QString> periodVariables(const QDate &from, const QDate &to);
QMap<QString, QString> periodVariables(const QString &from, const QString &to);

// The range a query tab starts with: this month up to today, or from the
// first day of the previous month for the kinds that say so.
DateRange initialQueryRange(const DocumentKind &k, const QDate &today);
