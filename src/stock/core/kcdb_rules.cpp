/*
 * Prices, checks and posts goods that move from one warehouse to another. For a draft, stage
 * supplies the unit price, valueDraftLines fills in sale price and amount, and the two shortage
 * checks weigh the wanted quantity against the issuing warehouse. checkApproval has to pass before
 * post, which does not itself look for missing warehouses, handler or goods. post reprices the
 * lines, has one ledger row per line and side inserted, and then computes the amounts from those
 * rows.
 */
#include "kcdb_rules.h"

#include <QHash>
#include <QSqlQuery>

#include "approvalcost.h"
#include "datamodule.h"
#include "params.h"
#include "prices.h"
#include "printdata.h"
#include "rights.h"
#include "runtime.h"
#include "stockledger.h"
#include "stockposting.h"
#include "stockshortage.h"

namespace {
const QString kShortQuestion = QStringLiteral("调拨数量不能大于库存数量，调拨后将产生负库存，继续调拨吗?");
const QString kShortRefusal = QStringLiteral("调拨数量不能大于库存数量，重新输入！");
const QString kNotInWarehouse = QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！");

// The ledger columns of both sides; the select lists follow them.
const QString kLedgerColumns = QStringLiteral(
    "gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gg_name,color_name,gl_dj,gl_sl,gl_zje,gl_lr,gl_dzl,u_name,a_name,"
    "ck_sn,ck_name,ghs_sn,ghs_name,gl_sysl,gl_fdmc,gl_dqkc,gl_kc,gl_kczje,gl_sqsl,gl_sqje,gl_pjjj,gl_checker,gl_chkrq,"
    "gl_note,id2");

// One side of the transfer: its warehouse column, the sign of the quantity
// and the ledger's partner text. The amount is set exactly afterwards. Both
// rows of a line name it in id2, so that a replay that revalues the
// transfer finds the line.
QString ledgerSelect(const char *warehouse, const char *sign, const char *text)
{
    // The values must keep the order of kLedgerColumns. With the sign "-1*" a line of 5 enters
    // gl_sl as -5, while gl_sysl keeps the plain 5. gl_zje starts at 0 until post fills it, and
    // the two placeholders stand for gl_checker and gl_chkrq, in that order.
    return QStringLiteral("'db',b.gl_djh,c.db_dbrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,d.gg_name,d.color_name,b.db_dj,"
                          "%2b.db_sl,0,0,1,f.u_name,b.a_name,c.%1,e.ck_name,'','%3',b.db_sl,'',0,0,0,0,0,d.g_pjjj,?,?,"
                          "c.db_note,b.id")
        .arg(QLatin1String(warehouse), QLatin1String(sign), QString::fromUtf8(text));
}

// Each line at the issuing warehouse's average at the transfer's date, read
// now: the receiving warehouse then takes in exactly the value the issuing
// one gives up, however the cost moved since the line was priced.
void priceAtIssuingAverage(const QString &number)
{
    QSqlQuery h = openSelectQuery(QStringLiteral("select ck_out,db_dbrq from jxc_kcdbd where gl_djh=?"), {number});
    if (!h.next())
        return;
    // A line valued at the sale price keeps its amount.
    const bool atSalePrice = transferValuedAtSalePrice();
    // The two column lists and the callback belong together by position: read.at(0) is db_sl and
    // read.at(1) is db_sj, and the returned vector needs one value for each column of the second
    // list. That is why valuation at the sale price names db_dj alone and returns only the
    // average.
    LineValuation v{QStringLiteral("jxc_dbsp"),
                    number,
                    h.value(0).toString(),
                    h.value(1).toString(),
                    {QStringLiteral("db_sl"), QStringLiteral("db_sj")},
                    atSalePrice ? QStringList{QStringLiteral("db_dj")}
                                : QStringList{QStringLiteral("db_dj"), QStringLiteral("db_zje")},
                    [atSalePrice](const std::vector<Decimal> &read, const Decimal &average) {
                        if (atSalePrice)
                            return std::vector<Decimal>{average};
                        return std::vector<Decimal>{average, transferAmount(read.at(0), average, read.at(1))};
                    }};
    // Warehouse and date are already copied into v, so the query can be closed before the lines
    // are updated.
    h.finish();
    valueLinesAtAverage(v);
}
}  // namespace

Decimal transferUnitPrice(const QString &goods, const QString &warehouse, const QString &date)
{
    // With "2" neither warehouse nor date plays a part. Either way the price serves the draft: at
    // approval priceAtIssuingAverage writes the issuing warehouse's average over db_dj.
    if (runtime().param(QStringLiteral("cs_dbdj")) == QLatin1String("2"))
        return Decimal::fromString(getSqlValue(QStringLiteral("select g_jj from jxc_goods where g_sn=?"), {goods}));
    return getCostPrice(goods, warehouse, date);
}

