// Account sets: one created, used, backed up, restored and deleted; the
// delete and default rules; a set whose database could not be built is not
// listed; the screens for their own messages.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "accountsets.h"
#include "backup.h"
#include "datagrid.h"
#include "datamodule.h"
#include "messages.h"
#include "programfolder.h"
#include "runtime.h"
#include "server.h"
#include "loggedinset.h"
#include "ztgl.h"

namespace {

// Connection name shared by onSet, which opens a set under it, and TearDown, which removes it.
// Both must use the same name.
const QString kSide = QStringLiteral("ztgl-side");

// The helpers read the list of sets over db::kZtConnection and a single set's own data over kSide.
// The main connection therefore stays on the logged-in set, which lets a test check with marked()
// that work on another set left it alone.
class AccountSets : public LoggedInSetTest {
protected:
    void SetUp() override
    {
        LoggedInSetTest::SetUp();
        // A skip in the base SetUp only returns from that function, so the state has to be asked
        // for here before going on.
        if (!IsSkipped())
            connectZtDatabase();
    }
    void TearDown() override
    {
        // Closed before it is removed, because Qt warns about removing a connection still in use,
        // and before the base class clears up the sets.
        db::closeConnection(kSide);
        QSqlDatabase::removeDatabase(kSide);
        LoggedInSetTest::TearDown();
    }

    static QString zt(const QString &sql, const QVariantList &params = {}) { return getSqlValueZt(sql, params); }
    // Joins the number of every set flagged as default, so two defaults at once would show as
    // "100001,100002" instead of passing for one.
    static QString defaults()
    {
        db::UseConnection use(db::kZtConnection);
        return getSqlColumn(QStringLiteral("select zt_sn from jxc_xtzt where zt_default<>0 order by zt_sn")).join(u',');
    }
    static qint64 idOf(const QString &sn)
    {
        // A number that is not listed gives no digits to convert, and so the id 0.
        return zt(QStringLiteral("select id from jxc_xtzt where zt_sn=?"), {sn}).toLongLong();
    }
    // Whether the set's database is there (file or server database).
    bool setExists(const QString &dbName)
    {
        if (const auto server = serverSettings())
            return ServerAdmin(*server).exists(accountSetDatabase(*server, dbName));
        // QFileInfo::exists is also true for a folder, which the test with a folder in the
        // database's place relies on.
        return QFileInfo::exists(ProgramFolder::file(QStringLiteral("data/") + dbName));
    }
    // Runs statements on the set's own database.
    template <class F>
    auto onSet(const QString &dbName, F work)
    {
        openAccountSet(kSide, dbName);
        // Closes the side connection however work() ends. As "use" is declared later it is
        // destroyed first, so the previous connection is current again before this one closes, and
        // no handle of onSet stays open for a later backup, restore or delete.
        struct Close {
            ~Close() { db::closeConnection(kSide); }
        } close;
        db::UseConnection use(kSide);
        return work();
    }
};

TEST_F(AccountSets, ASetIsCreatedUsedBackedUpRestoredAndDeleted)
{
    // A mark in the built-in set, which a new set must not copy.
    mark(QStringLiteral("内置帐套的数据"));
    // The blanks around both values are there to be trimmed: the row read back below holds "分店"
    // and "第二个".
    const AccountSetAdded added = addAccountSet(QStringLiteral("  分店  "), QStringLiteral(" 第二个 "));
    ASSERT_TRUE(succeeded(added.outcome));
    // The built-in set is 100001, so the first added set gets 100002, and its database name is
    // made from that number.
    EXPECT_EQ(added.sn, QStringLiteral("100002"));
    EXPECT_EQ(added.dbName, QStringLiteral("jxc_100002.db"));
    EXPECT_EQ(zt(QStringLiteral("select zt_name||'|'||zt_note||'|'||zt_dbname||'|'||zt_default||'|'||zt_forbid "
                                "from jxc_xtzt where zt_sn='100002'")),
              QStringLiteral("分店|第二个|jxc_100002.db|0|0"));
    EXPECT_TRUE(setExists(added.dbName));
    EXPECT_EQ(addAccountSet(QStringLiteral("第三"), QString()).sn, QStringLiteral("100003"));
    // The main connection stays on the logged-in set.
    EXPECT_EQ(marked(), QStringLiteral("内置帐套的数据"));

    // Used: its own seed rows, none of the built-in set's data.
    onSet(added.dbName, [&] {
        // One parameter row shows that the seeding ran; the empty mark after it shows that the
        // data came from the seed and not from a copy of the built-in set.
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_xtcs")), QStringLiteral("1"));
        EXPECT_EQ(marked(), QString());
        mark(QStringLiteral("分店备份时"));
        return 0;
    });

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("分店.DAT"));
    ASSERT_TRUE(succeeded(backupSetToFile(added.dbName, file)));
    // Changes the mark after the backup, so that only a real restore can bring "分店备份时" back.
    onSet(added.dbName, [&] {
        mark(QStringLiteral("分店备份后"));
        return 0;
    });
    // An empty refusal means the action is allowed.
    ASSERT_EQ(accountSetRestoreRefusal(added.dbName), QString());
    ASSERT_TRUE(succeeded(restoreAccountSet(added.dbName, file)));
    EXPECT_EQ(onSet(added.dbName, [] { return marked(); }), QStringLiteral("分店备份时"));
    EXPECT_EQ(marked(), QStringLiteral("内置帐套的数据"));

