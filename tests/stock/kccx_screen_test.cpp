// The stock query screen driven offscreen: the current stock with its
// footer for a filter, the red rows, the database sort by a header click,
// the stock at a date and the print's built-in layout.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "categorypanel.h"
#include "categorytree.h"
#include "combos.h"
#include "datagrid.h"
#include "datamodule.h"
#include "jxcmx.h"
#include "kccx.h"
#include "messages.h"
#include "report.h"
#include "runtime.h"
#include "screens.h"
#include "screenshot.h"
#include "shippedtemplate.h"
#include "stockrows.h"

namespace {
// Reads the displayed text, not the raw value, so expectations carry the column's format, such as
// "10.00". It covers just the rows the grid has loaded so far, which for a long list is fewer than
// the query found.
QStringList column(const DataGrid *g, const QString &field)
{
    QStringList out;
    for (int row = 0; row < g->rowCount(); ++row)
        out << g->displayText(row, field);
    return out;
}
}  // namespace

// Fixture with three goods in two categories and four stock rows over two warehouses. The screen
// is activated last, so each test starts with the current stock already listed: A has 4+6=10, B 4
// and C 20, together 34.
class KccxScreen : public StockRowsTest {
protected:
    void SetUp() override
    {
        StockRowsTest::SetUp();
        // A skip in the base SetUp ends only that function, so it has to be asked for here before
        // rows are written.
        if (IsSkipped())
            return;
        // The root has key 1, and both categories name it as parent through gc_pid. The goods
        // below refer to a category by its gc_sn, not by its key.
        execSql("insert into jxc_goodsclass (gc_sn,gc_name,gc_key,gc_pid) values ('','所有类别',1,0),"
                "('1001','饮料',2,1),('2001','文具',3,1)");
        // code, name, category, minimum stock, sale price
        goods("A", QStringLiteral("可乐"), "1001", "5", "10");
        goods("B", QStringLiteral("雪碧"), "1001", "4", "8");
        goods("C", QStringLiteral("铅笔"), "2001", "0", "1");
        stock("A", kMain, "4", "3");  // below its minimum of 5: red
        stock("B", kMain, "4", "2");  // at its minimum of 4: not red
        stock("C", kMain, "20", "0.5");
        stock("A", kBranch, "6", "5");
        // Built after the rows are in place, because activate() already reads the categories, the
        // warehouses and the first list.
        screen = std::make_unique<TF_Kccx>();
        screen->activate();
    }
    void TearDown() override
    {
        // The screen goes before the base class clears up, so it does not outlive what it was
        // opened on. After a skip the pointer is empty and the reset does nothing.
        screen.reset();
        StockRowsTest::TearDown();
    }
    // Writes a ledger row with no movement, only a balance. The average cost is fixed at 1, so the
    // balance serves as quantity and as amount.
    void ledger(const QString &goods, const QString &warehouse, const QString &date, const QString &balance)
    {
        execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,ck_name,gl_sl,gl_dj,gl_zje,gl_kc,gl_pjjj,"
                "gl_kczje) values ('qc','',?,?,?,'',0,0,0,?,1,?)",
                {date, goods, warehouse, balance, balance});
    }
    // A row without a colour of its own yields an invalid QColor, which is unequal to red, so the
    // "not red" checks hold for it too.
    QColor colourOf(int row) { return screen->grid->model()->index(row, 0).data(Qt::ForegroundRole).value<QColor>(); }
    std::unique_ptr<TF_Kccx> screen;
};

