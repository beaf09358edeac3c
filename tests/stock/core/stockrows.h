#pragma once
// An account set with two warehouses and no goods, classes, stock or ledger
// rows, to which the stock query tests write their goods and stock rows
// directly.

#include "datamodule.h"
#include "enginefixture.h"

inline const QString kMain = QStringLiteral("100001");
inline const QString kBranch = QStringLiteral("100002");

class StockRowsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        for (const char *t : {"jxc_goods", "jxc_kcsp", "jxc_goodslist", "jxc_goodsclass", "jxc_ckxx"})
            execSql(QStringLiteral("delete from ") + QLatin1String(t));
        addWarehouse(kMain, QStringLiteral("主仓库"));
        addWarehouse(kBranch, QStringLiteral("分仓库"));
    }
    void goods(const QString &sn, const QString &name, const QString &category, const QString &minimum,
               const QString &salePrice, const QString &average = "0", int disabled = 0)
    {
        execSql("insert into jxc_goods (g_sn,g_name,g_jm,g_kc,g_pjjj,g_sj,gc_sn,dw_name,g_zdkc,g_jy,gg_name,color_name,"
                "g_sptm) values (?,?,?,0,?,?,?,'个',?,?,'','','')",
                {sn, name, sn.toLower(), average, salePrice, category, minimum, disabled});
    }
    // A stock row, and the goods' total over its stock rows.
    void stock(const QString &goods, const QString &warehouse, const QString &qty, const QString &cost,
               const QString &sold = "0")
    {
        execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,?,?,?,?)",
                {goods, warehouse, qty, cost, sold});
        execSql("update jxc_goods set g_kc=(select sum(kc_sl) from jxc_kcsp where g_sn=?) where g_sn=?", {goods, goods});
    }
};
