// The sales screen's "单据导入" over a real workbook: the wizard shows each
// row with its status, price and note, and the entry tab then shows the
// imported lines under its number.

#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <xlsxwriter.h>

#include "datamodule.h"
#include "enginefixture.h"
#include "entrytab.h"
#include "messages.h"
#include "runtime.h"
#include "screenshot.h"
#include "spxs.h"
#include "spxs_import.h"
#include "whenshown.h"

namespace {
// A workbook whose first sheet is the data; a second sheet must not be read.
bool writeSaleWorkbook(const QString &path, const QList<QStringList> &rows)
{
    // encodeName turns the path into the bytes of the platform's file name encoding, which the C
    // library needs.
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "销售");
    // Its "B" sits one row below the caption row, where a data row would be, so reading this sheet
    // would upset the row counts the test expects.
    lxw_worksheet *other = workbook_add_worksheet(book, "说明");
    worksheet_write_string(other, 1, 0, "B", nullptr);
    const QStringList captions = saleImportCaptions();
    for (int c = 0; c < captions.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), captions[c].toUtf8().constData(), nullptr);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            // Text that parses as a number becomes a numeric cell, as in a real workbook: "12.5"
            // is stored as 12.5, while "abc" stays text. An empty string fails to parse too, and
            // its cell is left unwritten.
            bool number = false;
            const double v = rows[r][c].toDouble(&number);
            if (number)
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), v, nullptr);
            else if (!rows[r][c].isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
        }
    // Closing writes the file and frees the book with its sheets, so none of them may be used
    // afterwards.
    return workbook_close(book) == LXW_NO_ERROR;
}

class SpxsImport : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before the database is touched.
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"), "4");
        addGoods("B", QStringLiteral("乙商品"), "3");
        addGoods("C", QStringLiteral("丙商品"), "2");
        execSql("update jxc_goods set g_jy=0");
        openingStock("A", "100001", "10", "4");
        execSql("update jxc_user set u_xs=1,u_jy=0");
        setParam("cs_kc", 0);
        screen = std::make_unique<TF_Spxs>();
        screen->activate();
    }
    std::unique_ptr<TF_Spxs> screen;
};
}  // namespace

TEST_F(SpxsImport, TheWorkbooksRowsAreShownAndTheGoodOnesBecomeTheEntryTabsLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sale.xlsx");
    // Row 1 is good, row 2 has a price that is no number, row 3 repeats A, and row 4 names C
    // differently from its record.
    ASSERT_TRUE(writeSaleWorkbook(path, {{"A", "甲商品", "个", "", "", "12.5", "0.8", "2"},
                                         {"B", "乙", "", "", "", "abc", "1", "1"},
                                         {"A", "甲商品", "", "", "", "9", "", "1"},
                                         {"C", "别名", "", "", "", "6", "", "3"}}));
    EntryTab *entry = screen->entryTab();
    auto *button = entry->findChild<QPushButton *>("btnImport");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("单据导入"));
    QStringList shown;
    messages::Script script;
    // Registered before the click, because the handler has to run while the wizard is open; it
    // fills the list compared after the click.
    whenShown<TF_Spxs_Import>([&](TF_Spxs_Import *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("销售单数据导入"));
        ASSERT_TRUE(w->openWorkbook(path));
        w->showRows();
        shoot(w, QStringLiteral("spxs_import_step2"), QSize(860, 540));
        for (int r = 0; r < w->grid()->rowCount(); ++r)
            shown << w->grid()->item(r, 1)->text() + ' ' + w->grid()->item(r, 5)->text() + ' ' +
                         w->grid()->item(r, 6)->text() + ' ' + w->grid()->item(r, 7)->text();
        if (!w->runImport())
            w->reject();
    });
    button->click();
    EXPECT_EQ(shown, QStringList({"A 12.5 2 可顺利导入", "B abc 1 单价必须是数字", "A 9 1 该商品已存在",
                                  "C 6 3 商品名称和编号不一致"}));
    // B and the second A are the two failures; C counts as imported, since its differing name is
    // only remarked on.
    EXPECT_EQ(script.texts(),
              QStringList{"导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入2条\r\n\r\n失败2条\r\n\r\n重复的商品不能导入！"});
    const QString number = entry->shownNumber();
    EXPECT_EQ(value("select count(*) from jxc_lsxssp where gl_djh=? and a_name=?", {number, runtime().curOperatorName}),
              "2");
    // 12.5 times the rate 0.8 times 2 pieces gives 20, so the line comes from A's first row, not
    // from the repeat at price 9.
    EXPECT_EQ(value("select ls_zje from jxc_lsxssp where gl_djh=? and g_sn='A'", {number}), "20");
}
