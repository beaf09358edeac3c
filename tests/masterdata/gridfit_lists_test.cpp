// The goods lists and the import wizards fit their columns at the widths
// users have: a 19-digit goods code, the largest figures and the footers
// whole, and no empty third beside the columns.

#include <QCheckBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include "datagrid.h"
#include "fittedgrid.h"
#include "masterdatafixture.h"
#include "masterimports.h"
#include "messages.h"
#include "qcjz.h"
#include "runtime.h"
#include "screenshot.h"
#include "spxxgl.h"
#include "workbookfile.h"

namespace {
// Fills the goods list, the opening stock lists and the import wizards with very long content and
// measures their columns at each of these window widths. The fixture seeds the goods before a
// screen is made, and a test then activates its screen and goes through the widths. At each width
// showAtWidth() has to lay the window out before the cells are measured and a picture is taken.
const int kWidths[] = {1024, 1366, 1600};

class GridFitLists : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        runtime().costPriceRight = true;
        runtime().salePriceRight = true;
        // The 14 fixed digits and the counter padded to five make a code of 19 digits; item 7 gets
        // 6901234567123400007.
        for (int i = 0; i < 40; ++i)
            addItem(QStringLiteral("69012345671234%1").arg(i, 5, 10, QLatin1Char('0')),
                    QStringLiteral("不锈钢内六角圆柱头螺钉加长型%1").arg(i), "1000", "12345.67", "8765.43");
        // The update has no condition, so every row carries the large prices, whichever rows are
        // in view when the grid is measured.
        execSql("update jxc_goods set g_sj=98765432.99, g_pjjj=87654321.55");
    }
};
}  // namespace

TEST_F(GridFitLists, TheGoodsListShowsCodesFiguresAndFootersWhole)
{
    TF_Spxxgl screen;
    screen.activate();
    for (int width : kWidths) {
        showAtWidth(&screen, width);
        expectFitted(screen.grid, QStringLiteral("商品信息管理 at %1").arg(width));
        shoot(&screen, QStringLiteral("spxxgl-%1").arg(width), QSize(width, 760));
    }
    screen.hide();
}

TEST_F(GridFitLists, TheOpeningStockListsShowCodesFiguresAndFootersWhole)
{
    QWidget owner;
    TF_Qcjz *screen = openingStockScreen(&owner);
    screen->activate();
    for (int width : kWidths) {
        screen->tabs->setCurrentIndex(0);
        showAtWidth(screen, width);
        expectFitted(screen->gridKc, QStringLiteral("未建账 stock at %1").arg(width));
        expectFitted(screen->gridGoods1, QStringLiteral("商品信息清单 at %1").arg(width));
        screen->tabs->setCurrentIndex(1);
        // The window is laid out again after the change of tab, because the second page was hidden
        // during the first pass and its grid must be measured while visible.
        showAtWidth(screen, width);
        expectFitted(screen->gridGoods2, QStringLiteral("商品分类表 at %1").arg(width));
        shoot(screen, QStringLiteral("qcjz-%1").arg(width), QSize(width, 760));
    }
    screen->hide();
}

// The goods and the supplier wizards over a sheet of the longest codes,
// names and figures: the columns mapped, then the rows to import.
TEST_F(GridFitLists, TheImportWizardsShowCodesAndFiguresWhole)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        // A function and not a finished wizard, so each one is created only when its case runs;
        // the loop takes ownership of the returned pointer.
        std::function<MasterImportWizard *()> open;
        QStringList captions;
        std::function<QStringList(int)> row;
    };
    const QList<Case> cases{
        {"导入商品信息", [] { return new TF_Spxxgl_Import; },
         {"商品编号", "商品名称", "单位", "规格型号", "期初库存", "商品条码"},
         [](int i) {
             return QStringList{QStringLiteral("69012345671234%1").arg(i, 5, 10, QLatin1Char('0')),
                                QStringLiteral("不锈钢内六角圆柱头螺钉加长型镀锌%1").arg(i), "千克", "M12×200",
                                "12345678.99", "6901234567890"};
         }},
        {"导入供货商信息", [] { return new TF_Ghsgl_Import; }, {"供货商名称", "联系人", "联系电话", "备注"},
         [](int i) {
             return QStringList{QStringLiteral("浙江省杭州市华东五金机电设备有限公司第%1分公司").arg(i), "张三",
                                "0571-88886666-1234", "2024-03-15"};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Row 1 of the sheet holds the captions and the data follow in rows 2 to 31, which gives
        // the 30 rows expected in the preview.
        QString rows = textRow(1, c.captions);
        for (int i = 0; i < 30; ++i)
            rows += textRow(i + 2, c.row(i));
        const QString path = dir.filePath(QString::fromUtf8(c.name) + ".xlsx");
        ASSERT_TRUE(writeOneSheetWorkbook(path, rows));
        std::unique_ptr<MasterImportWizard> w(c.open());
        w->activate();
        messages::Script script;
        // btnStart is null in a wizard that has no category pages, and such a wizard goes straight
        // to the workbook. The others must be led past those pages first, with automatic numbering
        // switched off.
        if (w->btnStart) {
            w->btnStart->click();
            ASSERT_TRUE(w->btnCategoryNext->isEnabled());
            w->btnCategoryNext->click();
            w->autoNumberBox()->setChecked(false);
        }
        ASSERT_TRUE(w->openWorkbook(path));
        for (int width : kWidths) {
            showAtWidth(w.get(), width);
            expectCellsWhole(w->mappingGrid(), QStringLiteral("%1 fields at %2").arg(c.name).arg(width));
        }
        // The mapping grid is measured at all widths before this step, because the click moves on
        // to the preview.
        w->btnMapNext->click();
        ASSERT_EQ(w->previewGrid()->rowCount(), 30);
        for (int width : kWidths) {
            showAtWidth(w.get(), width);
            expectCellsWhole(w->previewGrid(), QStringLiteral("%1 rows at %2").arg(c.name).arg(width));
            shoot(w.get(), QStringLiteral("import-%1-%2").arg(c.name).arg(width), QSize(width, 760));
        }
        w->hide();
    }
}
