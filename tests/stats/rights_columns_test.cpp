// The columns that show only by right, on every screen that has them: for
// an operator without the cost and the sale right they are not offered in
// the header's column menu, a stored layout cannot show them, and none of
// their figures reaches the grid, its footer, its export or its print.

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "bandedheader.h"
#include "datagrid.h"
#include "excelreader.h"
#include "gridmenu.h"
#include "jxcmx.h"
#include "kccx.h"
#include "messages.h"
#include "report.h"
#include "runtime.h"
#include "statsrows.h"
#include "statsscreens.h"

namespace {
// The figures the rows are given below: none may leave a withheld column.
const QStringList kFigures = {"7.77", "77.7", "3.33", "33.3", "5.55", "4.44"};

// Owns the screen and lends out pointers into it: grid and the pointer captured by print stay
// valid only while screen lives. Moving the unique_ptr into the struct leaves the widget itself
// where it is, so pointers taken before the move still hold.
struct OpenedScreen {
    std::unique_ptr<QWidget> screen;
    DataGrid *grid = nullptr;
    std::function<report::Dataset()> print;  // none where the list has no print
};

// One row of the test's table. The screen comes from a function and not ready made, so each one is
// created and queried inside the loop, with the rights as SetUp left them.
struct ScreenCase {
    const char *name;
    std::function<OpenedScreen()> open;
    QStringList fields;    // withheld without the rights
    QStringList captions;  // theirs, which no other column of the grid has
};

// Builds the opener for a statistics screen showing the given view. Nothing runs until the
// returned function is called; view is captured by value because this call has ended by then.
template <class Screen>
std::function<OpenedScreen()> statsView(int view)
{
    return [view] {
        auto s = std::make_unique<Screen>();
        s->activate();
        s->showView(view);
        OpenedScreen o;
        // grid() without an argument gives the current view's grid, so it is read after
        // showView(): for view 1 an earlier call would return the detail list's grid.
        o.grid = s->grid();
        // std::function needs a copyable callable, which a lambda holding the unique_ptr would not
        // be, so print captures a plain pointer.
        Screen *raw = s.get();
        o.print = [raw] { return raw->printReport()->lines(); };
        o.screen = std::move(s);
        return o;
    };
}
}  // namespace

class Rights : public StatsRowsTest {
protected:
    void SetUp() override
    {
        StatsRowsTest::SetUp();
        // A skip in the base SetUp returns from that function only; without this check the
        // statements below would still run.
        if (IsSkipped())
            return;
        // The base class fills the categories without gc_key and gc_pid. Here they form a tree:
        // the root has key 1 and parent 0, and both categories name 1 as their parent.
        execSql("delete from jxc_goodsclass");
        execSql("insert into jxc_goodsclass (gc_sn,gc_name,gc_key,gc_pid) values ('','所有类别',1,0),"
                "('1001','饮料',2,1),('2001','文具',3,1)");
        // Dated today so that the rows fall in the period the screens open with.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        ledger("cj", "CJ01", today, "A", kMain, "5", "20", "200001");
        // The code 300001 is both a customer and the department. ledger() looks a missing name up
        // among suppliers and customers only and would store 同名客户, so the department's name is
        // passed explicitly, here and for LY01.
        ledger("sc", "SC01", today, "C", kMain, "3", "9", "300001", "0", "0", QStringLiteral("生产部"));
        ledger("ct", "CT01", today, "A", kMain, "-1", "-4", "200002");
        ledger("xs", "XS01", today, "A", kMain, "2", "20", "300001", "12", "8");
        ledger("ly", "LY01", today, "C", kMain, "1", "6", "300001", "0", "0", QStringLiteral("生产部"));
        ledger("xt", "XT01", today, "A", kMain, "-1", "-5", "300002", "-3", "-2");
        // Every price, cost and value the screens could show is one of the
        // figures.
        execSql("update jxc_goodslist set gl_dj=7.77,gl_zje=77.7,gl_cbj=7.77,gl_zcb=77.7,gl_lr=77.7,gl_pjjj=3.33,"
                "gl_kczje=33.3,gl_sqje=33.3");
        // The updates follow the ledger() calls because ledger() writes kc_cbj, gl_dj, gl_cbj and
        // gl_pjjj as 0; run earlier, they would miss the rows still to come.
        execSql("update jxc_kcsp set kc_cbj=3.33");
        execSql("update jxc_goods set g_pjjj=3.33,g_sj=5.55,g_scjj=4.44");
        runtime().costPriceRight = false;
        runtime().salePriceRight = false;
    }
};

