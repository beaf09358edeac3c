#include "approvalcost.h"

#include <QHash>
#include <QSqlQuery>
#include <vector>

#include "bulkupdate.h"
#include "datamodule.h"
#include "runtime.h"
#include "stockledger.h"

void costLinesAtAverage(const KindRules &rules, const QString &number, const LineCostColumns &columns)
{
    const DocumentKind &k = rules.kind();
    QSqlQuery h = openSelectQuery(QStringLiteral("select %1,%2 from %3 where gl_djh=?")
                                      .arg(QLatin1String(k.storage.warehouse), QLatin1String(k.storage.date),
                                           QLatin1String(k.storage.header)),
                                  {number});
    if (!h.next())
        return;
    const QString warehouse = h.value(0).toString();
    const QString date = h.value(1).toString();
    h.finish();

    struct Line {
        qint64 id;
        QString goods;
        Decimal qty, unit, total;
    };
    std::vector<Line> lines;
    QSqlQuery q = openSelectQuery(
        QStringLiteral("select id,g_sn,%1,%2,%3 from %4 where gl_djh=? and g_sn<>? order by id")
            .arg(QLatin1String(k.storage.lineQty), columns.unit, columns.total, QLatin1String(k.storage.lines)),
        {number, QStringLiteral("00000000")});
    while (q.next())
        lines.push_back({q.value(0).toLongLong(), q.value(1).toString(), Decimal::fromVariant(q.value(2)),
                         Decimal::fromVariant(q.value(3)), Decimal::fromVariant(q.value(4))});
    q.finish();

    const int decimals = runtime().amountDecimals;
    QHash<QString, Decimal> averages;
    db::NumericColumnsUpdate writer(db::currentConnection(), QLatin1String(k.storage.lines),
                                    {columns.unit, columns.total});
    for (const Line &l : lines) {
        auto a = averages.constFind(l.goods);
        if (a == averages.cend())
            a = averages.insert(l.goods, ledgerStateAt(l.goods, warehouse, date).average.rounded(decimals));
        const Decimal values[2] = {*a, rules.lineAmount(l.qty, *a)};
        if (values[0] != l.unit || values[1] != l.total)
            writer.add(l.id, values);
    }
    writer.flush();
}
