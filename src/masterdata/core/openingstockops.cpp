/*
 * Books, changes and deletes the opening quantity of goods in a warehouse, and supplies the lists
 * from which they are chosen. Single and batch booking both go through bookAt, which writes the
 * stock and ledger rows, sets the item's purchase prices and then settles its average cost. A
 * change rewrites those rows and a deletion removes them, finding the ledger part by kOpeningRows
 * and keeping the item's total g_kc in step with the stock row. Each of the four operations makes
 * its checks before its first write and commits at the end, so a refusal leaves the stock as it
 * was.
 */
#include "openingstockops.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QSqlQuery>

#include "datamodule.h"
#include "goodseditops.h"
#include "numberrange.h"
#include "posting.h"
#include "rights.h"
#include "runtime.h"
#include "settledperiod.h"
#include "transaction.h"

namespace {

// The existence of the stock row decides, not its quantity: an item booked with 0 counts as booked
// and is refused a second time.
bool booked(const QString &goods, const QString &warehouse)
{
    return recordExists(QStringLiteral("select g_sn from jxc_kcsp where g_sn=? and ck_sn=?"), {goods, warehouse});
}

// The item's purchase price; an empty one reads as 0.
Decimal purchasePrice(const QString &goods)
{
    return Decimal::fromString(getSqlValue(QStringLiteral("select g_jj from jxc_goods where g_sn=?"), {goods}));
}

// The new booking's cost becomes the item's purchase prices and, by the
// average rule, its average cost: all of them the cost as the ledger keeps
// it (openingCost).
void bookAt(const QString &goods, const QString &warehouseSn, const QString &warehouseName, const Decimal &qty,
            const Decimal &price)
{
    // Converted once, before the writes, so that the stock row, g_jj, g_scjj and the average all
    // start from the same figure.
    const Decimal cost = openingCost(price);
    writeOpeningStock(goods, warehouseSn, warehouseName, qty, cost, cost);
    execSql(QStringLiteral("update jxc_goods set g_jj=?,g_scjj=? where g_sn=?"),
            {cost.toVariant(), cost.toVariant(), goods});
    // Runs after the stock row is written, because an average weighted over the warehouses has to
    // include this one.
    settleOpeningAverage(goods, warehouseSn, cost);
}

// A booking whose rows a settlement folded into its carry-forward rows
// (the pair's first row lies in the settled period) is no longer the
// opening stock's to change: its stock row would leave the ledger's.
QString settledBookingRefusal(const QString &goods, const QString &warehouse)
{
    const QString first = getSqlValue(QStringLiteral("select min(gl_kdrq) from jxc_goodslist where g_sn=? and ck_sn=?"),
                                      {goods, warehouse});
    // A pair without ledger rows has no earliest date, so there is nothing a settlement could have
    // folded and no refusal.
    return first.isEmpty() ? QString() : settledPeriodRefusal(first, SettledAction::OpeningStock);
}

// Takes the goods code and then the warehouse code, which must be the last two parameters of a
// statement ending in this condition. The supplier name is spliced in between quotes, not bound,
// so the constant must not contain a quote itself.
const QString kOpeningRows = QStringLiteral("g_sn=? and ck_sn=? and gl_flag='qc' and gl_djh='' and ghs_name='") +
                             kOpeningStockSupplier + QStringLiteral("'");

}  // namespace

OpeningQty parseOpeningQty(const QString &text)
{
    // Blank input gets its own text before the number is parsed. Of the parsed numbers just those
    // below 0 are refused, so 0 is a valid opening quantity.
    if (text.trimmed().isEmpty())
        return {{}, kOpeningQtyNotNumberText};
    const db::FieldNumber qty = db::fieldNumber(QStringLiteral("期初数量"), text);
    if (!qty.ok())
        return {{}, qty.refusal};
    if (qty.value.isNegative())
        return {{}, kNegativeOpeningStockText};
    return {qty.value, {}};
}

bool movedByDocuments(const QString &goods, const QString &warehouse)
{
    // A ledger row whose gl_djh is null does not meet <>'' in SQL, so it counts as not moved, like
    // one with an empty number.
    return recordExists(QStringLiteral("select g_sn from jxc_goodslist where g_sn=? and ck_sn=? and gl_djh<>''"),
                        {goods, warehouse});
}

void settleOpeningAverage(const QString &goods, const QString &warehouseSn, const Decimal &cost)
{
    // The sum leaves out this warehouse, and over no rows it is null, which has to read as 0. With
    // 10 here and none elsewhere the average is simply the cost; with 5 elsewhere the weighted
    // calculation takes over.
    const Decimal other = Decimal::fromString(
        getSqlValue(QStringLiteral("select sum(kc_sl) from jxc_kcsp where g_sn=? and ck_sn<>?"), {goods, warehouseSn}));
    if (other.isZero())
        execSql(QStringLiteral("update jxc_goods set g_pjjj=? where g_sn=?"), {cost.toVariant(), goods});
    else
        updateGoodsAverage(goods, cost);
}

