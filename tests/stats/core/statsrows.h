#pragma once
// An account set with two warehouses, a few goods in two categories, two
// suppliers, two customers of one name and a department, to which the
// statistics tests write posted ledger rows directly. Each row carries the
// running balance of its goods item in its warehouse, as the ledger replay
// leaves it (rows are written in date order).

#include <QMap>
#include <QSqlQuery>
#include <QStringList>

#include "datamodule.h"
#include "decimal.h"
#include "docqueries.h"
#include "enginefixture.h"
#include "ledgerflags.h"
#include "statsfilter.h"

inline const QString kMain = QStringLiteral("100001");
inline const QString kBranch = QStringLiteral("100002");

struct LedgerRow {
    QString flag;
    QString number;  // empty: an opening or carry-forward row
    QString date;
    QString goods;
    QString warehouse;
    QString qty;  // as stored: returns negative
    QString amount;
    QString party;  // ghs_sn: supplier, customer or department code
    QString cost = "0";
    QString profit = "0";
    QString partyName;  // empty: the supplier's or customer's name of the code
};

class StatsRowsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        for (const char *t : {"jxc_goods", "jxc_kcsp", "jxc_goodslist", "jxc_goodsclass", "jxc_ckxx", "jxc_ghsxx",
                              "jxc_khxx", "jxc_dept"})
            execSql(QStringLiteral("delete from ") + QLatin1String(t));
        addWarehouse(kMain, QStringLiteral("主仓库"));
        addWarehouse(kBranch, QStringLiteral("分仓库"));
        execSql("insert into jxc_goodsclass (gc_sn,gc_name) values ('1001','饮料'),('2001','文具')");
        goods("A", QStringLiteral("可乐"), "1001");
        goods("B", QStringLiteral("雪碧"), "1001");
        goods("C", QStringLiteral("铅笔"), "2001");
        goods("00000000", QStringLiteral("折扣"), "");
        addSupplier("200001", QStringLiteral("甲供货商"));
        addSupplier("200002", QStringLiteral("乙供货商"));
        addCustomer("300001", QStringLiteral("同名客户"));
        addCustomer("300002", QStringLiteral("同名客户"));
        execSql("insert into jxc_dept (de_sn,de_name) values ('300001',?)", {QStringLiteral("生产部")});
    }
    void goods(const QString &sn, const QString &name, const QString &category)
    {
        execSql("insert into jxc_goods (g_sn,g_name,g_jm,g_kc,g_pjjj,g_sj,gc_sn,dw_name,g_zdkc,g_jy,gg_name,color_name,"
                "g_sptm) values (?,?,?,0,0,0,?,'个',0,0,'','','')",
                {sn, name, sn.toLower(), category});
    }
    // Writes the row with the running balance of its pair, and the pair's
    // stock row as the postings keep it.
    void ledger(const QString &flag, const QString &number, const QString &date, const QString &goods,
                const QString &warehouse, const QString &qty, const QString &amount, const QString &party,
                const QString &cost = "0", const QString &profit = "0", const QString &partyName = QString())
    {
        ledger(LedgerRow{flag, number, date, goods, warehouse, qty, amount, party, cost, profit, partyName});
    }
    void ledger(const LedgerRow &r)
    {
        const QString pair = r.goods + QLatin1Char('|') + r.warehouse;
        const Decimal qty = Decimal::fromString(r.qty);
        const Decimal change = stockSign(r.flag) > 0 ? qty : stockSign(r.flag) < 0 ? -qty : Decimal();
        m_balance[pair] = m_balance.value(pair) + change;
        m_value[pair] = m_value.value(pair) + (stockSign(r.flag) == 0 ? Decimal() : Decimal::fromString(r.amount));
        execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,?,?,0,0) "
                "on conflict (g_sn,ck_sn) do update set kc_sl=excluded.kc_sl",
                {r.goods, r.warehouse, m_balance[pair].toVariant()});
        execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,ck_sn,ck_name,gl_sl,gl_dj,gl_zje,"
                "gl_cbj,gl_zcb,gl_lr,gl_kc,gl_pjjj,gl_kczje,ghs_sn,ghs_name,dw_name,gg_name,color_name,t_ph,gl_note) "
                "values (?,?,?,?,?,?,?,?,?,0,?,0,?,?,?,0,?,?,?,'个','','','','')",
                {r.flag, r.number, r.date, r.goods, getSqlValue("select g_name from jxc_goods where g_sn=?", {r.goods}),
                 r.goods.toLower(), r.warehouse,
                 r.warehouse == kMain ? QStringLiteral("主仓库") : QStringLiteral("分仓库"), r.qty, r.amount, r.cost,
                 r.profit, m_balance[pair].toVariant(), m_value[pair].toVariant(), r.party,
                 !r.partyName.isEmpty() ? r.partyName
                                        : getSqlValue("select coalesce((select ghs_name from jxc_ghsxx where ghs_sn=?),"
                                                      "(select kh_name from jxc_khxx where kh_sn=?),'')",
                                                      {r.party, r.party})});
    }
    static StatsFilter period(const QString &from, const QString &to)
    {
        StatsFilter f;
        f.from = QDate::fromString(from, Qt::ISODate);
        f.to = QDate::fromString(to, Qt::ISODate);
        return f;
    }
    // The named columns of every row of the statement, joined with '|';
    // numbers in their shortest form, NULL as "null".
    static QStringList listed(const SqlStatement &s, const QStringList &columns)
    {
        return rows(s.sql, s.params, columns);
    }

private:
    QMap<QString, Decimal> m_balance;
    QMap<QString, Decimal> m_value;
};
