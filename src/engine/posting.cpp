#include "posting.h"

#include <QMap>
#include <QSqlQuery>

#include "datamodule.h"
#include "ledgerflags.h"
#include "runtime.h"
#include "stockledger.h"

QList<LedgerRow> documentLedgerRows(const QString &number)
{
    QList<LedgerRow> rows;
    QSqlQuery q = openSelectQuery(
        QStringLiteral("select id,g_sn,ck_sn,gl_kdrq,gl_flag,gl_sl,gl_dj,gl_cbj,id2,t_zp from jxc_goodslist "
                       "where g_sn<>'00000000' and gl_djh=? order by id"),
        {number});
    while (q.next()) {
        LedgerRow r;
        r.id = q.value(0).toLongLong();
        r.goods = q.value(1).toString();
        r.warehouse = q.value(2).toString();
        r.date = q.value(3).toString();
        r.flag = q.value(4).toString();
        r.qty = Decimal::fromVariant(q.value(5));
        r.price = Decimal::fromVariant(q.value(6));
        r.cost = Decimal::fromVariant(q.value(7));
        r.sourceLine = q.value(8).toLongLong();
        r.giftTag = q.value(9).toString();
        rows.append(r);
    }
    return rows;
}

const db::RowShape &stockMoveShape()
{
    static const db::RowShape shape{
        QStringLiteral("jxc_kcsp"),
        {QStringLiteral("kc_sl"), QStringLiteral("kc_cbj"), QStringLiteral("kc_xssl"), QStringLiteral("g_sn"),
         QStringLiteral("ck_sn")},
        {},
        QStringLiteral("on conflict (g_sn,ck_sn) do update set kc_sl=coalesce(jxc_kcsp.kc_sl,0)+excluded.kc_sl,"
                       "kc_xssl=coalesce(jxc_kcsp.kc_xssl,0)+excluded.kc_xssl")};
    return shape;
}

void moveStock(const QList<LedgerRow> &rows, int direction, const StockMoveOptions &options)
{
    for (const LedgerRow &r : rows) {
        const Decimal delta = stockSign(r.flag) > 0 ? r.qty : stockSign(r.flag) < 0 ? -r.qty : Decimal();
        const Decimal change = direction > 0 ? delta : -delta;
        const Decimal sold = options.soldQuantity ? (direction > 0 ? r.qty : -r.qty) : Decimal();
        const Decimal cost = options.newRowCost == NewStockRowCost::Price ? r.price : r.cost;
        // One stock row per goods item and warehouse, kept by its unique index.
        execSql(stockMoveShape().insertStatement(),
                {change.toVariant(), cost.toVariant(), sold.toVariant(), r.goods, r.warehouse});
        if (r.flag != QLatin1String("db"))
            execSql(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+(?) where g_sn=?"),
                    {change.toVariant(), r.goods});
    }
}

void replayPairs(const QList<LedgerRow> &rows, const QString &flag)
{
    QMap<QPair<QString, QString>, QString> earliest;
    for (const LedgerRow &r : rows) {
        const auto key = qMakePair(r.goods, r.warehouse);
        auto it = earliest.find(key);
        if (it == earliest.end())
            earliest.insert(key, r.date);
        else if (r.date < it.value())
            it.value() = r.date;
    }
    for (auto it = earliest.cbegin(); it != earliest.cend(); ++it)
        replayStockLedger(it.key().first, it.key().second, it.value(), flag);
}

QMap<QString, GoodsSummary> byGoods(const QList<LedgerRow> &rows)
{
    QMap<QString, GoodsSummary> m;
    for (const LedgerRow &r : rows) {
        GoodsSummary &s = m[r.goods];
        ++s.rows;
        s.lastPrice = r.price;
    }
    return m;
}

Decimal weightedCost(const QString &goods)
{
    QSqlQuery &q = openCachedSelect(QStringLiteral("select kc_sl,kc_cbj from jxc_kcsp where g_sn=?"), {goods});
    Decimal qty;
    Decimal value;
    while (q.next()) {
        const Decimal sl = Decimal::fromVariant(q.value(0));
        qty += sl;
        value += sl * Decimal::fromVariant(q.value(1));
    }
    q.finish();
    if (qty.isZero())
        return Decimal(-1);
    return value.abs().dividedBy(qty.abs(), runtime().amountDecimals);
}

void updateGoodsAverage(const QString &goods, const Decimal &fallbackPrice)
{
    const Decimal c = weightedCost(goods);
    const Decimal average = c == Decimal(-1) || c < Decimal() ? fallbackPrice : c;
    execSql(QStringLiteral("update jxc_goods set g_pjjj=? where g_sn=?"), {average.toVariant(), goods});
}

void refreshGoodsAverage(const QString &goods)
{
    const Decimal c = weightedCost(goods);
    if (c == Decimal(-1) || c < Decimal())
        return;
    execSql(QStringLiteral("update jxc_goods set g_pjjj=? where g_sn=?"), {c.toVariant(), goods});
}
