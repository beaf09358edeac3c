#pragma once
// A sale written straight into its tables, and the ledger invariants that
// every posting and cancellation of a sale keeps.

#include <QSqlQuery>
#include <QString>
#include <gtest/gtest.h>

#include "datamodule.h"
#include "decimal.h"
#include "ledgerflags.h"

namespace salerows {

// A line of the operator admin: amount = price * rate * qty, cost given.
inline qint64 line(const QString &number, const QString &goods, const QString &qty, const QString &price,
                   const QString &gift = "", const QString &rate = "1", const QString &cost = "0")
{
    const Decimal q = Decimal::fromString(qty);
    const Decimal amount = Decimal::fromString(price) * Decimal::fromString(rate) * q;
    const Decimal c = Decimal::fromString(cost);
    execSql("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dzl,ls_sl,ls_zje,ls_zhje,ls_cbj,ls_zcb,a_name,t_ph,t_zp) "
            "values (?,?,?,?,?,?,?,?,?,'admin','',?)",
            {number, goods, price, rate, qty, amount.toVariant(), amount.toVariant(), cost, (c * q).toVariant(), gift});
    return getSqlValue("select max(id) from jxc_lsxssp where gl_djh=?", {number}).toLongLong();
}

// A pending header of the general customer in the main warehouse.
inline void header(const QString &number, const QString &date, const QString &due, const QString &paid, int mode,
                   const QString &customer = "100001")
{
    execSql("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,ls_yhje,u_sn,ls_note,ls_status,"
            "ls_jsfs,a_name,ls_checker,ls_chkrq,ls_th) values (?,?,'100001',?,?,?,0,'100001','',0,?,'admin','','',0)",
            {number, customer, date, due, paid, mode});
}

// Every stock row holds what its ledger rows add up to, the goods' total
// is the sum of its stock rows, and the running stock of a pair's last
// ledger row is its stock.
inline void expectLedgerInvariants()
{
    QSqlQuery q = openSelectQuery("select g_sn,ck_sn,kc_sl from jxc_kcsp order by g_sn,ck_sn");
    QList<std::tuple<QString, QString, Decimal>> stock;
    while (q.next())
        stock.append({q.value(0).toString(), q.value(1).toString(), Decimal::fromVariant(q.value(2))});
    q.finish();
    for (const auto &[goods, warehouse, qty] : stock) {
        SCOPED_TRACE((goods + "/" + warehouse).toStdString());
        Decimal sum;
        QSqlQuery l = openSelectQuery("select gl_flag,gl_sl,gl_kc from jxc_goodslist where g_sn=? and ck_sn=? "
                                      "order by gl_kdrq,id",
                                      {goods, warehouse});
        Decimal lastRunning;
        bool any = false;
        while (l.next()) {
            sum += Decimal::fromVariant(l.value(1)) * Decimal(stockSign(l.value(0).toString()));
            lastRunning = Decimal::fromVariant(l.value(2));
            any = true;
        }
        l.finish();
        EXPECT_EQ(sum.toString(), qty.toString());
        if (any) {
            EXPECT_EQ(lastRunning.toString(), qty.toString());
        }
    }
    QSqlQuery g = openSelectQuery("select a.g_sn,a.g_kc,(select sum(b.kc_sl) from jxc_kcsp b where b.g_sn=a.g_sn) "
                                  "from jxc_goods a where a.g_sn<>'00000000'");
    while (g.next()) {
        SCOPED_TRACE(g.value(0).toString().toStdString());
        EXPECT_EQ(Decimal::fromVariant(g.value(1)).toString(), Decimal::fromVariant(g.value(2)).toString());
    }
}

}  // namespace salerows
