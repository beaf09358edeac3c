/*
 * Applies the rules of the sale, document kind XS, on top of KindRules, from the draft to the
 * posted document. Checks return a CheckResult: a refusal in its outcome ends the check, while
 * questions gather in it for the user. Headers live in jxc_lsxsd and lines in jxc_lsxssp, tied by
 * gl_djh. Lines arrive from several writers, so completeLines fills what they left null, and
 * posting costs the lines afresh before the sale is approved. SpxsGiftRules builds on the same
 * rules with its own goods list, refusal text and basket copy.
 */
#include "spxs_rules.h"

#include <QSqlQuery>

#include "approval.h"
#include "approvalcost.h"
#include "approve.h"
#include "balances.h"
#include "capital.h"
#include "datamodule.h"
#include "headeredit.h"
#include "paidsettlement.h"
#include "params.h"
#include "prices.h"
#include "runtime.h"
#include "salecommon.h"

namespace {
QString stockHead(const QString &name) { return QStringLiteral("当前仓库中商品‘") + name + QStringLiteral("’"); }

}  // namespace

QString prepaidQuestion(const QString &customer, const Decimal &unpaid)
{
    // The balance is what the customer owes, so a prepayment is a negative balance and the sign is
    // turned. A balance of -500 is 500 prepaid, which covers an unpaid 500 without a question but
    // not 600. A customer who owes 100 has -100 prepaid and is asked about even when nothing is
    // unpaid.
    const Decimal prepaid = -getBalanceBefore(customer, QStringLiteral("kh"), QStringLiteral("0"),
                                              QStringLiteral("9999-12-31"));
    if (!(prepaid < unpaid))
        return QString();
    return QStringLiteral("该客户当前的预付款余额为：") + prepaid.toString() + QStringLiteral("，") +
           QStringLiteral("\r\n\r\n") + QStringLiteral("不足以支付本单的金额。") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("继续保存吗？");
}

Decimal storedRate(qint64 id, bool basketRow)
{
    // The flag chooses the table the id belongs to; the same id in the other table is a different
    // row. A rate that does not parse counts as 1, no discount.
    const std::optional<Decimal> rate = Decimal::parse(
        getSqlValue(basketRow ? QStringLiteral("select ts_dzl from jxc_tempspxf where id=?")
                              : QStringLiteral("select ls_dzl from jxc_lsxssp where id=?"),
                    {id}));
    return rate.value_or(Decimal(1));
}

bool isGiftLine(qint64 id)
{
    // The tag must match kGiftTag exactly, the value that SpxsGiftRules::basketCopy() writes into
    // t_zp.
    return getSqlValue(QStringLiteral("select t_zp from jxc_lsxssp where id=?"), {id}) == kGiftTag;
}

QString belowCostQuestion(const QString &goods, const Decimal &price, const Decimal &rate)
{
    const Decimal average = Decimal::fromString(
        getSqlValue(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {goods}));
    // Both sides are rounded to 2 places first, so a hidden fraction raises no question: an
    // average of 8.004 against 10 at rate 0.8 compares 8.00 with 8.00. Selling exactly at cost is
    // not asked about.
    if (average.rounded(2) > (price * rate).rounded(2))
        return QStringLiteral("打折后售价小于进价，继续销售吗?");
    return QString();
}

QList<Decimal> presetSalePrices(const QString &goods)
{
    QList<Decimal> prices;
    QSqlQuery q = openSelectQuery(QStringLiteral("select g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5 from jxc_goods where g_sn=?"),
                                  {goods});
    const bool found = q.next();
    // The list has six entries in any case, zeros when the goods are not found, so a caller can
    // rely on its length and order.
    for (int i = 0; i < 6; ++i)
        prices << (found ? Decimal::fromVariant(q.value(i)) : Decimal());
    return prices;
}

SpxsRules::SpxsRules() : KindRules(documentKind(QStringLiteral("XS"))) {}

