/*
 * Applies a goods document's ledger rows to warehouse stock and goods totals, starts the ledger
 * replay for the pairs they touch, and keeps the average g_pjjj in step with the warehouses. Rows
 * read by documentLedgerRows are first reduced to one entry per pair or goods item, so the writes
 * can go out in groups. Averages are computed by GoodsAverageSum and written either with a
 * fallback price (updateGoodsAverages) or without one (refreshGoodsAverages). A thread-local list,
 * present while an AveragesSettledAfter lives, collects goods whose average is still due;
 * whichever of those two runs next takes the list over and empties it.
 */
#include "posting.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <exception>
#include <utility>
#include <vector>

#include "boundrows.h"
#include "bulkupdate.h"
#include "rowwalk.h"

#include "datamodule.h"
#include "ledgerflags.h"
#include "runtime.h"
#include "stockledger.h"

QList<LedgerRow> documentLedgerRows(const QString &number)
{
    QList<LedgerRow> rows;
    // Prepared once per connection: every approval and cancel reads its
    // rows here, and on the server a statement prepared, run and dropped
    // costs two more round trips.
    QSqlQuery &q = openCachedSelect(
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
    // The cached query outlives this call, so its result is closed here before the next caller
    // runs the same statement.
    q.finish();
    return rows;
}

const db::RowShape &stockMoveShape()
{
    // The conflict part leaves out kc_cbj: an existing stock row keeps its cost, and the cost
    // given here counts for a new row alone. moveStock binds its values in this column order, so
    // the two must change together.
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
    // Summed per stock row and per goods item first, in the order the rows
    // name them: each is written once, many in one statement.
    struct PairMove {
        QString goods, warehouse;
        Decimal change, sold, cost;
    };
    // The hashes hold positions, not pointers, because the vectors may move their elements as they
    // grow. The vectors keep the order of first appearance, which a hash would lose.
    std::vector<PairMove> pairs;
    QHash<QPair<QString, QString>, size_t> pairAt;
    std::vector<std::pair<QString, Decimal>> goods;
    QHash<QString, size_t> goodsAt;
    for (const LedgerRow &r : rows) {
        const Decimal delta = stockSign(r.flag) > 0 ? r.qty : stockSign(r.flag) < 0 ? -r.qty : Decimal();
        // For a flag with negative sign and a quantity of 3, delta is -3: posting (direction 1)
        // changes the stock by -3, and taking it back (direction -1) by +3. A flag of sign 0
        // changes nothing, yet its pair still gets a stock row.
        const Decimal change = direction > 0 ? delta : -delta;
        // The sold quantity follows gl_sl itself, not the sign of the flag: a row of 3 that lowers
        // the stock by 3 raises kc_xssl by 3, and a row of -3 lowers it.
        const Decimal sold = options.soldQuantity ? (direction > 0 ? r.qty : -r.qty) : Decimal();
        // A new stock row takes the cost of the pair's first row.
        const auto key = qMakePair(r.goods, r.warehouse);
        if (!pairAt.contains(key)) {
            pairAt.insert(key, pairs.size());
            pairs.push_back(
                {r.goods, r.warehouse, {}, {}, options.newRowCost == NewStockRowCost::Price ? r.price : r.cost});
        }
        PairMove &p = pairs[pairAt.value(key)];
        p.change += change;
        p.sold += sold;
        // A transfer shifts stock between warehouses, so its pair is counted above but g_kc stays.
        // Goods with transfer rows alone never enter the second update.
        if (r.flag == QLatin1String("db"))
            continue;
        if (!goodsAt.contains(r.goods)) {
            goodsAt.insert(r.goods, goods.size());
            goods.emplace_back(r.goods, Decimal());
        }
        goods[goodsAt.value(r.goods)].second += change;
    }
    db::inGroups(qsizetype(pairs.size()), [&](qsizetype first, qsizetype end) {
        // In the order of the shape's columns.
        QVariantList params;
        for (qsizetype i = first; i < end; ++i)
            params << pairs[i].change.toVariant() << pairs[i].cost.toVariant() << pairs[i].sold.toVariant()
                   << pairs[i].goods << pairs[i].warehouse;
        // One stock row per goods item and warehouse, kept by its unique index.
        db::execMade(stockMoveShape().insertStatement(int(end - first)), params);
    });
    db::inGroups(qsizetype(goods.size()), [&](qsizetype first, qsizetype end) {
        db::BoundRows v(QStringLiteral("v"), {QStringLiteral("g"), QStringLiteral("d numeric")});
        for (qsizetype i = first; i < end; ++i)
            v.add({goods[i].first, goods[i].second.toVariant()});
        // The subselect must give one value per goods item, which holds because the rows were
        // summed by goods first.
        db::execMade(v.with() + QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+(select v.d from v where "
                                               "v.g=jxc_goods.g_sn) where g_sn in (select g from v)"),
                     v.params());
    });
}

void replayPairs(const QList<LedgerRow> &rows, const QString &flag)
{
    // Dates are compared as text, so their text order must be their order in time. Starting at the
    // earliest one lets a single replay per pair cover all its rows: dates 7, 3 and 5 give one
    // replay from 3.
    QMap<QPair<QString, QString>, QString> earliest;
    for (const LedgerRow &r : rows) {
        const auto key = qMakePair(r.goods, r.warehouse);
        auto it = earliest.find(key);
        if (it == earliest.end())
            earliest.insert(key, r.date);
        else if (r.date < it.value())
            it.value() = r.date;
    }
    QList<ReplayedPair> pairs;
    for (auto it = earliest.cbegin(); it != earliest.cend(); ++it)
        pairs.append({it.key().first, it.key().second, it.value()});
    replayStockLedgers(pairs, flag);
}

QMap<QString, GoodsSummary> byGoods(const QList<LedgerRow> &rows)
{
    QMap<QString, GoodsSummary> m;
    for (const LedgerRow &r : rows) {
        GoodsSummary &s = m[r.goods];
        ++s.rows;
        // Each row overwrites the price, so the last in list order wins; for rows from
        // documentLedgerRows that is the highest id.
        s.lastPrice = r.price;
    }
    return m;
}

void countGoodsRows(const QMap<QString, GoodsSummary> &goods, int purchaseCount, int saleCount, const QString &supplier)
{
    QStringList sets;
    if (purchaseCount != 0)
        sets << QStringLiteral("g_cgpl=coalesce(g_cgpl,0)+(select v.c from v where v.g=jxc_goods.g_sn)");
    // The supplier's placeholder stands after the values of v in the finished statement, so its
    // parameter has to be appended after v.params() below.
    if (!supplier.isEmpty())
        sets << QStringLiteral("g_scjj=(select v.p from v where v.g=jxc_goods.g_sn)") << QStringLiteral("ghs_sn=?");
    if (sets.isEmpty() && saleCount == 0)
        return;
    if (saleCount != 0)
        sets << QStringLiteral("g_xspl=coalesce(g_xspl,0)+(select v.s from v where v.g=jxc_goods.g_sn)");
    const QStringList keys = goods.keys();
    db::inGroups(keys.size(), [&](qsizetype first, qsizetype end) {
        db::BoundRows v(QStringLiteral("v"), {QStringLiteral("g"), QStringLiteral("c integer"),
                                              QStringLiteral("s integer"), QStringLiteral("p numeric")});
        for (qsizetype i = first; i < end; ++i) {
            const GoodsSummary &g = goods[keys.at(i)];
            // The counts are signed per row: three rows with a purchaseCount of -1 lower g_cgpl by
            // 3.
            v.add({keys.at(i), g.rows * purchaseCount, g.rows * saleCount, g.lastPrice.toVariant()});
        }
        QVariantList params = v.params();
        if (!supplier.isEmpty())
            params << supplier;
        db::execMade(v.with() +
                         QStringLiteral("update jxc_goods set %1 where g_sn in (select g from v)").arg(sets.join(',')),
                     params);
    });
}

QMap<QString, Decimal> lastPrices(const QMap<QString, GoodsSummary> &goods)
{
    QMap<QString, Decimal> prices;
    for (auto it = goods.cbegin(); it != goods.cend(); ++it)
        prices.insert(it.key(), it.value().lastPrice);
    return prices;
}

void GoodsAverageSum::add(const Decimal &qty, const Decimal &cost)
{
    // Warehouses at or below zero are left out of both quantity and value. Stock of 10 at 2, 30 at
    // 4 and -5 at 9 gives 140 over 40, an average of 3.5.
    if (!(qty > Decimal()))
        return;
    m_qty += qty;
    m_value += qty * cost;
}

std::optional<Decimal> GoodsAverageSum::average() const
{
    // The quantity test also guards the division: with no stock added m_qty is 0. A negative value
    // can come from negative costs.
    if (!(m_qty > Decimal()) || m_value < Decimal())
        return std::nullopt;
    return m_value.dividedBy(m_qty, runtime().amountDecimals);
}

namespace {
// The weighted cost of each goods item that exists (-1 without stock), by
// its id, in a statement per group of goods.
struct GoodsCost {
    qint64 id = 0;
    GoodsAverageSum sum;
};
QHash<QString, GoodsCost> weightedCosts(const QStringList &goods)
{
    QHash<QString, GoodsCost> costs;
    db::inGroups(goods.size(), [&](qsizetype first, qsizetype end) {
        db::BoundRows v(QStringLiteral("v"), {QStringLiteral("g")});
        for (qsizetype i = first; i < end; ++i)
            v.add({goods.at(i)});
        // The left join keeps goods without a stock row, so they still get an entry with their id
        // and can take a fallback price. Goods missing from jxc_goods get no entry.
        db::walkRows(db::currentConnection(),
                     v.with() + QStringLiteral("select a.id,a.g_sn,k.kc_sl,k.kc_cbj from jxc_goods a left join jxc_kcsp k "
                                               "on k.g_sn=a.g_sn where a.g_sn in (select g from v) order by a.id,k.id"),
                     v.params(), [&](const db::RowCursor &row) {
                         GoodsCost &c = costs[QString::fromUtf8(row.text(1))];
                         c.id = row.integer(0);
                         c.sum.add(row.number(2), row.number(3));
                     });
    });
    return costs;
}
}  // namespace

Decimal weightedCost(const QString &goods)
{
    QSqlQuery &q = openCachedSelect(QStringLiteral("select kc_sl,kc_cbj from jxc_kcsp where g_sn=?"), {goods});
    GoodsAverageSum sum;
    while (q.next())
        sum.add(Decimal::fromVariant(q.value(0)), Decimal::fromVariant(q.value(1)));
    q.finish();
    return sum.average().value_or(Decimal(-1));
}

void updateGoodsAverage(const QString &goods, const Decimal &fallbackPrice)
{
    updateGoodsAverages({{goods, fallbackPrice}});
}

namespace {
// The averages waiting for the caller of the replays (AveragesSettledAfter).
thread_local QStringList *g_waitingAverages = nullptr;

// The goods waiting but for those given, which the caller settles now; none
// wait after.
QStringList takeWaitingBut(const QStringList &settled)
{
    if (!g_waitingAverages)
        return {};
    // The list is emptied before anything is written, so the nested refreshGoodsAverages call
    // finds nothing waiting and no goods item is settled twice.
    QStringList rest = std::exchange(*g_waitingAverages, {});
    rest.removeIf([&](const QString &g) { return settled.contains(g); });
    return rest;
}
}  // namespace

void followWarehouseAverages(const QStringList &goods)
{
    if (!g_waitingAverages) {
        refreshGoodsAverages(goods);
        return;
    }
    for (const QString &g : goods)
        if (!g_waitingAverages->contains(g))
            *g_waitingAverages << g;
}

void writeWaitingAverages()
{
    // An empty list names no goods of its own, so refreshGoodsAverages writes exactly those that
    // wait.
    if (g_waitingAverages && !g_waitingAverages->isEmpty())
        refreshGoodsAverages({});
}

// The thread's pointer now leads to this object's own list, and the one before is kept, so scopes
// can nest. They must end in reverse order for the right list to come back.
AveragesSettledAfter::AveragesSettledAfter() : m_previous(std::exchange(g_waitingAverages, &m_waiting)) {}

AveragesSettledAfter::~AveragesSettledAfter() noexcept(false)
{
    // On a way out by an exception the transaction is undone anyway.
    const bool write = !m_waiting.isEmpty() && std::uncaught_exceptions() == 0;
    // The outer list has to be back before the goods are passed on. With an outer scope they then
    // join its list; without one they are written at once, and a failure of that write leaves the
    // destructor as an exception.
    g_waitingAverages = m_previous;
    if (write)
        followWarehouseAverages(m_waiting);
}

void updateGoodsAverages(const QMap<QString, Decimal> &fallbackPrices)
{
    // Waiting goods outside the map have no fallback price here, so they are refreshed without
    // one. Those in the map are dropped from the list, as the loop below settles them.
    refreshGoodsAverages(takeWaitingBut(fallbackPrices.keys()));
    const QHash<QString, GoodsCost> costs = weightedCosts(fallbackPrices.keys());
    db::NumericColumnsUpdate writer(db::currentConnection(), QStringLiteral("jxc_goods"), {QStringLiteral("g_pjjj")});
    for (auto it = fallbackPrices.cbegin(); it != fallbackPrices.cend(); ++it) {
        const auto c = costs.constFind(it.key());
        if (c == costs.cend())
            continue;
        const Decimal average = c->sum.average().value_or(it.value());
        writer.add(c->id, &average);
    }
    writer.flush();
}

void refreshGoodsAverage(const QString &goods) { refreshGoodsAverages({goods}); }

void refreshGoodsAverages(const QStringList &goods)
{
    QStringList all = goods;
    for (const QString &g : takeWaitingBut(goods))
        all << g;
    if (all.isEmpty())
        return;
    const QHash<QString, GoodsCost> costs = weightedCosts(all);
    db::NumericColumnsUpdate writer(db::currentConnection(), QStringLiteral("jxc_goods"), {QStringLiteral("g_pjjj")});
    for (const GoodsCost &c : costs) {
        // Without an average no update is added, so the stored g_pjjj stays; updateGoodsAverages
        // writes its fallback in the same case.
        if (const std::optional<Decimal> average = c.sum.average())
            writer.add(c.id, &*average);
    }
    writer.flush();
}

void restoreStandingAverages(const QList<LedgerRow> &cancelled)
{
    // The first cancelled date of each goods item in each warehouse.
    QMap<QString, QMap<QString, QString>> firstDates;
    for (const LedgerRow &r : cancelled) {
        QString &date = firstDates[r.goods][r.warehouse];
        if (date.isEmpty() || r.date < date)
            date = r.date;
    }
    // Each goods item in one statement: none where a warehouse holds stock.
    for (auto g = firstDates.cbegin(); g != firstDates.cend(); ++g) {
        QString walked;
        QVariantList params{g.key()};
        for (auto w = g->cbegin(); w != g->cend(); ++w) {
            // Each warehouse excludes its own rows from its first cancelled date on. If warehouse
            // A was cancelled from day 5, its row of day 4 and any row of a warehouse not
            // cancelled can still give the average.
            walked += QStringLiteral(" and not (x.ck_sn=? and x.gl_kdrq>=?)");
            params << w.key() << w.value();
        }
        // The parameters follow the placeholders from left to right: goods, the warehouse and date
        // pairs, then goods twice more.
        params << g.key() << g.key();
        execSql(QStringLiteral("update jxc_goods set g_pjjj=coalesce((select x.gl_pjjj from jxc_goodslist x where "
                               "x.g_sn=? and x.gl_kc>=0%1 order by x.gl_kdrq desc,x.id desc limit 1),g_jj,0) where "
                               "g_sn=? and not exists (select 1 from jxc_kcsp k where k.g_sn=? and k.kc_sl>0)")
                    .arg(walked),
                params);
    }
}

void settleGoodsAverages(const QMap<QString, GoodsSummary> &goods, bool fromPrice)
{
    if (fromPrice)
        updateGoodsAverages(lastPrices(goods));
    else
        refreshGoodsAverages(goods.keys());
}
