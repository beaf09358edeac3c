// The stock card screen driven offscreen: opened for one goods item and
// then for all, read a page at a time with the footer of every row, the
// cancel command of its rows, the refusal of an operator without
// warehouses, the print; a long card scrolled to its end and exported.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <numeric>
#include <random>

#include "categorypanel.h"
#include "categorytree.h"
#include "combos.h"
#include "datagrid.h"
#include "datamodule.h"
#include "excelreader.h"
#include "gridtext.h"
#include "jxcmx.h"
#include "messages.h"
#include "pagedgrid.h"
#include "pdftext.h"
#include "report.h"
#include "schema_build.h"
#include "server.h"
#include "runtime.h"
#include "screenshot.h"
#include "stockquery.h"
#include "stockrows.h"
#include "testdb.h"
#include "transaction.h"

namespace {
QStringList column(const DataGrid *g, const QString &field)
{
    QStringList out;
    for (int row = 0; row < g->rowCount(); ++row)
        out << g->displayText(row, field);
    return out;
}

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
}  // namespace

class JxcmxScreen : public StockRowsTest {
protected:
    void SetUp() override
    {
        StockRowsTest::SetUp();
        if (IsSkipped())
            return;
        execSql("insert into jxc_goodsclass (gc_sn,gc_name,gc_key,gc_pid) values ('','所有类别',1,0),"
                "('1001','饮料',2,1),('2001','文具',3,1),('100101','果汁',4,2)");
        goods("A", QStringLiteral("可乐"), "1001", "0", "3");
        goods("B", QStringLiteral("铅笔"), "2001", "0", "1");
        goods("C", QStringLiteral("A"), "2001", "0", "1");  // named like A's code
        ledger("A", kMain, "qc", "", "10", "20");
        ledger("B", kMain, "xs", "XS0001", "2", "4");
        ledger("C", kMain, "cj", "", "1", "1");
        screen = std::make_unique<TF_Jxcmx>();
    }
    void TearDown() override
    {
        screen.reset();
        StockRowsTest::TearDown();
    }
    void ledger(const QString &goods, const QString &warehouse, const QString &flag, const QString &number,
                const QString &qty, const QString &amount)
    {
        execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_sl,gl_dj,gl_zje,gl_kc,"
                "gl_sqsl) select ?,?,?,g_sn,g_name,?,'主仓库',?,2,?,0,0 from jxc_goods where g_sn=?",
                {flag, number, today(), warehouse, qty, amount, goods});
    }
    std::unique_ptr<TF_Jxcmx> screen;
};

TEST_F(JxcmxScreen, OpenedForOneGoodsItemListsItsCodeOnlyAndTheNextShowingAllGoods)
{
    {
        ExchangeValue handed(&Runtime::jxcmxGoodsSn, QStringLiteral("A"));
        screen->activate();
        EXPECT_TRUE(runtime().jxcmxGoodsSn.isEmpty());
    }
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("商品库存明细表(可乐)"));
    EXPECT_EQ(screen->editKey->text(), "A");
    EXPECT_TRUE(screen->chkExact->isChecked());
    EXPECT_EQ(screen->comCk->currentText(), QStringLiteral("所有仓库"));
    EXPECT_EQ(screen->dateFrom->date().day(), 1);
    EXPECT_EQ(column(screen->grid, "g_sn"), QStringList({"A"}));
    EXPECT_EQ(column(screen->grid, "dnote"), QStringList({QStringLiteral("期初数")}));
    EXPECT_EQ(screen->grid->footerText("gl_djh"), QStringLiteral("记录数：1"));
    EXPECT_EQ(screen->grid->footerText("rksl"), QStringLiteral("10.00"));
    // Typed by hand, the same key finds every goods item that reads so.
    screen->search();
    EXPECT_EQ(column(screen->grid, "g_sn").size(), 1);
    screen->editKey->setText("a");
    screen->search();
    EXPECT_EQ(column(screen->grid, "g_sn"), QStringList({"A", "C"}));
    shoot(screen.get(), "jxcmx-one-goods");

    screen->activate();
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("进销存明细表"));
    EXPECT_FALSE(screen->chkExact->isChecked());
    EXPECT_EQ(column(screen->grid, "g_sn"), QStringList({"A", "B", "C"}));
    EXPECT_EQ(screen->grid->footerText("cksl"), QStringLiteral("2.00"));

    // The first branch is open down to its first leaf; the root is current.
    CategoryTree *tree = screen->classPanel->tree();
    EXPECT_TRUE(tree->topLevelItem(0)->child(0)->isExpanded());
    EXPECT_EQ(tree->current().name, QStringLiteral("所有类别"));
    shoot(screen.get(), "jxcmx-all");
    QTest::mouseClick(screen->editClass, Qt::LeftButton);
    EXPECT_TRUE(screen->classPanel->isVisibleTo(screen.get()));
    shoot(screen.get(), "jxcmx-class");
    ASSERT_TRUE(tree->selectName(QStringLiteral("文具")));
    emit screen->classPanel->chosen();
    EXPECT_EQ(screen->editClass->text(), QStringLiteral("文具"));
    EXPECT_EQ(column(screen->grid, "g_sn"), QStringList({"B", "C"}));
}

