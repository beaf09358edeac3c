#include "tablesets.h"

#include <QStringList>

#include "datamodule.h"
#include "schema_build.h"
#include "transaction.h"

namespace {
// Tables that a clearing keeps in either case.
const QStringList kKeptAlways = {
    "jxc_skin", "jxc_admin", "jxc_role", "jxc_company", "jxc_backup", "jxc_nj", "jxc_mryt", "jxc_xtcs",
    "jxc_goods", "jxc_goodsclass", "jxc_color", "jxc_dw", "jxc_ggxh", "jxc_import",
};
const QStringList kPartnerTables = {"jxc_ghsxx", "jxc_ghstype", "jxc_zone", "jxc_khxx", "jxc_khtype"};

void resetGoodsStock()
{
    execSql(QStringLiteral("update jxc_goods set g_kc=0,ghs_sn='100001'"));
}

void recreateBusinessTables()
{
    for (const QString &t : allTableNames())
        if (!kKeptAlways.contains(t) && !kPartnerTables.contains(t))
            schema::createTable(t);
}
}  // namespace

void createAllTables()
{
    Transaction tx;
    for (const QString &t : allTableNames())
        schema::createTable(t);
    tx.commit();
}

void clearDataKeepPartners()
{
    Transaction tx;
    resetGoodsStock();
    recreateBusinessTables();
    // The partner ledger is emptied: the balances that summed it go with it.
    execSql(QStringLiteral("update jxc_ghsxx set ghs_lwje=0"));
    execSql(QStringLiteral("update jxc_khxx set kh_lwje=0"));
    tx.commit();
}

void clearDataKeepGoods()
{
    Transaction tx;
    resetGoodsStock();
    clearDataKeepPartners();
    for (const QString &t : kPartnerTables)
        schema::createTable(t);
    tx.commit();
}

void restoreDefaultSystemParams()
{
    Transaction tx;
    const QString version = getSqlValue(QStringLiteral("select cs_employdate from jxc_xtcs"));
    createTableXtcs();
    execSql(QStringLiteral("update jxc_xtcs set cs_employdate=?"), {version});
    tx.commit();
}