CheckResult SpxsRules::checkSave(const DocDraft &d, const HeaderValues &h) const
{
    CheckResult r;
    // Finds the first line, in order of entry, whose goods have no stock row at all in the chosen
    // warehouse. The discount item 00000000 is left out here and below, as it is not stocked. The
    // two texts built from it are a question and a refusal; after a refusal the remaining checks
    // are skipped.
    const QString missing = getSqlValue(
        QStringLiteral("select coalesce(b.g_name,a.g_sn)||coalesce(a.t_zp,'') from jxc_lsxssp a left join jxc_goods b "
                       "on b.g_sn=a.g_sn where a.gl_djh=? and a.a_name=? and a.g_sn<>'00000000' and not exists "
                       "(select 1 from jxc_kcsp k where k.g_sn=a.g_sn and k.ck_sn=?) order by a.id limit 1"),
        {d.number, h.operatorName, h.warehouse});
    if (!missing.isEmpty()) {
        addShortage(r, shortageOf(stockHead(missing) + QStringLiteral("不存在，") + QStringLiteral("\r\n\r\n") +
                                      QStringLiteral("销售将会出现负库存，是否继续？"),
                                  stockHead(missing) + QStringLiteral("库存不足，") + QStringLiteral("\r\n\r\n") +
                                      QStringLiteral("不能销售。")));
        if (!r.outcome.ok())
            return r;
    }
    // Quantities are summed per goods before they are compared: two lines of 3 against a stock of
    // 5 each fit alone but need 6 together. A missing stock row counts as 0, so goods that only
    // raised a question above can be found here again.
    const QString short_ = getSqlValue(
        QStringLiteral("select coalesce(c.g_name,a.g_sn) from (select g_sn,sum(ls_sl) as sl from jxc_lsxssp where "
                       "gl_djh=? and a_name=? and g_sn<>'00000000' group by g_sn) a left join jxc_kcsp b on "
                       "b.g_sn=a.g_sn and b.ck_sn=? left join jxc_goods c on c.g_sn=a.g_sn where "
                       "a.sl>coalesce(b.kc_sl,0) order by a.g_sn limit 1"),
        {d.number, h.operatorName, h.warehouse});
    if (!short_.isEmpty()) {
        const QString head = stockHead(short_) + QStringLiteral("库存不足，") + QStringLiteral("\r\n\r\n");
        addShortage(r, shortageOf(head + QStringLiteral("销售将会出现负库存，是否继续？"),
                                  head + QStringLiteral("不能销售。")));
        if (!r.outcome.ok())
            return r;
    }
    // Only settlement mode 1 with cs_cs001 on looks at the prepayment, and only for the part not
    // paid now: a total of 100 with 30 stored as paid asks about 70.
    if (h.settlementMode == 1 && isTrue(runtime().param(QStringLiteral("cs_cs001")))) {
        const QString q = prepaidQuestion(h.partner, d.total - storedPaid(h.paid, d.total));
        if (!q.isEmpty())
            r.questions << q;
    }
    return r;
}

HeaderRow SpxsRules::headerRow(const HeaderValues &h, const Decimal &total) const
{
    // The base row comes first, and the sale's own columns are then set on it. The note is trimmed
    // before it is cut to 200 characters, so leading blanks do not use up the length.
    HeaderRow row = KindRules::headerRow(h, total);
    setHeaderColumn(row, QStringLiteral("ls_note"), h.note.trimmed().left(200));
    setPaidColumns(kind(), row, h, total);
    setHeaderColumn(row, QStringLiteral("ls_th"), 0);
    return row;
}

void SpxsRules::afterHeaderInsert(const QString &number, const HeaderValues &h) const
{
    balanceSavedLines(kind(), number, h);
}

