// The statistics screens driven offscreen: the party picker's choice and
// its release, the flag filter over the loaded rows, the views and rights
// of the gross profit, the category of an earlier showing, the in-out
// summary's box and the list print over every row.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include "categorytree.h"
#include "datagrid.h"
#include "datamodule.h"
#include "excelreader.h"
#include "gridprint.h"
#include "gridtext.h"
#include "messages.h"
#include "movementstats.h"
#include "partypicker.h"
#include "pdftext.h"
#include "report.h"
#include "runtime.h"
#include "screens.h"
#include "screenshot.h"
#include "shippedtemplate.h"
#include "statsrows.h"
#include "statsscreens.h"
#include "stockquery.h"

namespace {
QStringList column(const DataGrid *g, const QString &field)
{
    QStringList out;
    for (int row = 0; row < g->rowCount(); ++row)
        out << g->value(row, field).toString();
    return out;
}
}  // namespace

class StatsScreens : public StatsRowsTest {
protected:
    void SetUp() override
    {
        StatsRowsTest::SetUp();
        if (IsSkipped())
            return;
        execSql("delete from jxc_goodsclass");
        execSql("insert into jxc_goodsclass (gc_sn,gc_name,gc_key,gc_pid) values ('','所有类别',1,0),"
                "('1001','饮料',2,1),('2001','文具',3,1)");
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        ledger("xs", "XS01", today, "A", kMain, "4", "20", "300001", "12", "8");
        ledger("ly", "LY01", today, "C", kMain, "2", "6", "300001", "0", "0", QStringLiteral("生产部"));
        ledger("xt", "XT01", today, "A", kMain, "-1", "-5", "300002", "-3", "-2");
        runtime().costPriceRight = true;
        runtime().salePriceRight = true;
    }
    template <class Screen>
    std::unique_ptr<Screen> opened()
    {
        auto s = std::make_unique<Screen>();
        s->activate();
        return s;
    }
};

TEST_F(StatsScreens, EveryScreenIsRegisteredUnderItsClass)
{
    registerStatsScreens();
    for (const char *name :
         {"TF_Rktj", "TF_Rkthtj", "TF_Cktj", "TF_Cktktj", "TF_Shdzd", "TF_Fhdzd", "TF_Jxchz", "TF_Xsmltj", "TF_Fhcb"})
        EXPECT_TRUE(screens::isRegistered(QLatin1String(name))) << name;
}