QString transferMissingRefusal(const QString &number)
{
    // Reports the first obstacle only, going from the header to the warehouses, the handler and
    // then the lines, so that later checks can rely on the earlier ones.
    QSqlQuery h = openSelectQuery(QStringLiteral("select ck_out,ck_in,u_sn from jxc_kcdbd where gl_djh=?"), {number});
    if (!h.next())
        return QStringLiteral("单据%1已经审核或不存在，不能再审核！").arg(number);
    const QString out = h.value(0).toString();
    const QString in = h.value(1).toString();
    const QString handler = h.value(2).toString();
    h.finish();
    const QString head = QStringLiteral("库存调拨单") + number;
    for (const QString &warehouse : {out, in})
        if (!recordExists(QStringLiteral("select 1 from jxc_ckxx where ck_sn=?"), {warehouse}))
            return head + QStringLiteral("的仓库（编号：%1）已不存在，不能审核！").arg(warehouse);
    if (!recordExists(QStringLiteral("select 1 from jxc_user where u_sn=?"), {handler}))
        return head + QStringLiteral("的经办人（编号：%1）已不存在，不能审核！").arg(handler);
    if (!recordExists(QStringLiteral("select 1 from jxc_dbsp where gl_djh=?"), {number}))
        return QStringLiteral("单据中没有业务发生，不能审核！");
    // The left join keeps lines whose goods row is gone, with d.g_sn null; ordering by id names
    // the first such line of the document.
    const QString gone = getSqlValue(QStringLiteral(
                                         "select b.g_sn from jxc_dbsp b left join jxc_goods d on "
                                         "d.g_sn=b.g_sn where b.gl_djh=? and d.g_sn is null order by b.id limit 1"),
                                     {number});
    if (!gone.isEmpty())
        return head + QStringLiteral("中的商品“%1”已不存在，不能审核！").arg(gone);
    // The ledger values the goods entering the receiving warehouse with it.
    const QString unpriced = getSqlValue(
        QStringLiteral("select g_sn from jxc_dbsp where gl_djh=? and db_dj is null order by id limit 1"), {number});
    if (!unpriced.isEmpty())
        return head + QStringLiteral("中的商品“%1”没有单价，不能审核！").arg(unpriced);
    return QString();
}

KcdbRules::KcdbRules() : KindRules(documentKind(QStringLiteral("DB"))) {}

CheckResult KcdbRules::checkSave(const DocDraft &, const HeaderValues &h) const
{
    // Asked first because entryPrintRefusal only compares the two codes and lets a missing
    // receiving warehouse through.
    if (h.secondWarehouse.isEmpty())
        return CheckResult::refused(QStringLiteral("请选择调入仓库！"));
    return CheckResult::refusedIf(entryPrintRefusal(h));
}

QString KcdbRules::entryPrintRefusal(const HeaderValues &h) const
{
    // The test for an empty code keeps a form with neither warehouse chosen from being refused as
    // a transfer into itself.
    if (!h.warehouse.isEmpty() && h.secondWarehouse == h.warehouse)
        return QStringLiteral("调出仓库与调入仓库不能相同！");
    return QString();
}

CheckResult KcdbRules::checkApproval(const QString &number) const
{
    CheckResult r = KindRules::checkApproval(number);
    if (!r.outcome.ok())
        return r;
    if (const QString missing = transferMissingRefusal(number); !missing.isEmpty())
        return CheckResult::refused(missing);
    // Comes last because a shortage may end in a question: the operator is not asked to confirm a
    // document that would be refused anyway.
    addShortage(r, ownWarehouseShortage(number));
    return r;
}

void KcdbRules::post(const QString &number, const Actor &actor) const
{
    // Must run before the inserts, since ledgerSelect copies db_dj from the lines into gl_dj.
    priceAtIssuingAverage(number);
    StockPosting p;
    p.inserts << LedgerInsert{kLedgerColumns, ledgerSelect("ck_in", "", "调拨入库"), "ck_in"}
              << LedgerInsert{kLedgerColumns, ledgerSelect("ck_out", "-1*", "调拨出库"), "ck_out"};
    p.afterInsert = [](const QString &n) {
        // Unit price times quantity, exact on both databases.
        QSqlQuery q = openSelectQuery(QStringLiteral("select id,gl_dj,gl_sl from jxc_goodslist where gl_djh=?"), {n});
        // Collected first and written after the query is closed, so the table is not updated while
        // it is being read. A line of 4 at 2.50 gives 10.00 on the receiving row and -10.00 on the
        // issuing row, because gl_sl already carries the sign.
        QList<QPair<qint64, Decimal>> amounts;
        while (q.next())
            amounts.append({q.value(0).toLongLong(), Decimal::fromVariant(q.value(1)) * Decimal::fromVariant(q.value(2))});
        q.finish();
        for (const auto &[id, amount] : amounts)
            execSql(QStringLiteral("update jxc_goodslist set gl_zje=? where id=?"), {amount.toVariant(), id});
    };
    p.afterMove = [actor](const QString &n, const QList<LedgerRow> &rows) {
        writeLogAs(actor.name, QStringLiteral("增加已审核库存调拨单%1，共%2种商品").arg(n).arg(rows.size() / 2));
    };
    postStockDocument(kind(), p, number, actor);
}

StagedLine KcdbRules::stage(const QString &goods, const DocTarget &t) const
{
    return {goods, transferUnitPrice(goods, t.warehouse, t.date)};
}