TEST_F(JxcmxScreen, ReadsAPageAtATimeWithTheFooterOfEveryRow)
{
    for (int i = 0; i < 260; ++i)
        ledger("A", kMain, "cj", "", "1", "2");
    screen->activate();
    DataGrid *g = screen->grid;
    // The first page shows while the footer is summed.
    EXPECT_LT(g->rowCount(), 263);
    EXPECT_TRUE(g->model()->canFetchMore());
    EXPECT_TRUE(screen->totalsPending());
    EXPECT_EQ(g->footerText("gl_djh"), QString());
    screen->waitForTotals();
    EXPECT_EQ(g->footerText("gl_djh"), QStringLiteral("记录数：263"));
    EXPECT_EQ(g->footerText("rksl"), QStringLiteral("271.00"));
    // Then every row has its place; the rows not shown are not read.
    EXPECT_EQ(g->rowCount(), 263);
    EXPECT_FALSE(g->model()->isRowRead(262));
    EXPECT_EQ(screen->listReport()->lines().rows.size(), 263);
    EXPECT_FALSE(g->model()->isRowRead(262));

    // Opened again with nothing changed: the first page shows before
    // anything else, then the footer kept follows it with the same sums and
    // the card's length, without counting the rows again (where nothing
    // else can move the database's mark, see the core tests).
    const int counted = screen->counts();
    screen->search();
    EXPECT_TRUE(screen->totalsPending());
    EXPECT_LT(g->rowCount(), 263);
    EXPECT_EQ(g->footerText("gl_djh"), QString());
    QCoreApplication::processEvents();
    if (!testdb::serverRun()) {
        EXPECT_FALSE(screen->totalsPending());
        EXPECT_EQ(screen->counts(), counted);
    }
    screen->waitForTotals();
    EXPECT_EQ(g->footerText("gl_djh"), QStringLiteral("记录数：263"));
    EXPECT_EQ(g->footerText("rksl"), QStringLiteral("271.00"));
    EXPECT_EQ(g->rowCount(), 263);
}

TEST_F(JxcmxScreen, CancelsTheApprovalOfAPurchaseAndReadsTheCardAgainButNotOfASale)
{
    purchase("CJ0001", today(), {{"A", "5", "2"}});
    ASSERT_TRUE(succeeded(approveDocument("CJ0001")));
    screen->activate();
    DataGrid *g = screen->grid;
    ASSERT_EQ(column(g, "gl_djh"), QStringList({"", "CJ0001", "XS0001", ""}));

    messages::Script script;
    for (int row : {0, 2}) {  // an opening row, a sale: nothing happens
        g->setCurrentRow(row);
        screen->cancelApproval();
    }
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(g->rowCount(), 4);

    g->setCurrentRow(1);
    script.answer(messages::Answer::No);
    screen->cancelApproval();
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown().first().isQuestion);
    EXPECT_EQ(g->rowCount(), 4);

    script.clear();
    script.answer(messages::Answer::Yes);
    screen->cancelApproval();
    EXPECT_EQ(column(g, "gl_djh"), QStringList({"", "XS0001", ""}));
    EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_djh='CJ0001'"), "0");
}

TEST_F(JxcmxScreen, AnOperatorWithoutWarehousesIsToldSoInsteadOfAnEmptyCard)
{
    setParam("cs_cgyh", 1);
    runtime().curRoleSn = "200001";
    runtime().curOperatorSn = "100009";
    messages::Script script;
    screen->activate();
    EXPECT_EQ(script.texts(), QStringList({QStringLiteral("您没有可用的仓库！")}));
    EXPECT_EQ(screen->comCk->count(), 0);
    EXPECT_TRUE(screen->grid->isEmpty());

    execSql("update jxc_ckxx set ck_asn='100009,' where ck_sn=?", {kMain});
    script.clear();
    screen->activate();
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(screen->comCk->currentText(), QStringLiteral("主仓库"));  // no "all" entry
    EXPECT_EQ(screen->grid->rowCount(), 3);
}

