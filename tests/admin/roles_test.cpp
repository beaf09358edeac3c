// Roles: the rights editor's round trip of the seven right strings, the
// name checks and the rules for the built-in role and roles in use.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include "datagrid.h"
#include "datamodule.h"
#include "enginefixture.h"
#include "messages.h"
#include "rights.h"
#include "roleops.h"
#include "roles.h"
#include "runtime.h"

namespace {

// Checks role storage first through direct calls and then through the role screen, on the database
// that EngineTest sets up. Tick patterns go through stringsFromTicks into jxc_role, come back
// through roleRightStrings and ticksFromStrings, and must also agree with what roleHasRight
// answers. The screen tests compare the same kind of pattern with the tree, so the order of groups
// and items in rightGroups() is the contract they share. Several tests count on role 100001 being
// there from the start.
class Roles : public EngineTest {
protected:
    // Every n-th item of every group ticked, starting at the offset.
    static QList<QList<bool>> pattern(int n, int offset)
    {
        QList<QList<bool>> t;
        for (const RightGroup &g : rightGroups()) {
            QList<bool> items;
            // With n = 3 and offset 2 this ticks items 1, 4, 7 and so on; n = 1 ticks all; n =
            // 1000 with offset 1 would first tick item 999, so it ticks none.
            for (int i = 0; i < g.items.size(); ++i)
                items << ((i + offset) % n == 0);
            t << items;
        }
        return t;
    }
    qint64 idOf(const QString &sn) { return value("select id from jxc_role where r_sn=?", {sn}).toLongLong(); }
};

TEST_F(Roles, TheEditorStoresSevenStringsThatReadBackToTheSameTicks)
{
    const QMap<QString, int> lengths{{"cggl", 17}, {"xsgl", 9}, {"kcgl", 12}, {"tjgl", 5}, {"qtcz", 14}};
    for (const auto &[n, offset] : {std::pair{1, 0}, {2, 0}, {2, 1}, {3, 2}, {1000, 1}}) {
        SCOPED_TRACE(n * 10 + offset);
        const QList<QList<bool>> ticks = pattern(n, offset);
        const RoleSaveResult r = addRole(QString("角色%1-%2").arg(n).arg(offset), stringsFromTicks(ticks));
        ASSERT_TRUE(succeeded(r.outcome));
        const RightStrings stored = roleRightStrings(r.sn);
        // Seven keys come back although the tree has five groups, because wlzk and rcgl have a
        // string without having a group.
        EXPECT_EQ(stored.size(), 7);
        for (auto it = lengths.begin(); it != lengths.end(); ++it)
            EXPECT_EQ(stored.value(it.key()).size(), it.value()) << it.key().toStdString();
        EXPECT_EQ(stored.value("wlzk"), "");
        EXPECT_EQ(stored.value("rcgl"), "");
        EXPECT_EQ(ticksFromStrings(stored), ticks);
        // the positions are the rights that hasRight reads
        const QList<RightGroup> &groups = rightGroups();
        // Rights are numbered from 1 while ticks are indexed from 0, so item 0 of a group is
        // position 1 for roleHasRight.
        for (int g = 0; g < groups.size(); ++g)
            for (int i = 0; i < groups[g].items.size(); ++i)
                EXPECT_EQ(roleHasRight(r.sn, groups[g].module, i + 1), ticks[g][i]);
    }
}

TEST_F(Roles, EverythingTickedStillRefusesWhatTheTreeLacks)
{
    const RoleSaveResult r = addRole("全部", stringsFromTicks(pattern(1, 0)));
    ASSERT_TRUE(succeeded(r.outcome));
    EXPECT_TRUE(roleHasRight(r.sn, "qtcz", 14));
    // The qtcz group has 14 items, so position 15 lies past the end of the stored string and must
    // read as refused.
    EXPECT_FALSE(roleHasRight(r.sn, "qtcz", 15));
    EXPECT_FALSE(roleHasRight(r.sn, "wlzk", 1));
    EXPECT_FALSE(roleHasRight(r.sn, "rcgl", 1));
    EXPECT_FALSE(roleHasRight(r.sn, "tjgl", 6));
    EXPECT_FALSE(roleHasRight(r.sn, "xsgl", 12));
    // the built-in role keeps its full strings
    EXPECT_TRUE(roleHasRight("100001", "wlzk", 1));
    EXPECT_TRUE(roleHasRight("100001", "qtcz", 15));
}

TEST_F(Roles, NamesAndTheRulesOfTheBuiltInRoleAndRolesInUse)
{
    const RightStrings none = stringsFromTicks({});
    EXPECT_EQ(addRole("  ", none).outcome.message(), "角色名称必须填写！");
    const QString clerk = addRole("O'Clerk", none).sn;
    EXPECT_EQ(value("select r_name from jxc_role where r_sn=?", {clerk}), "O‘Clerk");
    // Once trimmed, this differs from the stored name in case alone, and that still counts as a
    // duplicate.
    EXPECT_EQ(addRole(" o‘clerk ", none).outcome.message(), "角色名称已经存在，请重新输入！");
    const QString buyer = addRole("采购员", none).sn;
    // The typed straight quote is replaced before the lookup; otherwise this would not match the
    // stored O‘Clerk.
    EXPECT_EQ(modifyRole(idOf(buyer), "O'Clerk", none).outcome.message(), "角色名称已经存在，请重新输入！");
    // Saving a role under its own name must not count as a duplicate.
    EXPECT_TRUE(succeeded(modifyRole(idOf(buyer), "采购员", stringsFromTicks(pattern(1, 0))).outcome));
    EXPECT_EQ(modifyRole(idOf("100001"), "管理员", none).outcome.message(), "系统管理员不能修改！");
    EXPECT_EQ(value("select r_name from jxc_role where r_sn='100001'"), "系统管理员");

    execSql("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd) values ('100002','amy',?, '')", {buyer});
    EXPECT_EQ(roleDeleteRefusal(buyer), "该角色已在使用，不能删除！");
    // The in-use check answers before the built-in check: 100001 gets this refusal until the
    // accounts are cleared below, and then its own.
    EXPECT_EQ(roleDeleteRefusal("100001"), "该角色已在使用，不能删除！");
    execSql("delete from jxc_admin");
    EXPECT_EQ(roleDeleteRefusal("100001"), "系统管理员不能删除！");
    EXPECT_EQ(roleDeleteRefusal(clerk), "");
    deleteRole(clerk);
    EXPECT_EQ(value("select count(*) from jxc_role where r_sn=?", {clerk}), "0");
}

// ---- the screens ------------------------------------------------------------

TEST_F(Roles, TheEditorShowsAndSavesTheRoleThroughItsTree)
{
    QList<QList<bool>> ticks = pattern(3, 1);
    const QString sn = addRole("仓管", stringsFromTicks(ticks)).sn;
    TF_Role screen;
    screen.activate();
    EXPECT_EQ(screen.grid->footerText("r_sn"), "记录数：2");
    ASSERT_TRUE(screen.grid->locate("r_sn", sn));

    bool ran = false;
    // modifyRole() blocks in a modal dialog, so the checks are queued first and run inside the
    // dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto *e = qobject_cast<TF_Role_Add *>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only the lambda; ran then stays false and the check after
        // modifyRole() ends the test.
        ASSERT_TRUE(e);
        EXPECT_EQ(runtime().lineDialogMode, "modi");
        EXPECT_EQ(e->tname->text(), "仓管");
        EXPECT_EQ(e->chkTree->topLevelItemCount(), 5);
        EXPECT_EQ(e->chkTree->topLevelItem(4)->child(8)->text(0), "备份/恢复数据库");
        EXPECT_EQ(e->ticks(), ticks);
        // tick the last item of the first group by hand
        QTreeWidgetItem *last = e->chkTree->topLevelItem(0)->child(16);
        last->setCheckState(0, last->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        // Item 16 starts unticked, since (16 + 1) % 3 is 2, so the change ticks it and the
        // expected pattern follows.
        ticks[0][16] = !ticks[0][16];
        QTest::keyClick(e, Qt::Key_F5);
        ran = true;
    });
    screen.modifyRole();
    ASSERT_TRUE(ran);
    EXPECT_EQ(runtime().lineDialogMode, "");
    EXPECT_EQ(ticksFromStrings(roleRightStrings(sn)), ticks);

