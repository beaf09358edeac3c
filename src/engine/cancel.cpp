#include "cancel.h"

#include <QSqlQuery>

#include "approvalchecks.h"
#include "balances.h"
#include "datamodule.h"
#include "documentkind.h"
#include "params.h"
#include "posting.h"
#include "rights.h"
#include "runtime.h"
#include "settledperiod.h"
#include "stockshortage.h"
#include "transaction.h"

namespace {
// What a cancellation reads of the approved header, in one statement: its
// date, approver, partner (empty for a kind without one) and the warehouse
// whose stock the cancellation takes goods from (a transfer's receiving
// one); found is false where no approved header of the number is there.
struct ApprovedHeader {
    bool found = false;
    QString date;
    QString checker;
    QString partner;
    QString stockWarehouse;
    QString settled;  // the last settlement, read with the header
};
ApprovedHeader approvedHeader(const DocumentKind &k, const QString &number)
{
    QSqlQuery &q =
        openCachedSelect(QStringLiteral("select %1,%2,%3,%4,%7 from %5 where %6=1 and gl_djh=? order by id desc limit 1")
                             .arg(QLatin1String(k.storage.date), QLatin1String(k.storage.checker),
                                  k.partner ? QLatin1String(k.partner->column) : QStringLiteral("''"),
                                  k.storage.secondWarehouse ? QLatin1String(k.storage.secondWarehouse)
                                  : k.storage.warehouse     ? QLatin1String(k.storage.warehouse)
                                                            : QStringLiteral("''"),
                                  QLatin1String(k.storage.header), QLatin1String(k.storage.status),
                                  lastSettlementColumn()),
                         {number});
    ApprovedHeader h;
    if (q.next())
        h = {true,
             db::columnText(q, 0),
             db::columnText(q, 1),
             db::columnText(q, 2),
             db::columnText(q, 3),
             db::columnText(q, 4)};
    q.finish();
    return h;
}

// The stocktaking's own lock: a later movement of a counted goods item in
// any warehouse, posted after the stocktaking.
QString stocktakingLock(const DocumentKind &k, const QString &number)
{
    const QString last =
        getSqlValue(QStringLiteral("select id from jxc_goodslist where gl_djh=? order by id desc limit 1"), {number});
    const QString date = getSqlValue(QStringLiteral("select %1 from %2 where gl_djh=?")
                                         .arg(QLatin1String(k.storage.date), QLatin1String(k.storage.header)),
                                     {number});
    const QString later =
        getSqlValue(QStringLiteral("select gl_djh from jxc_goodslist where gl_kdrq>=? and id>? and g_sn in "
                                   "(select distinct g_sn from %1 where gl_djh=?) order by id limit 1")
                        .arg(QLatin1String(k.storage.lines)),
                    {date + QStringLiteral(" 23:59:59"), last.isEmpty() ? 0 : last.toLongLong(), number});
    if (later.isEmpty())
        return QString();
    return QStringLiteral("在【") + date + QStringLiteral("】日期之后盘点商品已发生业务，") +
           QStringLiteral("\r\n\r\n") + QStringLiteral("单号为：【") + later + QStringLiteral("】，") +
           QStringLiteral("\r\n\r\n") + QStringLiteral("该盘点单 ") + number + QStringLiteral(" 不能撤销！");
}

// A department return booked against the requisition's lines.
QString returnAgainstRequisition(const QString &number)
{
    // Only approved returns count: a pending one is refused at its own
    // approval once the requisition is no longer approved.
    return getSqlValue(QStringLiteral("select r.gl_djh from jxc_bmlysp r,jxc_bmlyd h where r.ly_flag=-1 and "
                                      "h.gl_djh=r.gl_djh and h.ly_flag=-1 and h.ly_status=1 and r.id2 in "
                                      "(select l.id from jxc_bmlysp l where l.gl_djh=? and l.ly_flag=1) "
                                      "order by r.id limit 1"),
                       {number});
}

QString refusalOf(const DocumentKind &k, const QString &number, const Actor &actor, const ApprovedHeader &h)
{
    if (!roleHasRight(actor.roleSn, QLatin1String(k.rights.module), k.rights.cancel))
        return cancelRefusal(k);
    if (!h.found)
        return QStringLiteral("单据%1不是已审核的单据，不能取消审核！").arg(number);
    if (const QString settled = settledPeriodRefusal(h.date, h.settled, SettledAction::Cancel); !settled.isEmpty())
        return settled;
    if (k.rights.approver.module) {
        const QString &approver = h.checker;
        if (actor.roleSn != QLatin1String("100001") && approver != actor.name &&
            !userHasRight(QLatin1String(k.rights.approver.module), k.rights.approver.position, approver))
            return QStringLiteral("单据：") + number + QStringLiteral("，的审核人：") + approver +
                   QStringLiteral("\r\n\r\n") + QStringLiteral("不允许其他人取消审核！");
    }
    if (k.cancel.lock == CancelLock::OwnStocktaking)
        return stocktakingLock(k, number);
    if (const Outcome lock = checkBeforeUnapprove(number); !lock.ok())
        return lock.message();
    if (k.cancel.refusedByReturns) {
        const QString ret = returnAgainstRequisition(number);
        if (!ret.isEmpty())
            return QStringLiteral("部门领用单%1已有部门退回单【%2】，不能取消审核！").arg(number, ret);
        if (recordExists(QStringLiteral("select 1 from jxc_bmlysp where gl_djh=? and ly_flag=1 and ly_qxsl>0"), {number}))
            return QStringLiteral("部门领用单%1的商品已作为消耗品处理，不能取消审核！").arg(number);
    }
    return QString();
}

// The warehouse cost without what the received row brought in: the stock
// value less the row's amount over the quantity left, rounded to the amount
// decimals; the row's price when nothing would be left.
void restoreCostWithout(const LedgerRow &r)
{
    // Prepared once per connection: asked for each row a cancel takes out.
    QSqlQuery &q = openCachedSelect(QStringLiteral("select b.kc_sl,b.kc_cbj,a.gl_zje from jxc_kcsp b,jxc_goodslist a "
                                                   "where a.id=? and b.g_sn=a.g_sn and b.ck_sn=a.ck_sn"),
                                    {r.id});
    if (!q.next()) {
        q.finish();
        return;
    }
    const Decimal stock = Decimal::fromVariant(q.value(0));
    const Decimal cost = Decimal::fromVariant(q.value(1));
    const Decimal amount = Decimal::fromVariant(q.value(2));
    q.finish();
    const Decimal left = stock - r.qty;
    const Decimal restored = left > Decimal() ? (stock * cost - amount).dividedBy(left, runtime().amountDecimals)
                                              : r.price;
    execSql(QStringLiteral("update jxc_kcsp set kc_cbj=? where g_sn=? and ck_sn=?"),
            {restored.toVariant(), r.goods, r.warehouse});
}

// A kind that the shared routine cancels; nullptr for another.
const DocumentKind *cancelledKind(const QString &number)
{
    const DocumentKind *k = documentKindOf(number);
    return k && k->cancel.shared ? k : nullptr;
}
}  // namespace