TEST_F(KccxScreen, ListsTheFilteredRowsWithTheFooterOfTheSameRows)
{
    DataGrid *g = screen->grid;
    EXPECT_EQ(screen->comCk->currentText(), QStringLiteral("所有仓库"));
    EXPECT_EQ(screen->editClass->text(), QStringLiteral("所有类别"));
    EXPECT_EQ(column(g, "g_sn"), QStringList({"A", "B", "C"}));
    EXPECT_EQ(column(g, "kcsl"), QStringList({"10.00", "4.00", "20.00"}));
    EXPECT_EQ(g->footerText("g_sn"), QStringLiteral("合计："));
    EXPECT_EQ(g->footerText("g_name"), QStringLiteral("3"));
    EXPECT_EQ(g->footerText("kcsl"), QStringLiteral("34.00"));

    // One warehouse and a category: the list and the footer narrow together.
    selectComboKey(screen->comCk, kMain);
    // Selecting in the tree does not filter yet; chooseCategory() takes the selection over into
    // the edit and the list.
    ASSERT_TRUE(screen->tree->selectName(QStringLiteral("饮料")));
    screen->chooseCategory();
    EXPECT_EQ(screen->editClass->text(), QStringLiteral("饮料"));
    EXPECT_EQ(column(g, "g_sn"), QStringList({"A", "B"}));
    EXPECT_EQ(g->footerText("g_name"), QStringLiteral("2"));
    EXPECT_EQ(g->footerText("kcsl"), QStringLiteral("8.00"));
    EXPECT_EQ(g->footerText("kczje"), QStringLiteral("20.00"));  // 4×3 + 4×2
    EXPECT_EQ(g->footerText("xszje"), QStringLiteral("72.00"));  // 4×10 + 4×8

    // A key that matches nothing empties both; quotes are only text.
    screen->editKey->setText(QStringLiteral("x' or 1=1"));
    // F2 runs the query with the key just typed. Category and warehouse still apply, but the key
    // alone already matches nothing.
    QTest::keyClick(screen.get(), Qt::Key_F2);
    EXPECT_EQ(g->rowCount(), 0);
    EXPECT_EQ(g->footerText("g_name"), QStringLiteral("0"));
    EXPECT_EQ(g->footerText("kcsl"), QStringLiteral("0.00"));
}

TEST_F(KccxScreen, ALongListIsReadAPageAtATimeWithTheFooterOfAllItsRows)
{
    for (int i = 0; i < 150; ++i) {
        // Padded to three digits so that text order is number order: Z000 to Z149, all behind A, B
        // and C.
        const QString sn = QStringLiteral("Z%1").arg(i, 3, 10, QLatin1Char('0'));
        goods(sn, sn, "2001", "0", "1");
        stock(sn, kMain, "1", "1");
    }
    screen->runCurrentQuery();
    DataGrid *g = screen->grid;
    // 3 goods of the fixture and 150 new ones make 153. Fewer loaded rows show that the list is
    // paged, while the footer must count the full 153 and add up 34+150=184.
    EXPECT_LT(g->rowCount(), 153);
    EXPECT_EQ(g->footerText("g_name"), QStringLiteral("153"));
    EXPECT_EQ(g->footerText("kcsl"), QStringLiteral("184.00"));
    EXPECT_EQ(screen->stockReport()->lines().rows.size(), 153);
    // The print read the rest for itself; the grid keeps what it shows.
    EXPECT_LT(g->rowCount(), 153);
    // The last row, index 152, can be read only once the remaining pages are loaded.
    g->model()->fetchAll();
    EXPECT_EQ(g->value(152, "g_sn").toString(), QStringLiteral("Z149"));
}

TEST_F(KccxScreen, TheDetailCommandOpensTheStockCardForTheCurrentGoodsItem)
{
    EXPECT_FALSE(screen->btnDetail->isEnabled());  // no card registered yet
    registerStockCardScreen();
    QStringList shown;
    // Stands in for opening a real window and notes which screen was asked for. The goods code is
    // handed over in a runtime value, so it has to be read during the call; afterwards it is empty
    // again.
    screens::setShower([&shown](const QString &c) { shown << c + "=" + runtime().jxcmxGoodsSn; });
    // The button's state is worked out on activation, so registering the card has no effect on it
    // until then.
    screen->activate();
    ASSERT_TRUE(screen->btnDetail->isEnabled());
    screen->grid->setCurrentRow(1);
    screen->btnDetail->click();
    EXPECT_EQ(shown, QStringList({"TF_Jxcmx=B"}));
    EXPECT_TRUE(runtime().jxcmxGoodsSn.isEmpty());
    // The shower holds a reference to the local list and must not stay installed after this test.
    // The registration is shared as well, and the check at the top relies on its absence.
    screens::setShower({});
    screens::unregisterScreen("TF_Jxcmx");
}