TEST_F(Rights, EveryScreenWithholdsItsRightHiddenColumns)
{
    const QStringList money = {"单价", "金额"};
    const QStringList movement = {"gl_dj", "gl_zje"};
    const QStringList movementCaptions = {"单价", "总金额"};
    const QList<ScreenCase> cases = {
        {"stock card",
         [] {
             // raw is taken before s is moved from, since s is null afterwards while raw still
             // points to the same screen.
             auto s = std::make_unique<TF_Jxcmx>();
             s->activate();
             TF_Jxcmx *raw = s.get();
             return OpenedScreen{std::move(s), raw->grid, [raw] { return raw->listReport()->lines(); }};
         },
         {"rkdj", "rkje", "ckdj", "ckje", "gl_pjjj", "gl_kczje"},
         money},
        {"stock query",
         [] {
             auto s = std::make_unique<TF_Kccx>();
             s->activate();
             TF_Kccx *raw = s.get();
             return OpenedScreen{std::move(s), raw->grid, [raw] { return raw->stockReport()->lines(); }};
         },
         {"cbjj", "kczje", "g_scjj", "g_sj", "xszje"},
         {"成本均价", "库存总值", "上次进价", "预设售价", "售价总值"}},
        {"stock at a date",
         [] {
             auto s = std::make_unique<TF_Kccx>();
             s->activate();
             // The query at a date fills grid2, not grid, so it has to run before the rows are
             // counted. The empty braces leave print unset, which skips the print check.
             s->runAtDateQuery();
             TF_Kccx *raw = s.get();
             return OpenedScreen{std::move(s), raw->grid2, {}};
         },
         {"gl_pjjj", "gl_kczje"},
         {"商品均价", "库存总值"}},
        {"receipts", statsView<TF_Rktj>(0), movement, movementCaptions},
        {"inbound returns", statsView<TF_Rkthtj>(0), movement, movementCaptions},
        {"issues", statsView<TF_Cktj>(0), movement, movementCaptions},
        {"outbound returns", statsView<TF_Cktktj>(0), movement, movementCaptions},
        {"receiving statement", statsView<TF_Shdzd>(0), movement, movementCaptions},
        {"delivery statement", statsView<TF_Fhdzd>(0), movement, movementCaptions},
        {"in-out summary", statsView<TF_Jxchz>(0), {"gl_kczje", "rkzje", "ckzje", "glkczje"}, {"金额"}},
        {"gross profit",
         statsView<TF_Xsmltj>(0),
         {"gl_cbj", "glcbj", "gl_dj", "gl_zje", "xslr"},
         {"成本价", "成本额", "销售价", "销售额", "毛利"}},
        {"gross profit summary", statsView<TF_Xsmltj>(1), {"glzcb", "zje", "zlr"}, {"销售成本", "销售额", "毛利"}},
        {"shipment cost",
         statsView<TF_Fhcb>(0),
         {"gl_dj", "gl_zje", "gl_cbj", "zje"},
         {"单价", "总金额", "成本价", "总成本"}},
        {"shipment cost summary", statsView<TF_Fhcb>(1), {"zje"}, {"成本"}},
    };
    // The prints read their templates in the program folder, which has none:
    // the notices about that are no concern here.
    messages::Script script;
    QTemporaryDir dir;
    for (const ScreenCase &c : cases) {
        SCOPED_TRACE(c.name);
        OpenedScreen o = c.open();
        DataGrid *g = o.grid;
        // An empty grid would let the checks on values below pass without comparing anything.
        ASSERT_GT(g->rowCount(), 0);

        const QStringList offered = offeredCaptions(g);
        ASSERT_FALSE(offered.isEmpty());
        for (const QString &caption : c.captions)
            EXPECT_FALSE(offered.contains(caption)) << caption.toStdString();

        // As a layout stored by an operator with the rights would ask.
        for (const QString &field : c.fields)
            g->setColumnVisible(field, true);
        // Asking for the column must have changed nothing: it stays hidden, and its values are
        // null in the grid itself, not merely out of sight.
        for (const QString &field : c.fields) {
            EXPECT_FALSE(g->isColumnVisible(field)) << field.toStdString();
            EXPECT_TRUE(g->footerText(field).isEmpty()) << field.toStdString();
            for (int row = 0; row < g->rowCount(); ++row)
                EXPECT_TRUE(g->value(row, field).isNull()) << field.toStdString();
        }

        const QString file = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".xlsx"));
        // An empty result means the export succeeded.
        ASSERT_EQ(g->exportXlsx(file), QString());
        const excel::Sheet sheet = excel::readFirstSheet(file);
        for (const QString &caption : c.captions)
            EXPECT_FALSE(sheet.captions().contains(caption)) << caption.toStdString();
        for (int r = 0; r < sheet.rowCount(); ++r)
            for (int col = 0; col < sheet.columnCount(); ++col) {
                // The whole cell text is compared, so a figure added to the rows in SetUp must
                // also stand in kFigures, spelled as the cell would hold it.
                EXPECT_FALSE(kFigures.contains(sheet.cell(r, col))) << r << "," << col;
                // A caption written below the row that captions() reads would land in row 0, so
                // that row is compared with the captions too.
                if (r == 0) {
                    EXPECT_FALSE(c.captions.contains(sheet.cell(r, col))) << sheet.cell(r, col).toStdString();
                }
            }

        if (o.print) {
            const report::Dataset printed = o.print();
            ASSERT_GT(printed.rowCount(), 0);
            for (int r = 0; r < printed.rowCount(); ++r)
                for (int col = 0; col < printed.columns.size(); ++col)
                    EXPECT_FALSE(kFigures.contains(printed.text(r, col)))
                        << printed.columns.at(col).toStdString() << " " << printed.text(r, col).toStdString();
        }
    }
}

