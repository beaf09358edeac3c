/*
 * Fills combo boxes from the tables of a fresh account set and compares their texts, their hidden
 * keys and the selection they are left with. The tests add or remove rows where they need to, call
 * a fill function and compare whole lists, so an extra item or a wrong place fails as well. The
 * expected lists also count on rows that a fresh account set already holds, such as warehouse
 * 100001 and departments 100001 to 100005. The last test needs no database.
 */
#include <QComboBox>
#include <QSignalSpy>

#include "combos.h"
#include "datamodule.h"
#include "runtime.h"
#include "testfolder.h"

namespace {

QStringList texts(const QComboBox &box)
{
    QStringList list;
    for (int i = 0; i < box.count(); ++i)
        list << box.itemText(i);
    return list;
}

QStringList keys(const QComboBox &box)
{
    QStringList list;
    for (int i = 0; i < box.count(); ++i)
        list << getComboKey(&box, i);
    return list;
}

}  // namespace

// ---- combo boxes ----

using Combos = DbTest;

TEST_F(Combos, KeyedListWithLeadingAllItem)
{
    execSql("insert into jxc_ckxx (ck_sn,ck_name) values (?,?)", {"100002", QStringLiteral("二号库")});
    QComboBox box;
    // The leftover item is selected before the spy exists: the fill must drop both it and the
    // selection, and still the spy must count no change.
    box.addItem("stale");
    box.setCurrentIndex(0);
    QSignalSpy changes(&box, &QComboBox::currentIndexChanged);

    fillKeyedComboBox(&box, "jxc_ckxx", "ck_name", QStringLiteral("所有仓库"), "id", "ck_sn");

    EXPECT_EQ(texts(box), (QStringList{QStringLiteral("所有仓库"), QStringLiteral("主仓库"), QStringLiteral("二号库")}));
    EXPECT_EQ(keys(box), (QStringList{"-1", "100001", "100002"}));
    EXPECT_EQ(box.currentIndex(), -1);  // the caller selects
    EXPECT_EQ(changes.count(), 0);      // no change handler runs while filling

    // Refilling replaces all three items. This variant takes no extra text, so no "-1" appears,
    // and the descending order puts 100002 first.
    fillKeyedStdComboBox(&box, "jxc_ckxx", "ck_name", "ck_sn desc", "ck_sn");
    EXPECT_EQ(keys(box), (QStringList{"100002", "100001"}));
}

TEST_F(Combos, WarehouseListFollowsTheOperatorsBinding)
{
    // ck_asn holds operator codes, each ended by a comma. Operator 100003 stands in the lists of
    // warehouses 100002 and 100003, but not in that of 100001.
    execSql("insert into jxc_ckxx (ck_sn,ck_name,ck_asn) values ('100002',?,'100001,100003,')",
            {QStringLiteral("二号库")});
    execSql("insert into jxc_ckxx (ck_sn,ck_name,ck_asn) values ('100003',?,'100003,')", {QStringLiteral("三号库")});
    resetRuntime();
    runtime().curOperatorSn = "100003";
    runtime().curRoleSn = "100002";
    QComboBox box;
    // At "0" the binding is not applied, so all three warehouses follow the extra item. At "1"
    // only 100002 and 100003 remain for this operator.
    runtime().sysParams["cs_cgyh"] = "0";
    fillWarehouseCombo(&box, QStringLiteral("所有仓库"));
    EXPECT_EQ(keys(box), QStringList({"-1", "100001", "100002", "100003"}));
    runtime().sysParams["cs_cgyh"] = "1";
    fillWarehouseCombo(&box);
    EXPECT_EQ(keys(box), QStringList({"100002", "100003"}));
    EXPECT_EQ(box.currentIndex(), -1);
    runtime().curRoleSn = "100001";
    fillWarehouseCombo(&box);
    EXPECT_EQ(keys(box), QStringList({"100001", "100002", "100003"})) << "the built-in role is bound to nothing";
    resetRuntime();
}

