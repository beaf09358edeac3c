#include "approve.h"

#include <QSqlQuery>

#include "balances.h"
#include "datamodule.h"
#include "decimal.h"
#include "documentkind.h"
#include "posting.h"
#include "rights.h"
#include "transaction.h"

namespace {
struct Header {
    QString partner, warehouse, handler, operatorName, date, note, mode;
    Decimal due, paid;
};

Header readHeader(const DocumentKind &k, const QString &number)
{
    const PartnerAccount &p = *k.partner;
    QSqlQuery q = openSelectQuery(QStringLiteral("select %1,ck_sn,u_sn,a_name,%2,%3,%4,%5,%6 from %7 where gl_djh=?")
                                      .arg(QLatin1String(p.column), QLatin1String(k.date), QLatin1String(k.note),
                                           QLatin1String(p.mode), QLatin1String(p.due), QLatin1String(p.paid),
                                           QLatin1String(k.header)),
                                  {number});
    if (!q.next())
        throw DbError(QStringLiteral("单据%1不存在，不能审核！").arg(number));
    Header h;
    h.partner = q.value(0).toString();
    h.warehouse = q.value(1).toString();
    h.handler = q.value(2).toString();
    h.operatorName = q.value(3).toString();
    h.date = q.value(4).toString();
    h.note = q.value(5).toString();
    h.mode = db::valueText(q.value(6));
    h.due = Decimal::fromVariant(q.value(7));
    h.paid = Decimal::fromVariant(q.value(8));
    return h;
}

// Every line must reach the ledger: what the postings join on must exist.
void requireReferences(const DocumentKind &k, const Header &h, const QString &number)
{
    const PartnerAccount &p = *k.partner;
    if (!recordExists(QStringLiteral("select 1 from jxc_ckxx where ck_sn=?"), {h.warehouse}))
        throw DbError(QStringLiteral("单据%1的仓库“%2”不存在，不能审核！").arg(number, h.warehouse));
    if (!recordExists(QStringLiteral("select 1 from jxc_user where u_sn=?"), {h.handler}))
        throw DbError(QStringLiteral("单据%1的经办人“%2”不存在，不能审核！").arg(number, h.handler));
    if (!recordExists(QStringLiteral("select 1 from %1 where %2=?").arg(QLatin1String(p.table), QLatin1String(p.key)),
                      {h.partner}))
        throw DbError(QStringLiteral("单据%1的往来单位“%2”不存在，不能审核！").arg(number, h.partner));
    const QString missing = getSqlValue(
        QStringLiteral("select b.g_sn from %1 b where b.gl_djh=? and not exists "
                       "(select 1 from jxc_goods d where d.g_sn=b.g_sn) order by b.id limit 1")
            .arg(QLatin1String(k.lines)),
        {number});
    if (!missing.isEmpty())
        throw DbError(QStringLiteral("单据%1中的商品“%2”不存在，不能审核！").arg(number, missing));
}

void appendPartnerRow(const DocumentKind &k, const Header &h, const QString &number)
{
    const PartnerAccount &p = *k.partner;
    const bool settleAtPaid = h.mode == QLatin1String("0");
    Decimal balance = getBalanceBefore(h.partner, QLatin1String(p.type), QStringLiteral("0"), h.date);
    if (!settleAtPaid)
        balance += h.due - h.paid;
    execSql(QStringLiteral("insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_yfje,k_ljje,k_type,"
                           "k_djlx,k_djtxt,k_note,k_flag,k_rq,gl_djh) values (?,?,?,'',?,0,0,?,?,?,?,?,?,1,?,?)"),
            {h.partner, h.operatorName, h.handler, h.paid.toVariant(), (settleAtPaid ? h.paid : h.due).toVariant(),
             balance.toVariant(), QLatin1String(p.type), QLatin1String(k.prefix), kindText(p.ledgerText), h.note, h.date,
             number});
    recalcBalances(h.partner, QLatin1String(p.type), h.date);
}

void insertLedgerRows(const DocumentKind &k, const Header &h, const QString &number, const Actor &actor)
{
    const PartnerAccount &p = *k.partner;
    execSql(QStringLiteral("insert into jxc_goodslist (%1) select %2 from %3 b,%4 c,jxc_goods d,jxc_ckxx e,jxc_user f,%5 g "
                           "where b.gl_djh=c.gl_djh and b.g_sn=d.g_sn and c.ck_sn=e.ck_sn and c.u_sn=f.u_sn and "
                           "c.%6=g.%7 and b.gl_djh=? order by b.id")
                .arg(QLatin1String(ledgerInsertColumns()), QLatin1String(k.ledgerSelect), QLatin1String(k.lines),
                     QLatin1String(k.header), QLatin1String(p.table), QLatin1String(p.column), QLatin1String(p.key)),
            {h.note, actor.name, actor.date, number});
}

void post(const DocumentKind &k, const QString &number, const Actor &actor)
{
    if (!k.partner || !k.ledgerSelect)
        throw DbError(QStringLiteral("未知的单据类型：") + QLatin1String(k.prefix));
    Transaction tx;
    const Header h = readHeader(k, number);
    requireReferences(k, h, number);
    appendPartnerRow(k, h, number);
    insertLedgerRows(k, h, number, actor);
    if (k.discountIsProfit)
        execSql(QStringLiteral("update jxc_goodslist set gl_lr=gl_zje where g_sn='00000000' and gl_djh=?"), {number});

    const QList<LedgerRow> rows = documentLedgerRows(number);
    const bool sales = k.family == KindFamily::Sales;
    moveStock(rows, +1, {sales ? NewStockRowCost::Cost : NewStockRowCost::Price, sales});
    replayPairs(rows, QLatin1String(k.flag));

    const auto goods = byGoods(rows);
    for (auto it = goods.cbegin(); it != goods.cend(); ++it) {
        const QString &g = it.key();
        const int n = it.value().rows;
        if (k.purchaseCount > 0)
            // A receipt names the goods' last price and supplier.
            execSql(QStringLiteral("update jxc_goods set g_cgpl=coalesce(g_cgpl,0)+?,g_scjj=?,ghs_sn=? where g_sn=?"),
                    {n * k.purchaseCount, it.value().lastPrice.toVariant(), h.partner, g});
        else if (k.purchaseCount < 0)
            execSql(QStringLiteral("update jxc_goods set g_cgpl=coalesce(g_cgpl,0)+? where g_sn=?"),
                    {n * k.purchaseCount, g});
        if (k.saleCount != 0)
            execSql(QStringLiteral("update jxc_goods set g_xspl=coalesce(g_xspl,0)+? where g_sn=?"),
                    {n * k.saleCount, g});
        if (k.averageFromPrice)
            updateGoodsAverage(g, it.value().lastPrice);
    }
    if (k.quotesCustomer) {
        // The price of the last sale becomes the customer's quote; a gift
        // says nothing about the price.
        for (const LedgerRow &r : rows) {
            if (!r.giftTag.isEmpty())
                continue;
            if (execSql(QStringLiteral("update jxc_khbj set kb_dj=?,kb_date=?,kb_note='最近交易价' where kh_sn=? and g_sn=?"),
                        {r.price.toVariant(), actor.date, h.partner, r.goods}) == 0)
                execSql(QStringLiteral("insert into jxc_khbj (g_sn,kh_sn,kb_dj,kb_note,kb_date,a_name) "
                                       "values (?,?,?,'最近交易价',?,?)"),
                        {r.goods, h.partner, r.price.toVariant(), actor.date, actor.name});
        }
    }
    writeLogAs(actor.name, kindText(k.approveLog).arg(number).arg(rows.size()));
    tx.commit();
}
}  // namespace

namespace {
// Each posting routine takes documents of its own kind only.
void postKind(const QString &number, const char *prefix, const Actor &actor)
{
    if (!number.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
        throw DbError(QStringLiteral("单据%1不是%2单据！").arg(number, QLatin1String(prefix)));
    post(documentKind(number), number, actor);
}
}  // namespace

void approvePurchase(const QString &number, const Actor &actor) { postKind(number, "CJ", actor); }
void approvePurchaseReturn(const QString &number, const Actor &actor) { postKind(number, "CT", actor); }
void approveSale(const QString &number, const Actor &actor) { postKind(number, "XS", actor); }
void approveSaleReturn(const QString &number, const Actor &actor) { postKind(number, "XT", actor); }
