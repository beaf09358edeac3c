/*
 * Applies the purchase return's rules around one central question: whether the warehouse has
 * enough stock of the goods sent back. That question is put per line, at saving, at approval and
 * when the header is edited, and the picker narrows its list by the same stock. A shortage becomes
 * a question or a refusal according to cs_kc, so both texts are prepared and passed on together.
 * Header amounts go through the refund helpers, and the posting itself is left to
 * approvePurchaseReturn.
 */
#include "cgth_rules.h"

#include "approval.h"
#include "approvalchecks.h"
#include "approve.h"
#include "capital.h"
#include "datamodule.h"
#include "headeredit.h"
#include "paidsettlement.h"
#include "params.h"
#include "prices.h"
#include "purchasecommon.h"
#include "runtime.h"

namespace {
// The parameters whose "0" or "False" switches a rule off.
bool paramOn(const QString &name)
{
    // The comparison is exact and case sensitive: any text other than these two, such as "false",
    // counts as on.
    const QString v = runtime().param(name);
    return v != QLatin1String("0") && v != QLatin1String("False");
}

const QString kLineShortRefusal = QStringLiteral("库存数量小于退货数量，不能退货！");
const QString kLineShortQuestion = QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?");
}  // namespace

CgthRules::CgthRules() : KindRules(documentKind(QStringLiteral("CT"))) {}

// Quantities are summed per goods item before they are compared. Two lines of 3 against a stock of
// 5 give 6 > 5 and are caught, although each line alone would pass. One short item is named, the
// lowest g_sn.
CheckResult CgthRules::checkSave(const DocDraft &d, const HeaderValues &h) const
{
    // Every operator's lines of the number count (a whole-receipt return
    // may hold a goods item twice); no stock row is no stock.
    const QString name = getSqlValue(
        QStringLiteral("select c.g_name from (select g_sn,sum(th_sl) as sl from jxc_thsp where gl_djh=? and "
                       "g_sn<>'00000000' group by g_sn) a left join jxc_kcsp b on b.g_sn=a.g_sn and b.ck_sn=? "
                       "left join jxc_goods c on c.g_sn=a.g_sn where a.sl>coalesce(b.kc_sl,0) order by a.g_sn limit 1"),
        {d.number, h.warehouse});
    if (name.isEmpty())
        return {};
    const QString head = QStringLiteral("当前仓库中商品‘") + name + QStringLiteral("’库存不足，") +
                         QStringLiteral("\r\n\r\n");
    // The question comes first and the refusal second; checkShortage passes its two texts in the
    // same order.
    return shortageCheck(
        shortageOf(head + QStringLiteral("退货将会出现负库存，是否继续？"), head + QStringLiteral("不能退货。")));
}

HeaderRow CgthRules::headerRow(const HeaderValues &h, const Decimal &total) const
{
    HeaderRow row = KindRules::headerRow(h, total);
    setRefundColumns(kind(), row, h, total);
    return row;
}

CheckResult CgthRules::checkApproval(const QString &number) const
{
    CheckResult r = KindRules::checkApproval(number);
    // A document the base check refuses is returned at once, so no stock question is added to a
    // refusal.
    if (!r.outcome.ok())
        return r;
    addShortage(r, ownWarehouseShortage(number));
    return r;
}

void CgthRules::post(const QString &number, const Actor &actor) const { approvePurchaseReturn(number, actor); }

void CgthRules::applyApprovalValues(const QString &number, const ApprovalValues &v) const
{
    applyRefundApproval(*this, number, v);
}

StagedLine CgthRules::stage(const QString &goods, const DocTarget &) const { return purchaseStage(goods); }

