/*
 * Posts a stock document in one transaction: ledger rows are inserted from its lines, read back,
 * and then drive the stock movement, the pair replay and the averages. The kind's hooks run
 * between these steps, so a change in their order changes what each hook finds.
 */
#include "stockposting.h"

#include "datamodule.h"
#include "rights.h"
#include "transaction.h"

void postStockDocument(const DocumentKind &k, const StockPosting &p, const QString &number, const Actor &actor)
{
    Transaction tx;
    for (const LedgerInsert &in : p.inserts) {
        const QString warehouse = QLatin1String(in.warehouse ? in.warehouse : k.storage.warehouse);
        const QString flag =
            k.storage.sharedFlag
                ? QStringLiteral(" and c.%1=%2").arg(QLatin1String(k.storage.sharedFlag)).arg(k.storage.sharedFlagValue)
                : QString();
        // Inner joins: a line without its goods, warehouse or handler row yields no ledger row.
        // The parameters follow the select's ? count: none binds just the number, one adds the
        // name before it, two the name and date.
        execSql(QStringLiteral("insert into jxc_goodslist (%1) select %2 from %3 b,%4 c,jxc_goods d,jxc_ckxx e,jxc_user f "
                               "where b.gl_djh=c.gl_djh and b.g_sn=d.g_sn and c.%5=e.ck_sn and c.u_sn=f.u_sn%6 and "
                               "b.gl_djh=? order by b.id")
                    .arg(in.columns + kLedgerLineColumn, in.select + kLedgerLineSelect, QLatin1String(k.storage.lines),
                         QLatin1String(k.storage.header), warehouse, flag),
                QVariantList{actor.name, actor.date}.mid(0, int(in.select.count(QLatin1Char('?')))) +
                    QVariantList{number});
    }
    if (p.afterInsert)
        p.afterInsert(number);
    // Read after afterInsert, so the amounts it sets are the ones moved.
    const QList<LedgerRow> rows = documentLedgerRows(number);
    moveStock(rows, +1, p.move);
    {
        // Settled below, from the stock the replay leaves.
        const AveragesSettledAfter settledAfter;
        replayPairs(rows, QLatin1String(k.flag));
        if (p.afterMove)
            p.afterMove(number, rows);
        settleGoodsAverages(byGoods(rows), k.approval.averageFromPrice);
    }
    const QString log = p.log.isEmpty() ? kindText(k.approval.log) : p.log;
    if (!log.isEmpty())
        writeLogAs(actor.name, log.arg(number).arg(rows.size()));
    tx.commit();
}
