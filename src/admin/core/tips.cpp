/*
 * Picks the tip to show, by day or by stepping through the ids, and records it as the shown one.
 * The three pickers choose a row first and then pass it through markShown(), so returning a tip
 * also changes the table; when the table is empty nothing is written.
 */
#include "tips.h"

#include <QSqlQuery>

#include "datamodule.h"
#include "transaction.h"

namespace tips {
namespace {

std::optional<Tip> readOne(const QString &sql, const QVariantList &params = {})
{
    QSqlQuery q = openSelectQuery(sql, params);
    if (!q.next())
        return std::nullopt;
    return Tip{q.value(0).toLongLong(), db::valueText(q.value(1))};
}

// Only the shown tip carries state "1"; both writes take effect together.
Tip markShown(const Tip &tip, const QString &today)
{
    // Clearing the marks has to come first; the other way round it would wipe the new one.
    Transaction t;
    execSql(QStringLiteral("update jxc_mryt set mr_state='0'"));
    execSql(QStringLiteral("update jxc_mryt set mr_state='1',mr_rq=? where id=?"), {today, tip.id});
    t.commit();
    return tip;
}

std::optional<Tip> firstTip() { return readOne(QStringLiteral("select id,mr_ts from jxc_mryt order by id limit 1")); }
std::optional<Tip> lastTip()
{
    return readOne(QStringLiteral("select id,mr_ts from jxc_mryt order by id desc limit 1"));
}

}  // namespace

std::optional<Tip> tipOfTheDay(const QString &today)
{
    QSqlQuery q = openSelectQuery(QStringLiteral("select id,mr_ts,mr_rq from jxc_mryt order by mr_state,id limit 2"));
    if (!q.next())
        return std::nullopt;
    const Tip first{q.value(0).toLongLong(), db::valueText(q.value(1))};
    const QString firstDate = db::valueText(q.value(2));
    std::optional<Tip> chosen;
    if (firstDate.isEmpty() || firstDate == today)
        chosen = first;
    else if (q.next())
        chosen = Tip{q.value(0).toLongLong(), db::valueText(q.value(1))};
    q.finish();
    // Reached when the first row has another day's date and there is no second row, as in a table
    // of one tip; firstTip() then gives that one again.
    if (!chosen)
        chosen = firstTip();
    return chosen ? std::optional<Tip>(markShown(*chosen, today)) : std::nullopt;
}

std::optional<Tip> nextTip(qlonglong currentId, const QString &today)
{
    std::optional<Tip> t = readOne(QStringLiteral("select id,mr_ts from jxc_mryt where id>? order by id limit 1"),
                                   {currentId});
    // Ids may have gaps: with 3, 5 and 9, after 4 comes 5, while after 9 the search finds nothing
    // and wraps to 3.
    if (!t)
        t = firstTip();
    return t ? std::optional<Tip>(markShown(*t, today)) : std::nullopt;
}

std::optional<Tip> previousTip(qlonglong currentId, const QString &today)
{
    std::optional<Tip> t = readOne(QStringLiteral("select id,mr_ts from jxc_mryt where id<? order by id desc limit 1"),
                                   {currentId});
    if (!t)
        t = lastTip();
    return t ? std::optional<Tip>(markShown(*t, today)) : std::nullopt;
}

// There is no where clause: the switch is set on every row of jxc_xtcs.
void setShownAtStart(bool shown) { execSql(QStringLiteral("update jxc_xtcs set cs_mryt=?"), {shown ? 1 : 0}); }

}  // namespace tips
