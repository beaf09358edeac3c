/*
 * Turns counted quantities into ledger rows that move the stock from the book quantity to the
 * count. Book quantity, cost and value of a draft line are provisional: readBookQuantities reads
 * them anew after a header edit and again in post. It takes the stock as it stands now, which is
 * why the locks refuse a date with later business in the counted goods. One line per goods item is
 * the other rule, kept by the basket copy and tested again at save and approval.
 */
#include "kcpd_rules.h"

#include <QSqlQuery>

#include "approvalcost.h"
#include "bmly_rules.h"
#include "datamodule.h"
#include "headeredit.h"
#include "linewrites.h"
#include "stockledger.h"
#include "stockposting.h"
#include "transaction.h"

namespace {
// Appended to a bare date, so that a comparison with gl_kdrq passes over the whole of that day and
// catches only what comes after it.
const QString kEndOfDay = QStringLiteral(" 23:59:59");

// The ledger columns of a stocktaking row and their values over the lines
// b, the header c, the goods d, the warehouse e and the handler f.
const QString kLedgerColumns = QStringLiteral(
    "gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gg_name,color_name,gl_dj,gl_sl,gl_zje,gl_lr,gl_dzl,u_name,"
    "a_name,ck_sn,ck_name,ghs_sn,ghs_name,gl_sysl,gl_fdmc,gl_dqkc,gl_kc,gl_kczje,gl_sqsl,gl_sqje,gl_pjjj,gl_checker,"
    "gl_chkrq,gl_note,id2");
// The quantity is the difference, not the count: 8 counted against 10 gives gl_sl -2, while
// gl_sysl keeps the 8. The order must match kLedgerColumns, and b.id2 has to be filled before the
// insert runs.
const QString kLedgerSelect = QStringLiteral(
    "'pd',b.gl_djh,c.pd_rq,b.g_sn,d.g_name,d.g_jm,d.dw_name,d.gg_name,d.color_name,b.pd_dj,b.pd_sl-b.kc_sl,b.pd_zje,"
    "0,1,f.u_name,b.a_name,c.ck_sn,e.ck_name,'','库存盘点',b.pd_sl,'',0,0,0,0,0,b.pd_dj,?,?,c.pd_note,b.id2");

QString laterStocktakingText(const QString &date)
{
    return QStringLiteral("在【%1】日期之后已有盘点单，不能再次盘点！").arg(date);
}

}  // namespace

QString stocktakingSaveLock(const QString &number, const QString &date)
{
    // Stocktakings of every warehouse and status count, pending ones too; the document itself is
    // left out so that it can be saved again.
    if (recordExists(QStringLiteral("select 1 from jxc_kcpd where pd_rq>? and gl_djh<>? limit 1"), {date, number}))
        return laterStocktakingText(date);
    // Looks at the goods of the stored lines in all warehouses, so a document without lines
    // passes.
    if (recordExists(QStringLiteral("select 1 from jxc_goodslist where gl_kdrq>? and g_sn in "
                                    "(select g_sn from jxc_kcpdsp where gl_djh=?) limit 1"),
                     {date + kEndOfDay, number}))
        return QStringLiteral("在【%1】日期之后盘点的商品已发生业务，不能盘点！").arg(date);
    return QString();
}

QString stocktakingApprovalLock(const QString &number, const QString &date)
{
    // Ledger rows without a document number do not count here, though they do in
    // stocktakingSaveLock.
    if (!recordExists(QStringLiteral("select 1 from jxc_goodslist where gl_djh<>'' and gl_kdrq>? and g_sn in "
                                     "(select g_sn from jxc_kcpdsp where gl_djh=?) limit 1"),
                      {date + kEndOfDay, number}))
        return QString();
    return QStringLiteral("在【%1】日期之后盘点的商品已发生业务，\r\n\r\n不能盘点，该盘点单 %2 已作废！").arg(date, number);
}

QString repeatedGoodsRefusal(const QString &number, const QString &action)
{
    // Each line posts its own difference from the same book quantity, so two lines for one item
    // would spoil the stock: counts of 3 and 4 against a book quantity of 7 post -4 and -3,
    // leaving 0 instead of 7.
    const QString goods = getSqlValue(QStringLiteral("select g_sn from jxc_kcpdsp where gl_djh=? group by g_sn "
                                                     "having count(*)>1 order by g_sn limit 1"),
                                      {number});
    if (goods.isEmpty())
        return QString();
    return QStringLiteral("商品“%1”在盘点单%2中有多行，不能%3！").arg(goods, number, action);
}

bool goodsOnStocktaking(const QString &number, const QString &goods)
{
    return recordExists(QStringLiteral("select 1 from jxc_kcpdsp where gl_djh=? and g_sn=?"), {number, goods});
}

