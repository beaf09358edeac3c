/*
 * Checks, adds and changes goods items together with their components, opening stock, ledger row
 * and picture. addGoodsItem and modifyGoodsItem check the input and the picture first, then open a
 * transaction, test the code for duplicates, write the rows, store the picture and commit; the
 * source picture is removed last. An add inserts the item with zero stock and leaves the quantity
 * to writeOpeningStock. A modify writes the posting-owned columns just where the caller reports a
 * change, and carries a new code through the other tables with cascadeGoodsCode.
 */
#include "goodseditops.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>

#include "datamodule.h"
#include "goodspictures.h"
#include "lookups.h"
#include "pinyin.h"
#include "posting.h"
#include "runtime.h"
#include "schema_decl.h"
#include "settledperiod.h"
#include "stockledger.h"
#include "transaction.h"

namespace {

// Year first and zero-padded, so these texts sort in date order.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// Blank text gives 0. Text that is no integer would too, but checkGoodsInput refuses it before a
// save gets this far.
int minStockValue(const GoodsInput &in) { return in.minStock.trimmed().toInt(); }

}  // namespace

// Operator "op1" gets the owner "-1op1", which keeps the components staged by different operators
// apart until their items have a code.
QString scratchGoodsOwner(const QString &operatorName) { return QStringLiteral("-1") + operatorName; }

// Removes the owner's rows whoever entered them; dropOwnStagedComponents also requires the
// operator's name to match.
void dropStagedComponents(const QString &owner)
{
    execSql(QStringLiteral("delete from jxc_plxx where g_sn=?"), {owner});
}

void dropOwnStagedComponents(const QString &operatorName)
{
    execSql(QStringLiteral("delete from jxc_plxx where g_sn=? and a_name=?"),
            {scratchGoodsOwner(operatorName), operatorName});
}

// The join drops a component whose code has no row in jxc_goods. For a scratch owner the operator
// must match as well; the rows of a stored item are listed whoever entered them.
QSqlQuery openBomRows(const QString &owner, bool scratch, const QString &operatorName)
{
    QString sql = QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name from jxc_plxx a,jxc_goods b "
                                 "where a.pl_gsn=b.g_sn and a.g_sn=?");
    QVariantList params{owner};
    if (scratch) {
        sql += QStringLiteral(" and a.a_name=?");
        params << operatorName;
    }
    return openSelectQuery(sql + QStringLiteral(" order by a.id"), params);
}

// A zero average counts as not entered and gives way to the purchase price, which is returned
// unrounded. With two amount decimals, an average of 3.456 gives 3.46, while an average of 0 with
// a price of 3.456 gives 3.456.
Decimal storedAverageCost(const Decimal &averageCost, const Decimal &purchasePrice)
{
    return averageCost.isZero() ? purchasePrice : averageCost.rounded(runtime().amountDecimals);
}

std::optional<GoodsRecord> readGoodsRecord(qint64 id)
{
    // The left join keeps an item whose class is gone, with an empty class name. Should several
    // classes share the code, the one with the lowest gc_key is used, since one row is read.
    QSqlQuery q = openSelectQuery(QStringLiteral("select a.*,b.gc_name from jxc_goods a left join jxc_goodsclass b "
                                                 "on a.gc_sn=b.gc_sn where a.id=? order by b.gc_key"),
                                  {id});
    if (!q.next())
        return std::nullopt;
    auto text = [&q](const char *f) { return db::columnText(q, QLatin1String(f)); };
    auto number = [&q](const char *f) { return Decimal::fromVariant(q.value(QLatin1String(f))); };
    GoodsRecord r;
    r.id = id;
    GoodsInput &in = r.input;
    in.classSn = text("gc_sn");
    in.classCid = text("gc_cid").toInt();
    in.code = text("g_sn");
    in.name = text("g_name");
    in.spec = text("gg_name");
    in.unit = text("dw_name");
    in.colour = text("color_name");
    in.shelf = text("hj_name");
    in.origin = text("g_sccs");
    in.note = text("g_bz");
    in.barcode = text("g_sptm");
    in.minStock = text("g_zdkc");
    in.purchasePrice = number("g_jj");
    in.salePrice = number("g_sj");
    // The array counts from 0 and the columns from 1: levelPrices[0] is g_sj1 and levelPrices[4]
    // is g_sj5.
    for (int i = 0; i < 5; ++i)
        in.levelPrices[i] = Decimal::fromVariant(q.value(QStringLiteral("g_sj%1").arg(i + 1)));
    in.averageCost = number("g_pjjj");
    in.costTotal = number("g_hyj");
    in.composite = text("g_tssp") == QLatin1String("1");
    in.gift = text("g_iszp") == QLatin1String("1");
    r.className = text("gc_name");
    r.stock = number("g_kc");
    // The opening quantity shows the current stock here. modifyGoodsItem writes it back just when
    // changes.stock is set, so postings made in the meantime are not overwritten by an old figure.
    in.openingQty = r.stock;
    q.finish();
    return r;
}