TEST_F(StatsScreens, AChosenPartyHoldsUntilItsFieldIsEmptied)
{
    auto s = opened<TF_Cktj>();
    EXPECT_EQ(s->dateFrom->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    EXPECT_EQ(column(s->grid(), "gl_djh"), (QStringList{"LY01", "XS01"}));
    // Typing filters the panel on name and pinyin; choosing a department
    // shows its requisitions only.
    for (const QChar c : QStringLiteral("生产"))
        QTest::sendKeyEvent(QTest::Click, s->editParty, Qt::Key_unknown, QString(c), Qt::NoModifier);
    ASSERT_TRUE(s->partyPicker->isVisibleTo(s.get()));
    EXPECT_EQ(column(s->partyPicker->grid, "code"), QStringList{"d300001"});
    s->partyPicker->confirm();
    EXPECT_FALSE(s->partyPicker->isVisibleTo(s.get()));
    EXPECT_EQ(s->editParty->text(), QStringLiteral("生产部"));
    EXPECT_EQ(column(s->grid(), "gl_djh"), QStringList{"LY01"});
    // Changed text without a choice keeps the department; an empty field
    // drops it.
    s->editParty->setText(QStringLiteral("别的"));
    s->runQuery();
    EXPECT_EQ(column(s->grid(), "gl_djh"), QStringList{"LY01"});
    s->editParty->clear();
    s->runQuery();
    EXPECT_EQ(column(s->grid(), "gl_djh").size(), 2);
    shoot(s.get(), "stats_cktj");
}

TEST_F(StatsScreens, TheFlagFilterWorksOnTheLoadedRowsAndANewQueryClearsIt)
{
    auto s = opened<TF_Fhdzd>();
    ASSERT_EQ(s->grid()->rowCount(), 3);
    s->filterFlag("xt");
    EXPECT_EQ(column(s->grid(), "gl_djh"), QStringList{"XT01"});
    s->filterFlag("");
    EXPECT_EQ(s->grid()->rowCount(), 3);
    s->filterFlag("ly");
    s->runQuery();
    EXPECT_EQ(s->grid()->rowCount(), 3);
    // The list print reads every row of the query, whatever the filter.
    s->filterFlag("ly");
    auto r = s->printReport();
    EXPECT_EQ(r->lines().rows.size(), 3);
    EXPECT_EQ(r->variable("title"), QStringLiteral("发货对帐单"));
    shoot(s.get(), "stats_fhdzd");
}

// The long print's question counts what the print reads: every row of the
// query, not the few a flag filter shows.
TEST_F(StatsScreens, ALongPrintIsAskedForByTheRowsItPrintsWhateverTheFlagShows)
{
    const QString columns = QStringLiteral(
        "gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,ck_sn,ck_name,gl_sl,gl_dj,gl_zje,gl_cbj,gl_zcb,gl_lr,gl_kc,gl_pjjj,"
        "gl_kczje,ghs_sn,ghs_name,dw_name,gg_name,color_name,t_ph,gl_note");
    execSql(QStringLiteral("insert into jxc_goodslist (%1) with recursive n(i) as (select 1 union all select i+1 "
                           "from n where i<70000) select %1 from jxc_goodslist, n where gl_djh=?")
                .arg(columns),
            {QStringLiteral("XS01")});
    auto s = opened<TF_Fhdzd>();
    s->filterFlag("xt");
    ASSERT_EQ(s->grid()->rowCount(), 1);
    messages::Script no;
    EXPECT_EQ(s->printReport(), nullptr);
    EXPECT_TRUE(no.lastText().startsWith(QStringLiteral("本次打印共有70003条记录"))) << no.lastText().toStdString();
}

TEST_F(StatsScreens, ACategoryOfAnEarlierShowingNarrowsNothing)
{
    auto s = opened<TF_Fhdzd>();
    ASSERT_TRUE(s->tree->selectName(QStringLiteral("文具")));
    s->chooseCategory();
    EXPECT_EQ(column(s->grid(), "gl_djh"), QStringList{"LY01"});
    s->activate();
    EXPECT_TRUE(s->editClass->text().isEmpty());
    EXPECT_EQ(s->grid()->rowCount(), 3);
}

TEST_F(StatsScreens, WithoutTheCostRightTheGrossProfitShowsNoCostAndCannotPrint)
{
    runtime().costPriceRight = false;
    auto s = opened<TF_Xsmltj>();
    for (const char *f : {"gl_cbj", "glcbj", "xslr"})
        EXPECT_FALSE(s->grid(0)->isColumnVisible(f)) << f;
    EXPECT_TRUE(s->grid(0)->isColumnVisible("gl_zje"));
    for (const char *f : {"glzcb", "zlr"})
        EXPECT_FALSE(s->grid(1)->isColumnVisible(f)) << f;
    EXPECT_FALSE(s->btnPrint->isEnabled());
    EXPECT_TRUE(column(s->grid(0), "glcbj").join("").isEmpty());
    // The summary view: one line per goods item and customer, and the flag
    // filter has no effect there.
    s->viewButtons.at(1)->click();
    ASSERT_EQ(s->currentView(), 1);
    EXPECT_EQ(s->grid()->rowCount(), 2);
    s->filterFlag("xs");
    EXPECT_EQ(s->grid()->rowCount(), 2);
    shoot(s.get(), "stats_xsmltj");
}

TEST_F(StatsScreens, TheShipmentCostSummaryShowsItsCostOnlyWithBothRights)
{
    auto s = opened<TF_Fhcb>();
    EXPECT_EQ(s->grid()->rowCount(), 3);
    s->showView(1);
    EXPECT_EQ(column(s->grid(), "ghs_name").size(), 3);
    EXPECT_TRUE(s->grid()->isColumnVisible("zje"));
    runtime().salePriceRight = false;
    s->activate();
    EXPECT_FALSE(s->grid(1)->isColumnVisible("zje"));
    EXPECT_FALSE(s->grid(0)->isColumnVisible("gl_zje"));
    EXPECT_EQ(s->currentView(), 0);
    shoot(s.get(), "stats_fhcb");
}

TEST_F(StatsScreens, TheInOutSummaryTicksItsBoxAtEveryShowing)
{
    ledger("qc", "", "2020-01-01", "B", kBranch, "5", "15", "");
    auto s = opened<TF_Jxchz>();
    EXPECT_TRUE(s->chkPeriod->isChecked());
    EXPECT_EQ(column(s->grid(), "g_sn"), (QStringList{"A", "C"}));
    s->chkPeriod->click();
    EXPECT_EQ(column(s->grid(), "g_sn"), (QStringList{"A", "B", "C"}));
    s->editKey->setText(QStringLiteral("雪"));
    s->activate();
    EXPECT_TRUE(s->chkPeriod->isChecked());
    EXPECT_TRUE(s->editKey->text().isEmpty());
    EXPECT_FALSE(s->grid()->isColumnVisible("glkczje"));
    shoot(s.get(), "stats_jxchz");
}

TEST_F(StatsScreens, TheDocumentPreviewOpensOnlyTheScreensOwnKinds)
{
    ledger("lt", "LT01", QDate::currentDate().toString(Qt::ISODate), "C", kMain, "-1", "-3", "300001", "0", "0",
           QStringLiteral("生产部"));
    ledger("cj", "CJ01", QDate::currentDate().toString(Qt::ISODate), "C", kMain, "1", "3", "200001");
    auto s = opened<TF_Cktktj>();
    QSet<QWidget *> previews;
    const auto previewed = [&](const QString &number) {
        ASSERT_TRUE(s->grid()->locate("gl_djh", number));
        // The preview is modal: a timer closes it once it shows.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                previews.insert(w);
                w->close();
            }
        });
        closer.start(20);
        s->previewDocument();
        closer.stop();
    };
    previewed("LT01");
    const qsizetype shown = previews.size();
    EXPECT_GT(shown, 0);
    // An inbound row reaches this list only through a widened filter; it
    // is not one of the screen's kinds and previews nothing.
    s->filterFlag("");
    execSql("update jxc_goodslist set gl_flag='xt' where gl_djh='CJ01'");
    s->runQuery();
    previewed("CJ01");
    EXPECT_EQ(previews.size(), shown);
}