TEST_F(Combos, ExtraItemOfKeyedListWithCondition)
{
    struct Case {
        const char *name;
        bool where;  // with the condition, or without
        QString extra;
        QStringList expectedKeys;
    };
    // The extra item comes only together with a condition: the second case passes its text without
    // one and gets the five departments and no "-1".
    const Case cases[] = {
        {"condition and trailing item", true, QStringLiteral("添加新部门..."), {"100002", "100003", "-1"}},
        {"trailing item without condition",
         false,
         QStringLiteral("添加新部门..."),
         {"100001", "100002", "100003", "100004", "100005"}},
        {"condition without trailing item", true, QString(), {"100002", "100003"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QComboBox box;
        // The condition has two placeholders, so its parameters must come and go with it.
        const QString condition = c.where ? QStringLiteral("where de_sn in (?,?)") : QString();
        const QVariantList params = c.where ? QVariantList{"100002", "100003"} : QVariantList{};
        fillKeyedComboBoxWhere(&box, "jxc_dept", "de_name", c.extra, condition, "de_sn", "de_sn", params);
        EXPECT_EQ(keys(box), c.expectedKeys);
    }

    QComboBox box;
    // This variant puts the extra item first, where the one above puts it last.
    fillKeyedComboBoxWhereAll(&box, "jxc_dept", "de_name", QStringLiteral("所有部门"), "where de_sn>?", "de_sn",
                              "de_sn", {"100003"});
    EXPECT_EQ(keys(box), (QStringList{"-1", "100004", "100005"}));
}

TEST_F(Combos, UnkeyedListsTrimAndPlaceTheirExtraItems)
{
    // Emptied so that the lists below hold only the one unit, whose name is stored with a blank on
    // either side.
    execSql("delete from jxc_dw");
    execSql("insert into jxc_dw (dw_sn,dw_name) values (?,?)", {"100001", QStringLiteral(" 箱 ")});
    QComboBox standard;
    // With "1" both variants add an empty item and the extra one, but in opposite order; with "0"
    // neither is added.
    fillComboBox(&standard, "jxc_dw", "dw_name", QStringLiteral("增加新单位..."), "1", "dw_sn");
    EXPECT_EQ(texts(standard), (QStringList{"", QStringLiteral("增加新单位..."), QStringLiteral("箱")}));
    EXPECT_EQ(getComboKey(&standard, 2), "");

    QComboBox skinned;
    fillCxComboBox(&skinned, "jxc_dw", "dw_name", QStringLiteral("增加新单位..."), "1", "dw_sn");
    EXPECT_EQ(texts(skinned), (QStringList{QStringLiteral("增加新单位..."), "", QStringLiteral("箱")}));

    fillCxComboBox(&skinned, "jxc_dw", "dw_name", QString(), "0", "dw_sn");
    EXPECT_EQ(texts(skinned), QStringList{QStringLiteral("箱")});
}

TEST_F(Combos, AccountSetsDefaultFirstForbiddenLeftOut)
{
    connectZtDatabase();
    execSqlZt("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_dbname) values (?,?,0,0,?)",
              {"100000", QStringLiteral("分店"), "fd.db"});
    execSqlZt("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_dbname) values (?,?,0,1,?)",
              {"099999", QStringLiteral("停用"), "ty.db"});
    QComboBox box;
    fillZtComboBox(&box, "jxc_xtzt", "zt_name", "zt_sn", "zt_dbname");
    EXPECT_EQ(texts(box), (QStringList{QStringLiteral("默认帐套"), QStringLiteral("分店")}));
    // The key is the set's database name, not its code zt_sn.
    EXPECT_EQ(keys(box), (QStringList{"jxc.db", "fd.db"}));
    closeZtDatabase();
}

TEST_F(Combos, SelectAndReadBackByKey)
{
    QComboBox box;
    fillKeyedComboBoxWhere(&box, "jxc_dept", "de_name", QStringLiteral("添加新部门..."), "where de_sn<>?", "de_sn",
                           "de_sn", {"100001"});
    EXPECT_EQ(currentComboKey(&box), "");

    EXPECT_TRUE(selectComboKey(&box, "100003"));
    EXPECT_EQ(box.currentText(), QStringLiteral("设备部"));
    EXPECT_EQ(currentComboKey(&box), "100003");

    EXPECT_FALSE(selectComboKey(&box, "100001"));  // not listed: selection stays
    EXPECT_EQ(currentComboKey(&box), "100003");

    EXPECT_TRUE(selectComboKey(&box, "-1"));
    EXPECT_EQ(box.currentText(), QStringLiteral("添加新部门..."));
    // count() is one past the last index and must give an empty key.
    EXPECT_EQ(getCxComboKey(&box, box.count()), "");  // past the end
}

TEST(SettleCombo, OffersTheModesOfTheKind)
{
    QComboBox box;
    fillSettleCombo(&box, "cg");
    ASSERT_EQ(box.count(), 2);
    // The kinds differ in the second item: the rest goes to payables for "cg" and to receivables
    // for "xs".
    EXPECT_EQ(box.itemText(1), QStringLiteral("余款记入应付帐"));
    fillSettleCombo(&box, "xs");
    EXPECT_EQ(box.itemText(1), QStringLiteral("余款记入应收帐"));
    EXPECT_EQ(currentComboKey(&box), box.currentIndex() == 0 ? "1" : currentComboKey(&box));
}