    ASSERT_EQ(accountSetDeleteRefusal(added.sn, false, added.dbName), QString());
    ASSERT_TRUE(succeeded(deleteAccountSet(idOf(added.sn), added.dbName)));
    EXPECT_EQ(zt(QStringLiteral("select count(*) from jxc_xtzt where zt_sn='100002'")), QStringLiteral("0"));
    EXPECT_FALSE(setExists(added.dbName));
    // The neighbour created above must survive: deleting removes one database, not all the added
    // ones.
    EXPECT_TRUE(setExists(QStringLiteral("jxc_100003.db")));
    EXPECT_EQ(marked(), QStringLiteral("内置帐套的数据"));
}

TEST_F(AccountSets, DeleteRestoreAndDefaultRules)
{
    const AccountSetAdded a = addAccountSet(QStringLiteral("甲"), QString());
    const AccountSetAdded b = addAccountSet(QStringLiteral("乙"), QString());
    ASSERT_TRUE(succeeded(a.outcome));
    ASSERT_TRUE(succeeded(b.outcome));

    // The refused call also asks for the default flag; the next check shows that nothing of it was
    // stored.
    EXPECT_EQ(modifyAccountSet(idOf(b.sn), QStringLiteral("  "), QString(), true).message(),
              QStringLiteral("帐套名称必须填写！"));
    EXPECT_EQ(defaults(), QStringLiteral("100001"));
    // The apostrophe would end a text literal if the name were pasted into the statement. Making
    // this set the default also takes the flag from 100001.
    ASSERT_TRUE(succeeded(modifyAccountSet(idOf(b.sn), QStringLiteral("乙'"), QStringLiteral("注"), true)));
    EXPECT_EQ(defaults(), b.sn);
    // Clearing the only default gives it back to the built-in set.
    ASSERT_TRUE(succeeded(modifyAccountSet(idOf(b.sn), QStringLiteral("乙"), QString(), false)));
    EXPECT_EQ(defaults(), QStringLiteral("100001"));
    // Makes 甲 the default for the first case below.
    ASSERT_TRUE(succeeded(modifyAccountSet(idOf(a.sn), QStringLiteral("甲"), QString(), true)));

    // The third case passes 乙's number with a database name other than the one in use and is not
    // refused, although 乙 is the current set. The rule for the set in use thus goes by database
    // name, not by number.
    const struct {
        QString sn;
        bool isDefault;
        QString dbName;
        QString refusal;
    } cases[] = {
        {a.sn, true, a.dbName, QStringLiteral("默认帐套不能删除！")},
        {QStringLiteral("100001"), false, QStringLiteral("jxc.db"), QStringLiteral("系统内置帐套不能删除！")},
        {b.sn, false, QStringLiteral("JXC.db"), QString()},
    };
    runtime().curZtDbName = b.dbName;  // logged into 乙
    EXPECT_EQ(accountSetDeleteRefusal(b.sn, false, b.dbName), QStringLiteral("该帐套为当前正在使用帐套，不能删除！"));
    EXPECT_TRUE(accountSetRestoreRefusal(b.dbName).startsWith(QStringLiteral("该帐套为当前正在使用帐套")));
    EXPECT_EQ(accountSetRestoreRefusal(a.dbName), QString());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sn.toStdString());
        EXPECT_EQ(accountSetDeleteRefusal(c.sn, c.isDefault, c.dbName), c.refusal);
    }
}

