/*
 * Fills an account set with known rows, runs one of the routines that clear, reset or build a
 * whole set, and counts or reads what is left. The expected numbers are the rows a new set starts
 * with plus those that fillBusinessData adds, so a change to either moves them. The clearings also
 * run into injected failures and beside a second connection, to show that a refused or failed
 * clearing changes nothing. The last test builds a second set under its own connection name and
 * compares it with the one in use.
 */
#include "datamodule.h"
#include "schema_build.h"
#include "shippeddb.h"
#include "tablesets.h"
#include "testdb.h"
#include "testfolder.h"
#include "upgrade.h"

namespace {
// Business rows in every kind of table, so that a clearing shows what it
// keeps and what it empties.
void fillBusinessData()
{
    // The goods name supplier '100002', added below, rather than the '100001' that a clearing
    // resets them to; the stock of 5 agrees with the stock row and the opening ledger row.
    execSql("insert into jxc_goods (g_sn,g_name,g_kc,ghs_sn,g_pjjj) values ('10000001','螺丝',5,'100002',2.5)");
    execSql("insert into jxc_goodsclass (gc_name,gc_pid,gc_cid,gc_sn,gc_key) values ('五金',1,3,'1001',3)");
    execSql("insert into jxc_dw (dw_sn,dw_name) values ('100003','箱')");
    execSql("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_lwje) values ('100002','甲供货商',120)");
    // No customer is added: the balance goes onto the row the set already has, so the tests can
    // read kh_lwje without a condition.
    execSql("update jxc_khxx set kh_lwje=30");
    execSql("insert into jxc_admin (a_sn,a_name,r_sn) values ('100002','张三','100001')");
    execSql("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二号库')");
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('10000001','100001',5)");
    execSql("insert into jxc_goodslist (g_sn,ck_sn,gl_flag,gl_sl) values ('10000001','100001','qc',5)");
    execSql("insert into jxc_jhd (gl_djh,ghs_sn) values ('CJ26121210001','100002')");
    execSql("insert into jxc_ysyfk (gl_djh,k_ghskh,k_yfje) values ('CJ26121210001','100002',120)");
    execSql("insert into jxc_log (log_time,a_name,log_note) values ('2026-12-12 08:00:00','admin','登录系统')");
}

QString count(const char *table) { return getSqlValue(QStringLiteral("select count(*) from ") + table); }
}  // namespace

using TableSets = DbTest;

TEST_F(TableSets, EachClearingKeepsAndEmptiesItsTables)
{
    const struct {
        const char *name;
        void (*run)();
        QStringList expected;  // goods, classes, units, suppliers, operators, warehouses, stock, ledger, receipts, partner ledger, log
    } cases[] = {
        {"createAllTables", createAllTables, {"1", "2", "2", "1", "1", "1", "0", "0", "0", "0", "0"}},
        {"clearDataKeepPartners", clearDataKeepPartners, {"2", "3", "3", "2", "2", "1", "0", "0", "0", "0", "0"}},
        {"clearDataKeepGoods", clearDataKeepGoods, {"2", "3", "3", "1", "2", "1", "0", "0", "0", "0", "0"}},
    };
    // Every case starts from a rebuilt set, so no count depends on the case before. Goods are 1
    // from the rebuild and 1 from the fill: a clearing that keeps them shows "2", createAllTables
    // "1".
    for (const auto &c : cases) {
        createAllTables();
        fillBusinessData();
        c.run();
        const QStringList got = {count("jxc_goods"), count("jxc_goodsclass"), count("jxc_dw"),   count("jxc_ghsxx"),
                                 count("jxc_admin"), count("jxc_ckxx"),       count("jxc_kcsp"), count("jxc_goodslist"),
                                 count("jxc_jhd"),   count("jxc_ysyfk"),      count("jxc_log")};
        EXPECT_EQ(got, c.expected) << c.name;
        // The count of 1 does not say which warehouse survived; the name shows that '二号库' is the
        // one that went.
        EXPECT_EQ(getSqlValue("select ck_name from jxc_ckxx"), QStringLiteral("主仓库")) << c.name;
    }
}

TEST_F(TableSets, KeptGoodsLoseStockButKeepCost)
{
    fillBusinessData();
    clearDataKeepPartners();
    EXPECT_EQ(getSqlValue("select g_kc from jxc_goods where g_sn='10000001'"), "0");
    // The goods lose their own supplier even though this clearing keeps '100002' among the
    // suppliers.
    EXPECT_EQ(getSqlValue("select ghs_sn from jxc_goods where g_sn='10000001'"), "100001");
    EXPECT_EQ(getSqlValue("select g_pjjj from jxc_goods where g_sn='10000001'"), "2.5");
    // The partner ledger is empty: so are the balances that summed it.
    EXPECT_EQ(getSqlValue("select ghs_lwje from jxc_ghsxx where ghs_sn='100002'"), "0");
    EXPECT_EQ(getSqlValue("select kh_lwje from jxc_khxx"), "0");
}