// Returns the text of the first problem found, or an empty string when the input may be saved. The
// mode decides which missing field is named first: with both class and code blank, an add reports
// the class and a modify the code.
QString checkGoodsInput(const GoodsInput &in, bool modify)
{
    const QString classMissing = QStringLiteral("类别名称必须填写！");
    const QString codeMissing = QStringLiteral("商品编号必须填写！");
    if (modify) {
        if (in.code.trimmed().isEmpty())
            return codeMissing;
        if (in.classSn.trimmed().isEmpty())
            return classMissing;
    } else {
        if (in.classSn.trimmed().isEmpty())
            return classMissing;
        if (in.code.trimmed().isEmpty())
            return codeMissing;
    }
    if (in.name.trimmed().isEmpty())
        return QStringLiteral("商品名称必须填写！");
    // Unit, shelf and colour may be blank; they are refused when they hold the reserved text of
    // their constant.
    if (in.unit.trimmed() == kAddUnitItem)
        return QStringLiteral("商品单位错误，请重新填写！");
    if (in.shelf.trimmed() == kAddShelfItem)
        return QStringLiteral("商品货架错误，请重新填写！");
    if (in.colour.trimmed() == kAddColourItem)
        return QStringLiteral("商品颜色错误，请重新填写！");
    // The code becomes the picture's file name (code plus ".jpg"), so it must be usable as one
    // even when no picture is given.
    if (!isSafeGoodsFileName(in.code.trimmed()))
        return kUnsafeGoodsCodeText;
    const QString minStock = in.minStock.trimmed();
    // Blank passes because ok starts out true, and is stored as 0. "1.5" is refused, and so is a
    // number too large for an int.
    bool ok = true;
    if (!minStock.isEmpty())
        minStock.toInt(&ok);
    if (!ok)
        return QStringLiteral("库存下限必须是整数！");
    // A new item's opening stock books stock that is there: never below 0.
    // (The modify dialog shows the posted stock, which may be negative.)
    if (!modify && in.openingQty.isNegative())
        return kNegativeOpeningStockText;
    return {};
}

// The code is trimmed as it is when stored, so " 10 " collides with "10". A modify passes its own
// id, otherwise an unchanged code would count as taken.
bool goodsCodeTaken(const QString &code, qint64 excludeId)
{
    return recordExists(QStringLiteral("select g_sn from jxc_goods where g_sn=? and id<>? limit 1"),
                        {code.trimmed(), excludeId});
}

// Neither addGoodsItem nor modifyGoodsItem calls this, so a name in use does not stop them; a
// caller that cares has to ask first.
bool goodsNameTaken(const QString &name, qint64 excludeId)
{
    return recordExists(QStringLiteral("select g_sn from jxc_goods where g_name=? and id<>? limit 1"),
                        {name.trimmed(), excludeId});
}

// A zero price is filled from the average, as storedAverageCost fills a zero average from the
// price. Price 0 with average 5 gives 5, price 4 with average 5 stays 4, and two zeros stay 0.
Decimal newGoodsPurchasePrice(const GoodsInput &in)
{
    return in.purchasePrice.isZero() && !in.averageCost.isZero() ? in.averageCost : in.purchasePrice;
}

