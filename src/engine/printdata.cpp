#include "printdata.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "balances.h"
#include "capital.h"
#include "datamodule.h"
#include "decimal.h"
#include "rights.h"
#include "runtime.h"

namespace {
struct PrintLog {
    const char *kind;
    const char *text;
};

const PrintLog kLogTexts[] = {
    {"CJ", "打印采购进货单"}, {"CT", "打印采购退货单"}, {"XS", "打印商品销售单"}, {"XT", "打印顾客退货单"},
    {"XH", "打印商品换货单"}, {"CD", "打印采购订单"},   {"XD", "打印销售订单"},   {"DB", "打印库存调拨单"},
    {"PD", "打印库存盘点单"}, {"CF", "打印商品拆分单"}, {"KB", "打印商品捆绑单"}, {"BS", "打印商品报损单"},
    {"BY", "打印商品报溢单"}, {"khjh", "打印客户借货单"}, {"JG", "打印产品加工单"}, {"SC", "打印生产入库单"},
    {"ST", "打印生产退回单"}, {"LY", "打印部门领用单"}, {"LT", "打印部门退回单"}, {"WF", "打印外发加工单"},
    {"WS", "打印外发收货单"}, {"WT", "打印外发调整单"},
};

// Line order of sales and purchase receipts by the print-order parameter.
QString printOrder()
{
    const QString order = runtime().param(QStringLiteral("cs_dysx"));
    if (order == QLatin1String("0"))
        return QStringLiteral(" order by a.id");
    if (order == QLatin1String("1"))
        return QStringLiteral(" order by a.g_sn");
    if (order == QLatin1String("2"))
        return QStringLiteral(" order by b.g_name");
    return QString();
}

QString linesSql(const QString &kind)
{
    const QString goodsColumns = QStringLiteral("b.g_name,b.dw_name,b.gg_name,b.color_name,b.g_sptm,b.g_sccs,b.hj_name,b.g_bz");
    if (kind == QLatin1String("XS"))
        return QStringLiteral("select a.*,(b.g_name||coalesce(a.t_zp,'')) as g_name,b.dw_name,b.gg_name,b.color_name,"
                              "a.ls_dj*a.ls_dzl as sj,b.g_sptm,b.g_sccs,b.hj_name,b.g_bz from jxc_lsxssp a,jxc_goods b "
                              "where a.g_sn=b.g_sn and a.gl_djh=?") + printOrder();
    if (kind == QLatin1String("CJ"))
        return QStringLiteral("select a.*,%1 from jxc_jhsp a,jxc_goods b where a.g_sn=b.g_sn and a.g_sn<>'' and a.gl_djh=?")
                   .arg(goodsColumns) + printOrder();
    if (kind == QLatin1String("XT"))
        return QStringLiteral("select a.*,%1 from jxc_xsthsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id")
            .arg(goodsColumns);
    if (kind == QLatin1String("CT"))
        return QStringLiteral("select a.*,%1 from jxc_thsp a,jxc_goods b where a.g_sn=b.g_sn and a.g_sn<>'' and a.gl_djh=? "
                              "order by a.id").arg(goodsColumns);
    if (kind == QLatin1String("DB"))
        return QStringLiteral("select b.*,a.g_name,a.dw_name,a.gg_name,a.color_name,a.hj_name,a.g_bz from jxc_goods a,jxc_dbsp b "
                              "where a.g_sn=b.g_sn and b.gl_djh=? order by b.id");
    if (kind == QLatin1String("PD"))
        return QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.hj_name,a.pd_sl-a.kc_sl as cysl,b.g_sptm "
                              "from jxc_kcpdsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id desc");
    if (kind == QLatin1String("SC") || kind == QLatin1String("ST"))
        return QStringLiteral("select a.*,%1 from jxc_scrksp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id")
            .arg(goodsColumns);
    if (kind == QLatin1String("LY") || kind == QLatin1String("LT"))
        return QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,b.hj_name,b.g_bz from jxc_bmlysp a,"
                              "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id");
    if (kind == QLatin1String("BS") || kind == QLatin1String("BY")) {
        const QString p = kind.toLower();
        return QStringLiteral("select a.%1_sl as sl,a.%1_dj as dj,a.%1_zje as zje,a.%1_note as dnote,a.gl_djh,b.g_name,"
                              "b.dw_name,b.gg_name,b.color_name,a.g_sn from jxc_%1sp a,jxc_goods b where a.g_sn=b.g_sn "
                              "and a.gl_djh=? order by a.id").arg(p);
    }
    return QString();
}

// One header row as texts by column name; empty when there is none.
QMap<QString, QString> headerRow(const QString &sql, const QString &number)
{
    QMap<QString, QString> row;
    QSqlQuery q = openSelectQuery(sql, {number});
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i), db::valueText(q.value(i)));
    }
    return row;
}

