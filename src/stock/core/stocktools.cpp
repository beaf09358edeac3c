#include "stocktools.h"

#include <QHash>
#include <functional>
#include <QSqlQuery>
#include <QVariantList>

#include "bookedcost.h"
#include "datamodule.h"
#include "dialect.h"
#include "posting.h"
#include "prices.h"
#include "runtime.h"
#include "stockledger.h"
#include "transaction.h"
#include "transferpairs.h"
#include "bulkupdate.h"
#include "rowwalk.h"

namespace {
// One tool's transaction. Writers of the account set wait for each other
// already; on the server the stock and ledger tables are locked besides, so
// that nothing writes them outside that order while a tool runs (readers
// go on).
class StockToolTransaction {
public:
    StockToolTransaction()
    {
        if (db::currentDialect() == db::Dialect::Postgres)
            execSql(QStringLiteral("lock table jxc_kcsp,jxc_goodslist,jxc_goods in exclusive mode"));
    }
    void commit() { m_tx.commit(); }

private:
    Transaction m_tx;
};

// False when the progress asks to stop.
bool report(const WorkProgress &progress, int done, int total) { return !progress || progress(done, total); }

QString day(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

void refreshGoodsTotal(const QString &goods)
{
    execSql(QStringLiteral("update jxc_goods set g_kc=coalesce((select sum(kc_sl) from jxc_kcsp k where k.g_sn=?),0) "
                           "where g_sn=?"),
            {goods, goods});
}

void insertAdjustingRow(const StockDifference &d, const QString &operatorName, const QString &today)
{
    QSqlQuery g = openSelectQuery(
        QStringLiteral("select g_name,g_jm,dw_name,gg_name,color_name from jxc_goods where g_sn=?"), {d.goods});
    if (!g.next())
        return;
    const QVariantList goods{g.value(0), g.value(1), g.value(2), g.value(3), g.value(4)};
    g.finish();
    const Decimal diff = d.stockQty - d.ledgerQty;
    const Decimal cost = getCostPrice(d.goods, d.warehouse, today);
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gg_name,color_name,"
                           "gl_dj,gl_pjjj,gl_sl,gl_sysl,gl_zje,gl_lr,gl_dqkc,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,"
                           "gl_fdmc,gl_checker,gl_chkrq,gl_sqsl,gl_sqje,gl_kc,gl_kczje,gl_note,gl_dzl) "
                           "values ('qc','',?,?,?,?,?,?,?,?,?,?,?,?,0,0,'',?,?,?,'',?,'','',?,?,?,?,?,?,1)"),
            {today,
             d.goods,
             goods[0],
             goods[1],
             goods[2],
             goods[3],
             goods[4],
             cost.toVariant(),
             cost.toVariant(),
             diff.toVariant(),
             diff.toVariant(),
             (cost * diff).toVariant(),
             operatorName,
             d.warehouse,
             d.warehouseName,
             QStringLiteral("同步"),
             today,
             d.ledgerQty.toVariant(),
             d.ledgerValue.toVariant(),
             d.stockQty.toVariant(),
             (cost * d.stockQty).toVariant(),
             QStringLiteral("库存同步")});
}

// What the recalculation needs of the whole ledger besides the replay, read
// in one pass in the order of the key (the table's own order on SQLite):
// the sold quantity of every pair that has sale or sale-return rows, and
// whether any opening row carried forward by an earlier version is left.
// Every walk here has a full order: the server reads a long walk in two
// parts, which meet exactly only in a fixed order.
struct LedgerSurvey {
    QHash<QByteArray, Decimal> sold;  // goods, a tab, warehouse
    bool carriedRows = false;
};

QByteArray pairKey(QByteArrayView goods, QByteArrayView warehouse)
{
    QByteArray key = goods.toByteArray();
    key += '\t';
    key += warehouse;
    return key;
}

