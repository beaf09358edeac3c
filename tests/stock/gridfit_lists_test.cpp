// The stock lists fit their columns at the widths users have: a 19-digit
// goods code, the largest figures, dates, document numbers and the footers'
// sums whole, and no empty third beside the columns; the stocktaking's
// totals below its grid keep their largest figures whole.

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>

#include "combos.h"
#include "datagrid.h"
#include "displayformats_widgets.h"
#include "entrytab.h"
#include "fittedgrid.h"
#include "jxcmx.h"
#include "kcpd.h"
#include "kccx.h"
#include "runtime.h"
#include "screenshot.h"
#include "stockrows.h"

namespace {
// Nineteen digits, as are the codes built in SetUp (14 fixed digits plus i padded to 5). Those run
// only to i = 39, so none of them equals this one.
const QString kLongCode = QStringLiteral("6901234567123456789");
const int kWidths[] = {1024, 1366, 1600};
}  // namespace

class GridFitLists : public StockRowsTest {
protected:
    void SetUp() override
    {
        StockRowsTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        runtime().costPriceRight = true;
        runtime().salePriceRight = true;
        execSql("insert into jxc_goodsclass (gc_sn,gc_name,gc_key,gc_pid) values ('','所有类别',1,0),"
                "('1001','饮料',2,1)");
        // Forty rows make the footers wider than any single row: 40 × 12345678.99 sums to
        // 493827159.60.
        for (int i = 0; i < 40; ++i) {
            const QString sn = i == 0 ? kLongCode : QStringLiteral("69012345671234%1").arg(i, 5, 10, QLatin1Char('0'));
            goods(sn, QStringLiteral("不锈钢内六角圆柱头螺钉加长型%1").arg(i), "1001", "1", "98765432.99",
                  "87654321.55");
            stock(sn, kMain, "12345678.99", "87654321.55");
            // The goods row must exist by now, because ledger() selects from it. The number is
            // padded to ten digits: i = 0 gives CJ26030900000123.
            ledger(sn, QStringLiteral("CJ2603%1").arg(900000123 + i, 10, 10, QLatin1Char('0')), "12345678.99");
        }
    }
    // Posts one receipt dated today by selecting the goods row, so an unknown code inserts nothing
    // and raises no error. The quantity is bound twice, as the amount received and as the stock
    // after it.
    void ledger(const QString &goods, const QString &number, const QString &qty)
    {
        execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_sl,gl_dj,gl_zje,gl_kc,"
                "gl_pjjj,gl_kczje,gl_sqsl) select 'cj',?,?,g_sn,g_name,?,'主仓库',?,87654321.55,"
                "1082152506785.12,?,87654321.55,1082152506785.12,0 from jxc_goods where g_sn=?",
                {number, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), kMain, qty, qty, goods});
    }
};

TEST_F(GridFitLists, TheStockQueryTabsShowCodesFiguresAndFootersWhole)
{
    TF_Kccx screen;
    screen.activate();
    screen.dateTo->setDate(QDate::currentDate());
    // The same screen goes through all the widths, so the columns have to fit again after each
    // resize and not just when first shown.
    for (int width : kWidths) {
        screen.tabs->setCurrentIndex(0);
        showAtWidth(&screen, width);
        expectFitted(screen.grid, QStringLiteral("库存变动情况 at %1").arg(width));
        // The tab is switched before the screen is shown at the width, so that the grid being
        // measured is the visible one.
        screen.tabs->setCurrentIndex(1);
        showAtWidth(&screen, width);
        expectFitted(screen.grid2, QStringLiteral("历史库存查询 at %1").arg(width));
        shoot(&screen, QStringLiteral("kccx-atdate-%1").arg(width), QSize(width, 760));
    }
    screen.hide();
}

TEST_F(GridFitLists, TheInOutDetailShowsCodesFiguresAndFootersWhole)
{
    TF_Jxcmx screen;
    screen.activate();
    for (int width : kWidths) {
        showAtWidth(&screen, width);
        expectFitted(screen.grid, QStringLiteral("进销存明细表 at %1").arg(width));
        shoot(&screen, QStringLiteral("jxcmx-%1").arg(width), QSize(width, 760));
    }
    screen.hide();
}

TEST_F(GridFitLists, TheStocktakingTotalsShowTheLargestCountsWhole)
{
    execSql("update jxc_user set u_kc=1,u_jy=0");
    TF_Kcpd screen;
    screen.activate();
    const QString number = screen.entryTab()->shownNumber();
    // Ten lines of 12345678901.22 add up to 123456789012.20, which is 15 characters. Each line's
    // counted quantity is 0.01 higher, which at price 1 gives the amount of 0.01. The codes repeat
    // those of SetUp's first ten goods, since a code without a goods row would add no line.
    for (int i = 0; i < 10; ++i)
        execSql("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje,a_name) "
                "select ?,g_sn,12345678901.23,12345678901.22,1,0.01,? from jxc_goods where g_sn=?",
                {number, runtime().curOperatorName,
                 i == 0 ? kLongCode : QStringLiteral("69012345671234%1").arg(i, 5, 10, QLatin1Char('0'))});
    // The lines went straight into the table, so the open tab has to read them before its totals
    // can include them.
    screen.entryTab()->reloadLines();
    // Guards the checks below: if the lines were missing, a short total would fit at any width and
    // prove nothing.
    ASSERT_GE(screen.bookTotal()->text().size(), 15) << screen.bookTotal()->text().toStdString();
    for (int width : kWidths) {
        showAtWidth(&screen, width);
        expectTextWhole(screen.bookTotal(), QStringLiteral("库存数量 at %1").arg(width));
        expectTextWhole(screen.countedTotal(), QStringLiteral("盘点数量 at %1").arg(width));
        shoot(&screen, QStringLiteral("kcpd-totals-%1").arg(width), QSize(width, 760));
    }
    screen.hide();
}