TEST_F(JxcmxScreen, PrintsTheRowsWithTheDatesOfTheQuery)
{
    screen->activate();
    auto shipped = screen->listReport();
    shipped->setTemplatePath(JXC_REPORT_DIR "/jxcmxb.html");
    EXPECT_FALSE(shipped->usesBuiltinLayout()) << shipped->templateProblem().toStdString();
    const QString printed = shipped->plainText();
    for (const char *expected : {"进销存明细表", "记录数：3", "商品销售单", "铅笔", "11"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_TRUE(printed.contains(screen->dateTo->date().toString(QStringLiteral("yyyy-MM-dd"))));
    if (const QString dir = qEnvironmentVariable("JXC_SHOT_DIR"); !dir.isEmpty())
        shipped->pageImage(0, 80).save(QDir(dir).filePath("jxcmxb.png"));

    auto r = screen->listReport();
    {
        messages::Script script;  // the notice about the missing template
        r->setTemplatePath(QDir::temp().filePath(QStringLiteral("no-such-jxcmxb-template.html")));
        ASSERT_TRUE(r->usesBuiltinLayout());
    }
    const QString text = r->plainText();
    EXPECT_TRUE(text.contains(QStringLiteral("进销存明细表")));
    EXPECT_TRUE(text.contains(screen->dateFrom->date().toString(QStringLiteral("yyyy-MM-dd"))));
    EXPECT_TRUE(text.contains(QStringLiteral("铅笔")));
    EXPECT_TRUE(text.contains(QStringLiteral("商品销售单")));
}

// The card's print writes each quantity as the grid shows it (the
// quantity decimals, "5.00" where the grid shows it so), every figure and
// date a word of its own on one line, nothing beyond the page.
TEST_F(JxcmxScreen, PrintShowsTheQuantitiesAsTheGridAndKeepsThemWholeWithinThePage)
{
    screen->activate();
    ASSERT_EQ(screen->grid->rowCount(), 3);
    QStringList expected = {QStringLiteral("上期数量"), QStringLiteral("结存数量")};
    for (int row = 0; row < screen->grid->rowCount(); ++row)
        for (const char *field : {"gl_kdrq", "gl_sqsl", "rksl", "cksl", "gl_kc"})
            if (const QString text = shownText(screen->grid, row, QLatin1String(field)); !text.isEmpty())
                expected << text;
    EXPECT_TRUE(expected.contains(QStringLiteral("10.00")));
    auto r = screen->listReport();
    r->setTemplatePath(JXC_REPORT_DIR "/jxcmxb.html");
    ASSERT_FALSE(r->usesBuiltinLayout()) << r->templateProblem().toStdString();
    const QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("jxcmxb.pdf"));
    ASSERT_TRUE(r->exportPdf(pdf));
    expectWholeAndWithin(pdf, expected, r->pageLayout().paintRect(QPageLayout::Point));
}

// A card of a few thousand rows on one day (every row ties on the date).
class StockCardScreen : public JxcmxScreen {
protected:
    void SetUp() override
    {
        JxcmxScreen::SetUp();
        if (IsSkipped())
            return;
        Transaction tx;
        for (int i = 1; i <= kRows; ++i)
            ledger("A", kMain, "cj", QStringLiteral("CJ%1").arg(i, 5, 10, QLatin1Char('0')), "1", "2");
        tx.commit();
    }
    // The card's numbers as one read of its statement gives them.
    QStringList wholeCard() const
    {
        QStringList numbers;
        QSqlQuery q = openStatement(stockCardStatement(screen->filter()));
        while (q.next())
            numbers << db::valueText(db::columnValue(q, "gl_djh"));
        return numbers;
    }
    // Ctrl+End on the card, shown as the user sees it.
    void pressCtrlEnd()
    {
        if (!screen->isVisible()) {
            screen->resize(1180, 680);
            screen->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        }
        screen->grid->view()->setFocus();
        QTest::keyClick(screen->grid->view(), Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    // The document numbers an export wrote: below the two header rows
    // (bands and captions), above the footer.
    static QStringList writtenNumbers(const excel::Sheet &sheet)
    {
        QStringList numbers;
        for (int r = 1; r < sheet.rowCount() - 1; ++r)
            numbers << sheet.cell(r, 0);
        return numbers;
    }
    static constexpr int kRows = 3000;
};

TEST_F(StockCardScreen, CtrlEndShowsTheLastRowReadingTheLastPageAloneAndScrollingReadsThePagesShown)
{
    screen->activate();
    screen->waitForTotals();
    DataGrid *g = screen->grid;
    const QStringList expected = wholeCard();
    ASSERT_EQ(expected.size(), kRows + 3);
    ASSERT_EQ(g->rowCount(), kRows + 3);
    pressCtrlEnd();
    EXPECT_EQ(g->view()->currentIndex().row(), kRows + 2);
    EXPECT_EQ(g->displayText(kRows + 2, "gl_djh"), expected.last());
    // The first page and the pages the end shows (the last one holds three
    // rows), nothing between.
    EXPECT_LE(g->model()->loadedRowCount(), 300);
    EXPECT_FALSE(g->model()->isRowRead(kRows / 2));
    shoot(screen.get(), "jxcmx-long-end");

    // Dragged to the middle: the rows shown there, and no others.
    g->view()->verticalScrollBar()->setValue(g->view()->verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
    g->view()->viewport()->repaint();
    const int middle = g->view()->rowAt(g->view()->viewport()->height() / 2);
    ASSERT_GT(middle, 200);
    EXPECT_TRUE(g->model()->isRowRead(middle));
    EXPECT_LE(g->model()->loadedRowCount(), 500);
    EXPECT_EQ(g->displayText(middle, "gl_djh"), expected.at(middle));

    // Every row once, in order, wherever it was read from.
    EXPECT_EQ(column(g, "gl_djh"), expected);
    EXPECT_EQ(g->model()->loadedRowCount(), kRows + 3);
    EXPECT_EQ(g->footerText("gl_djh"), QStringLiteral("记录数：%1").arg(kRows + 3));
    QTest::keyClick(g->view(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(g->view(), Qt::Key_Home);  // back to the number, on the last row
    EXPECT_EQ(g->view()->currentIndex().row(), kRows + 2);
    // The pages' statements, kept for the next page, hold no read open.
    EXPECT_FALSE(testdb::aReadIsOpen());
}

TEST_F(StockCardScreen, PagesReadInAnyOrderFromEitherEndListTheWholeCardInOrder)
{
    // A second goods item and warehouse, rows on several days, and a card
    // with a row without a warehouse name (read by offset).
    for (int i = 0; i < 40; ++i)
        ledger(i % 2 ? "A" : "B", i % 3 ? kMain : kBranch, "cj",
               QStringLiteral("CJ9%1").arg(i, 3, 10, QLatin1Char('0')), "1", "2");
    execSql("update jxc_goodslist set gl_kdrq=? where id % 7 = 0",
            {QDate::currentDate().addDays(-1).toString("yyyy-MM-dd")});
    struct Case {
        const char *name;
        const char *goodsSn;
        QString warehouse;
        bool unnamed;
    };
    const Case cases[] = {
        {"one goods item, one warehouse", "A", kMain, false},
        {"one goods item, every warehouse", "A", kAllWarehouses, false},
        {"every goods item, every warehouse", "", kAllWarehouses, false},
        {"a row without a warehouse name", "", kAllWarehouses, true},
    };
    for (const Case &c : cases) {
        if (c.unnamed)
            execSql("update jxc_goodslist set ck_name=null where id=(select max(id) from jxc_goodslist where ck_sn=?)",
                    {kBranch});
        StockCardFilter f;
        f.from = QDate::currentDate().addDays(-3);
        f.to = QDate::currentDate();
        f.goodsSn = QLatin1String(c.goodsSn);
        f.warehouse = c.warehouse;
        QStringList expected;
        {
            QSqlQuery q = openStatement(stockCardStatement(f));
            while (q.next())
                expected << db::valueText(db::columnValue(q, "id"));
        }
        const StockCardTotals totals = stockCardTotals(f);
        ASSERT_EQ(totals.rows, expected.size()) << c.name;
        for (const KeyedStatement &list : {stockCardList(f, totals), stockCardPagedList(f)}) {
            DataGrid grid;
            grid.setColumns({textColumn("id", "id", 50)});
            const int pageSize = 37;
            loadKeyedStatement(&grid, list, pageSize);
            grid.model()->setKnownRowCount(totals.rows);
            ASSERT_EQ(grid.rowCount(), totals.rows) << c.name;
            // The last page first, then pages scattered over the card,
            // each read from the nearest row read or from an end.
            const int pages = (totals.rows + pageSize - 1) / pageSize;
            std::vector<int> order(pages);
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end() - 1, std::mt19937(7));
            std::rotate(order.begin(), order.end() - 1, order.end());
            QStringList read(totals.rows);
            for (int k = 0; k < pages; ++k) {
                const int page = order.at(k);
                const int row = qMin(totals.rows - 1, page * pageSize + (k % pageSize));
                read[row] = grid.displayText(row, "id");
                EXPECT_TRUE(grid.model()->isRowRead(row)) << c.name;
            }
            EXPECT_EQ(grid.model()->loadedRowCount(), totals.rows) << c.name;
            for (int row = 0; row < totals.rows; ++row)
                read[row] = grid.displayText(row, "id");
            EXPECT_EQ(read, expected) << c.name;
        }
    }
}

TEST_F(StockCardScreen, TheExportWritesEveryRowOfALongCardOnceInOrder)
{
    screen->activate();
    DataGrid *g = screen->grid;
    ASSERT_LT(g->rowCount(), kRows);
    screen->waitForTotals();  // as the export command does, for the footer
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("card.xlsx"));
    ASSERT_EQ(g->exportXlsx(file), QString());
    // Two header rows (bands and captions), the rows, the footer.
    const excel::Sheet sheet = excel::readFirstSheet(file);
    EXPECT_EQ(writtenNumbers(sheet), wholeCard());
    EXPECT_EQ(sheet.cell(sheet.rowCount() - 1, 0), QStringLiteral("记录数：%1").arg(kRows + 3));
    EXPECT_EQ(sheet.cell(sheet.rowCount() - 1, QStringLiteral("数量")), QString());
}

// Another workstation posts rows of the card's goods item while the card
// is open, some dated before every row read so far: Ctrl+End, every row,
// the footer, the print and the export agree with the database.
TEST_F(StockCardScreen, RowsCommittedMeanwhileByAnotherConnectionShowOnceAndFooterAndExportAgree)
{
    const QString second = openSecondConnection();
    const auto postElsewhere = [&](int from, int count) {
        db::UseConnection use(second);
        Transaction tx;
        for (int i = from; i < from + count; ++i) {
            const QString day = QDate::currentDate().addDays(i % 3 ? 0 : -1).toString("yyyy-MM-dd");
            execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_sl,gl_dj,gl_zje,"
                    "gl_kc,gl_sqsl) select 'cj',?,?,g_sn,g_name,?,'主仓库',1,2,2,0,0 from jxc_goods where g_sn='A'",
                    {QStringLiteral("CK%1").arg(i, 5, 10, QLatin1Char('0')), day, kMain});
        }
        tx.commit();
    };
    screen->activate();
    screen->dateFrom->setDate(QDate::currentDate().addDays(-7));
    screen->search();
    screen->waitForTotals();
    DataGrid *g = screen->grid;
    ASSERT_EQ(g->rowCount(), kRows + 3);
    pressCtrlEnd();
    QTest::keyClick(g->view(), Qt::Key_Home, Qt::ControlModifier);

    postElsewhere(0, 150);
    pressCtrlEnd();
    const QStringList expected = wholeCard();
    ASSERT_EQ(expected.size(), kRows + 153);
    EXPECT_EQ(g->rowCount(), kRows + 153);
    EXPECT_EQ(g->view()->currentIndex().row(), kRows + 152);
    EXPECT_EQ(g->displayText(kRows + 152, "gl_djh"), expected.last());
    EXPECT_EQ(g->footerText("gl_djh"), QStringLiteral("记录数：%1").arg(kRows + 153));
    EXPECT_EQ(g->footerText("rksl"), QStringLiteral("%1.00").arg(kRows + 150 + 11));
    // Every row once, in order.
    EXPECT_EQ(column(g, "gl_djh"), expected);

    // The print counts what it prints. The test's program folder has no
    // templates: the print tells so, and asks nothing of a list of a few
    // dozen pages.
    postElsewhere(150, 20);
    {
        messages::Script script;
        const auto printed = screen->listReport();
        ASSERT_NE(printed, nullptr);
        EXPECT_EQ(printed->lineCount(), kRows + 173);
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_FALSE(script.shown().first().isQuestion);
        EXPECT_TRUE(script.lastText().startsWith(QStringLiteral("报表模板"))) << script.lastText().toStdString();
    }
    EXPECT_EQ(g->footerText("gl_djh"), QStringLiteral("记录数：%1").arg(kRows + 173));

    // The export, with rows committed after the footer was read: its footer
    // counts and sums the rows it wrote.
    postElsewhere(170, 30);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("card.xlsx"));
    ASSERT_EQ(g->exportXlsx(file), QString());
    const excel::Sheet sheet = excel::readFirstSheet(file);
    EXPECT_EQ(writtenNumbers(sheet), wholeCard());
    EXPECT_EQ(sheet.cell(sheet.rowCount() - 1, 0), QStringLiteral("记录数：%1").arg(kRows + 203));
    // The in quantity's footer, under the second "数量".
    int inQty = -1;
    for (int c = 0, seen = 0; c < sheet.columnCount() && inQty < 0; ++c)
        if (sheet.cell(0, c) == QStringLiteral("数量") && ++seen == 2)
            inQty = c;
    ASSERT_GE(inQty, 0);
    EXPECT_EQ(sheet.cell(sheet.rowCount() - 1, inQty).toDouble(), kRows + 200 + 11);
    // The card itself is brought up to date before its own export.
    screen->bringUpToDate();
    EXPECT_EQ(g->footerText("gl_djh"), QStringLiteral("记录数：%1").arg(kRows + 203));
    EXPECT_EQ(g->rowCount(), kRows + 203);
}

// A row another workstation commits after the card's first page was read
// and before its footer is summed: the footer counts it while the page
// read before does not hold it, so the card is read again before Ctrl+End
// and the row shows once, in its place.
TEST_F(StockCardScreen, ARowCommittedMeanwhileBetweenTheFirstPageAndItsFooterShowsOnce)
{
    const QString second = openSecondConnection();
    screen->activate();
    screen->dateFrom->setDate(QDate::currentDate().addDays(-7));
    screen->search();
    ASSERT_TRUE(screen->totalsPending());
    {
        db::UseConnection use(second);
        // Dated before every row read: it belongs on the first page.
        execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_sl,gl_dj,gl_zje,"
                "gl_kc,gl_sqsl) select 'cj','CK00000',?,g_sn,g_name,?,'主仓库',1,2,2,0,0 from jxc_goods where g_sn='A'",
                {QDate::currentDate().addDays(-1).toString("yyyy-MM-dd"), kMain});
    }
    screen->waitForTotals();
    DataGrid *g = screen->grid;
    EXPECT_EQ(g->footerText("gl_djh"), QStringLiteral("记录数：%1").arg(kRows + 4));
    pressCtrlEnd();
    const QStringList expected = wholeCard();
    ASSERT_EQ(expected.size(), kRows + 4);
    EXPECT_EQ(g->rowCount(), kRows + 4);
    EXPECT_EQ(g->displayText(kRows + 3, "gl_djh"), expected.last());
    EXPECT_EQ(column(g, "gl_djh"), expected);
}

// Another workstation removes rows of the open card, later posts more:
// scrolling down page by page shows every row once, none blank, under a
// footer that counts what the scroll bar reaches.
TEST_F(StockCardScreen, ScrollingShowsEveryRowOnceAfterRowsDeletedMeanwhileOrAdded)
{
    const QString second = openSecondConnection();
    screen->activate();
    screen->waitForTotals();
    DataGrid *g = screen->grid;
    pressCtrlEnd();
    QTest::keyClick(g->view(), Qt::Key_Home, Qt::ControlModifier);
    // The rows each view shows, page by page from the top, by their places
    // (their ids: the opening rows have no number).
    const auto scrollDown = [&] {
        QStringList shown;
        QTest::keyClick(g->view(), Qt::Key_Home, Qt::ControlModifier);
        for (int previous = -1; g->currentRow() != previous;) {
            previous = g->currentRow();
            QCoreApplication::processEvents();
            const int top = g->view()->rowAt(0);
            int bottom = g->view()->rowAt(g->view()->viewport()->height() - 1);
            if (bottom < 0)
                bottom = g->rowCount() - 1;
            for (int row = top; row <= bottom; ++row) {
                while (shown.size() <= row)
                    shown << QString();
                shown[row] = g->displayText(row, "id");
            }
            QTest::keyClick(g->view(), Qt::Key_PageDown);
        }
        return shown;
    };
    const auto expectEveryRowOnce = [&](const char *when) {
        const QStringList shown = scrollDown();
        QStringList expected;
        {
            QSqlQuery q = openStatement(stockCardStatement(screen->filter()));
            while (q.next())
                expected << db::valueText(db::columnValue(q, "id"));
        }
        EXPECT_FALSE(shown.contains(QString())) << when;
        EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), shown.size()) << when;
        EXPECT_EQ(shown, expected) << when;
        EXPECT_EQ(g->rowCount(), expected.size()) << when;
        EXPECT_EQ(g->footerText("gl_djh"), QStringLiteral("记录数：%1").arg(expected.size())) << when;
    };
    {
        db::UseConnection use(second);
        ASSERT_EQ(execSql("delete from jxc_goodslist where gl_djh>=? and gl_djh<=?", {"CJ01201", "CJ01500"}), 300);
    }
    expectEveryRowOnce("after rows were deleted");
    {
        db::UseConnection use(second);
        Transaction tx;
        for (int i = 1; i <= 169; ++i)
            execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_sl,gl_dj,gl_zje,"
                    "gl_kc,gl_sqsl) select 'cj',?,?,g_sn,g_name,?,'主仓库',1,2,2,0,0 from jxc_goods where g_sn='A'",
                    {QStringLiteral("CN%1").arg(i, 5, 10, QLatin1Char('0')), today(), kMain});
        tx.commit();
    }
    expectEveryRowOnce("after rows were added");
    EXPECT_EQ(g->footerText("rksl"), QStringLiteral("%1.00").arg(kRows - 300 + 169 + 11));
}