CancelCheck checkCancel(const QString &number, const Actor &actor, bool confirm)
{
    const DocumentKind *k = cancelledKind(number);
    if (!k)
        return CancelCheck::refused(QStringLiteral("未知的单据类型：") + number);
    const ApprovedHeader h = approvedHeader(*k, number);
    if (const QString refusal = refusalOf(*k, number, actor, h); !refusal.isEmpty())
        return CancelCheck::refused(refusal);
    CancelCheck c;
    if (k->cancel.checksStock) {
        const StockShortage stock = documentShortage(*k, number, h.stockWarehouse);
        if (stock.action == ShortageAction::Refuse)
            return CancelCheck::refused(stock.text);
        if (stock.isShort())
            c.questions << stock.text;
    }
    if (confirm && k->cancel.question)
        c.questions << kindText(k->cancel.question).replace(QLatin1String("%1"), number);
    return c;
}

Outcome cancelApproval(const QString &number, const Actor &actor)
{
    const DocumentKind *kind = cancelledKind(number);
    if (!kind)
        return Outcome::refused(QStringLiteral("未知的单据类型：") + number);
    const DocumentKind &k = *kind;
    try {
        Transaction tx;
        // What was checked may have changed while the questions were open.
        const ApprovedHeader h = approvedHeader(k, number);
        const QString refusal = refusalOf(k, number, actor, h);
        if (!refusal.isEmpty())
            return Outcome::refused(refusal);
        const QString &date = h.date;
        const QString &partner = h.partner;

        execSql(QStringLiteral("delete from %1 where %2=0 and gl_djh=?")
                    .arg(QLatin1String(k.storage.header), QLatin1String(k.storage.status)),
                {number});
        writeLogAs(actor.name, kindText(k.cancel.log) + number);

        const QList<LedgerRow> rows = documentLedgerRows(number);
        // A transfer's cost is restored row by row: a goods item received
        // twice finds the stock the rows before it left. Rows between are
        // moved together.
        QList<LedgerRow> moving;
        const StockMoveOptions back{NewStockRowCost::Price, k.family == KindFamily::Sales};
        for (const LedgerRow &r : rows) {
            if (k.cancel.restoresCost && r.qty > Decimal()) {
                moveStock(moving, -1, back);
                moving.clear();
                restoreCostWithout(r);
            }
            moving.append(r);
        }
        moveStock(moving, -1, back);
        if (k.cancel.returnsToSourceLine)
            for (const LedgerRow &r : rows)
                execSql(QStringLiteral("update jxc_bmlysp set ly_hhsl=coalesce(ly_hhsl,0)+(?) where id=?"),
                        {r.qty.toVariant(), r.sourceLine});
        execSql(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {number});
        // The cancelled price is no average of the goods, nor a start of
        // the replay below.
        if (k.approval.averageFromPrice)
            restoreStandingAverages(rows);
        const auto goods = byGoods(rows);
        {
            // Settled below, from the stock the replay leaves.
            const AveragesSettledAfter settledAfter;
            replayPairs(rows, QLatin1String(k.flag));
            // The stock rows stay: a row that was there before the approval
            // may hold a cost, and a zero row is harmless.

            countGoodsRows(goods, -k.approval.purchaseCount, -k.approval.saleCount);
            // Every cancellation, a transfer's too: the average follows what
            // the warehouses hold now, and else stays as the ledger left it.
            refreshGoodsAverages(goods.keys());
        }

        const int changed = execSql(QStringLiteral("update %1 set %2=0,%3='',%4='' where gl_djh=? and %2=1")
                                        .arg(QLatin1String(k.storage.header), QLatin1String(k.storage.status),
                                             QLatin1String(k.storage.checkDate), QLatin1String(k.storage.checker)),
                                    {number});
        if (changed != 1)
            return Outcome::refused(QStringLiteral("单据%1不是已审核的单据，不能取消审核！").arg(number));
        if (!partner.isEmpty()) {
            execSql(QStringLiteral("delete from jxc_ysyfk where gl_djh=?"), {number});
            recalcBalances(partner, QLatin1String(k.partner->type), date);
        }
        tx.commit();
    } catch (const DbError &e) {
        return Outcome::refused(e.message());
    }
    return Outcome::success();
}