CheckResult KcdbRules::checkShortage(const QString &goods, const Decimal &wanted, const DocTarget &t) const
{
    // Leaves out the line being replaced, whose old quantity would otherwise count beside the new
    // one. With 6 on other lines, 2 in the basket and 3 wanted, 11 is held against the stock. The
    // document counts whoever wrote the line, the basket only the current operator's rows.
    const Decimal onDocument = Decimal::fromString(
        getSqlValue(QStringLiteral("select coalesce(sum(db_sl),0) from jxc_dbsp where gl_djh=? and g_sn=? and id<>?"),
                    {t.number, goods, t.replacedLine}));
    const Decimal inBasket = Decimal::fromString(
        getSqlValue(QStringLiteral("select coalesce(sum(ts_sl),0) from jxc_tempspxf where a_name=? and g_sn=? and id<>?"),
                    {runtime().curOperatorName, goods, t.replacedBasketRow}));
    return shortageCheck(goodsShortage(t.warehouse, goods, onDocument + inBasket + wanted, kShortQuestion, kShortRefusal));
}

CheckResult KcdbRules::checkScanShortage(const QString &goods, const Decimal &wanted, const DocTarget &t) const
{
    // Without negative stock the goods must be in stock there to be found.
    const QString stockCondition = negativeStockAllowed() ? QString() : QStringLiteral(" and kc_sl>0");
    // Asked before the quantity, so that goods absent from the warehouse get their own refusal
    // instead of the question about negative stock.
    if (!recordExists(QStringLiteral("select 1 from jxc_kcsp where g_sn=? and ck_sn=?") + stockCondition,
                      {goods, t.warehouse}))
        return CheckResult::refused(kNotInWarehouse);
    return shortageCheck(goodsShortage(t.warehouse, goods, wanted, kShortQuestion, kShortRefusal));
}

SqlStatement KcdbRules::pickerGoods(const PickerQuery &q) const
{
    StockPickerList list;
    list.columns = QStringLiteral("b.ck_sn,b.kc_cbj");
    // Outside the category view the goods follow the ids of their stock rows; within it they run
    // by code, highest first.
    list.order = q.byCategory ? QStringLiteral("a.g_sn desc") : QStringLiteral("b.id");
    list.sortable.insert(QStringLiteral("kc_cbj"), QStringLiteral("b.kc_cbj"));
    return stockPickerGoods(q, list);
}

BasketCopy KcdbRules::basketCopy() const
{
    // Transfer lines carry no note.
    BasketCopy c;
    // Cleared as a pair: one names the extra columns of the line, the other the basket values that
    // fill them, so they have to match in number.
    c.lineColumns.clear();
    c.basketSelect.clear();
    return c;
}

// Several hooks call this for the same document, so it has to be repeatable: a sale price already
// set is kept, and an amount that is already right is not written again.
void KcdbRules::valueDraftLines(const QString &number) const
{
    // The sale price is the goods' preset one when the line was written;
    // the amount follows the valuation rule.
    execSql(QStringLiteral("update jxc_dbsp set db_sj=(select g_sj from jxc_goods g where g.g_sn=jxc_dbsp.g_sn) "
                           "where gl_djh=? and db_sj is null"),
            {number});
    // Read after the update above, because transferAmount needs the sale price just filled in.
    QSqlQuery q = openSelectQuery(QStringLiteral("select id,db_sl,db_dj,db_sj,db_zje from jxc_dbsp where gl_djh=?"),
                                  {number});
    QList<QPair<qint64, Decimal>> changed;
    while (q.next()) {
        const Decimal amount = transferAmount(Decimal::fromVariant(q.value(1)), Decimal::fromVariant(q.value(2)),
                                              Decimal::fromVariant(q.value(3)));
        // Null is tested by itself: it reads as 0 and would pass for equal when the computed
        // amount is 0, leaving the column null.
        if (q.value(4).isNull() || !(Decimal::fromVariant(q.value(4)) == amount))
            changed.append({q.value(0).toLongLong(), amount});
    }
    q.finish();
    for (const auto &[id, amount] : changed)
        execSql(QStringLiteral("update jxc_dbsp set db_zje=? where id=?"), {amount.toVariant(), id});
}

QMap<QString, QString> KcdbRules::entryVariables(const QString &number, const HeaderValues &h) const
{
    // The amounts come from the stored lines, whereas warehouses, handler, date and note come from
    // the form, so header values not yet saved print as they were entered.
    QMap<QString, QString> v = transferAmountVariables(number);
    const auto name = [](const QString &warehouse) {
        return getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {warehouse});
    };
    v.insert(QStringLiteral("ckOut"), name(h.warehouse));
    v.insert(QStringLiteral("ckIn"), name(h.secondWarehouse));
    v.insert(QStringLiteral("uName"),
             getSqlValue(QStringLiteral("select u_name from jxc_user where u_sn=?"), {h.handler}));
    v.insert(QStringLiteral("jhDate"), h.date);
    v.insert(QStringLiteral("Note"), h.note.trimmed());
    return v;
}
