/*
 * Checks the loading of the system parameters into the shared runtime state and the helpers that
 * read or temporarily change that state. loadSystemParams fills the parameter map and derived
 * fields such as amountDecimals, which the tests then read through runtime(). The rights tests set
 * the current role there before asking hasRight, and writeLog takes the operator from it. Since
 * this state outlives a test, the fixture resets it before setting role and operator.
 */
#include "datamodule.h"
#include "params.h"
#include "rights.h"
#include "runtime.h"
#include "testfolder.h"

class Params : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Must come before the two assignments, which a reset would wipe out.
        resetRuntime();
        runtime().curRoleSn = "100001";
        runtime().curOperatorName = "admin";
    }
};

TEST_F(Params, LoadsTheFiftyNineKeysWithBitsAsTrueFalse)
{
    // 59 columns are loaded: these 58 as text and cs_xsws as amountDecimals.
    EXPECT_EQ(loadedParamKeys().size(), 58);
    EXPECT_EQ(loadSystemParams(), "");
    const Runtime &r = runtime();
    for (const QString &k : loadedParamKeys())
        EXPECT_TRUE(r.sysParams.contains(k)) << k.toStdString();
    EXPECT_EQ(r.param("cs_kc"), "True");     // bit 1
    EXPECT_EQ(r.param("cs_shdj"), "False");  // bit 0
    EXPECT_EQ(r.param("cs_cgyh"), "0");      // int
    EXPECT_EQ(r.param("cs_jews"), "0");
    EXPECT_FALSE(r.sysParams.contains("cs_xsws"));
    EXPECT_EQ(r.amountDecimals, 2);
    EXPECT_EQ(r.qtyDecimals, 2);
    EXPECT_TRUE(r.costPriceRight);
    EXPECT_TRUE(r.salePriceRight);
    EXPECT_FALSE(r.companyName.isEmpty());
    EXPECT_EQ(r.backupHours, 0);
}

TEST_F(Params, DerivedValuesFollowTheStoredRow)
{
    // A null cs_jews is read as 2, although the untouched row in the test above gives 0.
    execSql("update jxc_xtcs set cs_xsws=3, cs_cbjs=4, cs_jews=null");
    execSql("insert into jxc_backup (back_auto,back_sj,back_exit) values (1,6,0)");
    loadSystemParams();
    EXPECT_EQ(runtime().amountDecimals, 3);
    EXPECT_EQ(runtime().qtyDecimals, 4);
    EXPECT_EQ(runtime().param("cs_jews"), "2");
    EXPECT_EQ(runtime().backupHours, 6);
    // The two switches are stored in different text forms, "1" and "False", so callers need isTrue
    // and not a comparison with one spelling.
    EXPECT_EQ(runtime().backupAuto, "1");
    EXPECT_EQ(runtime().backupOnExit, "False");
    EXPECT_FALSE(isTrue(runtime().backupOnExit));
}

TEST_F(Params, MissingColumnsFallBackToSeedValues)
{
    // Set to a value other than the seeded 0, so that the check at the end can tell a value read
    // from the row from a fallback.
    execSql("update jxc_xtcs set cs_cgyh=1");
    execSql("alter table jxc_xtcs drop column cs_hcj");
    execSql("alter table jxc_xtcs drop column cs_djrq");
    EXPECT_EQ(loadSystemParams(), "");
    EXPECT_EQ(runtime().param("cs_hcj"), "False");
    EXPECT_EQ(runtime().param("cs_djrq"), "0");
    EXPECT_EQ(runtime().param("cs_cgyh"), "1");  // keys after the missing ones are read too
}

TEST_F(Params, RejectedParametersRowAsksToEnd)
{
    execSql("update jxc_xtcs set cs_posfkws=2");
    // The loader hands the message back instead of ending the program itself; acting on it is left
    // to the caller.
    EXPECT_EQ(loadSystemParams(), QStringLiteral("数据不符，系统将退出！"));
}

TEST(IsTrue, ReadsFlagsAsTheProgramDoes)
{
    for (const char *t : {"True", "1", "2", "-1"})
        EXPECT_TRUE(isTrue(t)) << t;
    for (const char *t : {"", "0", "False"})
        EXPECT_FALSE(isTrue(t)) << t;
}

TEST(NthPos, FindsTheNthOccurrenceOrTheLast)
{
    // Positions count from 1 and 0 means not found. Asking for a third comma in "a,b,c" gives 4,
    // the place of the last one, while asking for occurrence 0 gives 0.
    EXPECT_EQ(nthPos(",", "a,b,c", 1), 2);
    EXPECT_EQ(nthPos(",", "a,b,c", 2), 4);
    EXPECT_EQ(nthPos(",", "a,b,c", 3), 4);
    EXPECT_EQ(nthPos(",", "abc", 1), 0);
    EXPECT_EQ(nthPos(",", "a,b", 0), 0);
    EXPECT_EQ(nthPos("ab", "xabab", 2), 4);
}

