#include "cancel.h"

#include <QSqlQuery>

#include "approvalchecks.h"
#include "balances.h"
#include "datamodule.h"
#include "dockinds.h"
#include "params.h"
#include "posting.h"
#include "rights.h"
#include "runtime.h"
#include "transaction.h"

namespace {
struct CancelRule {
    const char *prefix;
    const char *module;
    int position;
    const char *noRight;
    const char *approverModule;  // nullptr: no approver rule
    const char *stockKind;       // nullptr: no stock check
    const char *logText;
};

const CancelRule kRules[] = {
    {"CJ", "cggl", 12, "您没有取消审核采购进货单的权限！", "cggl", "CJ", "取消审核采购入库单："},
    {"CT", "cggl", 13, "您没有取消审核采购退货单的权限！", "cggl", nullptr, "取消审核采购退货单："},
    {"SC", "cggl", 14, "您没有取消审核生产入库单的权限！", "cggl", "SC", "取消审核生产入库单："},
    {"ST", "cggl", 15, "您没有取消审核生产退库单的权限！", "cggl", nullptr, "取消审核次品返工单："},
    {"LY", "xsgl", 8, "您没有取消审核部门领用单的权限！", "xsgl", nullptr, "取消审核部门领用单："},
    {"LT", "xsgl", 9, "您没有取消审核部门退回单的权限！", "xsgl", "LT", "取消审核部门退回单："},
    {"PD", "kcgl", 10, "您没有取消审核库存盘点单的权限！", nullptr, nullptr, "取消审核库存盘点单："},
    {"DB", "kcgl", 9, "您没有取消审核库存调拨单的权限！", nullptr, "DB", "取消审核库存调拨单"},
    {"BS", "kcgl", 11, "您没有取消审核商品报损单的权限！", nullptr, nullptr, "取消审核商品报损单"},
    {"BY", "kcgl", 11, "您没有取消审核商品报溢单的权限！", nullptr, nullptr, "取消审核商品报溢单"},
};

const CancelRule *cancelRule(const QString &number)
{
    const QString prefix = number.left(2).toUpper();
    for (const CancelRule &r : kRules)
        if (prefix == QLatin1String(r.prefix))
            return &r;
    return nullptr;
}

bool isApproved(const DocKind &k, const QString &number)
{
    return recordExists(QStringLiteral("select 1 from %1 where %2=1 and gl_djh=?")
                            .arg(QLatin1String(k.header), QLatin1String(k.status)),
                        {number});
}

QString headerValue(const DocKind &k, const QString &column, const QString &number)
{
    return getSqlValue(QStringLiteral("select %1 from %2 where %3=1 and gl_djh=? order by id desc limit 1")
                           .arg(column, QLatin1String(k.header), QLatin1String(k.status)),
                       {number});
}

// The stocktaking's own lock: a later movement of a counted goods item in
// any warehouse, posted after the stocktaking.
QString stocktakingLock(const QString &number)
{
    const QString last =
        getSqlValue(QStringLiteral("select id from jxc_goodslist where gl_djh=? order by id desc limit 1"), {number});
    const QString date = getSqlValue(QStringLiteral("select pd_rq from jxc_kcpd where gl_djh=?"), {number});
    const QString later = getSqlValue(
        QStringLiteral("select gl_djh from jxc_goodslist where gl_kdrq>=? and id>? and g_sn in "
                       "(select distinct g_sn from jxc_kcpdsp where gl_djh=?) order by id limit 1"),
        {date + QStringLiteral(" 23:59:59"), last.isEmpty() ? 0 : last.toLongLong(), number});
    if (later.isEmpty())
        return QString();
    return QStringLiteral("在【") + date + QStringLiteral("】日期之后盘点商品已发生业务，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("单号为：【") + later + QStringLiteral("】，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("该盘点单 ") + number + QStringLiteral(" 不能撤销！");
}

// A department return booked against the requisition's lines.
QString returnAgainstRequisition(const QString &number)
{
    return getSqlValue(QStringLiteral("select r.gl_djh from jxc_bmlysp r where r.ly_flag=-1 and r.id2 in "
                                      "(select l.id from jxc_bmlysp l where l.gl_djh=?) order by r.id limit 1"),
                       {number});
}

QString refusalOf(const CancelRule &rule, const DocKind &k, const QString &number)
{
    if (!hasRight(QLatin1String(rule.module), rule.position))
        return QString::fromUtf8(rule.noRight);
    if (!isApproved(k, number))
        return QStringLiteral("单据%1不是已审核的单据，不能取消审核！").arg(number);
    if (rule.approverModule) {
        const QString approver = headerValue(k, QLatin1String(k.checker), number);
        const Runtime &r = runtime();
        if (r.curRoleSn != QLatin1String("100001") && approver != r.curOperatorName &&
            !userHasRight(QLatin1String(rule.approverModule), 12, approver))
            return QStringLiteral("单据：") + number + QStringLiteral("，的审核人：") + approver +
                   QStringLiteral("\r\n\r\n") + QStringLiteral("不允许其他人取消审核！");
    }
    if (QLatin1String(rule.prefix) == QLatin1String("PD"))
        return stocktakingLock(number);
    const QString lock = checkBeforeUnapprove(number);
    if (lock != QLatin1String("ok"))
        return lock;
    if (QLatin1String(rule.prefix) == QLatin1String("LY")) {
        const QString ret = returnAgainstRequisition(number);
        if (!ret.isEmpty())
            return QStringLiteral("部门领用单%1已有部门退回单【%2】，不能取消审核！").arg(number, ret);
    }
    return QString();
}

// The warehouse whose stock the cancellation takes goods from.
QString stockCheckWarehouse(const CancelRule &rule, const DocKind &k, const QString &number)
{
    if (QLatin1String(rule.prefix) == QLatin1String("DB"))
        return headerValue(k, QStringLiteral("ck_in"), number);
    return headerValue(k, QLatin1String(k.warehouse), number);
}
}  // namespace

CancelCheck checkCancel(const QString &number)
{
    CancelCheck c;
    const CancelRule *rule = cancelRule(number);
    if (!rule) {
        c.refusal = QStringLiteral("未知的单据类型：") + number;
        return c;
    }
    const DocKind &k = docKind(number);
    c.refusal = refusalOf(*rule, k, number);
    if (!c.refusal.isEmpty())
        return c;
    if (rule->stockKind) {
        const QString stock = checkNegativeStock(number, stockCheckWarehouse(*rule, k, number), QLatin1String(rule->stockKind));
        if (!stock.isEmpty()) {
            if (!isTrue(runtime().param(QStringLiteral("cs_kc")))) {
                c.refusal = stock;
                return c;
            }
            c.questions << stock;
        }
    }
    if (runtime().dialogResult != QLatin1String("kcpd")) {
        if (QLatin1String(rule->prefix) == QLatin1String("PD"))
            c.questions << QStringLiteral("您的操作将取消当前的单据，确认吗？");
        else
            c.questions << QStringLiteral("您的操作将取消当前选中的已审核单据：") + number + QStringLiteral("，确认吗？");
    }
    return c;
}

QString cancelApproval(const QString &number)
{
    const CancelRule *rule = cancelRule(number);
    if (!rule)
        return QStringLiteral("未知的单据类型：") + number;
    const DocKind &k = docKind(number);
    const QString prefix = QLatin1String(rule->prefix);
    try {
        Transaction tx;
        // What was checked may have changed while the questions were open.
        const QString refusal = refusalOf(*rule, k, number);
        if (!refusal.isEmpty())
            return refusal;
        const QString date = headerValue(k, QLatin1String(k.date), number);
        const QString partner = (prefix == QLatin1String("CJ") || prefix == QLatin1String("CT"))
                                    ? headerValue(k, QStringLiteral("ghs_sn"), number)
                                    : QString();

        execSql(QStringLiteral("delete from %1 where %2=0 and gl_djh=?").arg(QLatin1String(k.header), QLatin1String(k.status)),
                {number});
        writeLog(QString::fromUtf8(rule->logText) + number);

        const QList<LedgerRow> rows = documentLedgerRows(number);
        moveStock(rows, -1);
        if (prefix == QLatin1String("LT"))
            for (const LedgerRow &r : rows)
                execSql(QStringLiteral("update jxc_bmlysp set ly_hhsl=coalesce(ly_hhsl,0)+(?) where id=?"),
                        {r.qty.toVariant(), r.sourceLine});
        execSql(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {number});
        replayPairs(rows, QLatin1String(k.flag));
        // A stock row that only this document had made goes with it.
        for (const LedgerRow &r : rows)
            execSql(QStringLiteral("delete from jxc_kcsp where g_sn=? and ck_sn=? and coalesce(kc_sl,0)=0 and "
                                   "coalesce(kc_xssl,0)=0 and not exists (select 1 from jxc_goodslist l "
                                   "where l.g_sn=jxc_kcsp.g_sn and l.ck_sn=jxc_kcsp.ck_sn)"),
                    {r.goods, r.warehouse});

        const auto goods = byGoods(rows);
        for (auto it = goods.cbegin(); it != goods.cend(); ++it) {
            if (prefix == QLatin1String("CJ") || prefix == QLatin1String("CT"))
                execSql(QStringLiteral("update jxc_goods set g_cgpl=coalesce(g_cgpl,0)%1? where g_sn=?")
                            .arg(prefix == QLatin1String("CJ") ? QLatin1Char('-') : QLatin1Char('+')),
                        {it.value().rows, it.key()});
            if (prefix == QLatin1String("CJ") || prefix == QLatin1String("CT") || prefix == QLatin1String("SC") ||
                prefix == QLatin1String("ST"))
                updateGoodsAverage(it.key(), it.value().lastPrice);
        }

        const int changed = execSql(QStringLiteral("update %1 set %2=0,%3='',%4='' where gl_djh=? and %2=1")
                                        .arg(QLatin1String(k.header), QLatin1String(k.status),
                                             QLatin1String(k.checkDate), QLatin1String(k.checker)),
                                    {number});
        if (changed != 1)
            return QStringLiteral("单据%1不是已审核的单据，不能取消审核！").arg(number);
        if (!partner.isEmpty()) {
            execSql(QStringLiteral("delete from jxc_ysyfk where gl_djh=?"), {number});
            recalcBalances(partner, QStringLiteral("ghs"), date);
        }
        tx.commit();
    } catch (const DbError &e) {
        return e.message();
    }
    runtime().unapproveResult = QStringLiteral("ok");
    return QString();
}