// Every list these screens print ships its template in report/, made from
// the layout the screen prints without one: the same print, under the
// default columns of each view.
TEST_F(StatsScreens, ShippedTemplatesPrintAsTheBuiltInLayout)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    ledger("cj", "CJ01", today, "B", kMain, "5", "25", "200001");
    ledger("sc", "SC01", today, "C", kMain, "3", "9", "300001", "0", "0", QStringLiteral("生产部"));
    ledger("ct", "CT01", today, "B", kMain, "-1", "-5", "200001");
    ledger("lt", "LT01", today, "C", kMain, "-1", "-3", "300001", "0", "0", QStringLiteral("生产部"));
    struct Case {
        const char *base;
        std::function<std::unique_ptr<StatsScreen>()> open;
        int view;
    };
    const QList<Case> cases = {
        {"rktjb", [this] { return opened<TF_Rktj>(); }, 0},     {"thtjb", [this] { return opened<TF_Rkthtj>(); }, 0},
        {"cktjb", [this] { return opened<TF_Cktj>(); }, 0},     {"tktjb", [this] { return opened<TF_Cktktj>(); }, 0},
        {"shdzd", [this] { return opened<TF_Shdzd>(); }, 0},    {"fhdzd", [this] { return opened<TF_Fhdzd>(); }, 0},
        {"jxchzb", [this] { return opened<TF_Jxchz>(); }, 0},   {"xsmldjb", [this] { return opened<TF_Xsmltj>(); }, 0},
        {"xsmlhzb", [this] { return opened<TF_Xsmltj>(); }, 1}, {"fhcbdjb", [this] { return opened<TF_Fhcb>(); }, 0},
        {"fhcbhzb", [this] { return opened<TF_Fhcb>(); }, 1},
    };
    for (const Case &c : cases) {
        std::unique_ptr<StatsScreen> s = c.open();
        if (c.view) {
            s->showView(c.view);
            s->runQuery();
        }
        {
            messages::Script script;  // the notice about the template the test folder lacks
            ASSERT_EQ(s->printReport()->name(), c.base);
        }
        expectShippedTemplatePrintsAsBuiltIn(QStringLiteral(JXC_REPORT_DIR), c.base, [&] { return s->printReport(); });
    }
}