SqlStatement CgthRules::pickerGoods(const PickerQuery &q) const
{
    // The two switches are independent and give four forms of the query. They meet in the receipt
    // filter, which also ties the receipts to the warehouse when restricted is on and allowed is
    // off.
    const bool restricted = paramOn(QStringLiteral("cs_ct"));
    const bool allowed = negativeStockAllowed();
    SqlStatement s;
    QString stock;
    if (allowed) {
        // Every goods item, with its stock in the warehouse or none.
        s.sql = QStringLiteral("select %1,coalesce(b.kc_sl,0) as kc_sl from jxc_goods a left join jxc_kcsp b on "
                               "b.g_sn=a.g_sn and b.ck_sn=? where a.g_jy=0 and a.g_sn<>'00000000'")
                    .arg(pickerGoodsFields());
        // The sort needs the expression behind kc_sl, and that differs between the two queries, so
        // it is kept next to the select it belongs to.
        stock = QStringLiteral("coalesce(b.kc_sl,0)");
    } else {
        // The inner join drops goods without a stock row in the warehouse, and kc_sl>0 drops those
        // whose stock is used up.
        s.sql = QStringLiteral("select %1,b.kc_sl from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and b.ck_sn=? and "
                               "b.kc_sl>0 and a.g_jy=0 and a.g_sn<>'00000000'")
                    .arg(pickerGoodsFields());
        stock = QStringLiteral("b.kc_sl");
    }
    // Parameters are positional and must be added in the order their placeholders enter the text.
    // With both filters on and negative stock not allowed, that is warehouse, partner, warehouse,
    // category.
    s.params << q.target.warehouse;
    if (restricted) {
        // Goods of the supplier's approved receipts; received into this
        // warehouse when nothing may go below its stock.
        s.sql += QStringLiteral(" and exists (select 1 from jxc_jhsp x,jxc_jhd y where x.gl_djh=y.gl_djh and "
                                "x.g_sn=a.g_sn and y.j_status=1 and y.ghs_sn=?%1)")
                     .arg(allowed ? QString() : QStringLiteral(" and y.ck_sn=?"));
        s.params << q.target.partner;
        if (!allowed)
            s.params << q.target.warehouse;
    }
    if (q.byCategory) {
        s.sql += QStringLiteral(" and a.gc_sn=?");
        s.params << q.category;
    }
    s.sql += pickerOrder(q, {{QStringLiteral("kc_sl"), stock}}, QStringLiteral("a.g_cgpl desc"));
    return s;
}

BasketCopy CgthRules::basketCopy() const
{
    BasketCopy c;
    c.skipExisting = true;
    return c;
}

SqlStatement CgthRules::lineHistory(const QString &goods, const DocTarget &t) const
{
    SqlStatement s;
    s.sql = QStringLiteral("select b.j_jhrq,a.* from jxc_jhsp a,jxc_jhd b where a.gl_djh=b.gl_djh and a.g_sn=?");
    s.params << goods;
    if (paramOn(QStringLiteral("cs_employ"))) {
        s.sql += QStringLiteral(" and b.ghs_sn=?");
        s.params << t.partner;
    }
    // The ten newest lines are chosen by line id, not by the receipt date shown beside them.
    s.sql += QStringLiteral(" order by a.id desc limit 10");
    return s;
}

void CgthRules::refreshPendingTotals(const QString &number) const
{
    refreshRefundTotals(kind(), number, QStringLiteral("cs_cgje"));
}

QMap<QString, QString> CgthRules::entryVariables(const QString &number, const HeaderValues &h) const
{
    QMap<QString, QString> v = KindRules::entryVariables(number, h);
    addSupplierVariables(v, h);
    // What the return would store, as the document means it (positive).
    const Decimal due = documentLinesSum(kind(), number, true);
    // storedPaid is given the positive sum here; the negated amounts belong to the stored header,
    // not to the report.
    const Decimal paid = storedPaid(h.paid, due);
    v.insert(QStringLiteral("yf"), amountToCapital(due.toString(2)));
    v.insert(QStringLiteral("sf"), amountToCapital(paid.toString(2)));
    return v;
}

HeaderEditCheck CgthRules::checkHeaderEdit(const HeaderEdit &e) const
{
    return warehouseStockCheck(kind(), e.number, e.warehouse, true);
}

CheckResult CgthRules::checkShortage(const QString &goods, const Decimal &wanted, const DocTarget &t) const
{
    // Looks at the single quantity passed in. Several lines that exceed the stock together are
    // found by checkSave, which sums them.
    return shortageCheck(goodsShortage(t.warehouse, goods, wanted, kLineShortQuestion, kLineShortRefusal));
}
