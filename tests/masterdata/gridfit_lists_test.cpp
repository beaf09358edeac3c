// The goods lists fit their columns at the widths users have: a 19-digit
// goods code, the largest figures and the footers whole, and no empty third
// beside the columns.

#include <QTabWidget>

#include "datagrid.h"
#include "fittedgrid.h"
#include "masterdatafixture.h"
#include "qcjz.h"
#include "runtime.h"
#include "screenshot.h"
#include "spxxgl.h"

namespace {
const int kWidths[] = {1024, 1366, 1600};

class GridFitLists : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        runtime().costPriceRight = true;
        runtime().salePriceRight = true;
        for (int i = 0; i < 40; ++i)
            addItem(QStringLiteral("69012345671234%1").arg(i, 5, 10, QLatin1Char('0')),
                    QStringLiteral("不锈钢内六角圆柱头螺钉加长型%1").arg(i), "1000", "12345.67", "8765.43");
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
        showAtWidth(screen, width);
        expectFitted(screen->gridGoods2, QStringLiteral("商品分类表 at %1").arg(width));
        shoot(screen, QStringLiteral("qcjz-%1").arg(width), QSize(width, 760));
    }
    screen->hide();
}
