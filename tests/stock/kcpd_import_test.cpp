// TF_Kcpd_Import over real workbooks (.xlsx and .xls) holding one row of
// each kind the import must tell apart.

#include <QLabel>
#include <QTableWidget>

#include "datamodule.h"
#include "enginefixture.h"
#include "kcpd_import.h"
#include "messages.h"
#include "screenshot.h"

namespace {
// The prefix PD, the day as yyMMdd and a counter: 260305 agrees with the date 2026-03-05 that the
// tests put beside it.
const QString kShown = QStringLiteral("PD26030510001");
}  // namespace

class KcpdImport : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp() returns from that function alone, so this one has to
        // stop itself before it writes any goods.
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"), "4");
        addGoods("C", QStringLiteral("丙商品"), "1");  // no stock row in the warehouse
        addGoods("D", QStringLiteral("丁商品"), "1");
        openingStock("A", "100001", "10", "4");
        // The cost has four decimals so that the value of the difference must be rounded: a count
        // of 12 against 10 gives 2 x 3.3333 = 6.6666, stored as 6.67.
        execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('D','100001',10,3.3333)");
    }
};

TEST_F(KcpdImport, ShowsEveryRowWithItsNoteAndImportsTheGoodOnes)
{
    for (const char *file : {"stocktake_counts.xlsx", "stocktake_counts.xls"}) {
        SCOPED_TRACE(file);
        // Both workbooks go in under the same number, so lines left by the first would be added to
        // the count and sums read at the end of the second pass.
        execSql("delete from jxc_kcpdsp");
        TF_Kcpd_Import w;
        DocTarget t;
        t.number = kShown;
        t.date = "2026-03-05";
        t.warehouse = "100001";
        w.activate(t, QStringLiteral("主仓库"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("盘点数据导入"));
        EXPECT_EQ(w.warehouseLabel()->text(), QStringLiteral("主仓库"));
        EXPECT_FALSE(w.btnNext->isEnabled());
        ASSERT_TRUE(w.openWorkbook(QStringLiteral(JXC_STOCK_FILES "/") + QLatin1String(file)));
        shoot(&w, QStringLiteral("kcpd_import_step1"), QSize(860, 540));
        w.showRows();
        shoot(&w, QStringLiteral("kcpd_import_step2"), QSize(860, 540));
        QStringList shown;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            shown << w.grid()->item(r, 1)->text() + QLatin1Char(' ') + w.grid()->item(r, 6)->text() + QLatin1Char(' ') +
                         w.grid()->item(r, 7)->text();
        // A refused row does not claim its goods number: A fails three times, is accepted with 8,
        // and only then is A with 7 a repeat. The quote in A'B has to reach the lookup as plain
        // text.
        EXPECT_EQ(shown, QStringList({QStringLiteral("D 12 可顺利导入"), QStringLiteral("A  数量不能为空"),
                                      QStringLiteral("A -1 数量不能为负数"), QStringLiteral("A abc 数量不正确"),
                                      QStringLiteral("X 5 商品编号不正确"), QStringLiteral("C 5 当前仓库中不存在该商品"),
                                      QStringLiteral("A'B 5 商品编号不正确"), QStringLiteral("A 8 可顺利导入"),
                                      QStringLiteral("A 7 该商品已添加")}));
        messages::Script script;
        ASSERT_TRUE(w.runImport());
        EXPECT_EQ(script.texts(),
                  QStringList{QStringLiteral("导入完毕\r\n\r\n共9条记录\r\n\r\n成功导入2条\r\n\r\n失败7条")});
        EXPECT_EQ(w.importedNumber(), kShown);
        // Two lines, D and A: 12 + 8 counted against 10 + 10 in the book.
        EXPECT_EQ(row("select count(*),sum(pd_sl),sum(kc_sl) from jxc_kcpdsp where gl_djh=?", {kShown}), "2|20|20");
        EXPECT_EQ(row("select pd_zje from jxc_kcpdsp where g_sn='D'"), "6.67");
    }
}

TEST_F(KcpdImport, ImportWithoutRowsSaysSoAndStaysOpen)
{
    TF_Kcpd_Import w;
    DocTarget t;
    t.number = kShown;
    t.date = "2026-03-05";
    t.warehouse = "100001";
    w.activate(t, QStringLiteral("主仓库"));
    messages::Script script;
    // No workbook was opened, so there are no rows to import; the answer is a notice and false.
    EXPECT_FALSE(w.runImport());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("模板中没有数据，不能进行导入操作！")});
}