// The counterpart of the test above: it shows that the column exists and carries a figure, so its
// absence there is due to the rights.
TEST_F(Rights, WithTheRightsTheHiddenColumnsAreOfferedAndCarryTheirFigures)
{
    runtime().costPriceRight = true;
    runtime().salePriceRight = true;
    TF_Kccx s;
    s.activate();
    EXPECT_TRUE(offeredCaptions(s.grid).contains(QStringLiteral("成本均价")));
    s.grid->setColumnVisible(QStringLiteral("cbjj"), true);
    EXPECT_TRUE(s.grid->isColumnVisible(QStringLiteral("cbjj")));
    // Both kc_cbj of the stock rows and g_pjjj of the goods were set to 3.33.
    EXPECT_EQ(s.grid->displayText(0, QStringLiteral("cbjj")), QStringLiteral("3.33"));
    // The same screen shown again to an operator without the right.
    runtime().costPriceRight = false;
    // The same object is activated again with the column still switched on. Activation has to
    // apply the changed right, hiding the column and emptying its values; the sale right, still
    // held, does not bring it back.
    s.activate();
    EXPECT_FALSE(s.grid->isColumnVisible(QStringLiteral("cbjj")));
    EXPECT_TRUE(s.grid->value(0, QStringLiteral("cbjj")).isNull());
    EXPECT_FALSE(offeredCaptions(s.grid).contains(QStringLiteral("成本均价")));
}
