#include "approve.h"

#include <QDate>
#include <QSqlQuery>

#include "balances.h"
#include "codes.h"
#include "datamodule.h"
#include "decimal.h"
#include "dockinds.h"
#include "posting.h"
#include "rights.h"
#include "runtime.h"
#include "transaction.h"

namespace {
struct PartnerKind {
    const char *prefix;
    const char *partnerColumn;  // header column of the partner
    const char *partnerTable;
    const char *partnerKey;
    const char *partnerName;
    const char *type;   // partner-ledger type
    const char *text;   // k_djtxt
    const char *due;
    const char *paid;
    const char *mode;   // settlement mode column
    // select list of the ledger insert, in the column order of kLedgerColumns
    const char *select;
    const char *logFormat;
};

const char *const kLedgerColumns =
    "gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,a_name,ghs_sn,ghs_name,gg_name,"
    "color_name,gl_sysl,gl_fdmc,gl_dqkc,g_xlh,t_ph,gl_note,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,gl_sqsl,gl_sqje,"
    "ck_sn,ck_name,u_name,gl_cbj,gl_zcb,t_zp";

// ? placeholders: note, operator, today, number.
const PartnerKind kPartnerKinds[] = {
    {"CJ", "ghs_sn", "jxc_ghsxx", "ghs_sn", "ghs_name", "ghs", "采购进货单", "j_yfje", "j_sfje", "j_jsfs",
     "'cj',b.gl_djh,c.j_jhrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.jh_dj,b.jh_sl,b.jh_zje,0,b.a_name,c.ghs_sn,g.ghs_name,"
     "d.gg_name,d.color_name,b.jh_sl,'',0,null,b.t_ph,?,0,d.g_pjjj,0,?,?,0,0,c.ck_sn,e.ck_name,f.u_name,null,null,null",
     "进货单%1通过审核，共%2种商品"},
    {"CT", "ghs_sn", "jxc_ghsxx", "ghs_sn", "ghs_name", "ghs", "采购退货单", "th_yfje", "th_sfje", "th_jsfs",
     "'ct',b.gl_djh,c.th_thrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.th_dj,-1*b.th_sl,-1*b.th_zje,0,b.a_name,c.ghs_sn,"
     "g.ghs_name,d.gg_name,d.color_name,b.th_sl,'',0,null,b.t_ph,?,0,d.g_pjjj,0,?,?,0,0,c.ck_sn,e.ck_name,f.u_name,"
     "null,null,null",
     "采购退货单%1通过审核，共%2种商品"},
    {"XS", "kh_sn", "jxc_khxx", "kh_sn", "kh_name", "kh", "商品销售单", "ls_yfje", "ls_sfje", "ls_jsfs",
     "'xs',b.gl_djh,c.ls_xsrq,b.g_sn,d.g_name||coalesce(b.t_zp,''),d.g_jm,d.dw_name,b.ls_dj,b.ls_sl,b.ls_zje,"
     "b.ls_zje-b.ls_zcb,b.a_name,c.kh_sn,g.kh_name,d.gg_name,d.color_name,b.ls_sl,g.kh_address,0,b.g_xlh,b.t_ph,?,0,"
     "d.g_pjjj,0,?,?,0,0,c.ck_sn,e.ck_name,f.u_name,b.ls_cbj,b.ls_zcb,b.t_zp",
     "审核销售单%1，共%2种商品"},
    {"XT", "kh_sn", "jxc_khxx", "kh_sn", "kh_name", "kh", "顾客退货单", "th_yfje", "th_sfje", "th_jsfs",
     "'xt',b.gl_djh,c.th_xsrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.th_dj,-1*b.th_sl,-1*b.th_zje,b.th_zcb-b.th_zje,"
     "b.a_name,c.kh_sn,g.kh_name,d.gg_name,d.color_name,b.th_sl,g.kh_address,0,b.g_xlh,b.t_ph,?,0,d.g_pjjj,0,?,?,0,0,"
     "c.ck_sn,e.ck_name,f.u_name,b.th_cbj,-1*b.th_zcb,null",
     "顾客退货单%1通过审核，共%2种商品"},
};

const PartnerKind &partnerKind(const QString &prefix)
{
    for (const PartnerKind &p : kPartnerKinds)
        if (prefix == QLatin1String(p.prefix))
            return p;
    throw DbError(QStringLiteral("未知的单据类型：") + prefix);
}

struct Header {
    QString partner, warehouse, handler, operatorName, date, note, mode;
    Decimal due, paid;
};

Header readHeader(const DocKind &k, const PartnerKind &p, const QString &number)
{
    QSqlQuery q = openSelectQuery(QStringLiteral("select %1,ck_sn,u_sn,a_name,%2,%3,%4,%5,%6 from %7 where gl_djh=?")
                                      .arg(QLatin1String(p.partnerColumn), QLatin1String(k.date), QLatin1String(k.note),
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
void requireReferences(const DocKind &k, const PartnerKind &p, const Header &h, const QString &number)
{
    if (!recordExists(QStringLiteral("select 1 from jxc_ckxx where ck_sn=?"), {h.warehouse}))
        throw DbError(QStringLiteral("单据%1的仓库“%2”不存在，不能审核！").arg(number, h.warehouse));
    if (!recordExists(QStringLiteral("select 1 from jxc_user where u_sn=?"), {h.handler}))
        throw DbError(QStringLiteral("单据%1的经办人“%2”不存在，不能审核！").arg(number, h.handler));
    if (!recordExists(QStringLiteral("select 1 from %1 where %2=?").arg(QLatin1String(p.partnerTable), QLatin1String(p.partnerKey)),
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

void appendPartnerRow(const PartnerKind &p, const Header &h, const QString &number)
{
    const bool settleAtPaid = h.mode == QLatin1String("0");
    Decimal balance = Decimal::fromString(getBalanceBefore(h.partner, QLatin1String(p.type), QStringLiteral("0"), h.date));
    if (!settleAtPaid)
        balance += h.due - h.paid;
    execSql(QStringLiteral("insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_yfje,k_ljje,k_type,"
                           "k_djlx,k_djtxt,k_note,k_flag,k_rq,gl_djh) values (?,?,?,'',?,0,0,?,?,?,?,?,?,1,?,?)"),
            {h.partner, h.operatorName, h.handler, h.paid.toVariant(), (settleAtPaid ? h.paid : h.due).toVariant(),
             balance.toVariant(), QLatin1String(p.type), QLatin1String(p.prefix), QString::fromUtf8(p.text), h.note, h.date,
             number});
    recalcBalances(h.partner, QLatin1String(p.type), h.date);
}

void insertLedgerRows(const DocKind &k, const PartnerKind &p, const Header &h, const QString &number)
{
    execSql(QStringLiteral("insert into jxc_goodslist (%1) select %2 from %3 b,%4 c,jxc_goods d,jxc_ckxx e,jxc_user f,%5 g "
                           "where b.gl_djh=c.gl_djh and b.g_sn=d.g_sn and c.ck_sn=e.ck_sn and c.u_sn=f.u_sn and "
                           "c.%6=g.%7 and b.gl_djh=? order by b.id")
                .arg(QLatin1String(kLedgerColumns), QLatin1String(p.select), QLatin1String(k.lines),
                     QLatin1String(k.header), QLatin1String(p.partnerTable), QLatin1String(p.partnerColumn),
                     QLatin1String(p.partnerKey)),
            {h.note, runtime().curOperatorName, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), number});
}

void post(const QString &number)
{
    const DocKind &k = docKind(number);
    const PartnerKind &p = partnerKind(QLatin1String(k.prefix));
    const QString prefix = QLatin1String(k.prefix);
    Transaction tx;
    const Header h = readHeader(k, p, number);
    requireReferences(k, p, h, number);
    appendPartnerRow(p, h, number);
    insertLedgerRows(k, p, h, number);
    if (prefix == QLatin1String("XS"))
        execSql(QStringLiteral("update jxc_goodslist set gl_lr=gl_zje where g_sn='00000000' and gl_djh=?"), {number});

    const QList<LedgerRow> rows = documentLedgerRows(number);
    const bool sales = prefix == QLatin1String("XS") || prefix == QLatin1String("XT");
    moveStock(rows, +1, {sales ? NewStockRowCost::Cost : NewStockRowCost::Price, sales});
    replayPairs(rows, QLatin1String(k.flag));

    const auto goods = byGoods(rows);
    for (auto it = goods.cbegin(); it != goods.cend(); ++it) {
        const QString &g = it.key();
        const int n = it.value().rows;
        if (prefix == QLatin1String("CJ")) {
            execSql(QStringLiteral("update jxc_goods set g_cgpl=coalesce(g_cgpl,0)+?,g_scjj=?,ghs_sn=? where g_sn=?"),
                    {n, it.value().lastPrice.toVariant(), h.partner, g});
            updateGoodsAverage(g, it.value().lastPrice);
        } else if (prefix == QLatin1String("CT")) {
            execSql(QStringLiteral("update jxc_goods set g_cgpl=coalesce(g_cgpl,0)-? where g_sn=?"), {n, g});
            updateGoodsAverage(g, it.value().lastPrice);
        } else {
            execSql(QStringLiteral("update jxc_goods set g_xspl=coalesce(g_xspl,0)+? where g_sn=?"), {n, g});
        }
    }
    if (prefix == QLatin1String("XS")) {
        // The price of the last sale becomes the customer's quote; a gift
        // says nothing about the price.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        for (const LedgerRow &r : rows) {
            if (!r.giftTag.isEmpty())
                continue;
            if (execSql(QStringLiteral("update jxc_khbj set kb_dj=?,kb_date=?,kb_note='最近交易价' where kh_sn=? and g_sn=?"),
                        {r.price.toVariant(), today, h.partner, r.goods}) == 0)
                execSql(QStringLiteral("insert into jxc_khbj (g_sn,kh_sn,kb_dj,kb_note,kb_date,a_name) "
                                       "values (?,?,?,'最近交易价',?,?)"),
                        {r.goods, h.partner, r.price.toVariant(), today, runtime().curOperatorName});
        }
    }
    writeLog(QString::fromUtf8(p.logFormat).arg(number).arg(rows.size()));
    tx.commit();
}
}  // namespace

namespace {
// Each posting routine takes documents of its own kind only.
void postKind(const QString &number, const char *prefix)
{
    if (!number.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
        throw DbError(QStringLiteral("单据%1不是%2单据！").arg(number, QLatin1String(prefix)));
    post(number);
}
}  // namespace

void approvePurchase(const QString &number) { postKind(number, "CJ"); }
void approvePurchaseReturn(const QString &number) { postKind(number, "CT"); }
void approveSale(const QString &number) { postKind(number, "XS"); }
void approveSaleReturn(const QString &number) { postKind(number, "XT"); }

QString approveDocument(const QString &number)
{
    const DocKind *k = docKindOf(number);
    if (!k)
        return QStringLiteral("未知的单据类型：") + number;
    try {
        Transaction tx;
        fixDuplicateDjh(number, QLatin1String(k->prefix));
        const int changed = execSql(QStringLiteral("update %1 set %2=1,%3=?,%4=? where gl_djh=? and %2=0")
                                        .arg(QLatin1String(k->header), QLatin1String(k->status),
                                             QLatin1String(k->checker), QLatin1String(k->checkDate)),
                                    {runtime().curOperatorName,
                                     QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), number});
        if (changed != 1)
            return QStringLiteral("单据%1已经审核或不存在，不能再审核！").arg(number);
        post(number);
        tx.commit();
    } catch (const DbError &e) {
        return e.message();
    }
    return QString();
}