// The list prints of the statistics, from their shipped templates: every
// caption whole, every figure, date and code on one line as a word of its
// own, written as the grid shows it ("￥1,234.00" where it shows that), and
// nothing beyond the page.
TEST_F(StatsScreens, ListPrintsKeepFiguresDatesAndCodesWholeAsTheGridShowsThem)
{
    goods("1000003", QStringLiteral("不锈钢内六角圆柱头螺钉M8x40"), "2001");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    ledger("cj", "CJ2612131000", today, "1000003", kMain, "12345", "15241234.56", "200001");
    ledger("xs", "XS2612131000", today, "1000003", kMain, "12345", "28958634.1", "300001", "15241234.56", "13717399.54");
    struct Case {
        const char *base;
        std::function<std::unique_ptr<StatsScreen>()> open;
    };
    const QList<Case> cases = {
        {"rktjb", [this] { return opened<TF_Rktj>(); }},     {"cktjb", [this] { return opened<TF_Cktj>(); }},
        {"fhdzd", [this] { return opened<TF_Fhdzd>(); }},    {"fhcbdjb", [this] { return opened<TF_Fhcb>(); }},
        {"xsmldjb", [this] { return opened<TF_Xsmltj>(); }},
    };
    const QTemporaryDir dir;
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base);
        std::unique_ptr<StatsScreen> s = c.open();
        const DataGrid *g = s->grid();
        ASSERT_GT(g->rowCount(), 0);
        QStringList expected;
        for (const GridColumn &col : g->columns()) {
            if (!g->isColumnVisible(col.field) || col.caption.isEmpty())
                continue;
            expected << col.caption;
            for (int row = 0; row < g->rowCount(); ++row)
                if (const QString text = shownText(g, row, col.field); !text.isEmpty() && !text.contains(han))
                    expected << text;
        }
        ASSERT_TRUE(expected.contains(QStringLiteral("1000003")));
        std::unique_ptr<report::Report> r;
        {
            messages::Script script;  // the notice about the template the test folder lacks
            r = s->printReport();
        }
        r->setTemplatePath(QStringLiteral(JXC_REPORT_DIR "/") + c.base + QStringLiteral(".html"));
        ASSERT_FALSE(r->usesBuiltinLayout()) << r->templateProblem().toStdString();
        const QString pdf = dir.filePath(QLatin1String(c.base) + QStringLiteral(".pdf"));
        ASSERT_TRUE(r->exportPdf(pdf));
        if (const QString shots = qEnvironmentVariable("JXC_SHOT_DIR"); !shots.isEmpty())
            r->pageImage(0, 80).save(QDir(shots).filePath(QLatin1String(c.base) + QStringLiteral(".png")));
        expectWholeAndWithin(pdf, expected, r->pageLayout().paintRect(QPageLayout::Point));
    }
}