TEST_F(AccountSets, ASetWhoseDatabaseCannotBeBuiltIsNotListed)
{
    const QString before = zt(QStringLiteral("select count(*) from jxc_xtzt"));
    // Both branches occupy the name that the next set will get, since only 100001 is listed so
    // far.
    if (const auto server = serverSettings()) {
        // Someone else's database of that name stays as it is.
        ServerAdmin(*server).create(accountSetDatabase(*server, QStringLiteral("jxc_100002.db")));
    } else {
        // A folder where the file should go.
        ASSERT_TRUE(QDir().mkpath(ProgramFolder::file(QStringLiteral("data/jxc_100002.db"))));
    }
    const AccountSetAdded r = addAccountSet(QStringLiteral("分店"), QString());
    EXPECT_FALSE(r.outcome.ok());
    // The failed build must leave no row behind, or the list would offer a set without a usable
    // database.
    EXPECT_EQ(zt(QStringLiteral("select count(*) from jxc_xtzt")), before);
    EXPECT_TRUE(setExists(QStringLiteral("jxc_100002.db")));
    // The name is still occupied, yet the message is about the blank name, so that check comes
    // before any building.
    EXPECT_EQ(addAccountSet(QStringLiteral(" "), QString()).outcome.message(), QStringLiteral("帐套名称必须填写！"));
}

TEST_F(AccountSets, ANewSetIsNeverBuiltOverAFileOfItsName)
{
    if (serverSettings())
        GTEST_SKIP() << "a server database of that name is the test above";
    // A set whose list row was lost, or a copy put there by hand.
    const QString file = accountSetFile(QStringLiteral("jxc_100002.db"));
    const QByteArray kept("someone's account set");
    // SQLite keeps its write-ahead log beside the database under the same name plus "-wal", so
    // both files have to come through untouched.
    for (const QString &path : {file, file + QStringLiteral("-wal")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kept);
    }
    const QString before = zt(QStringLiteral("select count(*) from jxc_xtzt"));
    const AccountSetAdded r = addAccountSet(QStringLiteral("分店"), QString());
    EXPECT_EQ(r.outcome.message(), QStringLiteral("建立帐套数据库失败：数据库“%1”已经存在，不能再建立！")
                                       .arg(QDir::toNativeSeparators(file)));
    EXPECT_EQ(zt(QStringLiteral("select count(*) from jxc_xtzt")), before);
    for (const QString &path : {file, file + QStringLiteral("-wal")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), kept) << path.toStdString();
    }
}