    // "全选" ticks every item; a new role saved so has every right of the tree
    ran = false;
    QTimer::singleShot(0, [&] {
        auto *e = qobject_cast<TF_Role_Add *>(QApplication::activeModalWidget());
        ASSERT_TRUE(e);
        EXPECT_EQ(runtime().lineDialogMode, "add");
        EXPECT_EQ(e->ticks(), pattern(1000, 1));
        e->tname->setText("全能");
        e->chkAll->click();
        e->btnOk->click();
        ran = true;
    });
    screen.addRole();
    ASSERT_TRUE(ran);
    EXPECT_EQ(screen.grid->rowCount(), 3);
    const QString all = value("select r_sn from jxc_role where r_name='全能'");
    EXPECT_EQ(ticksFromStrings(roleRightStrings(all)), pattern(1, 0));
}

TEST_F(Roles, TheBuiltInRoleIsNotOpened)
{
    TF_Role screen;
    screen.activate();
    ASSERT_TRUE(screen.grid->locate("r_sn", "100001"));
    messages::Script script;
    screen.modifyRole();
    screen.deleteRole();
    // Both calls end in a message without opening the editor, so no timer is needed here.
    EXPECT_EQ(script.texts(), (QStringList{"系统管理员不能修改！", "该角色已在使用，不能删除！"}));
}

}  // namespace