// Columns and values pair up by position: 42 columns against 28 placeholders and 14 constants.
// newGoodsValues must supply those 28 in the same order, so a new column means changing both lists
// here and, if it is bound, the values there.
const db::RowShape &newGoodsShape()
{
    static const db::RowShape shape{
        QStringLiteral("jxc_goods"),
        QStringLiteral("g_sn,g_name,g_jm,g_jj,g_scjj,g_cbj,g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5,g_pjjj,g_zdkc,g_kc,g_tjsp,"
                       "g_cgpl,g_xspl,g_jgpl,g_plpl,g_jy,g_clxs,g_tjqx,g_dxdz,g_tj,g_tsjf,g_tclb,g_tc,g_dzll,g_hyj,g_sccs,"
                       "g_bz,g_sptm,gg_name,dw_name,color_name,hj_name,gc_cid,gc_sn,ghs_sn,g_tssp,g_iszp")
            .split(QLatin1Char(',')),
        QStringLiteral("?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,0,0,0,0,0,0,0,0,0,0,0,1,?,?,?,?,?,?,?,?,?,?,?,?,?")
            .split(QLatin1Char(','))};
    return shape;
}

// The purchase price is bound three times, for g_jj, g_scjj and g_cbj, which start out equal.
// Stock is a parameter of its own and is not taken from in.openingQty, because addGoodsItem
// inserts the item with none.
QVariantList newGoodsValues(const GoodsInput &in, const Decimal &purchasePrice, const Decimal &average,
                            const Decimal &stock, const QString &defaultSupplier)
{
    const QString name = in.name.trimmed();
    return {in.code.trimmed(),
            name,
            getPyjmCode(name),
            purchasePrice.toVariant(),
            purchasePrice.toVariant(),
            purchasePrice.toVariant(),
            in.salePrice.toVariant(),
            in.levelPrices[0].toVariant(),
            in.levelPrices[1].toVariant(),
            in.levelPrices[2].toVariant(),
            in.levelPrices[3].toVariant(),
            in.levelPrices[4].toVariant(),
            average.toVariant(),
            minStockValue(in),
            stock.toVariant(),
            in.costTotal.toVariant(),
            in.origin.trimmed(),
            in.note.trimmed(),
            in.barcode.trimmed(),
            in.spec.trimmed(),
            in.unit.trimmed(),
            in.colour.trimmed(),
            in.shelf.trimmed(),
            in.classCid,
            in.classSn,
            defaultSupplier,
            in.composite ? 1 : 0,
            in.gift ? 1 : 0};
}

// Takes 22 bound values, in the order openingLedgerValues lists them. The fixed flag 'qc' together
// with the supplier text kOpeningStockSupplier is what goodsReference recognises as an item's own
// opening row; change either and the item could no longer be deleted.
const db::RowShape &openingLedgerShape()
{
    static const db::RowShape shape{
        QStringLiteral("jxc_goodslist"),
        QStringLiteral("gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,gl_dzl,u_name,a_name,"
                       "ck_sn,ck_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,gl_dqkc,gl_kc,gl_pjjj,gl_kczje,"
                       "gl_checker,gl_chkrq,gl_sqsl,gl_sqje,gl_note,g_xlh")
            .split(QLatin1Char(',')),
        QStringLiteral("'qc','',?,?,?,?,?,?,?,?,0,1,?,?,?,?,'',?,?,?,?,'',0,?,?,?,?,?,0,0,?,''").split(QLatin1Char(','))};
    return shape;
}

QVariantList openingLedgerValues(const OpeningLedgerRow &r)
{
    // value() gives an empty string for an index past the end, so a short field list stores
    // blanks.
    const auto field = [&r](int i) { return r.goodsFields.value(i); };
    return {r.date,
            r.code,
            field(0),
            field(1),
            field(2),
            r.cost.toVariant(),
            r.qty.toVariant(),
            r.value.toVariant(),
            r.defaultUser,
            r.operatorName,
            r.warehouseSn,
            r.warehouseName,
            kOpeningStockSupplier,
            field(3),
            field(4),
            r.qty.toVariant(),
            r.running.qty.toVariant(),
            r.running.average.toVariant(),
            r.running.value.toVariant(),
            r.operatorName,
            r.date,
            field(5)};
}

