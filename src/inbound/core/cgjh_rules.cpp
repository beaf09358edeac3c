/*
 * Takes a purchase receipt from its header row to its posting and supplies the goods picker and
 * the report variables on the way. The paid-amount work is handed to helpers that receive the kind
 * or the rules object, so the steps here mainly fix the order: base row first, then the paid
 * columns, then the balancing of the saved lines. Approval values have to be in the header before
 * post() runs, because the discount is computed there from the stored amounts.
 */
#include "cgjh_rules.h"

#include "approval.h"
#include "approvalchecks.h"
#include "approve.h"
#include "capital.h"
#include "datamodule.h"
#include "paidsettlement.h"
#include "params.h"
#include "purchasecommon.h"
#include "runtime.h"

CgjhRules::CgjhRules() : KindRules(documentKind(QStringLiteral("CJ"))) {}

HeaderRow CgjhRules::headerRow(const HeaderValues &h, const Decimal &total) const
{
    HeaderRow row = KindRules::headerRow(h, total);
    setPaidColumns(kind(), row, h, total);
    setHeaderColumn(row, QStringLiteral("j_th"), 0);
    return row;
}

void CgjhRules::afterHeaderInsert(const QString &number, const HeaderValues &h) const
{
    balanceSavedLines(kind(), number, h);
}

void CgjhRules::post(const QString &number, const Actor &actor) const
{
    // Comes before approvePurchase so that the header already holds the discount when the posting
    // runs. With 100 due and 95 paid, j_yhje becomes 5; a receipt whose j_jsfs is not 0 matches no
    // row and keeps its j_yhje.
    execSql(QStringLiteral("update jxc_jhd set j_yhje=j_yfje-j_sfje where gl_djh=? and j_jsfs=0"), {number});
    approvePurchase(number, actor);
}

void CgjhRules::applyApprovalValues(const QString &number, const ApprovalValues &v) const
{
    applyPaidApproval(*this, number, v);
}

void CgjhRules::refreshPendingTotals(const QString &number) const
{
    refreshPaidTotals(kind(), number, QStringLiteral("cs_cgje"));
}

StagedLine CgjhRules::stage(const QString &goods, const DocTarget &) const { return purchaseStage(goods); }

QMap<QString, QString> CgjhRules::entryVariables(const QString &number, const HeaderValues &h) const
{
    QMap<QString, QString> v = KindRules::entryVariables(number, h);
    addSupplierVariables(v, h);
    v.insert(QStringLiteral("checker"), QString());
    // The discount is granted at the approval: none yet.
    v.insert(QStringLiteral("xxyh"), QStringLiteral("0"));
    // What the receipt would store: due over the goods lines, paid as
    // entered or, while the paid amount is hidden, the amount due.
    const Decimal due = documentLinesSum(kind(), number, false);
    const Decimal paidAmount = storedPaid(h.paid, due);
    v.insert(QStringLiteral("xxyf"), due.toString());
    v.insert(QStringLiteral("xxsf"), paidAmount.toString());
    // The capitals are made from text with two decimals, while xxyf and xxsf take the plain
    // toString().
    v.insert(QStringLiteral("yf"), amountToCapital(due.toString(2)));
    v.insert(QStringLiteral("sf"), amountToCapital(paidAmount.toString(2)));
    return v;
}

SqlStatement CgjhRules::pickerGoods(const PickerQuery &q) const
{
    SqlStatement s;
    s.sql = QStringLiteral("select %1,a.g_kc as kc_sl from jxc_goods a where a.g_jy=0 and a.g_sn<>'00000000'")
                .arg(pickerGoodsFields());
    // An exists test instead of a join keeps a goods item to one row, however many of the
    // supplier's receipts carry it. The partner is bound before the category, in the order of the
    // placeholders.
    if (q.partnerOnly) {
        s.sql += QStringLiteral(" and exists (select 1 from jxc_jhsp c,jxc_jhd d where c.g_sn=a.g_sn and "
                                "c.gl_djh=d.gl_djh and d.j_status=1 and d.ghs_sn=?)");
        s.params << q.target.partner;
    }
    if (q.byCategory) {
        s.sql += QStringLiteral(" and a.gc_sn=?");
        s.params << q.category;
    }
    s.sql += pickerOrder(q, {{QStringLiteral("kc_sl"), QStringLiteral("a.g_kc")}}, QStringLiteral("a.g_cgpl desc"));
    return s;
}