TEST_F(TableSets, AfterCreateAllTablesOnlyAdminWithEmptyPasswordRemains)
{
    fillBusinessData();
    createAllTables();
    // The coalesce tells an empty password from a null one: empty reads "admin||100001", null
    // would read "admin|null|100001". A second operator left behind is ruled out by the counts in
    // the first test.
    EXPECT_EQ(getSqlValue("select a_name||'|'||coalesce(a_pwd,'null')||'|'||r_sn from jxc_admin"), "admin||100001");
}

TEST_F(TableSets, FailingClearingRollsBackWhole)
{
    fillBusinessData();
    {
        // Fails at the first statement.
        const testdb::FailingTrigger fail("before update", "jxc_goods", "injected");
        EXPECT_THROW(clearDataKeepGoods(), DbError);
    }

    // Fails at the very end: the last table cannot be created because a view
    // holds its name, after every other table was already recreated.
    execSql("drop table jxc_scjgdpltmp");
    execSql("create view jxc_scjgdpltmp as select 1 as x");
    // The three run in turn on the same rows without a new fill. That works only because each one
    // rolls back: a clearing that committed anything would spoil the counts for itself and for
    // those after it.
    for (void (*run)() : {clearDataKeepGoods, clearDataKeepPartners, createAllTables}) {
        EXPECT_THROW(run(), DbError);
        EXPECT_EQ(count("jxc_kcsp"), "1");
        EXPECT_EQ(count("jxc_ghsxx"), "2");
        EXPECT_EQ(count("jxc_log"), "1");
        EXPECT_EQ(count("jxc_admin"), "2");
        EXPECT_EQ(getSqlValue("select g_kc from jxc_goods where g_sn='10000001'"), "5");
    }
}

TEST_F(TableSets, RestoringDefaultParametersKeepsTheSchemaVersion)
{
    execSql("update jxc_xtcs set cs_cbjs=4");
    // Read before the restore, because the parameters and the schema date share one row, which the
    // restore must reset without losing the date.
    const QString version = getSqlValue("select cs_employdate from jxc_xtcs");
    restoreDefaultSystemParams();
    EXPECT_EQ(getSqlValue("select cs_cbjs from jxc_xtcs"), "2");
    EXPECT_EQ(getSqlValue("select cs_employdate from jxc_xtcs"), version);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_xtcs"), "1");
}

// On the server a clearing would drop tables under the other workstations'
// feet: it is refused while another session uses the set. SQLite keeps no
// list of the users of a file, and the clearing goes on.
TEST_F(TableSets, ClearingsAreRefusedWhileAnotherWorkstationUsesTheSetOnTheServer)
{
    fillBusinessData();
    openSecondConnection();
    for (void (*run)() : {clearDataKeepGoods, clearDataKeepPartners, createAllTables}) {
        if (onServer()) {
            try {
                run();
                ADD_FAILURE() << "the clearing went on beside another workstation";
            } catch (const DbError &e) {
                // The message counts 1 connection: the second one opened above, not the one that
                // asks.
                EXPECT_EQ(e.message(),
                          QStringLiteral("其他工作站正在使用本帐套（1个连接），请在其他工作站退出后再进行此操作！"));
            }
            EXPECT_EQ(count("jxc_kcsp"), "1");
            EXPECT_EQ(count("jxc_log"), "1");
        } else {
            EXPECT_NO_THROW(run());
            EXPECT_EQ(count("jxc_kcsp"), "0");
        }
    }
}

TEST_F(TableSets, NewAccountSetIsBuiltCompleteUnderItsListedName)
{
    fillBusinessData();
    buildAccountSet("jxc_100002.db", "new-set");
    {
        // Until the block ends, the helpers read the new set instead of the one in use. The goods
        // tell them apart: 1 here, 2 after the block.
        db::UseConnection use("new-set");
        for (const QString &t : allTableNames())
            EXPECT_TRUE(tableExists(t)) << t.toStdString();
        EXPECT_EQ(count("jxc_goods"), "1");
        EXPECT_EQ(count("jxc_log"), "0");
        EXPECT_EQ(getSqlValue("select cs_employdate from jxc_xtcs"), currentSchemaVersion());
    }
    db::closeConnection("new-set");
    // The set in use is untouched.
    EXPECT_EQ(count("jxc_goods"), "2");

    // Opening the set once by its file name shows that the failure at the end comes from the drop
    // and not from a wrong name.
    openAccountSet("new-set", "jxc_100002.db");
    db::closeConnection("new-set");
    dropAccountSet("jxc_100002.db");
    EXPECT_THROW(openAccountSet("new-set", "jxc_100002.db"), DbOpenError);
}