TEST_F(AccountSets, ScreenDeletesAfterTheQuestionAndRefusesTheSetInUse)
{
    const AccountSetAdded a = addAccountSet(QStringLiteral("甲"), QString());
    ASSERT_TRUE(succeeded(a.outcome));
    TF_Ztgl screen;
    screen.activate();
    ASSERT_EQ(screen.grid->rowCount(), 2);

    messages::Script script;
    // The rule looks at this name only, so setting it is enough to make 甲 count as in use without
    // a new login.
    runtime().curZtDbName = a.dbName;
    screen.grid->locate(QStringLiteral("zt_sn"), a.sn);
    screen.deleteSet();
    screen.restoreSet();
    // Exactly two texts: each refusal comes before any question, so no answer had to be scripted.
    EXPECT_EQ(script.texts(), QStringList({QStringLiteral("该帐套为当前正在使用帐套，不能删除！"),
                                           QStringLiteral("该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n"
                                                          "打开“备份恢复数据”窗口进行恢复操作！")}));

    runtime().curZtDbName = QStringLiteral("jxc.db");
    script.clear();
    // After No the row stays and is still selected, so the second call asks about the same set.
    script.answer(messages::Answer::No);
    screen.deleteSet();
    EXPECT_EQ(screen.grid->rowCount(), 2);
    script.answer(messages::Answer::Yes);
    screen.deleteSet();
    EXPECT_EQ(screen.grid->rowCount(), 1);
    EXPECT_FALSE(setExists(a.dbName));
    EXPECT_EQ(script.texts().first(),
              QStringLiteral("删除帐套后，该帐套所包含的数据也将一起被删除，\r\n\r\n确定要删除所选的帐套信息吗？"));
    screen.reject();
    // The argument false keeps Qt from opening the connection while it is being looked up, which
    // would spoil the check.
    EXPECT_FALSE(QSqlDatabase::database(db::kZtConnection, false).isOpen());
}

TEST_F(AccountSets, BackupAndRestoreDialogsOfAListedSet)
{
    const AccountSetAdded a = addAccountSet(QStringLiteral("甲"), QStringLiteral("注"));
    ASSERT_TRUE(succeeded(a.outcome));
    onSet(a.dbName, [] {
        mark(QStringLiteral("备份时"));
        return 0;
    });
    QTemporaryDir dir;
    messages::Script script;

    TF_Ztgl_BackUp backup;
    backup.activate(a.dbName, QStringLiteral("甲"), QStringLiteral("注"));
    backup.run();
    // One character over the limit: 129 where 128 are allowed.
    backup.tPath->setText(QString(kMaxBackupPathLength + 1, u'a'));
    backup.run();
    backup.tPath->setText(dir.filePath(QStringLiteral("none")));
    backup.run();
    backup.tPath->setText(dir.path());
    backup.run();
    EXPECT_EQ(script.texts(),
              QStringList({QStringLiteral("备份路径必须填写！"), QStringLiteral("备份路径太长，不能超过128个字符！"),
                           QStringLiteral("备份失败，文件夹“%1”不存在！")
                               .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("none")))),
                           QStringLiteral("备份完成！")}));
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("甲*.DAT")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The time in the name cannot be foretold, so only the length is compared: 1 for the set name,
    // 17 for the time and 4 for ".DAT" make 22.
    EXPECT_EQ(files.first().size(), QStringLiteral("甲yy_MM_dd_hh_mm_ss.DAT").size());

    onSet(a.dbName, [] {
        mark(QStringLiteral("备份后"));
        return 0;
    });
    script.clear();
    TF_Ztgl_Restore restore;
    restore.activate(a.dbName, QStringLiteral("甲"), QStringLiteral("注"));
    restore.run();
    restore.tPath->setText(ProgramFolder::file(QStringLiteral("readme-none.DAT")));
    restore.run();
    restore.tPath->setText(dir.filePath(files.first()));
    script.answer(messages::Answer::No);
    restore.run();
    // Answering No left the later mark in place, so the restore had not begun before the question.
    EXPECT_EQ(onSet(a.dbName, [] { return marked(); }), QStringLiteral("备份后"));
    script.answer(messages::Answer::Yes);
    restore.run();
    const QStringList texts = script.texts();
    // Four runs give five texts: the empty path, the missing file, the question answered No, the
    // question answered Yes, and the completion.
    ASSERT_EQ(texts.size(), 5);
    EXPECT_EQ(texts[0], QStringLiteral("恢复路径必须填写！"));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("恢复失败")));
    EXPECT_TRUE(texts[4].startsWith(QStringLiteral("恢复完成！")));
    EXPECT_EQ(onSet(a.dbName, [] { return marked(); }), QStringLiteral("备份时"));
}

}  // namespace
