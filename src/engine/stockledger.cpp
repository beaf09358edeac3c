#include "stockledger.h"

#include <QSqlQuery>
#include <utility>
#include <vector>

#include "bulkupdate.h"
#include "rowwalk.h"

#include "datamodule.h"
#include "ledgerflags.h"
#include "params.h"
#include "posting.h"
#include "runtime.h"

namespace {
qint64 g_replayed = 0;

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
        // Rows dated before a settlement and posted after it belong to the
        // settled history: its average, not the goods' over every
        // warehouse, is what they find.
        QString average = getSqlValue(QStringLiteral("select gl_dj from jxc_goodslist where g_sn=? and ck_sn=? "
                                                     "and gl_flag='qc' and ghs_name=? order by gl_kdrq,id limit 1"),
                                      {goods, warehouse, kCarryForwardText});
        if (average.isEmpty())
            average = getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {goods});
        s.average = Decimal::fromString(average);
    }
    return s;
}

// The rules of the flags met in one replay, looked up once per flag.
class FlagRules {
public:
    const LedgerFlagRule &of(QByteArrayView flag)
    {
        for (const auto &[f, rule] : m_rules)
            if (f == flag)
                return rule;
        m_rules.emplace_back(flag.toByteArray(), ledgerFlagRule(QString::fromUtf8(flag)));
        return m_rules.back().second;
    }

private:
    std::vector<std::pair<QByteArray, LedgerFlagRule>> m_rules;
};

// A replayed row whose running columns change: id, then the quantity and
// value before it and the quantity, average and value after it.
struct ChangedRow {
    qint64 id;
    Decimal columns[5];
};
}  // namespace

LedgerRounding currentLedgerRounding()
{
    const Runtime &r = runtime();
    return {r.amountDecimals, r.qtyDecimals, isTrue(r.param(QStringLiteral("cs_zjews"))),
            r.param(QStringLiteral("cs_jews")).toInt(), !isTrue(r.param(QStringLiteral("cs_cs009")))};
}

LedgerState nextLedgerState(const LedgerState &before, const LedgerFlagRule &rule, const Decimal &qty,
                            const Decimal &amount, const Decimal &price, const LedgerRounding &rd)
{
    Decimal q = rule.sign > 0 ? before.qty + qty : rule.sign < 0 ? before.qty - qty : before.qty;
    Decimal a = before.average;
    const bool moves = !(before.qty.isZero() && qty.isZero());
    const bool recomputes = rule.recomputes && (!rule.onlyInbound || qty > Decimal());
    if (recomputes && moves) {
        if (!q.isZero()) {
            q = q.rounded(rd.qty);
            // The absolute value keeps the average positive on a negative
            // stock.
            if (!q.isZero())
                a = (amount + before.value).abs().dividedBy(q.abs(), rd.amount);
        }
        if (rule.zeroFallback && q.isZero())
            a = price;
    }
    a = a.rounded(rd.amount);
    q = q.rounded(rd.qty);
    // The exact product, rounded once to the value decimals (and then to
    // the amount decimals).
    const Decimal v =
        q.isZero() ? Decimal() : a.multipliedBy(q, rd.valueToJews ? rd.jews : rd.amount).rounded(rd.amount);
    return {q, a, v};
}

LedgerState carriedLedgerState(const LedgerState &before, const Decimal &qty, const Decimal &amount,
                               const Decimal &price, const LedgerRounding &rd)
{
    if (before.qty.isZero() && before.value.isZero())
        return {qty, price, amount};
    static const LedgerFlagRule receipt = ledgerFlagRule(QStringLiteral("cj"));
    return nextLedgerState(before, receipt, qty, amount, price, rd);
}

LedgerState replayStockLedger(const QString &goods, const QString &warehouse, const QString &fromDate,
                              const QString &costFlag, qint64 excludeId)
{
    const LedgerRounding rd = currentLedgerRounding();
    LedgerState s = startingPoint(goods, warehouse, fromDate);

    // One ordered walk computes every row in memory; only the rows whose
    // running columns change are written afterwards, all in one go.
    FlagRules rules;
    std::vector<ChangedRow> changed;
    bool holdsCostRow = false;
    db::walkRows(db::currentConnection(),
                 QStringLiteral("select id,gl_flag,gl_sl,gl_zje,gl_dj,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,"
                                "case when gl_flag='qc' and ghs_name=? then 1 else 0 end "
                                "from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>=? and id<>? order by gl_kdrq,id"),
                 {kCarryForwardText, goods, warehouse, fromDate, excludeId}, [&](const db::RowCursor &row) {
                     ++g_replayed;
                     const LedgerFlagRule &rule = rules.of(row.text(1));
                     const LedgerState before = s;
                     s = row.integer(10) ? carriedLedgerState(before, row.number(2), row.number(3), row.number(4), rd)
                                         : nextLedgerState(before, rule, row.number(2), row.number(3), row.number(4), rd);
                     holdsCostRow = holdsCostRow || rule.setsCost;

                     // Rows whose running columns already hold these values
                     // are left alone: a replay over an unchanged history
                     // writes nothing.
                     const ChangedRow r{row.integer(0), {before.qty, before.value, s.qty, s.average, s.value}};
                     bool same = !row.isNull(5) && !row.isNull(9);
                     for (int i = 0; same && i < 5; ++i)
                         same = row.number(5 + i) == r.columns[i];
                     if (!same)
                         changed.push_back(r);
                 });
    if (!changed.empty()) {
        // The rows are the walk's: the server finds them through the
        // ledger's index of the pair.
        db::NumericColumnsUpdate writer(db::currentConnection(), QStringLiteral("jxc_goodslist"),
                                        {QStringLiteral("gl_sqsl"), QStringLiteral("gl_sqje"), QStringLiteral("gl_kc"),
                                         QStringLiteral("gl_pjjj"), QStringLiteral("gl_kczje")},
                                        db::NumericColumnsUpdate::kServerChunk,
                                        {QStringLiteral("g_sn=? and ck_sn=? and gl_kdrq>=?"), {goods, warehouse, fromDate}});
        for (const ChangedRow &r : changed)
            writer.add(r.id, r.columns);
        writer.flush();
    }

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