// The card of one goods item is counted again before Ctrl+End only where
// its own rows changed, however it was opened (the item handed over by the
// stock query, or its name typed with "精确查询"): not for a commit in
// another account set (on the server the same cluster), of another goods
// item or of another table, on both databases.
TEST_F(StockCardScreen, CtrlEndCountsAgainOnlyAfterACommitOfItsOwnGoodsNotOfOtherGoodsOrSets)
{
    // Another account set: on the server a database beside this one.
    const QString otherConnection = QStringLiteral("other-set");
    QTemporaryDir dir;
    const QString otherSet = QStringLiteral("jxct_other_%1").arg(QCoreApplication::applicationPid());
    if (onServer()) {
        ServerAdmin(*folder()->server()).drop(otherSet);
        ServerAdmin(*folder()->server()).create(otherSet);
        openServerConnection(otherConnection, *folder()->server(), otherSet);
    } else {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), otherConnection);
        other.setDatabaseName(dir.filePath(QStringLiteral("other.db")));
        ASSERT_TRUE(other.open());
    }
    {
        db::UseConnection use(otherConnection);
        schema::createTable(QStringLiteral("jxc_goodslist"));
    }
    const QString second = openSecondConnection();
    const QString addRow = QStringLiteral(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_sl,gl_dj,gl_zje,gl_kc,gl_sqsl) "
        "values ('cj','CJ99999',?,?,'x',?,'主仓库',1,2,2,0,0)");
    struct Case {
        const char *name;
        QString connection;
        QString sql;
        QVariantList params;
        bool counted;  // whether the card is counted again
    };
    const std::vector<Case> cases = {
        {"a ledger row of another set", otherConnection, addRow, {today(), "A", kMain}, false},
        {"a ledger row of another goods item", second, addRow, {today(), "B", kMain}, false},
        {"a row of another table", second, "update jxc_goods set g_jm='qb' where g_sn='B'", {}, false},
        {"a ledger row of the card's goods item", second, addRow, {today(), "A", kMain}, true},
    };
    for (const bool handedOver : {true, false}) {
        SCOPED_TRACE(handedOver ? "handed over" : "typed");
        if (handedOver) {
            ExchangeValue handed(&Runtime::jxcmxGoodsSn, QStringLiteral("A"));
            screen->activate();
        } else {
            screen->activate();
            screen->editKey->setText(QStringLiteral("可乐"));
            screen->chkExact->setChecked(true);
            screen->search();
        }
        screen->waitForTotals();
        DataGrid *g = screen->grid;
        ASSERT_EQ(g->rowCount(), wholeCard().size());
        pressCtrlEnd();
        QTest::keyClick(g->view(), Qt::Key_Home, Qt::ControlModifier);
        int expected = screen->counts();
        for (const Case &c : cases) {
            {
                db::UseConnection use(c.connection);
                execSql(c.sql, c.params);
            }
            pressCtrlEnd();
            expected += c.counted ? 1 : 0;
            EXPECT_EQ(screen->counts(), expected) << c.name;
            QTest::keyClick(g->view(), Qt::Key_Home, Qt::ControlModifier);
        }
        pressCtrlEnd();
        EXPECT_EQ(g->displayText(g->rowCount() - 1, "gl_djh"), QStringLiteral("CJ99999"));
        EXPECT_EQ(column(g, "gl_djh"), wholeCard());
    }
    db::closeConnection(otherConnection);
    QSqlDatabase::removeDatabase(otherConnection);
    if (onServer())
        ServerAdmin(*folder()->server()).drop(otherSet);
}