void addCompany(QMap<QString, QString> &v)
{
    v.insert(QStringLiteral("comName"), runtime().companyName);
    v.insert(QStringLiteral("comTele"), runtime().companyTele);
    v.insert(QStringLiteral("comAddress"), runtime().companyAddress);
}

QString capital(const QString &amount, bool negate = false)
{
    if (amount.isEmpty())
        return amountToCapital(QString());
    const Decimal d = Decimal::fromString(amount);
    return amountToCapital(negate ? -d : d);
}

void addSupplier(QMap<QString, QString> &v, const QString &supplier)
{
    const auto s = headerRow(QStringLiteral("select ghs_name,ghs_lxr,ghs_tele,ghs_address from jxc_ghsxx where ghs_sn=?"), supplier);
    v.insert(QStringLiteral("ghsName"), s.value("ghs_name"));
    v.insert(QStringLiteral("ghsLxr"), s.value("ghs_lxr"));
    v.insert(QStringLiteral("ghsTele"), s.value("ghs_tele"));
    v.insert(QStringLiteral("ghsAddress"), s.value("ghs_address"));
}

void addCustomer(QMap<QString, QString> &v, const QString &customer)
{
    const auto c = headerRow(
        QStringLiteral("select kh_sn,kh_name,kh_lxr,kh_tele,kh_address,kh_note from jxc_khxx where kh_sn=?"), customer);
    v.insert(QStringLiteral("khBh"), c.value("kh_sn"));
    v.insert(QStringLiteral("khName"), c.value("kh_name"));
    v.insert(QStringLiteral("khLxr"), c.value("kh_lxr"));
    v.insert(QStringLiteral("khTele"), c.value("kh_tele"));
    v.insert(QStringLiteral("khAddress"), c.value("kh_address"));
    v.insert(QStringLiteral("khNote"), c.value("kh_note"));
}

// The customer's balance before the document and after it. An approved
// document prints the balances of its own ledger row, so a reprint after
// later documents still shows those of its day.
void addCustomerBalances(QMap<QString, QString> &v, const QString &number, const QMap<QString, QString> &h,
                         const QString &status, const QString &mode, const QString &due, const QString &paid)
{
    const QString customer = h.value("kh_sn");
    if (status == QLatin1String("1")) {
        const auto row = headerRow(QStringLiteral("select k_ljje,k_yfje,k_sfje from jxc_ysyfk where gl_djh=? and k_type='kh' "
                                                  "order by id desc limit 1"),
                                   number);
        if (!row.isEmpty()) {
            const Decimal after = Decimal::fromString(row.value("k_ljje"));
            const Decimal before = after - Decimal::fromString(row.value("k_yfje")) + Decimal::fromString(row.value("k_sfje"));
            v.insert(QStringLiteral("khqk"), before.toString());
            v.insert(QStringLiteral("ljqkje"), after.toString());
            return;
        }
    }
    const Decimal balance = Decimal::fromString(getLastBalance(customer, QStringLiteral("kh")));
    v.insert(QStringLiteral("khqk"), balance.toString());
    const bool onAccount = mode == QLatin1String("1") && status == QLatin1String("0");
    v.insert(QStringLiteral("ljqkje"),
             (onAccount ? balance + Decimal::fromString(due) - Decimal::fromString(paid) : balance).toString());
}
}  // namespace

PrintLines getPrintLinesSql(const QString &number, const QString &kind)
{
    QString text;
    for (const PrintLog &l : kLogTexts)
        if (kind == QLatin1String(l.kind))
            text = QString::fromUtf8(l.text);
    writeLog(text);
    PrintLines p;
    p.sql = linesSql(kind);
    if (!p.sql.isEmpty())
        p.params << number;
    return p;
}

