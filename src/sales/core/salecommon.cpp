/*
 * Gathers the customer's report variables and keeps the unit costs of sale lines. A cost reaches a
 * line in two ways: addUnitCost puts it into the values of one line before they are written, and
 * completeLineCosts later goes over the stored lines of a whole document. Both take their totals
 * from costTotal, so the rounding is the same. A unit cost once stored is kept, and only a null
 * one is looked up again.
 */
#include "salecommon.h"

#include <QSqlQuery>

#include "balances.h"
#include "datamodule.h"
#include "params.h"
#include "prices.h"
#include "runtime.h"

namespace {
// The unit cost times the quantity, rounded like every line total.
Decimal costTotal(const Decimal &unit, const Decimal &qty)
{
    // With cs_zjews on and cs_jews at 2, a cost of 1.234 times 3 gives 3.702 and is kept as 3.70;
    // with it off the product stays as it is.
    if (isTrue(runtime().param(QStringLiteral("cs_zjews"))))
        return unit.multipliedBy(qty, runtime().param(QStringLiteral("cs_jews")).toInt());
    return unit * qty;
}
}  // namespace

Decimal addCustomerVariables(QMap<QString, QString> &v, const HeaderValues &h)
{
    const Runtime &rt = runtime();
    v.insert(QStringLiteral("comName"), rt.companyName);
    v.insert(QStringLiteral("comTele"), rt.companyTele);
    v.insert(QStringLiteral("comAddress"), rt.companyAddress);
    v.insert(QStringLiteral("khName"), h.partnerText.trimmed());
    QSqlQuery q = openSelectQuery(
        QStringLiteral("select kh_sn,kh_lxr,kh_tele,kh_address,kh_note from jxc_khxx where kh_sn=?"), {h.partner});
    const bool found = q.next();
    // The names stand in the order of the selected columns, since the loop pairs them by index. A
    // customer not found still gets each variable, as empty text.
    const QStringList names{QStringLiteral("khBh"), QStringLiteral("khLxr"), QStringLiteral("khTele"),
                            QStringLiteral("khAddress"), QStringLiteral("khNote")};
    for (int i = 0; i < names.size(); ++i)
        v.insert(names[i], found ? q.value(i).toString() : QString());
    q.finish();
    const Decimal balance = getLastBalance(h.partner, QStringLiteral("kh"));
    v.insert(QStringLiteral("khqk"), balance.toString());
    return balance;
}

void addUnitCost(LineValues &v, const QString &lineCostColumn, const QString &goods, const DocTarget &t)
{
    if (t.warehouse.isEmpty())
        return;
    // The line receives the unit cost alone and the basket row also its total; the line's own
    // total is set by completeLineCosts.
    const Decimal cost = getCostPrice(goods, t.warehouse, t.date);
    v.lineExtra.insert(lineCostColumn, cost.toVariant());
    v.basketExtra.insert(QStringLiteral("ts_cbj"), cost.toVariant());
    v.basketExtra.insert(QStringLiteral("ts_zcb"), costTotal(cost, v.qty).toVariant());
}

void completeLineCosts(const DocumentKind &k, const QString &number, const DocTarget &t, const QString &costColumn,
                       const QString &totalColumn)
{
    // The target's warehouse and date are only the starting values; a stored header replaces both.
    QString warehouse = t.warehouse;
    QString date = t.date;
    QSqlQuery h = openSelectQuery(QStringLiteral("select %1,%2 from %3 where gl_djh=?")
                                      .arg(QLatin1String(k.storage.warehouse), QLatin1String(k.storage.date),
                                           QLatin1String(k.storage.header)),
                                  {number});
    if (h.next()) {
        warehouse = h.value(0).toString();
        // A stored "2024-05-01 13:20:00" is cut to "2024-05-01", the date alone.
        date = h.value(1).toString().left(10);
    }
    h.finish();
    struct Line {
        qint64 id;
        QString goods;
        Decimal qty;
        std::optional<Decimal> cost;
        Decimal total;
    };
    // The lines are read into a list and the query is finished first, so no update runs while the
    // select on the same table is open.
    QList<Line> lines;
    QSqlQuery q = openSelectQuery(QStringLiteral("select id,g_sn,%1,%2,%3 from %4 where gl_djh=?")
                                      .arg(QLatin1String(k.storage.lineQty), costColumn, totalColumn,
                                           QLatin1String(k.storage.lines)),
                                  {number});
    while (q.next())
        lines.append({q.value(0).toLongLong(), q.value(1).toString(), Decimal::fromVariant(q.value(2)),
                      q.value(3).isNull() ? std::nullopt : std::optional<Decimal>(Decimal::fromVariant(q.value(3))),
                      Decimal::fromVariant(q.value(4))});
    q.finish();
    for (const Line &l : lines) {
        // A stored cost of 0 is a cost and stays; only null leads to a lookup.
        const Decimal cost = l.cost ? *l.cost : getCostPrice(l.goods, warehouse, date);
        const Decimal total = costTotal(cost, l.qty);
        // Only lines that change are written: cost 2, quantity 3 and total 6 stay untouched, but
        // with the quantity now 5 the total becomes 10 and is updated.
        if (!l.cost || total != l.total)
            execSql(QStringLiteral("update %1 set %2=?,%3=? where id=?")
                        .arg(QLatin1String(k.storage.lines), costColumn, totalColumn),
                    {cost.toVariant(), total.toVariant(), l.id});
    }
}