// At 1600 pixels the gross profit's detail list shows its longest figures,
// dates, codes and document numbers whole, each column as wide as its
// widest value in the grid's font (its footer's sum too), while the texts
// and the columns that hold nothing share what is left.
TEST_F(StatsScreens, At1600PixelsTheGrossProfitShowsFiguresDatesCodesAndNumbersWhole)
{
    const QString longName = QStringLiteral("不锈钢内六角圆柱头螺钉加长型镀锌防锈工业级十二件套");
    goods("1234567890123456789", longName.left(24), "2001");
    addCustomer("300009", QStringLiteral("华东区域第一分销中心有限责任公司上海浦东新区办事处").left(24));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (int i = 0; i < 45; ++i)
        ledger("xs", QStringLiteral("XS2612%1").arg(900000123 + i, 10, 10, QLatin1Char('0')), today,
               "1234567890123456789", kMain, "12345678.99", "98765432109.87", "300009", "87654321098.76",
               "11111111011.11");
    auto s = opened<TF_Xsmltj>();
    // Shown at its own size first, then widened, as the user does.
    s->show();
    QApplication::processEvents();
    s->resize(1600, 900);
    QApplication::processEvents();
    const DataGrid *g = s->grid();
    ASSERT_EQ(g->rowCount(), 47);
    const QFontMetrics font(g->view()->font());
    // The cell's margins, as the style draws its text within them.
    const int margins = 2 * (g->view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g->view()) + 1);
    QStringList whole;
    for (const char *field : {"gl_djh", "g_sn", "gl_sl", "gl_cbj", "glcbj", "gl_dj", "gl_zje", "xslr", "gl_kdrq"}) {
        SCOPED_TRACE(field);
        ASSERT_TRUE(g->isColumnVisible(field));
        whole << QLatin1String(field);
        int widest = 0;
        for (int row = 0; row < g->rowCount(); ++row)
            widest = qMax(widest, font.horizontalAdvance(shownText(g, row, field)));
        widest = qMax(widest, font.horizontalAdvance(g->footerText(field)));
        EXPECT_GE(g->columnWidth(field), widest + margins);
    }
    // The longest values of the test stand in those columns.
    EXPECT_EQ(shownText(g, 0, "gl_djh"), QStringLiteral("XS26120900000167"));
    EXPECT_TRUE(shownText(g, 0, "gl_zje").remove(QLatin1Char(',')).endsWith(QStringLiteral("98765432109.87")));
    // The empty columns give up their designed width to the others.
    for (const char *field : {"gl_fdmc", "t_ph"}) {
        if (g->isColumnVisible(field)) {
            EXPECT_LT(g->columnWidth(field), g->model()->column(g->columnOf(field)).width) << field;
        }
    }
    // Every column within the grid: nothing to scroll to.
    int total = 0;
    for (const GridColumn &c : g->columns())
        total += g->isColumnVisible(c.field) ? g->columnWidth(c.field) : 0;
    EXPECT_EQ(total, g->view()->viewport()->width());
    EXPECT_EQ(g->view()->horizontalScrollBar()->maximum(), 0);
    shoot(s.get(), QStringLiteral("xsmltj_1600"), QSize(1600, 900));
}

// A statistics print holds the rows of the query it started with, each
// once: a new query, a flag filter or a sort on the screen while it is laid
// out or shown leaves its pages and its PDF as they were.
using GridPrintOfStats = StatsScreens;

TEST_F(GridPrintOfStats, AQueryFilterOrSortMeanwhilePrintsTheRowsAsTheyStood)
{
    const QTemporaryDir dir;
    const QList<QPair<const char *, std::function<void(StatsScreen &)>>> changes = {
        {"new query",
         [](StatsScreen &s) {
             s.dateFrom->setDate(QDate(2000, 1, 1));
             s.dateTo->setDate(QDate(2000, 1, 2));
             s.runQuery();
         }},
        {"flag filter", [](StatsScreen &s) { s.filterFlag("ly"); }},
        {"sort", [](StatsScreen &s) { s.grid()->model()->sort(s.grid()->columnOf("gl_djh"), Qt::AscendingOrder); }},
    };
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        auto s = opened<TF_Cktj>();
        ASSERT_EQ(column(s->grid(), "gl_djh"), (QStringList{"LY01", "XS01"}));
        std::unique_ptr<report::Report> r;
        {
            messages::Script script;  // the notice about the template the test folder lacks
            r = s->printReport();
        }
        ASSERT_TRUE(r);
        ASSERT_TRUE(r->prepare([&](qint64, qint64) {
            change(*s);
            return true;
        }));
        change(*s);
        const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
        ASSERT_TRUE(r->exportPdf(pdf));
        const QString text = pdfText(pdf);
        EXPECT_EQ(text.count(QStringLiteral("LY01")), 1) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("XS01")), 1) << text.toStdString();
        EXPECT_LT(text.indexOf(QStringLiteral("LY01")), text.indexOf(QStringLiteral("XS01")));
    }
}

