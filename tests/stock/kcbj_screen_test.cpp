// The stock alarm screen offscreen: what it lists over all warehouses and
// in one, the operator bound to no warehouse, the colour column and the
// list it prints.

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "combos.h"
#include "datagrid.h"
#include "datamodule.h"
#include "enginefixture.h"
#include "kcbj.h"
#include "report.h"
#include "runtime.h"

namespace {
const QString kMain = QStringLiteral("100001");
const QString kBranch = QStringLiteral("100002");

// Joins the code and one more displayed column of each grid row, as in "B|3.00". Rows stay in grid
// order, so comparing the result with a list checks the sorting and the number format too.
QStringList shownCodes(const DataGrid *grid, const QString &second = QStringLiteral("kc"))
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->displayText(r, QStringLiteral("g_sn")) + '|' + grid->displayText(r, second);
    return out;
}
}  // namespace

// Gives each test the same two warehouses and four goods. Totals over both warehouses are A 5, B
// 3, C -2 and E 80, against minimums of 5, 4, 0 and 2, so only C and B fall below.
class KcbjScreen : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp does not leave this one, so without the return the
        // statements below would still run.
        if (IsSkipped())
            return;
        // Rows left in these tables would upset the exact row and combo counts the tests expect.
        for (const char *t : {"jxc_goods", "jxc_kcsp", "jxc_ckxx"})
            execSql(QStringLiteral("delete from ") + QLatin1String(t));
        addWarehouse(kMain, QStringLiteral("主仓库"));
        addWarehouse(kBranch, QStringLiteral("分仓库"));
        // code, name, minimum; stock per warehouse
        goods("A", QStringLiteral("可乐"), "5");
        goods("B", QStringLiteral("雪碧"), "4");
        goods("C", QStringLiteral("铅笔"), "0");
        goods("E", QStringLiteral("充足品"), "2");
        stock("A", kMain, "5");  // equal to its minimum: no alarm
        stock("B", kMain, "1");
        stock("B", kBranch, "2");  // 3 in all, below 4
        stock("C", kMain, "-2");   // minimum 0, negative: an alarm
        stock("E", kBranch, "80");
        // Both parameters start at 0; the tests that need the warehouse binding or the colour
        // column set them to 1 themselves.
        setParam("cs_cgyh", 0);
        setParam("cs_ys", 0);
    }
    void goods(const QString &sn, const QString &name, const QString &minimum)
    {
        execSql("insert into jxc_goods (g_sn,g_name,g_jm,g_kc,g_pjjj,g_sj,gc_sn,dw_name,g_zdkc,g_jy,gg_name,color_name) "
                "values (?,?,?,0,0,0,'1000','个',?,0,'','红')",
                {sn, name, sn.toLower(), minimum});
    }
    // Call goods() first: the update only reaches an existing goods row. The total is summed
    // afresh on each call, so g_kc of B goes from 1 to 3 with its second warehouse.
    void stock(const QString &goods, const QString &warehouse, const QString &qty)
    {
        execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,?,?,0,0)", {goods, warehouse, qty});
        execSql("update jxc_goods set g_kc=(select sum(kc_sl) from jxc_kcsp where g_sn=?) where g_sn=?", {goods, goods});
    }
};

