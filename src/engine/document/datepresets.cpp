/*
 * Turns the preset choices of a date filter into concrete ranges and the variables that describe a
 * period. datePresetRange() does the arithmetic from a given day, so it never reads the clock
 * itself; initialQueryRange() and the text form of periodVariables() build on it. Both ends of a
 * range belong to it.
 */
#include "datepresets.h"

const QList<DatePresetItem> &datePresets()
{
    static const QList<DatePresetItem> items = {
        {DatePreset::Today, QStringLiteral("今天(&T)")},
        {DatePreset::Yesterday, QStringLiteral("昨天(&U)")},
        {DatePreset::DayBeforeYesterday, QStringLiteral("前天(&V)"), true},
        {DatePreset::LastSevenDays, QStringLiteral("最近七天(&W)")},
        {DatePreset::LastMonth, QStringLiteral("最近一月(&X)"), true},
        {DatePreset::ThisMonth, QStringLiteral("本月(&Y)")},
        {DatePreset::PreviousMonth, QStringLiteral("上月(&Z)")},
        {DatePreset::AllTime, QStringLiteral("所有时间(&A)")},
    };
    return items;
}

DateRange datePresetRange(DatePreset preset, const QDate &today)
{
    const QDate monthStart(today.year(), today.month(), 1);
    // addMonths() crosses the year: from January it gives 1 December of the year before.
    const QDate previousMonthStart = monthStart.addMonths(-1);
    switch (preset) {
    case DatePreset::Today:
        return {today, today};
    case DatePreset::Yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case DatePreset::DayBeforeYesterday:
        return {today.addDays(-2), today.addDays(-2)};
    case DatePreset::LastSevenDays:
        return {today.addDays(-7), today};
    // Starts at the first of the previous month, not 30 days back: 15 March gives 1 February to 15
    // March.
    case DatePreset::LastMonth:
        return {previousMonthStart, today};
    case DatePreset::ThisMonth:
        return {monthStart, today};
    case DatePreset::PreviousMonth:
        // The day before this month's first handles month lengths: in March 2024 it is 29
        // February.
        return {previousMonthStart, monthStart.addDays(-1)};
    case DatePreset::AllTime:
        return {QDate(2000, 1, 1), QDate(9999, 12, 31)};
    }
    return {today, today};
}

QMap<QString, QString> periodVariables(const QDate &from, const QDate &to)
{
    const QString day = QStringLiteral("yyyy-MM-dd");
    return periodVariables(from.toString(day), to.toString(day));
}

QMap<QString, QString> periodVariables(const QString &from, const QString &to)
{
    // AllTime uses fixed dates, so the null day passed as today does not matter.
    const DateRange all = datePresetRange(DatePreset::AllTime, QDate());
    const QString day = QStringLiteral("yyyy-MM-dd");
    // Compared as text, so both ends must be written as yyyy-MM-dd to be recognised as all time.
    const bool allTime = from == all.from.toString(day) && to == all.to.toString(day);
    return {{QStringLiteral("date1"), from},
            {QStringLiteral("date2"), to},
            {QStringLiteral("period"), allTime ? QStringLiteral("所有时间") : from + QStringLiteral(" 至 ") + to}};
}

DateRange initialQueryRange(const DocumentKind &k, const QDate &today)
{
    return datePresetRange(k.entry.queryFromPreviousMonth ? DatePreset::LastMonth : DatePreset::ThisMonth, today);
}
