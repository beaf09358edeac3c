#include "datamodule.h"
#include "passwords.h"
#include "testfolder.h"
#include "upgrade.h"

namespace {
// The operators' table of an earlier release: the password column checked
// at 32 characters.
void narrowPasswordColumn(bool server)
{
    if (server) {
        execSql("alter table jxc_admin drop constraint len_jxc_admin_a_pwd, "
                "add constraint len_jxc_admin_a_pwd check (length(a_pwd)<=32)");
        return;
    }
    QString create = getSqlValue("select sql from sqlite_master where type='table' and name='jxc_admin'");
    ASSERT_TRUE(create.contains("length(a_pwd)<=128")) << create.toStdString();
    create.replace("length(a_pwd)<=128", "length(a_pwd)<=32");
    execSql("alter table jxc_admin rename to jxc_admin_old");
    execSql(create);
    execSql("insert into jxc_admin select * from jxc_admin_old");
    execSql("drop table jxc_admin_old");
}

// "geheim" as an earlier release stored it: 6-byte salt 01..06, the first
// 18 bytes of 20,000 iterations.
const QString kEarlier = "AQIDBAUGI2ELtpssjgj4CRZsqDkz2yTR";
}  // namespace

using PasswordUpgrade = DbTest;

TEST_F(PasswordUpgrade, AnEarlierHashMatchesAndIsReplacedInTheWidenedColumn)
{
    narrowPasswordColumn(onServer());
    execSql("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) values ('100002','zhang','100001',0,?)", {kEarlier});
    execSql("update jxc_admin set a_pwd=? where a_sn='100001'", {kEarlier});
    const QString adminId = getSqlValue("select id from jxc_admin where a_sn='100001'");

    EXPECT_TRUE(passwords::matches(kEarlier, "geheim"));
    EXPECT_TRUE(passwords::matches(kEarlier, "  geheim "));
    EXPECT_FALSE(passwords::matches(kEarlier, "Geheim"));
    EXPECT_TRUE(passwords::renewedHash(kEarlier, "geheim").startsWith("pbkdf2-sha256$1000$"));

    passwords::setIterations(passwords::kIterations);
    const QString renewed = passwords::renewedHash(kEarlier, "geheim");
    ASSERT_TRUE(renewed.startsWith("pbkdf2-sha256$600000$")) << renewed.toStdString();
    // The earlier column cannot hold it; the upgrade widens it, rows kept.
    EXPECT_THROW(execSql("update jxc_admin set a_pwd=? where id=?", {renewed, adminId}), DbError);
    upgradeSchema();
    upgradeSchema();  // once is all
    passwords::storeRenewedHash(adminId, kEarlier, renewed);

    const QString stored = getSqlValue("select a_pwd from jxc_admin where a_sn='100001'");
    EXPECT_EQ(stored, renewed);
    EXPECT_TRUE(passwords::matches(stored, "geheim"));
    EXPECT_FALSE(passwords::matches(stored, "geheim "
                                            "x"));
    EXPECT_TRUE(passwords::renewedHash(stored, "geheim").isEmpty());
    EXPECT_EQ(getSqlValue("select a_pwd from jxc_admin where a_sn='100002'"), kEarlier);
    EXPECT_EQ(getSqlValue("select id from jxc_admin where a_sn='100001'"), adminId);
    // Codes stay unique, and longer text than the new width is still refused.
    EXPECT_THROW(execSql("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) values ('100002','x','1',0,'')"),
                 DbError);
    EXPECT_THROW(execSql("update jxc_admin set a_pwd=? where id=?", {QString(129, 'a'), adminId}), DbError);

    // A password changed meanwhile is not replaced by a stale renewal.
    passwords::storeRenewedHash(adminId, kEarlier, passwords::hash("anders"));
    EXPECT_EQ(getSqlValue("select a_pwd from jxc_admin where a_sn='100001'"), renewed);
}