// Returns the trimmed code on success and an empty one with a refusal. A refusal after the
// transaction is opened returns without a commit, so the rows written until then do not stay.
GoodsSaveResult addGoodsItem(const GoodsInput &in, const QString &warehouseSn, const QString &warehouseName,
                             const PictureSource &picture)
{
    if (const QString refusal = checkGoodsInput(in, false); !refusal.isEmpty())
        return {Outcome::refused(refusal), {}};
    if (warehouseSn.isEmpty())
        return {Outcome::refused(QStringLiteral("请添加仓库信息！")), {}};
    // Tested before the transaction opens, so an unreadable picture is refused before any row is
    // touched.
    if (!picture.path.isEmpty())
        if (const QString problem = pictureReadProblem(picture.path); !problem.isEmpty())
            return {Outcome::refused(problem), {}};

    const Runtime &rt = runtime();
    const QString code = in.code.trimmed();
    const QString name = in.name.trimmed();

    Transaction tx;
    if (goodsCodeTaken(code))
        return {Outcome::refused(kAddCodeTakenText), {}};
    // The new item's opening row is dated today.
    if (const QString settled = openingStockRefusal(); !settled.isEmpty())
        return {Outcome::refused(settled), {}};

    // The price is settled first because a zero average falls back on it. Price 0 with average 5
    // stores 5 for both; price 4 with average 0 stores 4 for both.
    const Decimal purchasePrice = newGoodsPurchasePrice(in);
    const Decimal average = storedAverageCost(in.averageCost, purchasePrice);

    // Stock goes in as zero, as writeOpeningStock books the quantity below. The row has to exist
    // by then, since that function reads the name, unit and other texts back from it.
    execSql(newGoodsShape().insertStatement(), newGoodsValues(in, purchasePrice, average, Decimal(), getDefaultGhsSn()));

    // Components picked while the item was being entered wait under the
    // scratch owner.
    const QString owner = scratchGoodsOwner(rt.curOperatorName);
    // A composite item takes over this operator's staged components by a change of owner. For a
    // plain item they are dropped, or they would turn up under the next composite item the
    // operator adds.
    if (in.composite)
        execSql(QStringLiteral("update jxc_plxx set g_sn=? where g_sn=? and a_name=?"),
                {code, owner, rt.curOperatorName});
    else
        dropOwnStagedComponents(rt.curOperatorName);

    writeOpeningStock(code, warehouseSn, warehouseName, in.openingQty, purchasePrice, average);

    // The picture is the last step that can refuse, and it comes before the commit, so a failed
    // store leaves no item behind.
    if (!picture.path.isEmpty())
        if (const Outcome stored = savePic(picture.path, code + QStringLiteral(".jpg")); !stored.ok())
            return {stored, {}};
    tx.commit();
    // Removed after the commit, so a refused save leaves the source picture in place for another
    // try.
    if (picture.deleteAfterStore)
        QFile::remove(picture.path);
    return {Outcome::success(), code};
}

Decimal openingCost(const Decimal &price) { return price.rounded(runtime().amountDecimals); }