TEST(ExchangeValues, AreClearedOnEveryWayOut)
{
    resetRuntime();
    try {
        // The guard has to be a named variable: an unnamed one would be destroyed at the end of
        // the statement and the value would be gone before the next check.
        ExchangeValue caller(&Runtime::callerForm, "bmly");
        EXPECT_EQ(runtime().callerForm, "bmly");
        throw std::runtime_error("x");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(runtime().callerForm, "");
}

TEST(ExchangeValues, NestedGuardsRestoreWhatTheyFoundAfterAnException)
{
    resetRuntime();
    runtime().docContext = "cgjh";  // the caller's own value
    try {
        ExchangeValue outer(&Runtime::docContext, "spxxgl");
        ExchangeValue mode(&Runtime::lineDialogMode, "add");
        {
            ExchangeValue inner(&Runtime::docContext, "spxxgl_modi");
            EXPECT_EQ(runtime().docContext, "spxxgl_modi");
        }
        EXPECT_EQ(runtime().docContext, "spxxgl");
        // When the exception leaves the block the guards unwind in reverse: this one puts back
        // "spxxgl", then the outer one puts back "cgjh". Each restores what it found, so the order
        // matters.
        ExchangeValue again(&Runtime::docContext, "bmly");
        throw std::runtime_error("x");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(runtime().docContext, "cgjh");
    EXPECT_EQ(runtime().lineDialogMode, "");
    resetRuntime();
}

using Rights = Params;

TEST_F(Rights, RoleStringsGrantByPosition)
{
    // Each module column is a string in which the character at position n, counted from 1, grants
    // right n. In "101000000" position 2 is refused and 3 granted; the 17 ones of cggl refuse
    // position 18, as anything past the end does.
    execSql("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,tjgl,wlzk,rcgl,qtcz) values "
            "('100002','录入员',?,?,?,?,'','',?)",
            {QString(17, '1'), QStringLiteral("101000000"), QStringLiteral("000000000000"), QStringLiteral("10000"),
             QStringLiteral("00000000000010")});
    execSql("insert into jxc_admin (a_sn,a_name,r_sn) values ('100002','张三','100002')");
    execSql("insert into jxc_admin (a_sn,a_name,r_sn) values ('100003','李四','999999')");

    const struct {
        const char *role;
        const char *module;
        int pos;
        bool expected;
    } cases[] = {
        {"100001", "cggl", 1, true},    {"100001", "wlzk", 11, true},  {"100001", "xsgl", 18, true},
        {"100001", "qtcz", 32, true},   {"100001", "qtcz", 33, false}, {"100001", "qtcz", 0, false},
        {"100002", "cggl", 17, true},   {"100002", "cggl", 18, false}, {"100002", "xsgl", 2, false},
        {"100002", "xsgl", 3, true},    {"100002", "wlzk", 1, false},  {"100002", "qtcz", 13, true},
        {"100002", "qtcz", 15, false},  {"999999", "cggl", 1, false},  {"", "cggl", 1, false},
        {"100001", "nosuch", 1, false},
    };
    for (const auto &c : cases) {
        // hasRight takes no role argument and reads the current one, so it is switched for each
        // case.
        runtime().curRoleSn = c.role;
        EXPECT_EQ(hasRight(c.module, c.pos), c.expected) << c.role << " " << c.module << " " << c.pos;
    }
    // Here the role is found through the named user's own row in jxc_admin.
    EXPECT_TRUE(userHasRight("cggl", 12, "张三"));
    EXPECT_FALSE(userHasRight("cggl", 12, "李四"));  // role row missing
    EXPECT_TRUE(userHasRight("wlzk", 1, "admin"));
}

TEST_F(Rights, WriteLogAppendsAndCutsLongTexts)
{
    writeLog(QStringLiteral("登录系统"));
    writeLog(QString(250, QChar(0x4E00)));
    EXPECT_EQ(getSqlValue("select count(*) from jxc_log"), "2");
    EXPECT_EQ(getSqlValue("select a_name||'|'||log_note from jxc_log order by id limit 1"),
              QStringLiteral("admin|登录系统"));
    // The limit counts characters, not bytes: 200 of the 250 Chinese characters remain, which take
    // 600 bytes in UTF-8.
    EXPECT_EQ(getSqlValue("select length(log_note) from jxc_log order by id desc limit 1"), "200");
    EXPECT_EQ(getSqlValue("select length(log_time) from jxc_log limit 1"), "19");
}
