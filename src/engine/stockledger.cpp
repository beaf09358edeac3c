#include "stockledger.h"

#include <QSqlQuery>

#include "datamodule.h"
#include "ledgerflags.h"
#include "params.h"
#include "posting.h"
#include "runtime.h"

namespace {
qint64 g_replayed = 0;

struct Rounding {
    int amount;
    int qty;
    bool valueToJews;
    int jews;
    bool costFromLedger;
};

Rounding currentRounding()
{
    const Runtime &r = runtime();
    return {r.amountDecimals, r.qtyDecimals, isTrue(r.param(QStringLiteral("cs_zjews"))),
            r.param(QStringLiteral("cs_jews")).toInt(), !isTrue(r.param(QStringLiteral("cs_cs009")))};
}

LedgerState startingPoint(const QString &goods, const QString &warehouse, const QString &date)
{
    QSqlQuery &q = openCachedSelect(QStringLiteral("select gl_kc,gl_pjjj,gl_kczje from jxc_goodslist "
                                                 "where g_sn=? and ck_sn=? and gl_kdrq<? "
                                                 "order by gl_kdrq desc,id desc limit 1"),
                                  {goods, warehouse, date});
    LedgerState s;
    if (q.next()) {
        s.qty = Decimal::fromVariant(q.value(0));
        s.average = Decimal::fromVariant(q.value(1));
        s.value = Decimal::fromVariant(q.value(2));
        q.finish();
    } else {
        q.finish();
        s.average = Decimal::fromString(getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {goods}));
    }
    return s;
}
// The running columns of replayed rows. On a database server every
// statement is a round trip, so rows go in batches of one statement each;
// the embedded database updates a row fastest with its own prepared
// statement.
class RunningColumnsWriter {
public:
    RunningColumnsWriter() : m_batch(db::isPostgres(db::currentConnection()) ? kServerBatch : 1) {}

    void add(qint64 id, const Decimal &qtyBefore, const Decimal &valueBefore, const Decimal &qty, const Decimal &average,
             const Decimal &value)
    {
        if (m_batch == 1) {
            execSql(QStringLiteral("update jxc_goodslist set gl_sqsl=?,gl_sqje=?,gl_kc=?,gl_pjjj=?,gl_kczje=? where id=?"),
                    {qtyBefore.toVariant(), valueBefore.toVariant(), qty.toVariant(), average.toVariant(),
                     value.toVariant(), id});
            return;
        }
        m_params << id << qtyBefore.toVariant() << valueBefore.toVariant() << qty.toVariant() << average.toVariant()
                 << value.toVariant();
        if (++m_rows == m_batch)
            flush();
    }

    void flush()
    {
        if (m_rows == 0)
            return;
        QStringList rows;
        for (int i = 0; i < m_rows; ++i)
            rows << QStringLiteral("(cast(? as integer),cast(? as numeric(28,6)),cast(? as numeric(28,6)),"
                                   "cast(? as numeric(28,6)),cast(? as numeric(28,6)),cast(? as numeric(28,6)))");
        execSql(QStringLiteral("update jxc_goodslist set gl_sqsl=v.column2,gl_sqje=v.column3,gl_kc=v.column4,"
                               "gl_pjjj=v.column5,gl_kczje=v.column6 from (values %1) as v where jxc_goodslist.id=v.column1")
                    .arg(rows.join(',')),
                m_params);
        m_params.clear();
        m_rows = 0;
    }

private:
    static constexpr int kServerBatch = 100;
    const int m_batch;
    QVariantList m_params;
    int m_rows = 0;
};
}  // namespace