// Books the quantity in the warehouse at stockPrice and writes the ledger row at ledgerPrice;
// addGoodsItem passes the purchase price and the average cost. With 10 pieces at 4 and an average
// of 5, the warehouse is booked at 4 and the ledger shows 5 and a value of 50. A quantity of 0
// still writes a ledger row. It opens no transaction of its own, so the caller must hold one for
// the steps to stand or fall together.
void writeOpeningStock(const QString &code, const QString &warehouseSn, const QString &warehouseName,
                       const Decimal &qty, const Decimal &stockPrice, const Decimal &ledgerPrice)
{
    const Runtime &rt = runtime();
    const Decimal stockCost = openingCost(stockPrice);
    const Decimal ledgerCost = openingCost(ledgerPrice);
    LedgerRow row;
    row.goods = code;
    row.warehouse = warehouseSn;
    row.date = today();
    row.flag = QStringLiteral("qc");
    row.qty = qty;
    row.price = stockCost;
    moveStock({row}, +1);
    // The value comes from the rounded cost, so the row agrees with itself: with two decimals,
    // 1.239 for 10 pieces becomes 1.24 and 12.40.
    const Decimal value = ledgerCost * qty;
    // The order of these six columns is fixed by openingLedgerValues, which picks them by index: 0
    // to 2 are name, g_jm and unit, 3 to 5 spec, colour and note. Without an item row they stay
    // blank.
    QSqlQuery &goods = openCachedSelect(
        QStringLiteral("select g_name,g_jm,dw_name,gg_name,color_name,g_bz from jxc_goods where g_sn=?"), {code});
    QStringList fields(6);
    if (goods.next())
        for (int i = 0; i < 6; ++i)
            fields[i] = db::valueText(goods.value(i));
    // Ends the read so that the cached statement holds no open result while the ledger is written.
    goods.finish();
    // As the item's first row, its running quantity, average and value are simply its own.
    OpeningLedgerRow opening{row.date,
                             code,
                             fields,
                             ledgerCost,
                             qty,
                             value,
                             {qty, ledgerCost, value},
                             warehouseSn,
                             warehouseName,
                             getDefaultUserName(),
                             rt.curOperatorName};
    execSql(openingLedgerShape().insertStatement(), openingLedgerValues(opening));
    // The running columns as every later replay will compute them; the
    // warehouse cost stays the booked cost.
    replayPairs({row}, QString());
}

// Empty when opening stock may be booked today. It asks about the same day that writeOpeningStock
// puts on the row, so the two must keep using today().
QString openingStockRefusal() { return settledPeriodRefusal(today(), SettledAction::OpeningStock); }

// Collected from the declared schema on the first call and kept. A table with both g_sn and pl_gsn
// gives two entries.
const QList<QPair<QString, QString>> &goodsCodeColumns()
{
    static const QList<QPair<QString, QString>> columns = [] {
        QList<QPair<QString, QString>> list;
        for (const auto &tables :
             {schema::masterTables(), schema::documentTables(), schema::stockTables(), schema::systemTables()})
            for (const schema::Table &t : tables) {
                const QString table = QLatin1String(t.name);
                // Left out because modifyGoodsItem writes the item's own code itself, by id.
                if (table == QLatin1String("jxc_goods"))
                    continue;
                for (const schema::Column &c : t.columns) {
                    const QString column = QLatin1String(c.name);
                    // The contains test keeps a table that is declared in more than one group from
                    // being updated twice.
                    if ((column == QLatin1String("g_sn") || column == QLatin1String("pl_gsn")) &&
                        !list.contains(qMakePair(table, column)))
                        list.append({table, column});
                }
            }
        return list;
    }();
    return columns;
}

// Table and column names are put into the text because they cannot be bound; the codes are bound,
// new before old. The caller must have made sure that newCode is free, or the rows of two items
// would be merged beyond separating.
void cascadeGoodsCode(const QString &oldCode, const QString &newCode)
{
    Transaction tx;
    for (const auto &[table, column] : goodsCodeColumns())
        execSql(QStringLiteral("update %1 set %2=? where %2=?").arg(table, column), {newCode, oldCode});
    tx.commit();
}