// A detail list reads a page at a time, its footer counts and sums every
// row of the period from the start, and the rows read to the end are the
// whole statement's, in its order; the flag filter narrows rows and footer
// alike, the next query clears it. The grouped summaries stay one read.
TEST_F(StatsScreens, APagedListShowsTheRowsAndFooterOfTheWholeStatement)
{
    execSql("delete from jxc_goodslist");
    // Three months; February has more rows than a page.
    for (int i = 0; i < 330; ++i) {
        const QString date =
            QStringLiteral("2025-%1-%2").arg(1 + i % 3, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        const bool sale = i % 4 != 0;
        ledger(sale ? "xs" : "ly", QStringLiteral("%1%2").arg(sale ? "XS" : "LY").arg(i, 4, 10, QLatin1Char('0')), date,
               i % 2 ? "A" : "C", kMain, QString::number(1 + i % 7), QStringLiteral("%1.25").arg(i), "300001",
               QString::number(i % 5), "1", sale ? QString() : QStringLiteral("生产部"));
    }
    const auto full = [](StatsScreen *s, const QString &flag) {
        StatsFilter f = s->filter();
        f.flag = flag;
        auto g = std::make_unique<DataGrid>();
        g->setColumns(s->config().views.front().columns);
        g->setDecimals(2, 2);
        QSqlQuery q = openStatement(movementStatement(MovementKind::Outbound, f));
        g->loadQuery(q);
        return g;
    };
    auto s = opened<TF_Cktj>();
    s->grid()->setDecimals(2, 2);
    s->dateFrom->setDate(QDate(2025, 2, 1));
    s->dateTo->setDate(QDate(2025, 2, 28));
    s->runQuery();
    for (const QString &flag : {QString(), QStringLiteral("ly")}) {
        if (!flag.isEmpty())
            s->filterFlag(flag);
        const auto whole = full(s.get(), flag);
        DataGrid *g = s->grid();
        if (flag.isEmpty()) {
            ASSERT_GT(whole->rowCount(), 100);
            EXPECT_EQ(g->rowCount(), 100);
            EXPECT_TRUE(g->model()->canFetchMore());
            // Scrolled to the end of what it has, the list reads on.
            s->resize(1280, 760);
            s->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(s.get()));
            g->view()->scrollToBottom();
            EXPECT_TRUE(QTest::qWaitFor([g] { return g->rowCount() > 100; }, 10000)) << g->rowCount();
            shoot(s.get(), "stats_paged");
        }
        for (const char *field : {"gl_kdrq", "gl_sl", "gl_zje"})
            EXPECT_EQ(g->footerText(field), whole->footerText(field)) << field << " " << qPrintable(flag);
        g->model()->fetchAll();
        EXPECT_EQ(column(g, "gl_djh"), column(whole.get(), "gl_djh")) << qPrintable(flag);
        EXPECT_EQ(column(g, "gl_zje"), column(whole.get(), "gl_zje")) << qPrintable(flag);
    }
    s->runQuery();
    EXPECT_EQ(s->grid()->footerText("gl_kdrq"), full(s.get(), QString())->footerText("gl_kdrq"));
    // The in-out summary is grouped: read whole, summed by the grid.
    auto summary = opened<TF_Jxchz>();
    EXPECT_FALSE(summary->grid()->model()->canFetchMore());
}

// The main window keeps a closed screen and shows it again: what it read
// is dropped with the closing (its next showing queries again), so that
// screens read to their end and closed hold no rows.
TEST_F(StatsScreens, AClosedScreenKeepsNoRowsAndReadsThemAgainWhenShownNext)
{
    registerStatsScreens();
    int rowsRead = 0;
    for (const char *name :
         {"TF_Rktj", "TF_Rkthtj", "TF_Cktj", "TF_Cktktj", "TF_Shdzd", "TF_Fhdzd", "TF_Jxchz", "TF_Xsmltj", "TF_Fhcb"}) {
        const std::unique_ptr<QDialog> dialog(screens::find(QLatin1String(name))->create(nullptr));
        auto *s = static_cast<StatsScreen *>(dialog.get());
        s->activate();
        QList<int> shown;
        for (int view = 0; view < s->config().views.size(); ++view) {
            s->showView(view);
            s->grid()->model()->fetchAll();
            shown << s->grid()->rowCount();
            rowsRead += shown.last();
        }
        s->show();
        s->reject();
        for (int view = 0; view < s->config().views.size(); ++view)
            EXPECT_EQ(s->grid(view)->model()->loadedRowCount(), 0) << name << " view " << view;
        s->activate();
        EXPECT_EQ(s->grid()->rowCount(), shown.first()) << name;
    }
    EXPECT_GE(rowsRead, 3);
}

