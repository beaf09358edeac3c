/*
 * Gives the shared document frame the customer return's own steps, calling the KindRules base
 * first where it only adds to it. While lines are entered, stage prices them, basketCopy and
 * completeLines fill their extra columns, and refreshPendingTotals brings the header money in
 * line. At approval, checkApproval looks for shortages, then post costs the lines anew before
 * booking them. Several steps are handed to helpers shared with other kinds, with the return's
 * column names passed in.
 */
#include "xsth_rules.h"

#include "approval.h"
#include "approvalcost.h"
#include "approve.h"
#include "capital.h"
#include "datamodule.h"
#include "headeredit.h"
#include "paidsettlement.h"
#include "params.h"
#include "prices.h"
#include "runtime.h"
#include "salecommon.h"

XsthRules::XsthRules() : KindRules(documentKind(QStringLiteral("XT"))) {}

HeaderRow XsthRules::headerRow(const HeaderValues &h, const Decimal &total) const
{
    // The base builds the whole row first, and the refund columns are then set on top of it; in
    // the other order the base's values would win.
    HeaderRow row = KindRules::headerRow(h, total);
    setRefundColumns(kind(), row, h, total);
    return row;
}

CheckResult XsthRules::checkApproval(const QString &number) const
{
    CheckResult r = KindRules::checkApproval(number);
    // The shortage is looked up only once the frame's checks have passed, so a refusal from them
    // reaches the user unchanged.
    if (r.outcome.ok())
        addShortage(r, ownWarehouseShortage(number, LineDirection::BringsIn));
    return r;
}

void XsthRules::post(const QString &number, const Actor &actor) const
{
    // A return names no sale: the goods come back at the warehouse's
    // average of now, as the ledger takes them in, and the cost of goods
    // falls by that value.
    costLinesAtAverage(*this, number);
    approveSaleReturn(number, actor);
}

void XsthRules::applyApprovalValues(const QString &number, const ApprovalValues &v) const
{
    applyRefundApproval(*this, number, v);
}

StagedLine XsthRules::stage(const QString &goods, const DocTarget &t) const
{
    return {goods, getSalePrice(t.partner, goods)};
}

SqlStatement XsthRules::pickerGoods(const PickerQuery &q) const
{
    SqlStatement s;
    QString stock;
    // The question marks are bound by position: stock row's warehouse, sale's warehouse, customer.
    // The exists test keeps a goods item bought in three sales to one row, where a join would list
    // it three times.
    if (isTrue(runtime().param(QStringLiteral("cs_xt")))) {
        s.sql = QStringLiteral("select %1,a.g_sj,d.kc_sl from jxc_goods a,jxc_kcsp d where a.g_sn=d.g_sn and d.ck_sn=? "
                               "and a.g_jy=0 and a.g_sn<>'00000000' and exists (select 1 from jxc_lsxssp x,jxc_lsxsd y "
                               "where x.gl_djh=y.gl_djh and x.g_sn=a.g_sn and y.ls_status=1 and y.ck_sn=? and y.kh_sn=?)")
                    .arg(pickerGoodsFields());
        s.params << q.target.warehouse << q.target.warehouse << q.target.partner;
        stock = QStringLiteral("d.kc_sl");
    } else {
        s.sql = QStringLiteral("select %1,a.g_sj,a.g_kc as kc_sl from jxc_goods a where a.g_jy=0 and a.g_sn<>'00000000'")
                    .arg(pickerGoodsFields());
        stock = QStringLiteral("a.g_kc");
    }
    // Both statements above already end in a where clause, so the condition can be appended, and
    // its parameter comes last like its question mark.
    if (q.byCategory) {
        s.sql += QStringLiteral(" and a.gc_sn=?");
        s.params << q.category;
    }
    s.sql += pickerOrder(q, {{QStringLiteral("kc_sl"), stock}}, QStringLiteral("a.g_xspl desc"));
    return s;
}

BasketCopy XsthRules::basketCopy() const
{
    BasketCopy c;
    // The two lists pair by position: the constant 1 goes to th_dzl, ts_zje to th_zhje, and so on.
    // A column added to one needs its partner at the same place in the other.
    c.lineColumns = QStringLiteral("th_dzl,th_zhje,t_ph,g_xlh,th_cbj,th_zcb");
    c.basketSelect = QStringLiteral("1,ts_zje,t_ph,g_xlh,ts_cbj,ts_zcb");
    return c;
}

void XsthRules::completeLines(const QString &number, const DocTarget &t) const
{
    execSql(QStringLiteral("update jxc_xsthsp set th_dzl=1 where gl_djh=? and th_dzl is null"), {number});
    // Null is tested apart because a comparison with null is never true in SQL. A differing first
    // amount is overwritten too: 90 beside a th_zje of 100 becomes 100.
    execSql(QStringLiteral("update jxc_xsthsp set th_zhje=th_zje where gl_djh=? and "
                           "(th_zhje is null or th_zhje<>th_zje)"),
            {number});
    completeLineCosts(kind(), number, t, QStringLiteral("th_cbj"), QStringLiteral("th_zcb"));
}

SqlStatement XsthRules::lineHistory(const QString &goods, const DocTarget &t) const
{
    // The kind asked for is the sale, not kind(), so the history shows what was sold rather than
    // earlier returns.
    return kindLineHistory(documentKind(QStringLiteral("XS")), goods, t, QStringLiteral("cs_activate"));
}

void XsthRules::refreshPendingTotals(const QString &number) const
{
    refreshRefundTotals(kind(), number, QStringLiteral("cs_xsje"));
}

QMap<QString, QString> XsthRules::entryVariables(const QString &number, const HeaderValues &h) const
{
    QMap<QString, QString> v = KindRules::entryVariables(number, h);
    const Decimal balance = addCustomerVariables(v, h);
    v.insert(QStringLiteral("ljqkje"), balance.toString());
    // The return as it means it (positive), as the entry tab shows it.
    const Decimal due = documentLinesSum(kind(), number, false);
    v.insert(QStringLiteral("yf"), amountToCapital(due.toString(2)));
    v.insert(QStringLiteral("sf"), amountToCapital(storedPaid(h.paid, due).toString(2)));
    return v;
}

HeaderEditCheck XsthRules::checkHeaderEdit(const HeaderEdit &e) const
{
    return warehouseRowsCheck(kind(), e.number, e.warehouse);
}