// seen hears how far the walk has got, in thousandths of the ledger's ids,
// now and then; false stops it (and the survey is not to be used).
LedgerSurvey surveyLedger(const QStringList &carriedNames, const std::function<bool(int)> &seen)
{
    LedgerSurvey survey;
    QSqlQuery ids = openSelectQuery(QStringLiteral("select min(id),max(id) from jxc_goodslist"));
    const qint64 first = ids.next() ? ids.value(0).toLongLong() : 0;
    const qint64 span = qMax<qint64>(1, ids.value(1).toLongLong() - first);
    ids.finish();
    qint64 walked = 0;
    bool stopped = false;
    // A settlement's carry-forward row holds what its pair sold up to it.
    db::walkRows(db::currentConnection(),
                 QStringLiteral("select g_sn,ck_sn,case when gl_flag='qc' then gl_dqkc else gl_sl end,"
                                "case when gl_flag='qc' and ghs_name<>? then 1 else 0 end,id from jxc_goodslist "
                                "where gl_flag in ('xs','xt') or (gl_flag='qc' and (ghs_name=? or ghs_name=? or "
                                "(ghs_name=? and gl_dqkc<>0))) order by id"),
                 {kCarryForwardText, carriedNames.at(0), carriedNames.at(1), kCarryForwardText},
                 [&](const db::RowCursor &row) {
                     if (stopped)
                         return;
                     if (++walked % 4096 == 0 && !seen(int((row.integer(4) - first) * 1000 / span))) {
                         stopped = true;
                         return;
                     }
                     if (row.integer(3)) {
                         survey.carriedRows = true;
                         return;
                     }
                     if (!row.isNull(0) && !row.isNull(1))
                         survey.sold[pairKey(row.text(0), row.text(1))] += row.number(2);
                 });
    return survey;
}

// kc_xssl of every stock row whose pair was sold: the sum of its sale and
// sale-return rows. Pairs never sold keep theirs.
void writeSoldQuantities(const QHash<QByteArray, Decimal> &sold)
{
    QList<QPair<qint64, Decimal>> changed;
    db::walkRows(db::currentConnection(), QStringLiteral("select id,g_sn,ck_sn,kc_xssl from jxc_kcsp order by id"), {},
                 [&](const db::RowCursor &row) {
                     if (row.isNull(1) || row.isNull(2))
                         return;
                     const auto it = sold.constFind(pairKey(row.text(1), row.text(2)));
                     if (it == sold.cend())
                         return;
                     if (row.isNull(3) || row.number(3) != *it)
                         changed.append({row.integer(0), *it});
                 });
    // Written once the walk is over: it reads the rows being written.
    db::NumericColumnsUpdate writer(db::currentConnection(), QStringLiteral("jxc_kcsp"), {QStringLiteral("kc_xssl")});
    for (const auto &[id, quantity] : std::as_const(changed))
        writer.add(id, &quantity);
    writer.flush();
}

// The last ledger row of the pair by date, then id: its id, or -1.
qint64 lastLedgerRow(const QString &goods, const QString &warehouse)
{
    const QString id = getSqlValue(QStringLiteral("select id from jxc_goodslist where g_sn=? and ck_sn=? "
                                                  "order by gl_kdrq desc,id desc limit 1"),
                                   {goods, warehouse});
    return id.isEmpty() ? -1 : id.toLongLong();
}

void setLastRowCost(const QString &goods, const QString &warehouse, const Decimal &price)
{
    const qint64 id = lastLedgerRow(goods, warehouse);
    if (id < 0)
        return;
    const Decimal qty = Decimal::fromString(
        getSqlValue(QStringLiteral("select gl_kc from jxc_goodslist where id=?"), {id}));
    execSql(QStringLiteral("update jxc_goodslist set gl_pjjj=?,gl_kczje=? where id=?"),
            {price.toVariant(), (qty * price).toVariant(), id});
}
}  // namespace

SqlStatement stockCheckStatement(const StockCheckFilter &f)
{
    SqlStatement s;
    const bool all = f.warehouse == kAllWarehouses;
    const QString pairs = stockRowsWithLastLedgerRow(QString(), &s.params);
    QString where = QStringLiteral("d.id is not null and b.kc_sl<>d.gl_kc");
    if (!all) {
        where += QStringLiteral(" and b.ck_sn=?");
        s.params << f.warehouse;
    }
    const QString key = ledgerKeyCondition(f.key, QStringLiteral("d.ck_name"), &s.params);
    if (!key.isEmpty())
        where += QStringLiteral(" and ") + key;
    s.sql = QStringLiteral("select a.g_sn,a.g_name,a.g_jm,a.dw_name,a.g_pjjj,b.kc_sl,b.ck_sn,d.ck_name,a.gg_name,"
                           "a.color_name,d.gl_kc,d.gl_kczje from %1 join jxc_goods a on a.g_sn=b.g_sn "
                           "where %2 order by a.g_sn,b.ck_sn")
                .arg(pairs, where);
    return s;
}

QList<StockDifference> stockDifferences(const StockCheckFilter &filter)
{
    QList<StockDifference> list;
    QSqlQuery q = openStatement(stockCheckStatement(filter));
    while (q.next())
        list.append({db::valueText(q.value(0)), db::valueText(q.value(6)), db::valueText(q.value(7)),
                     Decimal::fromVariant(q.value(5)), Decimal::fromVariant(q.value(10)),
                     Decimal::fromVariant(q.value(11))});
    return list;
}