// A footer a new search supersedes, or whose screen closes, is stopped
// where it runs; closing waits for none.
TEST_F(StockCardScreen, ASupersededOrClosedFooterIsStoppedAndClosingWaitsForNone)
{
    screen->activate();
    ASSERT_TRUE(screen->totalsPending());
    QCoreApplication::processEvents();  // its thread starts
    screen->search();
    ASSERT_FALSE(screen->stoppedTotals().empty());
    EXPECT_TRUE(screen->stoppedTotals().back()->stopped());
    EXPECT_TRUE(screen->stoppedTotals().back()->thread());
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen->totalsPending());
    screen->reject();
    EXPECT_FALSE(screen->totalsPending());
    ASSERT_FALSE(screen->stoppedTotals().empty());
    EXPECT_TRUE(screen->stoppedTotals().back()->stopped());
    EXPECT_TRUE(screen->stoppedTotals().back()->thread());
    // Shown again: a footer of its own, summed to its end.
    screen->activate();
    screen->waitForTotals();
    EXPECT_EQ(screen->grid->footerText("gl_djh"), QStringLiteral("记录数：%1").arg(kRows + 3));
    for (const auto &job : screen->stoppedTotals())
        EXPECT_TRUE(job->stopped());
}

// The card of one goods item opened again while its rows stand: the first
// page comes alone, the footer kept follows it with the sums and length of
// the whole card, counting nothing again, also after other goods items'
// commits; after one of its own it is summed again; a new search before it
// came gets the new card's footer.
TEST_F(StockCardScreen, TheFooterKeptFollowsTheFirstPageWithTheWholeCardsSumsEvenAfterOtherGoodsCommits)
{
    const QString second = openSecondConnection();
    {
        ExchangeValue handed(&Runtime::jxcmxGoodsSn, QStringLiteral("A"));
        screen->activate();
    }
    screen->waitForTotals();
    DataGrid *g = screen->grid;
    const QString rows = QStringLiteral("记录数：%1").arg(kRows + 1);
    ASSERT_EQ(g->footerText("gl_djh"), rows);
    const QString inQty = g->footerText("rksl");
    const auto addRow = [&second](const char *goods) {
        db::UseConnection use(second);
        execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_sl,gl_dj,gl_zje,"
                "gl_kc,gl_sqsl) select 'cj','CJ99999',?,g_sn,g_name,?,'主仓库',1,2,2,0,0 from jxc_goods where g_sn=?",
                {today(), kMain, QString::fromLatin1(goods)});
    };
    const int counted = screen->counts();
    for (const char *other : {"", "B"}) {
        SCOPED_TRACE(*other ? "after another goods item's commit" : "nothing changed");
        if (*other)
            addRow(other);
        screen->search();
        EXPECT_TRUE(screen->totalsPending());
        EXPECT_LT(g->rowCount(), kRows + 1);
        EXPECT_EQ(g->footerText("gl_djh"), QString());
        QCoreApplication::processEvents();
        EXPECT_FALSE(screen->totalsPending());
        EXPECT_EQ(screen->counts(), counted);
        EXPECT_EQ(g->footerText("gl_djh"), rows);
        EXPECT_EQ(g->footerText("rksl"), inQty);
        EXPECT_EQ(g->rowCount(), kRows + 1);
    }
    addRow("A");
    screen->search();
    screen->waitForTotals();
    EXPECT_EQ(screen->counts(), counted + 1);
    EXPECT_EQ(g->footerText("gl_djh"), QStringLiteral("记录数：%1").arg(kRows + 2));
    EXPECT_EQ(g->rowCount(), kRows + 2);
    pressCtrlEnd();
    EXPECT_EQ(column(g, "gl_djh"), wholeCard());

    // Kept, but superseded by a search for another goods item before it
    // came: that item's footer, and the kept one never after it.
    screen->search();
    ASSERT_TRUE(screen->totalsPending());
    screen->editKey->setText(QStringLiteral("B"));
    screen->search();
    screen->waitForTotals();
    QCoreApplication::processEvents();
    EXPECT_EQ(g->footerText("gl_djh"), QStringLiteral("记录数：2"));
    EXPECT_EQ(g->rowCount(), 2);
}

