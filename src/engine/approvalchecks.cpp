#include "approvalchecks.h"

#include <QSqlQuery>
#include <algorithm>

#include "datamodule.h"
#include "documentkind.h"
#include "params.h"
#include "runtime.h"
#include "stockshortage.h"
#include "transaction.h"

namespace {
const QString kPendingStocktaking = QStringLiteral(
    "还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！");

QString laterStocktakingText(const QString &number)
{
    return QStringLiteral("在单据‘") + number + QStringLiteral("’之后已做过盘点，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("在盘点日期之前不能审核任何单据！");
}

// The stocktaking locks for one warehouse (or, without one, the whole
// database) and the document's goods: a stocktaking pending on or before
// the date, one approved after it, both asked in one statement.
Outcome stocktakingLock(const QString &number, const DocumentKind &k, const QString &warehouse, const QString &date)
{
    QString pending, later;
    QVariantList params;
    if (warehouse.isEmpty()) {
        pending = QStringLiteral("select 1 from jxc_kcpd where pd_status=0 and pd_rq<=?");
        later = QStringLiteral("select 1 from jxc_kcpd where pd_status=1 and pd_rq>?");
        params = {date, date};
    } else {
        const QString base = QStringLiteral("select 1 from jxc_kcpd a,jxc_kcpdsp b where a.gl_djh=b.gl_djh and "
                                            "a.pd_status=%1 and a.ck_sn=? and a.pd_rq%2? and b.g_sn in (select "
                                            "distinct g_sn from %3 where gl_djh=?)")
                                 .arg(QStringLiteral("%1"), QStringLiteral("%2"), QLatin1String(k.storage.lines));
        pending = base.arg(0).arg(QStringLiteral("<="));
        later = base.arg(1).arg(QStringLiteral(">"));
        params = {warehouse, date, number, warehouse, date, number};
    }
    QSqlQuery &q = openCachedSelect(QStringLiteral("select case when exists (%1) then 1 else 0 end,case when exists "
                                                   "(%2) then 1 else 0 end")
                                        .arg(pending, later),
                                    params);
    q.next();
    const bool pendingFound = q.value(0).toInt() == 1, laterFound = q.value(1).toInt() == 1;
    q.finish();
    if (pendingFound)
        return Outcome::refused(kPendingStocktaking);
    if (laterFound)
        return Outcome::refused(laterStocktakingText(number));
    return Outcome::success();
}

struct Line {
    qint64 id;
    Decimal qty;
    Decimal amount;
};

struct LineColumns {
    const char *header;
    const char *lines;
    const char *qty;
    const char *price;
    const char *amount;
    const char *due;
    const char *paid;
    const char *eligible;  // extra condition on the lines that take a share
    const char *discountInsert;
};

// The columns of a kind that balances its lines, from the kind table.
LineColumns lineColumns(const char *prefix, const char *eligible, const char *discountInsert)
{
    const DocumentKind &k = documentKind(QLatin1String(prefix));
    return {k.storage.header, k.storage.lines, k.storage.lineQty, k.storage.linePrice, k.storage.lineAmount,
            k.partner->due,   k.partner->paid, eligible,          discountInsert};
}

LineColumns purchaseColumns()
{
    return lineColumns(
        "CJ", "", "insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name,t_ph) values (?,0,0,?,'00000000',?,'')");
}

LineColumns saleColumns()
{
    return lineColumns("XS", " and coalesce(t_zp,'')=''",
                       "insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,g_sn,a_name,ls_dzl,ls_zhje,t_ph,t_zp,"
                       "ls_cbj,ls_zcb) values (?,0,0,?,'00000000',?,1,0,'','',0,0)");
}

Decimal sumOf(const LineColumns &c, const QString &number, const QString &extra)
{
    return Decimal::fromString(getSqlValue(QStringLiteral("select sum(%1) from %2 where gl_djh=?%3")
                                               .arg(QLatin1String(c.amount), QLatin1String(c.lines), extra),
                                           {number}));
}

void balanceLines(const LineColumns &c, const QString &number, const Decimal &paid)
{
    const QString method = runtime().param(QStringLiteral("cs_xsjgts"));
    const int decimals = runtime().amountDecimals;
    Transaction tx;
    if (method == QLatin1String("1")) {
        // The discount line carries the difference between the goods lines
        // and the paid amount.
        const Decimal goods = sumOf(c, number, QStringLiteral(" and g_sn<>'00000000'"));
        const Decimal difference = paid - goods;
        if (recordExists(QStringLiteral("select 1 from %1 where g_sn='00000000' and gl_djh=?").arg(QLatin1String(c.lines)),
                         {number}))
            execSql(QStringLiteral("update %1 set %2=? where g_sn='00000000' and gl_djh=?")
                        .arg(QLatin1String(c.lines), QLatin1String(c.amount)),
                    {difference.toVariant(), number});
        else
            execSql(QLatin1String(c.discountInsert), {number, difference.toVariant(), runtime().curOperatorName});
    } else if (method == QLatin1String("0")) {
        QList<Line> lines;
        QSqlQuery q = openSelectQuery(QStringLiteral("select id,%1,%2 from %3 where gl_djh=? and %1>0%4")
                                          .arg(QLatin1String(c.qty), QLatin1String(c.amount), QLatin1String(c.lines),
                                               QLatin1String(c.eligible)),
                                      {number});
        while (q.next())
            lines.append({q.value(0).toLongLong(), Decimal::fromVariant(q.value(1)), Decimal::fromVariant(q.value(2))});
        q.finish();
        if (!lines.isEmpty()) {
            Decimal remaining = sumOf(c, number, QString()) - paid;
            const bool cutting = remaining > Decimal();
            std::stable_sort(lines.begin(), lines.end(),
                             [](const Line &a, const Line &b) { return a.amount < b.amount; });
            // An equal share per line; a line smaller than its share keeps
            // its amount for now and the others take more.
            for (int i = 0; i < lines.size(); ++i) {
                const Decimal share = remaining.dividedBy(Decimal(int(lines.size() - i)), decimals);
                if (cutting && lines[i].amount < share)
                    continue;
                lines[i].amount -= share;
                remaining -= share;
            }
            // What is left (rounding, or shares too large for the lines
            // that were skipped or came last) is taken from the largest line
            // down, each line at most to 0; a share rounded up is given back
            // to the largest line.
            if (remaining < Decimal()) {
                lines.last().amount -= remaining;
                remaining = Decimal();
            }
            for (int i = int(lines.size()) - 1; i >= 0 && remaining > Decimal(); --i) {
                const Decimal cut = std::min(remaining, std::max(lines[i].amount, Decimal()));
                lines[i].amount -= cut;
                remaining -= cut;
            }
            for (const Line &l : lines)
                execSql(QStringLiteral("update %1 set %2=?,%3=? where id=?")
                            .arg(QLatin1String(c.lines), QLatin1String(c.amount), QLatin1String(c.price)),
                        {l.amount.toVariant(), l.amount.dividedBy(l.qty, 3).toVariant(), l.id});
            // The paid amount stays as entered. Due is what the lines add up
            // to: the paid amount, unless lines that take no share (gifts,
            // lines without quantity) alone exceed it.
            const Decimal total = sumOf(c, number, QString());
            execSql(QStringLiteral("update %1 set %2=?,%3=? where gl_djh=?")
                        .arg(QLatin1String(c.header), QLatin1String(c.due), QLatin1String(c.paid)),
                    {total.toVariant(), paid.toVariant(), number});
        }
    }
    tx.commit();
}
}  // namespace

Outcome checkBeforeApprove(const QString &number, const QString &date, const QString &warehouse,
                           const QString &receiving)
{
    const DocumentKind &k = documentKind(number);
    Outcome result = stocktakingLock(number, k, warehouse, date);
    if (result.ok() && k.storage.secondWarehouse && !warehouse.isEmpty() && !receiving.isEmpty())
        result = stocktakingLock(number, k, receiving, date);
    return result;
}

Outcome checkBeforeUnapprove(const QString &number)
{
    // The document's last row and a stocktaking posted after it in any
    // warehouse the document touched (a transfer has two), in one statement
    // prepared once per connection, as every cancel asks it.
    QSqlQuery &q = openCachedSelect(
        QStringLiteral("select l.gl_kdrq,(select a.gl_djh from jxc_goodslist a where a.gl_flag='pd' and "
                       "a.gl_kdrq>=l.gl_kdrq and a.id>l.id and exists (select 1 from jxc_goodslist b where b.gl_djh=? "
                       "and b.ck_sn=a.ck_sn and b.g_sn=a.g_sn) order by a.id limit 1) from (select id,gl_kdrq from "
                       "jxc_goodslist where gl_djh=? order by id desc limit 1) l"),
        {number, number});
    const bool posted = q.next();
    const QString date = posted ? db::columnText(q, 0) : QString();
    const QString later = posted ? db::columnText(q, 1) : QString();
    q.finish();
    if (date.isEmpty() || later.isEmpty())
        return Outcome::success();
    return Outcome::refused(QStringLiteral("在此单据‘") + number + QStringLiteral("’之后已做过库存盘点单，") +
                            QStringLiteral("\r\n\r\n") + QStringLiteral("单号为：【") + later + QStringLiteral("】，") +
                            QStringLiteral("\r\n\r\n") + QStringLiteral("在库存盘点单之前的单据不能取消审核！"));
}

QString checkNegativeStock(const QString &number, const QString &warehouse, const QString &kind)
{
    const DocumentKind *k = documentKindOf(kind);
    return k ? documentShortage(*k, number, warehouse).text : QString();
}

void balancePurchaseLines(const QString &number, const Decimal &paid, const Decimal &)
{
    balanceLines(purchaseColumns(), number, paid);
}

void balanceSaleLines(const QString &number, const Decimal &paid, const Decimal &)
{
    balanceLines(saleColumns(), number, paid);
}