PrintVariables setPrintVariables(const QString &number, const QString &word)
{
    PrintVariables out;
    QMap<QString, QString> &v = out.values;
    const QString joins = QStringLiteral(" left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn ");
    if (word == QLatin1String("cgjh") || word == QLatin1String("cgth")) {
        const bool receipt = word == QLatin1String("cgjh");
        out.clearFirst = true;
        addCompany(v);
        const auto h = headerRow(QStringLiteral("select h.*,c.ck_name,u.u_name from %1 h%2where h.gl_djh=?")
                                     .arg(receipt ? "jxc_jhd" : "jxc_thd", joins),
                                 number);
        const QString p = receipt ? QStringLiteral("j_") : QStringLiteral("th_");
        v.insert("ckName", h.value("ck_name"));
        v.insert("jhDate", h.value(receipt ? "j_jhrq" : "th_thrq"));
        v.insert("uName", h.value("u_name"));
        v.insert("Note", h.value(p + "note"));
        if (receipt) {
            v.insert("checker", h.value("j_checker"));
            v.insert("xxyh", h.value("j_yhje"));
            v.insert("xxyf", h.value("j_yfje"));
            v.insert("xxsf", h.value("j_sfje"));
        }
        // Returns store their amounts negative; the capitals read positive.
        v.insert("yf", capital(h.value(p + "yfje"), !receipt));
        v.insert("sf", capital(h.value(p + "sfje"), !receipt));
        addSupplier(v, h.value("ghs_sn"));
    } else if (word == QLatin1String("spxs") || word == QLatin1String("xsth")) {
        const bool sale = word == QLatin1String("spxs");
        out.clearFirst = true;
        addCompany(v);
        const auto h = headerRow(QStringLiteral("select h.*,c.ck_name,u.u_name from %1 h%2where h.gl_djh=?")
                                     .arg(sale ? "jxc_lsxsd" : "jxc_xsthd", joins),
                                 number);
        const QString p = sale ? QStringLiteral("ls_") : QStringLiteral("th_");
        v.insert("ckName", h.value("ck_name"));
        v.insert("jhDate", h.value(sale ? "ls_xsrq" : "th_xsrq"));
        v.insert("Note", h.value(p + "note"));
        v.insert("uName", h.value("u_name"));
        if (sale) {
            v.insert("checker", h.value("ls_checker"));
            v.insert("xxyh", h.value("ls_yhje"));
            v.insert("xxyf", h.value("ls_yfje"));
            v.insert("xxsf", h.value("ls_sfje"));
        }
        v.insert("yf", capital(h.value(p + "yfje"), !sale));
        v.insert("sf", capital(h.value(p + "sfje"), !sale));
        addCustomerBalances(v, number, h, h.value(p + "status"), h.value(p + "jsfs"), h.value(p + "yfje"), h.value(p + "sfje"));
        addCustomer(v, h.value("kh_sn"));
    } else if (word == QLatin1String("kcdb")) {
        // Valued from the transfer's own stored lines.
        v.insert("yf", capital(Decimal::fromString(getSqlValue(QStringLiteral("select sum(db_zje) from jxc_dbsp where gl_djh=?"),
                                                               {number})).toString()));
        const auto h = headerRow(QStringLiteral("select h.*,o.ck_name as ck_out_name,i.ck_name as ck_in_name,u.u_name from "
                                                "jxc_kcdbd h left join jxc_ckxx o on o.ck_sn=h.ck_out left join jxc_ckxx i "
                                                "on i.ck_sn=h.ck_in left join jxc_user u on u.u_sn=h.u_sn where h.gl_djh=?"),
                                 number);
        v.insert("jhDate", h.value("db_dbrq"));
        v.insert("uName", h.value("u_name"));
        v.insert("ckOut", h.value("ck_out_name"));
        v.insert("ckIn", h.value("ck_in_name"));
        v.insert("Note", h.value("db_note"));
    } else if (word == QLatin1String("kcpd")) {
        const auto h = headerRow(QStringLiteral("select pd_rq,pd_note from jxc_kcpd where gl_djh=?"), number);
        v.insert("jhDate", h.value("pd_rq"));
        v.insert("Note", h.value("pd_note"));
    } else if (word == QLatin1String("SC") || word == QLatin1String("LY")) {
        const bool production = word == QLatin1String("SC");
        const auto h = headerRow(QStringLiteral("select h.*,c.ck_name,u.u_name,d.de_name from %1 h%2left join jxc_dept d on "
                                                "d.de_sn=h.de_sn where h.gl_djh=?")
                                     .arg(production ? "jxc_scrkd" : "jxc_bmlyd", joins),
                                 number);
        v.insert("ckName", h.value("ck_name"));
        v.insert("uName", h.value("u_name"));
        v.insert("jhDate", h.value(production ? "sc_rq" : "ly_rq"));
        v.insert("deName", h.value("de_name"));
        v.insert("Note", h.value(production ? "sc_note" : "ly_note"));
    } else if (word == QLatin1String("spbs") || word == QLatin1String("spby")) {
        const bool loss = word == QLatin1String("spbs");
        const QString p = loss ? QStringLiteral("bs") : QStringLiteral("by");
        v.insert("title", loss ? QStringLiteral("商品报损单") : QStringLiteral("商品报溢单"));
        const auto h = headerRow(QStringLiteral("select h.*,c.ck_name,u.u_name from jxc_%1d h%2where h.gl_djh=?").arg(p, joins),
                                 number);
        v.insert("jhDate", h.value(loss ? "bs_bsrq" : "by_byrq"));
        v.insert("aName", h.value("a_name"));
        v.insert("ckName", h.value("ck_name"));
        v.insert("uName", h.value("u_name"));
        v.insert("dNote", h.value(p + "_note"));
    }
    return out;
}