// Another workstation approves or cancels sales while 出库统计 shows the
// first page of a list read by offset (newest first): the export and the
// list print write the rows of one state of the database, each once, under
// a footer that counts and sums them, never the page held beside rows
// read after the commit. A list held in pieces from before and after a
// commit (scrolled to its end, or sorted) is written as one state too.
using GridExportOfStats = StatsScreens;

TEST_F(GridExportOfStats, AListChangedByOtherWorkstationIsWrittenAsOneState)
{
    execSql("delete from jxc_goodslist");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const auto sale = [&](int n) {
        ledger("xs", QStringLiteral("XS%1").arg(n, 4, 10, QLatin1Char('0')), today, n % 2 ? "A" : "C", kMain,
               QString::number(1 + n % 3), "10", "300001");
    };
    const QString second = openSecondConnection();
    const auto elsewhere = [&](const std::function<void()> &work) {
        db::UseConnection use(second);
        work();
    };
    const auto approveOne = [&] { elsewhere([&] { sale(251); }); };
    // A cancelled sale's rows go: fifty of the first page.
    const auto cancelFifty = [&] {
        elsewhere([] { execSql("delete from jxc_goodslist where gl_djh between 'XS0201' and 'XS0250'"); });
    };
    struct Case {
        const char *name;
        std::function<void(StatsScreen &)> meanwhile;  // after the first page was read
        int rows;
        bool sorted = false;
    };
    const QList<Case> cases = {
        {"a sale approved", [&](StatsScreen &) { approveOne(); }, 251},
        {"a sale cancelled", [&](StatsScreen &) { cancelFifty(); }, 200},
        {"a sale approved while the view reads on to the end",
         [&](StatsScreen &s) {
             approveOne();
             while (s.grid()->model()->canFetchMore())
                 s.grid()->model()->fetchMore();
         },
         251},
        {"a sale cancelled, then a sort",
         [&](StatsScreen &s) {
             cancelFifty();
             s.grid()->model()->sort(s.grid()->columnOf("gl_djh"), Qt::AscendingOrder);
         },
         200, true},
    };
    const QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        execSql("delete from jxc_goodslist");
        for (int n = 1; n <= 250; ++n)
            sale(n);
        auto s = opened<TF_Cktj>();
        DataGrid *g = s->grid();
        g->setDecimals(2, 2);
        ASSERT_EQ(g->rowCount(), 100);
        ASSERT_TRUE(g->model()->canFetchMore());
        c.meanwhile(*s);
        // The list as the database holds it now, in the list's order.
        QStringList expected;
        {
            QSqlQuery q = openStatement(movementStatement(MovementKind::Outbound, s->filter()));
            while (q.next())
                expected << q.value(QStringLiteral("gl_djh")).toString();
        }
        ASSERT_EQ(expected.size(), c.rows);
        if (c.sorted)
            expected.sort();
        double quantity = 0;
        {
            QSqlQuery q = openStatement(movementStatement(MovementKind::Outbound, s->filter()));
            while (q.next())
                quantity += q.value(QStringLiteral("gl_sl")).toDouble();
        }

        const QString file = dir.filePath(QStringLiteral("list.xlsx"));
        ASSERT_EQ(g->exportXlsx(file), QString());
        const excel::Sheet sheet = excel::readFirstSheet(file);
        QStringList written;
        for (int row = 0; row < sheet.rowCount() - 1; ++row)
            written << sheet.cell(row, QStringLiteral("单据号"));
        EXPECT_EQ(written, expected);
        const int footer = sheet.rowCount() - 1;
        EXPECT_EQ(sheet.cell(footer, QStringLiteral("单据号")), QStringLiteral("记录数："));
        EXPECT_EQ(sheet.cell(footer, QStringLiteral("出库日期")), QString::number(c.rows));
        EXPECT_EQ(sheet.cell(footer, QStringLiteral("数量")).toDouble(), quantity);

        // The list print takes its rows the same way.
        report::Report r(QStringLiteral("cktjb"));
        ASSERT_TRUE(setGridLines(r, *g, QStringLiteral("cktjb"), {}));
        EXPECT_EQ(r.lineCount(), c.rows);
    }
}