LedgerState replayStockLedger(const QString &goods, const QString &warehouse, const QString &fromDate,
                              const QString &costFlag, qint64 excludeId)
{
    const Rounding rd = currentRounding();
    LedgerState s = startingPoint(goods, warehouse, fromDate);

    QSqlQuery &rows = openCachedSelect(
        QStringLiteral("select id,gl_flag,gl_sl,gl_zje,gl_dj,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje "
                       "from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>=? and id<>? order by gl_kdrq,id"),
        {goods, warehouse, fromDate, excludeId});
    RunningColumnsWriter writer;
    bool holdsCostRow = false;

    while (rows.next()) {
        ++g_replayed;
        const qint64 id = rows.value(0).toLongLong();
        const QString flag = rows.value(1).toString();
        const Decimal s_qty = Decimal::fromVariant(rows.value(2));
        const Decimal amount = Decimal::fromVariant(rows.value(3));
        const Decimal price = Decimal::fromVariant(rows.value(4));
        const LedgerFlagRule rule = ledgerFlagRule(flag);

        const Decimal qtyBefore = s.qty;
        const Decimal valueBefore = s.value;
        Decimal q = rule.sign > 0 ? qtyBefore + s_qty : rule.sign < 0 ? qtyBefore - s_qty : qtyBefore;
        Decimal a = s.average;
        const bool moves = !(qtyBefore.isZero() && s_qty.isZero());
        const bool recomputes = rule.recomputes && (!rule.onlyInbound || s_qty > Decimal());
        if (recomputes && moves) {
            if (!q.isZero()) {
                q = q.rounded(rd.qty);
                // The absolute value keeps the average positive on a
                // negative stock.
                if (!q.isZero())
                    a = (amount + valueBefore).abs().dividedBy(q.abs(), rd.amount);
            }
            if (rule.zeroFallback && q.isZero())
                a = price;
        }
        a = a.rounded(rd.amount);
        q = q.rounded(rd.qty);
        // The exact product, rounded once to the value decimals (and then
        // to the amount decimals).
        const Decimal v = q.isZero() ? Decimal()
                                     : a.multipliedBy(q, rd.valueToJews ? rd.jews : rd.amount).rounded(rd.amount);
        s = {q, a, v};
        holdsCostRow = holdsCostRow || rule.setsCost;

        // Rows whose running columns already hold these values are left
        // alone: a replay over an unchanged history writes nothing.
        if (Decimal::fromVariant(rows.value(5)) == qtyBefore && Decimal::fromVariant(rows.value(6)) == valueBefore &&
            Decimal::fromVariant(rows.value(7)) == q && Decimal::fromVariant(rows.value(8)) == a &&
            Decimal::fromVariant(rows.value(9)) == v && !rows.value(5).isNull() && !rows.value(9).isNull())
            continue;
        writer.add(id, qtyBefore, valueBefore, q, a, v);
    }
    rows.finish();
    writer.flush();

    if (!rd.costFromLedger || costFlag.isEmpty())
        return s;
    // A back-dated issue changes the average of every later receipt, so the
    // warehouse cost follows the ledger whenever the ledger has a row that
    // sets an average, whatever kind of row started the replay.
    const bool triggerSetsCost = ledgerFlagRule(costFlag).setsCost;
    if (!triggerSetsCost && !holdsCostRow) {
        const QStringList flags = costSettingFlags();
        QVariantList params{goods, warehouse, fromDate};
        for (const QString &f : flags)
            params << f;
        holdsCostRow = !getSqlValue(QStringLiteral("select 1 from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<? "
                                                   "and gl_flag in (%1) limit 1")
                                        .arg(QStringList(flags.size(), QStringLiteral("?")).join(',')),
                                    params)
                            .isEmpty();
    }
    if (!triggerSetsCost && !holdsCostRow)
        return s;
    execSql(QStringLiteral("update jxc_kcsp set kc_cbj=? where ck_sn=? and g_sn=?"),
            {s.average.toVariant(), warehouse, goods});
    // The postings of receipts set the goods' average themselves; after any
    // other kind it follows the warehouses here.
    if (!triggerSetsCost)
        refreshGoodsAverage(goods);
    return s;
}

void recalcStockLedger(const QString &rowId, const QString &mode)
{
    QSqlQuery row = openSelectQuery(QStringLiteral("select g_sn,ck_sn,gl_kdrq,gl_flag from jxc_goodslist where id=?"),
                                    {rowId.toLongLong()});
    if (!row.next())
        return;
    const QString goods = row.value(0).toString();
    const QString warehouse = row.value(1).toString();
    const QString date = row.value(2).toString();
    const QString flag = row.value(3).toString();
    row.finish();
    replayStockLedger(goods, warehouse, date, flag, mode == QLatin1String("1") ? rowId.toLongLong() : -1);
}

qint64 replayedRowCount() { return g_replayed; }