TEST_F(KccxScreen, AnOperatorBoundToWarehousesQueriesOnlyHisOwn)
{
    setParam("cs_cgyh", "1");
    runtime().curRoleSn = "200001";
    // ck_asn is a list of operator codes, each closed by a comma. Only the branch gets this
    // operator, so the main warehouse drops out for him.
    execSql("update jxc_ckxx set ck_asn=? where ck_sn=?", {runtime().curOperatorSn + ",", kBranch});
    screen->activate();
    for (QComboBox *box : {screen->comCk, screen->comCk2}) {
        // A count of one also shows that the entry for all warehouses is gone. The list then holds
        // A's 6 from the branch and nothing of the main warehouse.
        ASSERT_EQ(box->count(), 1);
        EXPECT_EQ(currentComboKey(box), kBranch);
    }
    EXPECT_FALSE(screen->btnCheck->isEnabled());
    EXPECT_EQ(column(screen->grid, "kcsl"), QStringList({"6.00"}));
}

TEST_F(KccxScreen, RowsBelowTheirMinimumAreRedButNotThoseAtIt)
{
    // The warehouse matters: in the main one A has 4 against a minimum of 5, while over both it
    // would have 10. B has exactly its 4, and C has 20 against 0.
    selectComboKey(screen->comCk, kMain);  // the change runs the query
    ASSERT_EQ(column(screen->grid, "g_sn"), QStringList({"A", "B", "C"}));
    EXPECT_EQ(colourOf(0), QColor(Qt::red));
    EXPECT_NE(colourOf(1), QColor(Qt::red));
    EXPECT_NE(colourOf(2), QColor(Qt::red));
    screen->editClass->setFocus();
    QTest::mouseClick(screen->editClass, Qt::LeftButton);
    // The screen itself is never shown in this test, so isVisible() would be false; isVisibleTo()
    // asks whether the panel would appear along with it.
    EXPECT_TRUE(screen->classPanel->isVisibleTo(screen.get()));
    shoot(screen.get(), "kccx-current");
}

TEST_F(KccxScreen, AHeaderClickSortsInTheDatabase)
{
    DataGrid *g = screen->grid;
    // Clicks the middle of the section, away from the edges where a header takes the mouse for
    // resizing. The position is worked out anew on each call because it depends on the current
    // layout.
    const auto clickHeader = [g](const QString &field) {
        QHeaderView *h = g->view()->horizontalHeader();
        const int section = g->columnOf(field);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
    };
    screen->resize(1280, 700);
    screen->show();
    // The clicks are aimed at pixels, so the window needs its size and layout before section
    // positions mean anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    clickHeader("kcsl");
    EXPECT_EQ(screen->sort().column, QStringLiteral("kcsl"));
    // By quantity the order is 4, 10, 20, so B comes first; the second click turns it round.
    EXPECT_EQ(column(g, "g_sn"), QStringList({"B", "A", "C"}));
    clickHeader("kcsl");
    EXPECT_TRUE(screen->sort().descending);
    EXPECT_EQ(column(g, "g_sn"), QStringList({"C", "A", "B"}));
    // The footer stays that of the whole list.
    EXPECT_EQ(g->footerText("kcsl"), QStringLiteral("34.00"));
    // A third click removes the sort: the list is reopened by code.
    clickHeader("kcsl");
    EXPECT_TRUE(screen->sort().column.isEmpty());
    EXPECT_TRUE(g->sortField().isEmpty());
    EXPECT_EQ(column(g, "g_sn"), QStringList({"A", "B", "C"}));
    // After the sort was removed, the next click starts the round again with ascending order.
    clickHeader("kcsl");
    EXPECT_EQ(column(g, "g_sn"), QStringList({"B", "A", "C"}));
    // Without a sort the list is by code again.
    emit g->sortRequested(QString(), Qt::AscendingOrder);
    EXPECT_TRUE(screen->sort().column.isEmpty());
    EXPECT_EQ(column(g, "g_sn"), QStringList({"A", "B", "C"}));
    screen->hide();
}

