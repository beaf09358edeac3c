#include <QFile>

#include "datamodule.h"
#include "programfolder.h"
#include "testfolder.h"
#include "transaction.h"

using Statements = DbTest;

TEST_F(Statements, GetSqlValueReadsEmptyForNoRowAndForNull)
{
    EXPECT_EQ(getSqlValue("select g_name from jxc_goods where g_sn=?", {"no-such-code"}), "");
    EXPECT_EQ(getSqlValue("select g_tcje from jxc_goods where g_sn='00000000'"), "");
    EXPECT_EQ(getSqlValue("select g_name from jxc_goods where g_sn=?", {"00000000"}), QStringLiteral("优惠商品"));
}

TEST_F(Statements, NumbersReadAsPlainText)
{
    execSql("create table t_num (a numeric(28,6), b integer, c bit)");
    execSql("insert into t_num values (?,?,?)", {QStringLiteral("12.50"), 7, 1});
    execSql("insert into t_num values (?,?,?)", {QStringLiteral("3"), 0, 0});
    EXPECT_EQ(getSqlValue("select a from t_num where b=7"), "12.5");
    EXPECT_EQ(getSqlValue("select a from t_num where b=0"), "3");
    EXPECT_EQ(getSqlValue("select c from t_num where b=7"), "1");
    EXPECT_EQ(getSqlValue("select sum(a) from t_num"), "15.5");
}

TEST_F(Statements, BoundValuesKeepQuotesAndBackslashes)
{
    const QString odd = QStringLiteral("O'Neil \\ \"x\" %_");
    execSql("update jxc_goods set g_bz=? where g_sn='00000000'", {odd});
    EXPECT_EQ(getSqlValue("select g_bz from jxc_goods where g_sn='00000000'"), odd);
    EXPECT_TRUE(recordExists("select 1 from jxc_goods where g_bz=?", {odd}));
}

TEST_F(Statements, ExecSqlCountsChangedRows)
{
    EXPECT_EQ(execSql("update jxc_dw set dw_name=dw_name"), 2);
    EXPECT_EQ(execSql("delete from jxc_dw where dw_sn=?", {"999999"}), 0);
}

TEST_F(Statements, FailedStatementRaisesDriverText)
{
    EXPECT_THROW(execSql("select nothing from nowhere"), DbError);
}

TEST_F(Statements, DropTableIfExistsIgnoresMissingTable)
{
    EXPECT_NO_THROW(dropTableIfExists("jxc_not_there"));
    execSql("create table t_drop (a int)");
    dropTableIfExists("t_drop");
    EXPECT_FALSE(tableExists("t_drop"));
}

TEST_F(Statements, TextLongerThanColumnIsRefusedWithClearMessage)
{
    try {
        execSql("update jxc_dw set dw_sn=? where dw_sn='100001'", {QStringLiteral("123456789")});
        FAIL() << "a nine-character code was stored in an eight-character column";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("“dw_sn”的内容超过了8个字符，不能保存！"));
    }
    EXPECT_EQ(getSqlValue("select count(*) from jxc_dw where dw_sn='100001'"), "1");
    // Chinese text counts characters, not bytes.
    EXPECT_NO_THROW(execSql("update jxc_dw set dw_sn=? where dw_sn='100001'", {QStringLiteral("一二三四五六七八")}));
}

TEST_F(Statements, ConnectDatabaseRefusesMissingAndForeignFiles)
{
    EXPECT_THROW(connectDatabase("jxc_999999.db"), DbOpenError);
    QFile f(ProgramFolder::file("data/broken.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a database file, just some text that is long enough to matter");
    f.close();
    EXPECT_THROW(connectDatabase("broken.db"), DbOpenError);
}

TEST_F(Statements, AccountSetListHasTheBuiltInSet)
{
    connectZtDatabase();
    EXPECT_EQ(getSqlValueZt("select zt_dbname from jxc_xtzt where zt_sn='100001'"), "jxc.db");
    closeZtDatabase();
}

TEST(ExcelConnection, ChoosesReaderByLowerCasedExtension)
{
    const struct {
        const char *path;
        bool legacy;
    } cases[] = {{"/tmp/a.XLS", true}, {"/tmp/a.xls", true}, {"/tmp/a.xlsx", false}, {"/tmp/a.csv", false}, {"/tmp/a", false}};
    for (const auto &c : cases) {
        connectExcelFile(c.path);
        EXPECT_EQ(excelConnection().legacyXls, c.legacy) << c.path;
        EXPECT_FALSE(excelConnection().open);
        closeExcelFile();
    }
}

using Transactions = DbTest;

TEST_F(Transactions, FailureHalfWayLeavesNothingBehind)
{
    try {
        Transaction tx;
        execSql("insert into jxc_dw (dw_sn,dw_name) values ('100003','箱')");
        execSql("update jxc_goods set g_name='改' where g_sn='00000000'");
        execSql("insert into no_such_table values (1)");
        tx.commit();
        FAIL();
    } catch (const DbError &) {
    }
    EXPECT_EQ(getSqlValue("select count(*) from jxc_dw"), "2");
    EXPECT_EQ(getSqlValue("select g_name from jxc_goods where g_sn='00000000'"), QStringLiteral("优惠商品"));
    EXPECT_FALSE(Transaction::active());
}

TEST_F(Transactions, NestedGuardJoinsAndFailureDoomsTheWhole)
{
    {
        Transaction outer;
        execSql("insert into jxc_dw (dw_sn,dw_name) values ('100003','箱')");
        {
            Transaction inner;
            EXPECT_FALSE(inner.isOutermost());
            execSql("insert into jxc_dw (dw_sn,dw_name) values ('100004','盒')");
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(getSqlValue("select count(*) from jxc_dw"), "4");

    Transaction outer;
    execSql("delete from jxc_dw where dw_sn='100003'");
    {
        Transaction inner;  // ends without commit: an error inside
    }
    EXPECT_THROW(outer.commit(), DbError);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_dw"), "4");
}

TEST_F(Transactions, WriterHoldsTheLockAgainstASecondWorkstation)
{
    const QString second = openSecondConnection();
    Transaction tx;
    execSql("insert into jxc_dw (dw_sn,dw_name) values ('100003','箱')");
    {
        db::UseConnection use(second);
        // The second workstation still reads the committed state.
        EXPECT_EQ(getSqlValue("select count(*) from jxc_dw"), "2");
    }
    tx.commit();
    db::UseConnection use(second);
    EXPECT_EQ(getSqlValue("select count(*) from jxc_dw"), "3");
}