std::optional<int> synchroniseStock(const StockCheckFilter &filter, SyncMode mode, const QString &operatorName,
                                    const QDate &today, const WorkProgress &progress)
{
    StockToolTransaction tx;
    // Read under the lock: the differences are those of this moment.
    const QList<StockDifference> differences = stockDifferences(filter);
    int done = 0;
    for (const StockDifference &d : differences) {
        if (mode == SyncMode::StockFromLedger) {
            execSql(QStringLiteral("update jxc_kcsp set kc_sl=? where ck_sn=? and g_sn=?"),
                    {d.ledgerQty.toVariant(), d.warehouse, d.goods});
            refreshGoodsTotal(d.goods);
        } else {
            insertAdjustingRow(d, operatorName, day(today));
        }
        if (!report(progress, ++done, int(differences.size())))
            return std::nullopt;
    }
    tx.commit();
    return done;
}

bool recalculateStock(const QString &warehouse, const QDate &from, const WorkProgress &progress,
                      QStringList *unpairedTransfers, QStringList *unjoinedLines)
{
    StockToolTransaction tx;
    // The bar in thousandths, each part by the share of the time it takes
    // on a large set: the sales survey, the ledger, then the goods totals,
    // the sold quantities and the commit.
    constexpr int kScale = 1000;
    constexpr int kSurveyShare = 100;
    constexpr int kLedgerEnd = 940;
    const auto at = [&](int step) { return report(progress, step, kScale); };
    if (!at(0))
        return false;
    const QStringList carried{QStringLiteral("期初结转"), QStringLiteral("库存同步")};
    bool stopped = false;
    const LedgerSurvey survey = surveyLedger(carried, [&](int thousandths) {
        stopped = !at(thousandths * kSurveyShare / 1000);
        return !stopped;
    });
    if (stopped || !at(kSurveyShare))
        return false;
    // Once they are gone, every later run finds none and reads the ledger
    // once.
    if (survey.carriedRows)
        execSql(QStringLiteral("delete from jxc_goodslist where (ghs_name=? or ghs_name=?) and gl_flag='qc'"),
                {carried.at(0), carried.at(1)});
    // The ledger's own steps within its share, so that the bar never stands
    // full while work goes on.
    const WorkProgress ledgerProgress = [&](int done, int total) {
        return at(kSurveyShare + int(qint64(kLedgerEnd - kSurveyShare) * done / qMax(1, total)));
    };
    if (!recalculateLedger(warehouse == kAllWarehouses ? QString() : warehouse, day(from), ledgerProgress,
                           unpairedTransfers, unjoinedLines))
        return false;
    // Totals of every goods item, whatever warehouse was replayed.
    execSql(QStringLiteral("update jxc_goods set g_kc=coalesce((select sum(kc_sl) from jxc_kcsp k "
                           "where k.g_sn=jxc_goods.g_sn),0)"));
    if (!at(960))
        return false;
    writeSoldQuantities(survey.sold);
    if (!at(980))
        return false;
    tx.commit();
    at(kScale);
    return true;
}

QString recalculationDoneText(const QStringList &unpairedTransfers, const QStringList &unjoinedLines)
{
    return QStringLiteral("重新计算完成！") + unpairedTransfersNote(unpairedTransfers) + unjoinedLinesNote(unjoinedLines);
}

Outcome changeAverageCost(const QString &goods, const QString &warehouse, const QString &priceText)
{
    bool ok = false;
    const Decimal price = Decimal::fromString(priceText.trimmed(), &ok);
    if (!ok || priceText.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("新均价必须是数字！"));
    if (price < Decimal())
        return Outcome::refused(QStringLiteral("商品均价不能为负数！"));
    StockToolTransaction tx;
    if (warehouse == kAllWarehouses) {
        execSql(QStringLiteral("update jxc_kcsp set kc_cbj=? where g_sn=?"), {price.toVariant(), goods});
        execSql(QStringLiteral("update jxc_goods set g_pjjj=?,g_cbj=? where g_sn=?"),
                {price.toVariant(), price.toVariant(), goods});
        const QStringList warehouses =
            getSqlColumn(QStringLiteral("select distinct ck_sn from jxc_goodslist where g_sn=?"), {goods});
        for (const QString &c : warehouses)
            setLastRowCost(goods, c, price);
    } else {
        execSql(QStringLiteral("update jxc_kcsp set kc_cbj=? where g_sn=? and ck_sn=?"),
                {price.toVariant(), goods, warehouse});
        setLastRowCost(goods, warehouse, price);
        const Decimal average = weightedCost(goods);
        if (average > Decimal())
            execSql(QStringLiteral("update jxc_goods set g_pjjj=?,g_cbj=? where g_sn=?"),
                    {average.toVariant(), average.toVariant(), goods});
    }
    tx.commit();
    return Outcome::success();
}