TEST_F(KcbjScreen, ListsTheAlarmsOverAllWarehousesAndOneWarehouseByQuantity)
{
    TF_Kcbj screen;
    screen.activate();
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("库存报警"));
    // Two warehouses plus the entry for all of them.
    ASSERT_EQ(screen.comCk->count(), 3);
    EXPECT_EQ(screen.comCk->currentText(), QStringLiteral("所有仓库"));
    EXPECT_EQ(shownCodes(screen.grid), QStringList({"C|-2.00", "B|3.00"}));
    EXPECT_EQ(screen.grid->footerText(QStringLiteral("g_sn")), QStringLiteral("单据合计：2"));
    EXPECT_EQ(screen.grid->displayText(1, QStringLiteral("g_zdkc")), QStringLiteral("4.00"));

    // One warehouse: every goods item stocked there, lowest first, far
    // above its minimum or not.
    ASSERT_TRUE(selectComboKey(screen.comCk, kBranch));
    screen.btnSearch->click();
    // The quantity is now the branch's own: B shows 2.00, not its total of 3.00.
    EXPECT_EQ(shownCodes(screen.grid), QStringList({"B|2.00", "E|80.00"}));
    selectComboKey(screen.comCk, kMain);
    // The blanks around the key must not spoil the match on the name. Of A, B and C in the main
    // warehouse only A remains, though it is not an alarm.
    screen.tkey->setText(QStringLiteral(" 可乐 "));
    QTest::keyClick(&screen, Qt::Key_F2);
    EXPECT_EQ(shownCodes(screen.grid), QStringList({"A|5.00"}));

    // A new showing forgets the key and the warehouse.
    screen.activate();
    EXPECT_TRUE(screen.tkey->text().isEmpty());
    EXPECT_EQ(shownCodes(screen.grid), QStringList({"C|-2.00", "B|3.00"}));
}

TEST_F(KcbjScreen, AnOperatorBoundToNoWarehouseGetsAnEmptyScreen)
{
    // With this at 1 the combo offers just the warehouses whose ck_asn holds the operator's
    // number, written between commas.
    setParam("cs_cgyh", 1);
    runtime().curRoleSn = "200001";
    runtime().curOperatorSn = "100009";
    execSql("update jxc_ckxx set ck_asn=',100009,' where ck_sn=?", {kBranch});
    TF_Kcbj screen;
    screen.activate();
    // Bound: only his warehouse, no "all" entry.
    ASSERT_EQ(screen.comCk->count(), 1);
    EXPECT_EQ(currentComboKey(screen.comCk), kBranch);
    EXPECT_EQ(shownCodes(screen.grid), QStringList({"B|2.00", "E|80.00"}));

    execSql("update jxc_ckxx set ck_asn=''");
    // The same screen object is shown again, so the entry and rows from the first showing have to
    // go.
    screen.activate();
    EXPECT_EQ(screen.comCk->count(), 0);
    EXPECT_TRUE(screen.grid->isEmpty());
    // Searching with no warehouse to choose must not fall back to the list over all warehouses.
    screen.btnSearch->click();
    EXPECT_TRUE(screen.grid->isEmpty());
}

TEST_F(KcbjScreen, TheColourColumnFollowsTheParameterAndThePrintHasTheShownRows)
{
    TF_Kcbj screen;
    screen.activate();
    EXPECT_FALSE(screen.grid->isColumnVisible(QStringLiteral("color_name")));
    // The screen already exists here, so the change shows only if activate() reads the parameter
    // again.
    setParam("cs_ys", 1);
    screen.activate();
    EXPECT_TRUE(screen.grid->isColumnVisible(QStringLiteral("color_name")));

    const auto report = screen.listReport();
    EXPECT_EQ(report->name(), QStringLiteral("kcbjb"));
    report->setTemplatePath(JXC_REPORT_DIR "/kcbjb.html");
    EXPECT_FALSE(report->usesBuiltinLayout()) << report->templateProblem().toStdString();
    // C and B, the two alarms, whose names are looked for in the text below.
    ASSERT_EQ(report->lines().rows.size(), 2);
    const QString text = report->plainText();
    for (const char *expected : {"库存报警商品", "打印日期：", "库存下限", "铅笔", "雪碧"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;

    // With JXC_SHOT_DIR set, the screen is saved there as a picture to look at.
    if (const QString dir = qEnvironmentVariable("JXC_SHOT_DIR"); !dir.isEmpty()) {
        screen.show();
        // Runs the event loop for 50 ms so the window can be laid out and painted before it is
        // grabbed.
        QTest::qWait(50);
        screen.grab().save(QDir(dir).filePath("kcbj.png"));
    }
}
