/*
 * Checks the small database lookups that supply defaults and test for existing records, and the
 * one helper that adds a zone. Each test arranges rows in the base data, calls the lookup and
 * compares the result. The cases fix the order of preference: a usable record flagged as default
 * comes first, then the earliest usable one by id.
 */
#include "datamodule.h"
#include "lookups.h"
#include "runtime.h"
#include "testfolder.h"

using Lookups = DbTest;

TEST_F(Lookups, DefaultPartnerIsFlaggedThenFirstUsable)
{
    struct Partner {
        const char *sn;
        int isDefault;
        int forbidden;
    };
    // One list of partners serves both suppliers and customers, as the same rows go into both
    // tables and both pairs of lookups must agree.
    struct Case {
        const char *name;
        std::vector<Partner> partners;  // in id order
        const char *expected;
    };
    const Case cases[] = {
        {"flagged one wins over earlier ones", {{"100001", 0, 0}, {"100002", 1, 0}}, "100002"},
        {"flagged but forbidden is skipped", {{"100001", 0, 1}, {"100002", 1, 1}, {"100003", 0, 0}}, "100003"},
        {"none flagged: first usable", {{"100001", 0, 1}, {"100002", 0, 0}, {"100003", 0, 0}}, "100002"},
        {"all forbidden", {{"100001", 1, 1}}, ""},
        {"no partner", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied for each case, otherwise partners of an earlier case would come
        // first by id.
        execSql("delete from jxc_ghsxx");
        execSql("delete from jxc_khxx");
        for (const Partner &p : c.partners) {
            const QString name = QStringLiteral("名") + p.sn;
            execSql("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_default,ghs_forbid) values (?,?,?,?)",
                    {p.sn, name, p.isDefault, p.forbidden});
            execSql("insert into jxc_khxx (kh_sn,kh_name,kh_default,kh_forbid) values (?,?,?,?)",
                    {p.sn, name, p.isDefault, p.forbidden});
        }
        const QString expectedName = *c.expected ? QStringLiteral("名") + c.expected : QString();
        EXPECT_EQ(getDefaultGhsSn(), c.expected);
        EXPECT_EQ(getDefaultGhsName(), expectedName);
        EXPECT_EQ(getDefaultKhSn(), c.expected);
        EXPECT_EQ(getDefaultKhName(), expectedName);
    }
}

TEST_F(Lookups, DefaultWarehouseAndEmployee)
{
    execSql("insert into jxc_ckxx (ck_sn,ck_name,ck_default) values ('100002',?,0)", {QStringLiteral("二号库")});
    EXPECT_EQ(getDefaultCkName(), QStringLiteral("主仓库"));
    // With no flag left on any warehouse the lookup falls back to the lowest id.
    execSql("update jxc_ckxx set ck_default=0");
    EXPECT_EQ(getDefaultCkName(), QStringLiteral("主仓库"));  // first by id
    execSql("update jxc_ckxx set ck_default=1 where ck_sn='100002'");
    EXPECT_EQ(getDefaultCkName(), QStringLiteral("二号库"));

    execSql("delete from jxc_user");
    EXPECT_EQ(getDefaultUserName(), "");
    // The higher code is stored first on purpose: the expected name shows that the order of entry
    // decides, not u_sn.
    execSql("insert into jxc_user (u_sn,u_name) values ('100009',?)", {QStringLiteral("小王")});
    execSql("insert into jxc_user (u_sn,u_name) values ('100001',?)", {QStringLiteral("小张")});
    EXPECT_EQ(getDefaultUserName(), QStringLiteral("小王"));
}

TEST_F(Lookups, RecordExistsNeedsANonEmptyValue)
{
    // A row that exists but holds an empty or null name must count as missing, just like a code
    // that has no row at all.
    execSql("insert into jxc_dw (dw_sn,dw_name) values ('100003','')");
    execSql("insert into jxc_dw (dw_sn,dw_name) values ('100004',null)");
    EXPECT_TRUE(recordExists("jxc_dw", "dw_name", "where dw_sn=?", {"100001"}));
    EXPECT_FALSE(recordExists("jxc_dw", "dw_name", "where dw_sn=?", {"100003"}));
    EXPECT_FALSE(recordExists("jxc_dw", "dw_name", "where dw_sn=?", {"100004"}));
    EXPECT_FALSE(recordExists("jxc_dw", "dw_name", "where dw_sn=?", {"999999"}));
}

TEST_F(Lookups, AddZoneIfMissing)
{
    const auto zones = [] { return getSqlValue("select count(*) from jxc_zone"); };
    addZoneIfMissing(QStringLiteral("省会地区"));
    addZoneIfMissing("");
    // Still three zones: a name already present and an empty name both add nothing.
    EXPECT_EQ(zones(), "3");

    addZoneIfMissing(QStringLiteral("华东"));
    EXPECT_EQ(zones(), "4");
    // The new zone gets the next code after the three present, the initials of its pinyin (Hua
    // Dong gives HD) and no default flag.
    EXPECT_EQ(getSqlValue("select z_sn || ' ' || z_jm || ' ' || z_default from jxc_zone where z_name=?",
                          {QStringLiteral("华东")}),
              "100004 HD 0");
}