GoodsSaveResult modifyGoodsItem(qint64 id, const GoodsInput &in, const GoodsPostedChanges &changes,
                                const PictureSource &picture)
{
    if (const QString refusal = checkGoodsInput(in, true); !refusal.isEmpty())
        return {Outcome::refused(refusal), {}};
    if (!picture.path.isEmpty())
        if (const QString problem = pictureReadProblem(picture.path); !problem.isEmpty())
            return {Outcome::refused(problem), {}};

    const QString code = in.code.trimmed();
    const QString name = in.name.trimmed();

    Transaction tx;
    // Read before the update overwrites it: the component delete, the cascade and the picture
    // rename below all need the old code. An empty result is taken as no such item.
    const QString oldCode = getSqlValue(QStringLiteral("select g_sn from jxc_goods where id=?"), {id});
    if (oldCode.isEmpty())
        return {Outcome::refused(QStringLiteral("商品信息不存在！")), {}};
    if (goodsCodeTaken(code, id))
        return {Outcome::refused(kModifyCodeTakenText), {}};

    // The 23 placeholders pair with params by position. Each optional clause below adds its column
    // and its value together, and the id comes last for the where clause.
    QString sql = QStringLiteral(
        "update jxc_goods set gc_cid=?,gc_sn=?,g_name=?,g_jm=?,g_sptm=?,gg_name=?,dw_name=?,color_name=?,g_zdkc=?,"
        "g_jj=?,g_sj=?,g_sccs=?,g_bz=?,g_sj1=?,g_sj2=?,g_sj3=?,g_sj4=?,g_sj5=?,hj_name=?,g_tssp=?,g_hyj=?,g_sn=?,"
        "g_iszp=?");
    QVariantList params{in.classCid,
                        in.classSn,
                        name,
                        getPyjmCode(name),
                        in.barcode.trimmed(),
                        in.spec.trimmed(),
                        in.unit.trimmed(),
                        in.colour.trimmed(),
                        minStockValue(in),
                        in.purchasePrice.toVariant(),
                        in.salePrice.toVariant(),
                        in.origin.trimmed(),
                        in.note.trimmed(),
                        in.levelPrices[0].toVariant(),
                        in.levelPrices[1].toVariant(),
                        in.levelPrices[2].toVariant(),
                        in.levelPrices[3].toVariant(),
                        in.levelPrices[4].toVariant(),
                        in.shelf.trimmed(),
                        in.composite ? 1 : 0,
                        in.costTotal.toVariant(),
                        code,
                        in.gift ? 1 : 0};
    // Stock, average cost and last purchase price belong to the postings:
    // a value the user did not touch is left as the postings wrote it.
    if (changes.purchasePrice) {
        // g_jj is written on each save; g_scjj follows it just when the price was changed.
        sql += QStringLiteral(",g_scjj=?");
        params << in.purchasePrice.toVariant();
    }
    if (changes.averageCost) {
        sql += QStringLiteral(",g_pjjj=?");
        // An average cleared to 0 is stored as the purchase price, the same rule as for a new
        // item.
        params << storedAverageCost(in.averageCost, in.purchasePrice).toVariant();
    }
    if (changes.stock) {
        sql += QStringLiteral(",g_kc=?");
        params << in.openingQty.toVariant();
    }
    sql += QStringLiteral(" where id=?");
    params << id;
    execSql(sql, params);

    // Uses the old code because the component rows still carry it; the cascade runs after this.
    if (!in.composite)
        execSql(QStringLiteral("delete from jxc_plxx where g_sn=?"), {oldCode});

    const bool codeChanged = code != oldCode;
    // The old picture is renamed before a new one is stored, so the new one ends up under the new
    // code and is not replaced by the old.
    if (codeChanged) {
        cascadeGoodsCode(oldCode, code);
        if (const Outcome renamed = renameGoodsPicture(oldCode, code); !renamed.ok())
            return {renamed, {}};
    }
    if (!picture.path.isEmpty())
        if (const Outcome stored = savePic(picture.path, code + QStringLiteral(".jpg")); !stored.ok()) {
            // The rows go back to the old code, and so does the picture
            // (as far as it can: the refusal shown is the picture's).
            if (codeChanged)
                static_cast<void>(renameGoodsPicture(code, oldCode));
            return {stored, {}};
        }
    tx.commit();
    // Waits for the commit, as in addGoodsItem, so a refused change does not cost the user the
    // source picture.
    if (picture.deleteAfterStore)
        QFile::remove(picture.path);
    return {Outcome::success(), code};
}