CheckResult SpxsRules::checkApproval(const QString &number) const
{
    // The general checks run first, then stock, then prepayment; a refusal returns at once, so no
    // later question is put for a document that cannot be approved.
    CheckResult r = KindRules::checkApproval(number);
    if (!r.outcome.ok())
        return r;
    addShortage(r, ownWarehouseShortage(number));
    if (!r.outcome.ok())
        return r;
    // The amounts come from the stored header here, not from the entry form as in checkSave: due
    // ls_yfje less received ls_sfje.
    QSqlQuery q = openSelectQuery(QStringLiteral("select ls_jsfs,kh_sn,ls_yfje,ls_sfje from jxc_lsxsd where gl_djh=?"),
                                  {number});
    if (q.next() && db::valueText(q.value(0)) == QLatin1String("1") &&
        isTrue(runtime().param(QStringLiteral("cs_cs001")))) {
        const QString customer = q.value(1).toString();
        const Decimal unpaid = Decimal::fromVariant(q.value(2)) - Decimal::fromVariant(q.value(3));
        // The values are copied out before finish(), after which they could no longer be read, and
        // the query is closed before prepaidQuestion runs its own.
        q.finish();
        const QString question = prepaidQuestion(customer, unpaid);
        if (!question.isEmpty())
            r.questions << question;
    }
    return r;
}

void SpxsRules::post(const QString &number, const Actor &actor) const
{
    // For ls_jsfs 0 the part not received becomes the discount: due 100 and received 95 leave 5 in
    // ls_yhje. This and the line costs are in place before approveSale runs.
    execSql(QStringLiteral("update jxc_lsxsd set ls_yhje=ls_yfje-ls_sfje where gl_djh=? and ls_jsfs=0"), {number});
    // The cost of goods and the profit are those of the value that leaves
    // stock now, not of the average when the line was entered.
    costLinesAtAverage(*this, number);
    approveSale(number, actor);
}

void SpxsRules::applyApprovalValues(const QString &number, const ApprovalValues &v) const
{
    applyPaidApproval(*this, number, v);
}

StagedLine SpxsRules::stage(const QString &goods, const DocTarget &t) const
{
    return {goods, getSalePrice(t.partner, goods)};
}

CheckResult SpxsRules::checkShortage(const QString &goods, const Decimal &wanted, const DocTarget &t) const
{
    return shortageCheck(goodsShortage(t.warehouse, goods, wanted, kSaleShortQuestion, kQuickSaleShortRefusal));
}

SqlStatement SpxsRules::pickerGoods(const PickerQuery &q) const
{
    const bool negative = negativeStockAllowed();
    SqlStatement s;
    // The warehouse stands in the join condition, not in the where clause, so goods without a
    // stock row there stay in the list with 0. Only the kc_sl condition below, added when negative
    // stock is not allowed, removes them.
    s.sql = QStringLiteral("select %1,a.g_sj,coalesce(b.kc_sl,0) as kc_sl from jxc_goods a left join jxc_kcsp b on "
                           "b.g_sn=a.g_sn and b.ck_sn=? where a.g_jy=0 and a.g_sn<>'00000000'")
                .arg(pickerGoodsFields());
    // Parameters are bound by position, so each is appended in the same order as its question
    // mark: warehouse, then customer, the warehouse again when stock is required, then category. A
    // new condition has to keep text and parameter in step.
    s.params << q.target.warehouse;
    if (!negative)
        s.sql += QStringLiteral(" and b.kc_sl>0");
    // Narrows the list to goods on this customer's sales with ls_status 1; where stock is
    // required, those sales must also be from the same warehouse.
    if (q.partnerOnly) {
        s.sql += QStringLiteral(" and a.g_sn in (select distinct x.g_sn from jxc_lsxssp x,jxc_lsxsd y where "
                                "x.gl_djh=y.gl_djh and y.ls_status=1 and y.kh_sn=?%1)")
                     .arg(negative ? QString() : QStringLiteral(" and y.ck_sn=?"));
        s.params << q.target.partner;
        if (!negative)
            s.params << q.target.warehouse;
    }
    if (q.byCategory) {
        s.sql += QStringLiteral(" and a.gc_sn=?");
        s.params << q.category;
    }
    s.sql += pickerOrder(q, {{QStringLiteral("kc_sl"), QStringLiteral("b.kc_sl")}}, QStringLiteral("a.g_xspl desc"));
    return s;
}