Decimal differenceValue(const Decimal &counted, const Decimal &book, const Decimal &cost)
{
    // Positive for a surplus and negative for a shortage: 12 counted against 10 at a cost of 1.50
    // is worth 3.00.
    return lineAmount(counted - book, cost);
}

void readBookQuantities(const QString &number)
{
    // Book quantities, line values and header totals change together or not at all. An unknown
    // number returns before anything is written.
    Transaction tx;
    QSqlQuery h = openSelectQuery(QStringLiteral("select ck_sn,pd_rq from jxc_kcpd where gl_djh=?"), {number});
    if (!h.next())
        return;
    const QString warehouse = h.value(0).toString();
    const QString date = h.value(1).toString();
    h.finish();
    // Has to precede the valuation, which reads kc_sl back for the difference. Goods without a
    // stock row in the warehouse get 0, so their whole count becomes surplus.
    execSql(QStringLiteral("update jxc_kcpdsp set kc_sl=coalesce((select b.kc_sl from jxc_kcsp b where "
                           "b.g_sn=jxc_kcpdsp.g_sn and b.ck_sn=?),0) where gl_djh=?"),
            {warehouse, number});
    // The callback relies on the order of the lists: it reads the count, then the book quantity,
    // and returns the cost for pd_dj, then the value for pd_zje.
    valueLinesAtAverage({QStringLiteral("jxc_kcpdsp"),
                         number,
                         warehouse,
                         date,
                         {QStringLiteral("pd_sl"), QStringLiteral("kc_sl")},
                         {QStringLiteral("pd_dj"), QStringLiteral("pd_zje")},
                         [](const std::vector<Decimal> &read, const Decimal &cost) {
                             return std::vector<Decimal>{cost, differenceValue(read.at(0), read.at(1), cost)};
                         }});
    // Summed last, once kc_sl of the lines is final.
    execSql(QStringLiteral("update jxc_kcpd set pd_sl=(select coalesce(sum(pd_sl),0) from jxc_kcpdsp where gl_djh=?),"
                           "kc_sl=(select coalesce(sum(kc_sl),0) from jxc_kcpdsp where gl_djh=?) where gl_djh=?"),
            {number, number, number});
    tx.commit();
}

KcpdRules::KcpdRules() : KindRules(documentKind(QStringLiteral("PD"))) {}

CheckResult KcpdRules::checkSave(const DocDraft &d, const HeaderValues &h) const
{
    if (const QString lock = stocktakingSaveLock(d.number, h.date); !lock.isEmpty())
        return CheckResult::refused(lock);
    return CheckResult::refusedIf(repeatedGoodsRefusal(d.number, QStringLiteral("保存")));
}

CheckResult KcpdRules::checkApproval(const QString &number) const
{
    // An empty result covers a missing document as well as one no longer pending, hence the single
    // refusal for both.
    const QString date = getSqlValue(QStringLiteral("select pd_rq from jxc_kcpd where gl_djh=? and pd_status=0"),
                                     {number});
    if (date.isEmpty())
        return CheckResult::refused(QStringLiteral("单据%1已经审核或不存在，不能再审核！").arg(number));
    // Cut to the day because the lock appends a time of its own; a date that already had one would
    // end up with two.
    if (const QString lock = stocktakingApprovalLock(number, date.left(10)); !lock.isEmpty())
        return CheckResult::refused(lock);
    if (const QString missing = missingRowsRefusal(kind(), number); !missing.isEmpty())
        return CheckResult::refused(missing);
    if (const QString repeated = repeatedGoodsRefusal(number, QStringLiteral("审核")); !repeated.isEmpty())
        return CheckResult::refused(repeated);
    return CheckResult::refusedIf(forbiddenQtyRefusal(kind(), number));
}

void KcpdRules::post(const QString &number, const Actor &actor) const
{
    // The book quantity of the stocktaking's date: the later-dated rows
    // that would change it are refused by the lock.
    readBookQuantities(number);
    // Needed before the insert: kLedgerSelect takes b.id2, and through it the ledger row names the
    // line it came from.
    execSql(QStringLiteral("update jxc_kcpdsp set id2=id where gl_djh=?"), {number});
    StockPosting p;
    p.inserts << LedgerInsert{kLedgerColumns, kLedgerSelect};
    postStockDocument(kind(), p, number, actor);
}

StagedLine KcpdRules::stage(const QString &goods, const DocTarget &t) const
{
    StagedLine s{goods, {}, Decimal()};
    QSqlQuery q = openSelectQuery(QStringLiteral("select kc_cbj,kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"),
                                  {goods, t.warehouse});
    // Without a stock row, price and book quantity stay at their defaults and the goods can still
    // be staged.
    if (q.next()) {
        s.price = Decimal::fromVariant(q.value(0));
        s.startQty = Decimal::fromVariant(q.value(1));
    }
    return s;
}