Outcome bookOpeningStock(const QString &goods, const QString &warehouseSn, const QString &warehouseName,
                         const Decimal &qty)
{
    if (qty.isNegative())
        return Outcome::refused(kNegativeOpeningStockText);
    Transaction tx;
    // Checked inside the transaction that also writes the booking; bookAt itself does not look for
    // an existing row.
    if (booked(goods, warehouseSn))
        return Outcome::refused(kAlreadyBookedText);
    if (const QString settled = openingStockRefusal(); !settled.isEmpty())
        return Outcome::refused(settled);
    bookAt(goods, warehouseSn, warehouseName, qty, purchasePrice(goods));
    tx.commit();
    return Outcome::success();
}

Outcome changeOpeningStock(const QString &goods, const QString &warehouseSn, const Decimal &qty)
{
    if (qty.isNegative())
        return Outcome::refused(kNegativeOpeningStockText);
    Transaction tx;
    if (movedByDocuments(goods, warehouseSn))
        return Outcome::refused(kMovedByDocumentsText);
    if (const QString settled = settledBookingRefusal(goods, warehouseSn); !settled.isEmpty())
        return Outcome::refused(settled);
    QSqlQuery stock = openSelectQuery(QStringLiteral("select kc_sl,kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"),
                                      {goods, warehouseSn});
    // Without a stock row there is nothing to change: the call succeeds and writes nothing.
    if (!stock.next())
        return Outcome::success();
    const Decimal oldQty = Decimal::fromVariant(stock.value(0));
    // A booking of an older version may hold more decimals than the
    // ledger: the change brings the two together.
    const Decimal cost = openingCost(Decimal::fromVariant(stock.value(1)));
    // Both values must be read before this, since a finished query gives up its row; the updates
    // below then run with no select open on the stock table.
    stock.finish();
    const Decimal value = cost * qty;
    execSql(QStringLiteral("update jxc_kcsp set kc_cbj=?,kc_sl=? where g_sn=? and ck_sn=?"),
            {cost.toVariant(), qty.toVariant(), goods, warehouseSn});
    // The booking is the pair's first stock, so the quantity moved and the quantity on hand are
    // the same, as are the two amounts. At cost 2.5 a new quantity of 7 puts 7 in gl_sl, gl_sysl
    // and gl_kc, and 17.5 in gl_zje and gl_kczje. The parameters follow the order of the columns,
    // then that of kOpeningRows.
    execSql(QStringLiteral("update jxc_goodslist set gl_dj=?,gl_sl=?,gl_zje=?,gl_pjjj=?,gl_sysl=?,gl_kc=?,gl_kczje=? "
                           "where ") +
                kOpeningRows,
            {cost.toVariant(), qty.toVariant(), value.toVariant(), cost.toVariant(), qty.toVariant(), qty.toVariant(),
             value.toVariant(), goods, warehouseSn});
    // The total covers the other warehouses too, so it moves by the difference: 10 changed to 7
    // adds -3, and a g_kc of 15 becomes 12, which keeps the 5 held elsewhere.
    execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+?,g_jj=?,g_scjj=? where g_sn=?"),
            {(qty - oldQty).toVariant(), cost.toVariant(), cost.toVariant(), goods});
    settleOpeningAverage(goods, warehouseSn, cost);
    tx.commit();
    return Outcome::success();
}

Outcome deleteOpeningStock(const QString &goods, const QString &warehouseSn)
{
    Transaction tx;
    if (movedByDocuments(goods, warehouseSn))
        return Outcome::refused(kMovedByDocumentsText);
    if (const QString settled = settledBookingRefusal(goods, warehouseSn); !settled.isEmpty())
        return Outcome::refused(settled);
    // The outer join still finds a stock row whose item is missing from jxc_goods; only the name
    // in the log is then empty.
    QSqlQuery stock = openSelectQuery(
        QStringLiteral("select p.kc_sl,m.g_name from jxc_kcsp p left outer join jxc_goods m on p.g_sn=m.g_sn "
                       "where p.g_sn=? and p.ck_sn=?"),
        {goods, warehouseSn});
    if (!stock.next())
        return Outcome::success();
    const Decimal qty = Decimal::fromVariant(stock.value(0));
    const QString name = db::valueText(stock.value(1));
    stock.finish();
    // Logged from the values read above, because the quantity is gone once the stock row is
    // deleted.
    writeLog(QStringLiteral("删除期初建账商品数据商品编号：") + goods + QStringLiteral("，商品名称：") + name +
             QStringLiteral("，操作员：") + runtime().curOperatorName + QStringLiteral("，仓库编号：") + warehouseSn +
             QStringLiteral("，库存数量：") + qty.toString());
    execSql(QStringLiteral("delete from jxc_kcsp where g_sn=? and ck_sn=?"), {goods, warehouseSn});
    // Takes back exactly the quantity of the deleted stock row, so the total keeps what the other
    // warehouses hold.
    execSql(QStringLiteral("update jxc_goods set g_kc=g_kc-? where g_sn=?"), {qty.toVariant(), goods});
    execSql(QStringLiteral("delete from jxc_goodslist where ") + kOpeningRows, {goods, warehouseSn});
    tx.commit();
    return Outcome::success();
}