TEST_F(KccxScreen, TheSecondTabShowsTheStockAtTheEndOfTheChosenDay)
{
    // The balance at a date is that of the last row up to the end of that day. For the 4th, A
    // counts with 7 from the 1st, as its row of the 5th is still to come; with C's 20 that makes
    // 27.
    ledger("A", kMain, "2026-03-01 09:00:00", "7");
    ledger("A", kMain, "2026-03-05 10:00:00", "4");
    ledger("C", kMain, "2026-03-02 08:00:00", "20");
    ledger("A", kBranch, "2026-03-01 09:00:00", "6");
    EXPECT_EQ(screen->comCk2->currentText(), QStringLiteral("主仓库"));  // no "all" entry
    screen->dateTo->setDate(QDate(2026, 3, 4));
    screen->tabs->setCurrentIndex(1);  // opening the tab runs its query
    DataGrid *g = screen->grid2;
    EXPECT_EQ(column(g, "g_sn"), QStringList({"A", "C"}));
    EXPECT_EQ(column(g, "gl_kc"), QStringList({"7.00", "20.00"}));
    EXPECT_EQ(g->footerText("g_sn"), QStringLiteral("记录数：2"));
    EXPECT_EQ(g->footerText("gl_kc"), QStringLiteral("27.00"));

    // The row of the 5th is from 10 o'clock and counts on that same day, so A drops to 4.
    screen->dateTo->setDate(QDate(2026, 3, 5));
    screen->editKey2->setText(QStringLiteral("可乐"));
    screen->runAtDateQuery();
    EXPECT_EQ(column(g, "gl_kc"), QStringList({"4.00"}));
    // The warehouse change runs the query by itself and keeps day and key: A's branch balance of 6
    // dates from the 1st.
    selectComboKey(screen->comCk2, kBranch);
    EXPECT_EQ(column(g, "gl_kc"), QStringList({"6.00"}));
    shoot(screen.get(), "kccx-atdate");
}

TEST_F(KccxScreen, PrintsTheListWithTheBuiltInLayoutWithoutATemplate)
{
    selectComboKey(screen->comCk, kMain);
    messages::Script script;  // the notice about the missing template
    auto r = screen->stockReport();
    // The path must lead to no file, since a template found there would be used in place of the
    // built-in layout.
    r->setTemplatePath(QDir::temp().filePath(QStringLiteral("no-such-kccx-template.html")));
    ASSERT_TRUE(r->usesBuiltinLayout());
    const QString text = r->plainText();
    EXPECT_TRUE(text.contains(QStringLiteral("库存信息表")));
    EXPECT_TRUE(text.contains(QStringLiteral("主仓库")));
    EXPECT_TRUE(text.contains(QStringLiteral("铅笔")));
}

TEST_F(KccxScreen, ShippedTemplatePrintsAsTheBuiltInLayout)
{
    selectComboKey(screen->comCk, kMain);
    // Passed as a function, so the helper makes its reports itself from the screen's current
    // filter.
    expectShippedTemplatePrintsAsBuiltIn(QStringLiteral(JXC_REPORT_DIR), "kccx", [&] { return screen->stockReport(); });
}