BasketCopy SpxsRules::basketCopy() const
{
    BasketCopy c;
    // The two lists pair by position, six entries each, so ls_zhje takes ts_zje and ls_cbj takes
    // ts_cbj. A column added to one needs its partner at the same place in the other.
    c.lineColumns = QStringLiteral("ls_dzl,ls_zhje,t_ph,t_zp,ls_cbj,ls_zcb");
    c.basketSelect = QStringLiteral("coalesce(ts_dzl,1),ts_zje,t_ph,coalesce(t_zp,''),ts_cbj,ts_zcb");
    return c;
}

void SpxsRules::completeLines(const QString &number, const DocTarget &t) const
{
    // These updates touch nulls only, so values a writer did set survive and a second call finds
    // nothing left to fill. Where no amount before rounding was stored, ls_zhje takes the line
    // amount ls_zje.
    execSql(QStringLiteral("update jxc_lsxssp set ls_dzl=1 where gl_djh=? and ls_dzl is null"), {number});
    execSql(QStringLiteral("update jxc_lsxssp set t_zp='' where gl_djh=? and t_zp is null"), {number});
    execSql(QStringLiteral("update jxc_lsxssp set ls_zhje=ls_zje where gl_djh=? and ls_zhje is null"), {number});
    completeLineCosts(kind(), number, t, QStringLiteral("ls_cbj"), QStringLiteral("ls_zcb"));
}

void SpxsRules::refreshPendingTotals(const QString &number) const
{
    refreshPaidTotals(kind(), number, QStringLiteral("cs_xsje"));
}

QMap<QString, QString> SpxsRules::entryVariables(const QString &number, const HeaderValues &h) const
{
    // The base variables come first, because a later insert under the same name replaces the
    // earlier value.
    QMap<QString, QString> v = KindRules::entryVariables(number, h);
    const Decimal balance = addCustomerVariables(v, h);
    const Decimal due = documentLinesSum(kind(), number, false);
    const Decimal received = storedPaid(h.paid, due);
    v.insert(QStringLiteral("checker"), QString());
    // The discount is granted at the approval: none yet.
    v.insert(QStringLiteral("xxyh"), QStringLiteral("0"));
    v.insert(QStringLiteral("xxyf"), due.toString());
    v.insert(QStringLiteral("xxsf"), received.toString());
    // The customer's balance with this document added: a balance of 200, due 100 and received 30
    // give 270.
    v.insert(QStringLiteral("ljqkje"), (balance + due - received).toString());
    // The amounts in words are made from the text with 2 decimals, while xxyf and xxsf keep the
    // plain form.
    v.insert(QStringLiteral("yf"), amountToCapital(due.toString(2)));
    v.insert(QStringLiteral("sf"), amountToCapital(received.toString(2)));
    return v;
}

HeaderEditCheck SpxsRules::checkHeaderEdit(const HeaderEdit &e) const
{
    return warehouseStockCheck(kind(), e.number, e.warehouse, false);
}

SqlStatement SpxsGiftRules::pickerGoods(const PickerQuery &q) const
{
    // The gifts: every goods item marked as one, the discount item too.
    StockPickerList list;
    list.columns = QStringLiteral("a.g_sj");
    list.condition = QStringLiteral("coalesce(a.g_iszp,0)<>0");
    // Gifts are asked for in stock only, without consulting negativeStockAllowed() as the sale's
    // own list does.
    list.inStockOnly = true;
    list.order = QStringLiteral("a.g_xspl desc");
    return stockPickerGoods(q, list);
}

CheckResult SpxsGiftRules::checkShortage(const QString &goods, const Decimal &wanted, const DocTarget &t) const
{
    // Asks the same question as a sale; only the refusal text is that of a gift.
    return shortageCheck(goodsShortage(t.warehouse, goods, wanted, kSaleShortQuestion, kQuickGiftShortRefusal));
}

BasketCopy SpxsGiftRules::basketCopy() const
{
    // Starting from the sale's copy keeps its line columns, so this select must follow their
    // order: rate 1, amount 0, t_ph, the gift tag, then the two costs. A gift line thus has no
    // amount in ls_zhje but still carries its cost.
    BasketCopy c = SpxsRules::basketCopy();
    c.basketSelect = QStringLiteral("1,0,t_ph,cast('") + kGiftTag + QStringLiteral("' as varchar(16)),ts_cbj,ts_zcb");
    return c;
}