// The export of a long card: every row from the database to the file, with
// progress and a way to stop, while the grid keeps only what it shows.
class GridExportOfCard : public StockCardScreen {};

TEST_F(GridExportOfCard, StreamsEveryRowInOrderWhileTheGridReadsItsPagesAndStopsWhenAsked)
{
    screen->activate();
    screen->waitForTotals();
    DataGrid *g = screen->grid;
    const int total = kRows + 3;
    ASSERT_EQ(g->rowCount(), total);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("card.xlsx"));
    // While the rows stream, the grid reads pages of its own (a screen
    // painted behind the progress) on its connection.
    QList<int> done;
    int shownRow = total - 1;
    const QString error = g->exportXlsx(file, [&](int rows, int of) {
        EXPECT_EQ(of, total);
        done << rows;
        if (shownRow > 0)
            g->displayText(shownRow, "gl_djh");
        shownRow -= 450;
        return true;
    });
    ASSERT_EQ(error, QString());
    ASSERT_FALSE(done.isEmpty());
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.last(), total);
    const excel::Sheet sheet = excel::readFirstSheet(file);
    EXPECT_EQ(writtenNumbers(sheet), wholeCard());
    EXPECT_EQ(sheet.cell(sheet.rowCount() - 1, 0), QStringLiteral("记录数：%1").arg(total));
    // The rows went to the file, not into the grid.
    EXPECT_LT(g->model()->loadedRowCount(), total);

    // Stopped halfway: no file is left.
    const QString stopped = dir.filePath(QStringLiteral("stopped.xlsx"));
    EXPECT_EQ(g->exportXlsx(stopped, [](int rows, int) { return rows < 1000; }), QString());
    EXPECT_FALSE(QFile::exists(stopped));
}