BasketCopy KcpdRules::basketCopy() const
{
    BasketCopy c;
    // The basket carries the book quantity in ts_je, the column basketBookQuantity reads, and the
    // copy moves it into kc_sl of the line. Both skip flags are set because a second line for the
    // same goods would make repeatedGoodsRefusal block the save.
    c.lineColumns = QStringLiteral("kc_sl");
    c.basketSelect = QStringLiteral("coalesce(ts_je,0)");
    c.skipExisting = true;
    c.skipRepeatedRows = true;
    return c;
}

Decimal lineBookQuantity(qint64 lineId)
{
    return Decimal::fromString(getSqlValue(QStringLiteral("select kc_sl from jxc_kcpdsp where id=?"), {lineId}));
}

Decimal basketBookQuantity(qint64 rowId, const QString &operatorName)
{
    // The operator's name in the condition keeps a row id from reaching into another operator's
    // basket.
    return Decimal::fromString(
        getSqlValue(QStringLiteral("select ts_je from jxc_tempspxf where id=? and a_name=?"), {rowId, operatorName}));
}

CountTotals countTotals(const QString &number, const QString &operatorName)
{
    // Covers only this operator's lines, unlike the header totals, which add up the lines of all
    // operators.
    QSqlQuery q = openSelectQuery(QStringLiteral("select coalesce(sum(pd_sl),0),coalesce(sum(kc_sl),0) from jxc_kcpdsp "
                                                 "where gl_djh=? and a_name=?"),
                                  {number, operatorName});
    if (!q.next())
        return {};
    return {Decimal::fromVariant(q.value(0)), Decimal::fromVariant(q.value(1))};
}

SqlStatement KcpdRules::pickerGoods(const PickerQuery &q) const
{
    StockPickerList list;
    list.order = QStringLiteral("a.g_sn");
    return stockPickerGoods(q, list);
}

void KcpdRules::refreshPendingTotals(const QString &number) const
{
    // Sums the lines as they stand without reading the stock again; the status condition leaves
    // the totals of an approved document untouched.
    execSql(QStringLiteral("update jxc_kcpd set pd_sl=(select coalesce(sum(pd_sl),0) from jxc_kcpdsp where gl_djh=?),"
                           "kc_sl=(select coalesce(sum(kc_sl),0) from jxc_kcpdsp where gl_djh=?) where gl_djh=? and "
                           "pd_status=0"),
            {number, number, number});
}

HeaderEditCheck KcpdRules::checkHeaderEdit(const HeaderEdit &e) const
{
    return {CheckResult::refusedIf(stocktakingSaveLock(e.number, e.date)), false};
}

// A new warehouse or date changes which stock and cost the lines are compared with, so they are
// read again.
void KcpdRules::afterHeaderEdit(const QString &number, const HeaderEdit &) const { readBookQuantities(number); }

LaterDocuments documentsAfterLastStocktaking()
{
    LaterDocuments r;
    // Only approved stocktakings count; of several with the same date the one with the highest id
    // is the last. Without any, the result stays empty.
    QSqlQuery last = openSelectQuery(
        QStringLiteral("select gl_djh,pd_rq from jxc_kcpd where pd_status=1 order by pd_rq desc,id desc limit 1"));
    if (!last.next())
        return r;
    r.stocktaking = last.value(0).toString();
    r.date = last.value(1).toString().left(10);
    last.finish();
    // Grouping lists a document once however many ledger rows it has, placed by its latest row
    // with the newest document first. Documents of the stocktaking's own day are not included.
    QSqlQuery q = openSelectQuery(
        QStringLiteral("select gl_djh,max(gl_kdrq) as d,max(id) as i from jxc_goodslist where gl_flag<>'pd' and "
                       "gl_flag<>'qc' and gl_djh<>'' and gl_kdrq>? group by gl_djh order by d desc,i desc"),
        {r.date + kEndOfDay});
    while (q.next())
        r.documents << q.value(0).toString();
    return r;
}

bool cancelledAfterStocktaking(const QString &number)
{
    // The first two characters of the number decide, in capitals: a number starting with DB is
    // accepted, one starting with PD is not.
    static const QStringList kinds = {QStringLiteral("CJ"), QStringLiteral("CT"), QStringLiteral("SC"),
                                      QStringLiteral("ST"), QStringLiteral("LY"), QStringLiteral("LT"),
                                      QStringLiteral("DB")};
    return kinds.contains(number.left(2));
}

QString laterCancelReport(int found, int cancelled)
{
    return QStringLiteral("取消审核完成，共%1个单据，\r\n\r\n取消审核 %2 个单据。").arg(found).arg(cancelled);
}
