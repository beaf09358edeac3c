#include "tablesets.h"

#include <QStringList>

#include "datamodule.h"
#include "dialect.h"
#include "schema_build.h"
#include "server.h"
#include "transaction.h"

namespace {
// Tables that a clearing keeps in either case.
const QStringList kKeptAlways = {
    "jxc_skin", "jxc_admin", "jxc_role",       "jxc_company", "jxc_backup", "jxc_nj",   "jxc_mryt",
    "jxc_xtcs", "jxc_goods", "jxc_goodsclass", "jxc_color",   "jxc_dw",     "jxc_ggxh", "jxc_import",
};
const QStringList kPartnerTables = {"jxc_ghsxx", "jxc_ghstype", "jxc_zone", "jxc_khxx", "jxc_khtype"};

void resetGoodsStock() { execSql(QStringLiteral("update jxc_goods set g_kc=0,ghs_sn='100001'")); }

void recreateBusinessTables()
{
    for (const QString &t : allTableNames())
        if (!kKeptAlways.contains(t) && !kPartnerTables.contains(t))
            schema::createTable(t);
}
}  // namespace

// On the server, other workstations may be working in the set: their
// statements would wait behind the dropped tables and then find them empty
// or gone, so the clearing is refused until they have left. (SQLite keeps
// no list of the other users of a file.)
void refuseWhileOthersConnected()
{
    if (db::currentDialect() != db::Dialect::Postgres)
        return;
    const int others = otherSessions(db::currentConnectionName());
    if (others > 0)
        throw DbError(
            QStringLiteral("其他工作站正在使用本帐套（%1个连接），请在其他工作站退出后再进行此操作！").arg(others));
}

void createAllTables()
{
    Transaction tx;
    refuseWhileOthersConnected();
    for (const QString &t : allTableNames())
        schema::createTable(t);
    tx.commit();
}

void clearDataKeepPartners()
{
    Transaction tx;
    refuseWhileOthersConnected();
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
    refuseWhileOthersConnected();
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