BatchBookingResult bookOpeningStockBatch(const QString &warehouseSn, const QString &warehouseName,
                                         const QString &classSn, const Decimal &qty)
{
    if (qty.isNegative())
        return {Outcome::refused(kNegativeOpeningStockText), 0};
    Transaction tx;
    if (const QString settled = openingStockRefusal(); !settled.isEmpty())
        return {Outcome::refused(settled), 0};
    // Items with a stock row in the warehouse are left out here instead of being refused one by
    // one, so a second run books just those still missing.
    QString sql = QStringLiteral("select g_sn,g_jj from jxc_goods a where g_sn<>'00000000' and not exists "
                                 "(select 1 from jxc_kcsp b where b.g_sn=a.g_sn and b.ck_sn=?)");
    // Parameters bind by position: the warehouse in the subquery comes first, the class, if given,
    // after it.
    QVariantList params{warehouseSn};
    if (!classSn.isEmpty()) {
        sql += QStringLiteral(" and gc_sn=?");
        params << classSn;
    }
    sql += QStringLiteral(" order by g_sn");
    // The list is read to its end and the query closed before the first booking, because bookAt
    // writes to the very tables this select reads.
    QList<QPair<QString, Decimal>> items;
    {
        QSqlQuery q = openSelectQuery(sql, params);
        while (q.next())
            items.append({db::valueText(q.value(0)), Decimal::fromVariant(q.value(1))});
    }
    for (const auto &[goods, cost] : items)
        bookAt(goods, warehouseSn, warehouseName, qty, cost);
    tx.commit();
    // An empty list is a success with 0 booked.
    return {Outcome::success(), int(items.size())};
}

namespace {

// "order by a.<field>" for a field of the list; the default otherwise.
QString orderClause(const QString &sortField, bool descending, const QString &defaultOrder)
{
    // A column name cannot be bound as a parameter, so only a plain identifier is put into the
    // SQL. With descending set, "kc_sl" gives " order by a.kc_sl desc", while "kc_sl desc" fails
    // on the space and falls back to the default order, which ignores descending.
    static const QRegularExpression fieldName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (sortField.isEmpty() || !fieldName.match(sortField).hasMatch())
        return defaultOrder;
    return QStringLiteral(" order by a.") + sortField + (descending ? QStringLiteral(" desc") : QString());
}

}  // namespace

QSqlQuery openingStockRows(const QString &warehouseSn, const QString &sortField, bool descending)
{
    // The warehouse is bound twice, for the stock rows and for the ledger subquery. That subquery
    // needs its distinct: an item with three document rows would otherwise appear three times.
    // Sorting reaches the columns of a only, not ggsn.
    return openSelectQuery(
        QStringLiteral("select a.*,b.g_sn as ggsn from (select m.id,n.gc_sn,m.g_sn,m.g_name,n.gc_name,m.dw_name,"
                       "m.gg_name,m.color_name,p.kc_sl,p.kc_cbj,m.g_jm,m.g_sptm from jxc_goods m,jxc_goodsclass n,"
                       "jxc_kcsp p where m.gc_sn=n.gc_sn and m.g_sn=p.g_sn and m.g_jy=0 and m.g_sn<>'00000000' and "
                       "p.ck_sn=?) a left outer join (select distinct g_sn from jxc_goodslist where gl_djh<>'' and "
                       "ck_sn=?) b on a.g_sn=b.g_sn") +
            orderClause(sortField, descending, QStringLiteral(" order by a.gc_sn,a.id")),
        {warehouseSn, warehouseSn});
}

QSqlQuery warehouseGoodsRows(const QString &warehouseSn, bool byClass, const QString &classSn, const QString &sortField,
                             bool descending)
{
    QVariantList params;
    QString goods = QStringLiteral("select * from jxc_goods where g_jy=0 and g_sn<>'00000000'");
    if (byClass) {
        goods += QStringLiteral(" and gc_sn=?");
        params << classSn;
    }
    // Added after the class, because the goods subquery stands before the stock subquery in the
    // statement.
    params << warehouseSn;
    return openSelectQuery(QStringLiteral("select a.*,b.g_sn as gsn from (") + goods +
                               QStringLiteral(") a left outer join (select g_sn from jxc_kcsp where ck_sn=?) b "
                                              "on a.g_sn=b.g_sn") +
                               orderClause(sortField, descending, QStringLiteral(" order by a.g_sn")),
                           params);
}

GoodsClassOf goodsClassOf(const QString &goods)
{
    // The inner join gives no row when the item is unknown or when its class code has no class
    // row; both return empty texts.
    QSqlQuery q = openSelectQuery(QStringLiteral("select b.gc_sn,b.gc_name from jxc_goods a,jxc_goodsclass b "
                                                 "where a.gc_sn=b.gc_sn and a.g_sn=?"),
                                  {goods});
    if (!q.next())
        return {};
    return {db::valueText(q.value(0)), db::valueText(q.value(1))};
}
