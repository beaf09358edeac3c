#include "cgjh_rules.h"

#include "approval.h"
#include "approvalchecks.h"
#include "approve.h"
#include "capital.h"
#include "datamodule.h"
#include "params.h"
#include "purchasecommon.h"
#include "runtime.h"

namespace {
Decimal linesSum(const QString &number, bool withDiscount)
{
    return Decimal::fromString(getSqlValue(
        QStringLiteral("select sum(jh_zje) from jxc_jhsp where gl_djh=?%1")
            .arg(withDiscount ? QString() : QStringLiteral(" and g_sn<>'00000000'")),
        {number}));
}
}  // namespace

CgjhRules::CgjhRules() : KindRules(documentKind(QStringLiteral("CJ"))) {}

Decimal CgjhRules::paid(const HeaderValues &h, const Decimal &due) const
{
    if (!h.paid)
        return due;
    if (isTrue(runtime().param(QStringLiteral("cs_zjews"))))
        return h.paid->rounded(runtime().param(QStringLiteral("cs_jews")).toInt());
    return *h.paid;
}

HeaderRow CgjhRules::headerRow(const HeaderValues &h, const Decimal &total) const
{
    HeaderRow row = KindRules::headerRow(h, total);
    const Decimal paidAmount = paid(h, total);
    setHeaderColumn(row, QStringLiteral("j_sfje"), paidAmount.toVariant());
    if (h.settlementMode == 0 && runtime().param(QStringLiteral("cs_xsjgts")) == QLatin1String("0"))
        setHeaderColumn(row, QStringLiteral("j_yfje"), paidAmount.toVariant());
    setHeaderColumn(row, QStringLiteral("j_th"), 0);
    return row;
}

void CgjhRules::afterHeaderInsert(const QString &number, const HeaderValues &h) const
{
    if (!h.paid || h.settlementMode != 0)
        return;
    const Decimal due = linesSum(number, false);
    const Decimal paidAmount = paid(h, due);
    if (paidAmount != due)
        balancePurchaseLines(number, paidAmount, due);
}

void CgjhRules::post(const QString &number, const Actor &actor) const
{
    execSql(QStringLiteral("update jxc_jhd set j_yhje=j_yfje-j_sfje where gl_djh=? and j_jsfs=0"), {number});
    approvePurchase(number, actor);
}

void CgjhRules::applyApprovalValues(const QString &number, const ApprovalValues &v) const
{
    if (!v.paid) {
        KindRules::applyApprovalValues(number, v);
        return;
    }
    const Decimal due = Decimal::fromString(getSqlValue(QStringLiteral("select j_yfje from jxc_jhd where gl_djh=?"), {number}));
    HeaderValues entered;
    entered.paid = v.paid;
    ApprovalValues rounded = v;
    rounded.paid = paid(entered, due);
    KindRules::applyApprovalValues(number, rounded);
    if (v.settlementMode != 0)
        return;
    if (runtime().param(QStringLiteral("cs_xsjgts")) == QLatin1String("0"))
        execSql(QStringLiteral("update jxc_jhd set j_yfje=? where gl_djh=?"), {rounded.paid->toVariant(), number});
    if (*rounded.paid != due)
        balancePurchaseLines(number, *rounded.paid, due);
}

void CgjhRules::refreshPendingTotals(const QString &number) const
{
    const Decimal due = linesSum(number, false);
    const bool keepPaid = getSqlValue(QStringLiteral("select j_jsfs from jxc_jhd where gl_djh=?"), {number}) ==
                              QLatin1String("1") &&
                          isTrue(runtime().param(QStringLiteral("cs_cgje")));
    if (keepPaid)
        execSql(QStringLiteral("update jxc_jhd set j_yfje=? where gl_djh=? and j_status=0"), {due.toVariant(), number});
    else
        execSql(QStringLiteral("update jxc_jhd set j_yfje=?,j_sfje=? where gl_djh=? and j_status=0"),
                {due.toVariant(), linesSum(number, true).toVariant(), number});
}

StagedLine CgjhRules::stage(const QString &goods, const DocTarget &) const { return purchaseStage(goods); }

QMap<QString, QString> CgjhRules::entryVariables(const QString &number, const HeaderValues &h) const
{
    QMap<QString, QString> v = KindRules::entryVariables(number, h);
    addSupplierVariables(v, h);
    v.insert(QStringLiteral("checker"), QString());
    v.insert(QStringLiteral("xxyh"), QString());
    // What the receipt would store: due over the goods lines, paid as
    // entered or, while the paid amount is hidden, the amount due.
    const Decimal due = linesSum(number, false);
    const Decimal paidAmount = paid(h, due);
    v.insert(QStringLiteral("xxyf"), due.toString());
    v.insert(QStringLiteral("xxsf"), paidAmount.toString());
    v.insert(QStringLiteral("yf"), amountToCapital(due.toString(2)));
    v.insert(QStringLiteral("sf"), amountToCapital(paidAmount.toString(2)));
    return v;
}

SqlStatement CgjhRules::pickerGoods(const PickerQuery &q) const
{
    SqlStatement s;
    s.sql = QStringLiteral("select %1,a.g_kc as kc_sl from jxc_goods a where a.g_jy=0 and a.g_sn<>'00000000'")
                .arg(pickerGoodsFields());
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