// The detail lists of 发货成本统计 and 销售毛利统计 count their rows once,
// "记录数：" with the count under 单据号, on the screen and in the export:
// neither a label apart from its figure nor a second count under the date.
TEST_F(StatsScreens, TheShipmentCostAndGrossProfitListsCountTheirRowsOnceUnderTheNumber)
{
    const QTemporaryDir dir;
    const QList<QPair<const char *, std::function<std::unique_ptr<StatsScreen>()>>> screens = {
        {"发货成本统计", [this] { return opened<TF_Fhcb>(); }},
        {"销售毛利统计", [this] { return opened<TF_Xsmltj>(); }},
    };
    for (const auto &[name, open] : screens) {
        SCOPED_TRACE(name);
        std::unique_ptr<StatsScreen> s = open();
        const DataGrid *g = s->grid();
        const QString count = QStringLiteral("记录数：%1").arg(g->rowCount());
        ASSERT_GT(g->rowCount(), 1);
        EXPECT_EQ(g->footerText("gl_djh"), count);
        for (const GridColumn &c : g->columns()) {
            if (c.field != QLatin1String("gl_djh") && c.summary != GridSummary::Sum) {
                EXPECT_EQ(g->footerText(c.field), QString()) << c.field.toStdString();
            }
        }
        const QString file = dir.filePath(QStringLiteral("list.xlsx"));
        ASSERT_EQ(g->exportXlsx(file), QString());
        const excel::Sheet sheet = excel::readFirstSheet(file);
        const int footer = sheet.rowCount() - 1;
        EXPECT_EQ(sheet.cell(footer, QStringLiteral("单据号")), count);
        for (const char *date : {"出库日期", "销售日期"})
            EXPECT_EQ(sheet.cell(footer, QString::fromUtf8(date)), QString());
    }
}

// A statistics print totals its money as its rows show it, with the
// currency sign: the 合计 under rows of ￥888,888,777,777.77 reads
// ￥888,888,777,779.00, as does the built-in layout's.
TEST_F(StatsScreens, ListPrintTotalsCarryTheCurrencySignTheirRowsCarry)
{
    execSql("delete from jxc_goodslist");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    ledger("xs", "XS2612131000", today, "A", kMain, "1", "888888777777.77", "300001", "1", "888888777776.77");
    ledger("xs", "XS2612131001", today, "A", kMain, "1", "1.23", "300001", "1", "0.23");
    const QTemporaryDir dir;
    for (const bool shipped : {true, false}) {
        SCOPED_TRACE(shipped ? "shipped template" : "built-in layout");
        auto s = opened<TF_Xsmltj>();
        ASSERT_EQ(shownText(s->grid(), 1, "gl_zje"), QStringLiteral("￥888,888,777,777.77"));
        std::unique_ptr<report::Report> r;
        {
            messages::Script script;  // the notice about the template the test folder lacks
            r = s->printReport();
        }
        if (shipped)
            r->setTemplatePath(QStringLiteral(JXC_REPORT_DIR "/xsmldjb.html"));
        const QString pdf = dir.filePath(QStringLiteral("totals.pdf"));
        ASSERT_TRUE(r->exportPdf(pdf));
        if (const QString shots = qEnvironmentVariable("JXC_SHOT_DIR"); !shots.isEmpty())
            r->pageImage(0, 80).save(QDir(shots).filePath(shipped ? QStringLiteral("totals_xsmldjb.png")
                                                                  : QStringLiteral("totals_builtin.png")));
        const QString text = pdfText(pdf);
        // 销售额 and 毛利 summed, with the sign.
        EXPECT_TRUE(text.contains(QStringLiteral("￥888,888,777,779.00"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("￥888,888,777,777.00"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("(^|[^￥,\\d])888,888,777,779\\.00"))))
            << text.toStdString();
    }
}
