/*
 * Posts one purchase, sale or return document into the books, in one transaction. The number's
 * prefix selects a document kind, which supplies the tables, columns and SQL that the shared steps
 * fill in. The header is read once and its references are checked before the partner's account row
 * and the ledger rows are written. The ledger rows are then read back, and stock, goods counters,
 * averages and customer quotes work from that list instead of the document's lines. Refusals are
 * thrown as DbError, not returned.
 */
#include "approve.h"

#include <QSqlQuery>

#include <QHash>
#include <QSet>

#include "balances.h"
#include "boundrows.h"
#include "datamodule.h"
#include "decimal.h"
#include "documentkind.h"
#include "posting.h"
#include "rights.h"
#include "rowwalk.h"
#include "transaction.h"

namespace {
// Read once per posting, so that the partner row, the ledger and the quotes all work from the same
// values.
struct Header {
    QString partner, warehouse, handler, operatorName, date, note, mode;
    Decimal due, paid;
};

// Dereferences k.partner unchecked; post() tests it first. The cached statement outlives this
// call, so both ways out finish it, the throw included.
Header readHeader(const DocumentKind &k, const QString &number)
{
    const PartnerAccount &p = *k.partner;
    // Prepared once per connection: on the server a statement prepared,
    // run and dropped costs two more round trips in every approval.
    QSqlQuery &q = openCachedSelect(QStringLiteral("select %1,ck_sn,u_sn,a_name,%2,%3,%4,%5,%6 from %7 where gl_djh=?")
                                      .arg(QLatin1String(p.column), QLatin1String(k.storage.date),
                                           QLatin1String(k.storage.note), QLatin1String(p.mode), QLatin1String(p.due),
                                           QLatin1String(p.paid), QLatin1String(k.storage.header)),
                                  {number});
    if (!q.next()) {
        q.finish();
        throw DbError(QStringLiteral("单据%1不存在，不能审核！").arg(number));
    }
    Header h;
    h.partner = q.value(0).toString();
    h.warehouse = q.value(1).toString();
    h.handler = q.value(2).toString();
    h.operatorName = q.value(3).toString();
    h.date = q.value(4).toString();
    h.note = q.value(5).toString();
    h.mode = db::valueText(q.value(6));
    h.due = Decimal::fromVariant(q.value(7));
    h.paid = Decimal::fromVariant(q.value(8));
    q.finish();
    return h;
}

// Every line must reach the ledger: what the postings join on must exist.
// Asked in one statement, prepared once per connection.
void requireReferences(const DocumentKind &k, const Header &h, const QString &number)
{
    const PartnerAccount &p = *k.partner;
    // The inner joins of insertLedgerRows() would silently drop a line whose warehouse, handler,
    // partner or goods record is missing. The fourth column is the first such goods code by line
    // id, null when none is missing; the discount item '00000000' needs a goods record like any
    // other.
    QSqlQuery &q = openCachedSelect(
        QStringLiteral("select case when exists (select 1 from jxc_ckxx where ck_sn=?) then 1 else 0 end,"
                       "case when exists (select 1 from jxc_user where u_sn=?) then 1 else 0 end,"
                       "case when exists (select 1 from %1 where %2=?) then 1 else 0 end,"
                       "(select b.g_sn from %3 b where b.gl_djh=? and not exists (select 1 from jxc_goods d where "
                       "d.g_sn=b.g_sn) order by b.id limit 1)")
            .arg(QLatin1String(p.table), QLatin1String(p.key), QLatin1String(k.storage.lines)),
        {h.warehouse, h.handler, h.partner, number});
    q.next();
    const bool warehouse = q.value(0).toInt() == 1, handler = q.value(1).toInt() == 1, partner = q.value(2).toInt() == 1;
    const QString missing = db::columnText(q, 3);
    q.finish();
    if (!warehouse)
        throw DbError(QStringLiteral("单据%1的仓库“%2”不存在，不能审核！").arg(number, h.warehouse));
    if (!handler)
        throw DbError(QStringLiteral("单据%1的经办人“%2”不存在，不能审核！").arg(number, h.handler));
    if (!partner)
        throw DbError(QStringLiteral("单据%1的往来单位“%2”不存在，不能审核！").arg(number, h.partner));
    if (!missing.isEmpty())
        throw DbError(QStringLiteral("单据%1中的商品“%2”不存在，不能审核！").arg(number, missing));
}

void appendPartnerRow(const DocumentKind &k, const Header &h, const QString &number)
{
    const PartnerAccount &p = *k.partner;
    // Mode "0" books the paid amount as the sum due and leaves the running balance alone; any
    // other mode adds the unpaid rest. With 100 before, due 80 and paid 50, mode "0" writes 50, 50
    // and 100 to k_sfje, k_yfje and k_ljje, the others 50, 80 and 130. Paying more than is due
    // lowers the balance.
    const bool settleAtPaid = h.mode == QLatin1String("0");
    Decimal balance = getBalanceBefore(h.partner, QLatin1String(p.type), QStringLiteral("0"), h.date);
    if (!settleAtPaid)
        balance += h.due - h.paid;
    execSql(QStringLiteral("insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_yfje,k_ljje,k_type,"
                           "k_djlx,k_djtxt,k_note,k_flag,k_rq,gl_djh) values (?,?,?,'',?,0,0,?,?,?,?,?,?,1,?,?)"),
            {h.partner, h.operatorName, h.handler, h.paid.toVariant(), (settleAtPaid ? h.paid : h.due).toVariant(),
             balance.toVariant(), QLatin1String(p.type), QLatin1String(k.prefix), kindText(p.ledgerText), h.note,
             h.date, number});
    // The new row may be dated before rows the partner already has, whose running balances must
    // then take it in.
    recalcBalances(h.partner, QLatin1String(p.type), h.date);
}

void insertLedgerRows(const DocumentKind &k, const Header &h, const QString &number, const Actor &actor)
{
    const PartnerAccount &p = *k.partner;
    // Values bind in text order: note, approver and date fill the select list, the number the
    // where clause. A kind's select list must therefore hold exactly three placeholders, in that
    // order. Sorting by line id inserts the ledger rows in the order of the document's lines.
    execSql(QStringLiteral("insert into jxc_goodslist (%1) select %2 from %3 b,%4 c,jxc_goods d,jxc_ckxx e,jxc_user f,%5 g "
                           "where b.gl_djh=c.gl_djh and b.g_sn=d.g_sn and c.ck_sn=e.ck_sn and c.u_sn=f.u_sn and "
                           "c.%6=g.%7 and b.gl_djh=? order by b.id")
                .arg(QLatin1String(ledgerInsertColumns()) + kLedgerLineColumn,
                     QLatin1String(k.approval.ledgerSelect) + kLedgerLineSelect, QLatin1String(k.storage.lines),
                     QLatin1String(k.storage.header), QLatin1String(p.table), QLatin1String(p.column),
                     QLatin1String(p.key)),
            {h.note, actor.name, actor.date, number});
}

// The goods' counters of the kind and the goods' averages.
void countGoods(const DocumentKind &k, const Header &h, const QMap<QString, GoodsSummary> &goods)
{
    // A receipt also names the goods' last price and supplier.
    countGoodsRows(goods, k.approval.purchaseCount, k.approval.saleCount,
                   k.approval.purchaseCount > 0 ? h.partner : QString());
    settleGoodsAverages(goods, k.approval.averageFromPrice);
}

// The price of the last sale of each goods item becomes the customer's
// quote; a gift says nothing about the price. Quotes that exist are
// updated, the others added, each in one statement.
void quoteCustomer(const Header &h, const QList<LedgerRow> &rows, const Actor &actor)
{
    // order keeps each goods code once, by first appearance, while prices is overwritten by later
    // rows. Rows A at 10, B at 5, A at 12 give order A, B and a price of 12 for A; a gift of A
    // after them changes nothing.
    QStringList order;
    QHash<QString, Decimal> prices;
    for (const LedgerRow &r : rows) {
        if (!r.giftTag.isEmpty())
            continue;
        if (!prices.contains(r.goods))
            order << r.goods;
        prices.insert(r.goods, r.price);
    }
    // As order holds no code twice, no goods item falls into two groups, and none can be both
    // updated in one and added in another.
    db::inGroups(order.size(), [&](qsizetype first, qsizetype end) {
        db::BoundRows v(QStringLiteral("v"), {QStringLiteral("g"), QStringLiteral("p numeric")});
        for (qsizetype i = first; i < end; ++i)
            v.add({order.at(i), prices.value(order.at(i)).toVariant()});
        QSet<QString> quoted;
        // The with clause opens the statement, so its parameters go before the customer's; the
        // update below keeps the same order.
        db::walkRows(db::currentConnection(),
                     v.with() +
                         QStringLiteral("select distinct g_sn from jxc_khbj where kh_sn=? and g_sn in (select g from v) "
                                        "order by g_sn"),
                     v.params() + QVariantList{h.partner},
                     [&](const db::RowCursor &row) { quoted.insert(QString::fromUtf8(row.text(0))); });
        // Touches every quote row the customer has for these goods, should there be several for
        // one item. The operator's name on an existing quote stays; only price, date and note
        // change.
        if (!quoted.isEmpty())
            db::execMade(v.with() + QStringLiteral(
                                        "update jxc_khbj set kb_dj=(select v.p from v where v.g=jxc_khbj.g_sn),"
                                        "kb_date=?,kb_note='最近交易价' where kh_sn=? and g_sn in (select g from v)"),
                         v.params() + QVariantList{actor.date, h.partner});
        db::BoundRows added(QStringLiteral("v"),
                            {QStringLiteral("g_sn"), QStringLiteral("kh_sn"), QStringLiteral("kb_dj"),
                             QStringLiteral("kb_note"), QStringLiteral("kb_date"), QStringLiteral("a_name")});
        for (qsizetype i = first; i < end; ++i)
            if (!quoted.contains(order.at(i)))
                added.add({order.at(i), h.partner, prices.value(order.at(i)).toVariant(), QStringLiteral("最近交易价"),
                           actor.date, actor.name});
        // When every item of the group was quoted already there is nothing to add, and an insert
        // without a row of values would not be valid SQL.
        if (!added.isEmpty())
            db::execMade(QStringLiteral("insert into jxc_khbj (g_sn,kh_sn,kb_dj,kb_note,kb_date,a_name) values %1")
                             .arg(added.values()),
                         added.params());
    });
}

void post(const DocumentKind &k, const QString &number, const Actor &actor)
{
    // Has to come before the steps below, which use both pointers without testing them.
    if (!k.partner || !k.approval.ledgerSelect)
        throw DbError(QStringLiteral("未知的单据类型：") + QLatin1String(k.prefix));
    Transaction tx;
    const Header h = readHeader(k, number);
    requireReferences(k, h, number);
    appendPartnerRow(k, h, number);
    insertLedgerRows(k, h, number, actor);
    // On the discount item's ledger row the whole amount is profit. This needs the ledger rows in
    // place, and runs before they are read back.
    if (k.approval.discountIsProfit)
        execSql(QStringLiteral("update jxc_goodslist set gl_lr=gl_zje where g_sn='00000000' and gl_djh=?"), {number});

    const QList<LedgerRow> rows = documentLedgerRows(number);
    const bool sales = k.family == KindFamily::Sales;
    // +1 is passed for every kind, so it does not tell goods coming in from goods going out. Sales
    // ask for cost on new stock rows, because a selling price would carry the margin into the
    // stock's value.
    moveStock(rows, +1, {sales ? NewStockRowCost::Cost : NewStockRowCost::Price, sales});
    {
        // countGoods settles the averages the replay brings to follow.
        const AveragesSettledAfter settledAfter;
        replayPairs(rows, QLatin1String(k.flag));
        countGoods(k, h, byGoods(rows));
    }
    if (k.approval.quotesCustomer)
        quoteCustomer(h, rows, actor);
    // The log text takes the number first, then the count of ledger rows, gifts and discount lines
    // included. It is written before the commit, as part of the same transaction.
    writeLogAs(actor.name, kindText(k.approval.log).arg(number).arg(rows.size()));
    tx.commit();
}
}  // namespace

namespace {
// Each posting routine takes documents of its own kind only.
void postKind(const QString &number, const char *prefix, const Actor &actor)
{
    // The kind is looked up from the number itself, so without this test approvePurchase() given
    // an XS number would post a sale. Case is ignored: "cj" passes for "CJ". The refusal comes
    // before any transaction is opened.
    if (!number.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
        throw DbError(QStringLiteral("单据%1不是%2单据！").arg(number, QLatin1String(prefix)));
    post(documentKind(number), number, actor);
}
}  // namespace

// The four entry points differ only in the prefix they accept. None of them runs
// checkBeforeApprove() or checkNegativeStock(); a caller that wants those answers has to ask
// before posting.
void approvePurchase(const QString &number, const Actor &actor) { postKind(number, "CJ", actor); }
void approvePurchaseReturn(const QString &number, const Actor &actor) { postKind(number, "CT", actor); }
void approveSale(const QString &number, const Actor &actor) { postKind(number, "XS", actor); }
void approveSaleReturn(const QString &number, const Actor &actor) { postKind(number, "XT", actor); }
