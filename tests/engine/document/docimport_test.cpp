// Goods lines of a purchase receipt imported from a sheet: the draft lines
// written under the claimed number at price 0, and nothing written when the
// write fails. (Workbooks read into sheets: tests/ui/document.)

#include "dberror.h"
#include "docimportfixture.h"
#include "numberrange.h"
#include "testdb.h"

TEST_F(DocImportTest, LinesGoUnderTheClaimedNumberBesideTheOperatorsDrafts)
{
    // Another operator drafts under the shown number first: the import
    // takes a fresh one and says which.
    const QString shownNumber = shown();
    draft("other", shownNumber, "A");
    DocImport import(cj(), "admin");
    EXPECT_TRUE(
        succeeded(import.setSheet(ImportSheet{{"商品编号", "商品名称", "数量", "备注"}, {{"B", "乙商品", "2", ""}}})));
    const DocImportResult r = import.run(target(shownNumber));
    EXPECT_NE(r.number, shownNumber);
    // Goods, price, quantity and amount come first, the operator last. At price 0 the amount is 0
    // whatever the quantity; the other operator's draft keeps its 1 x 10 = 10.
    EXPECT_EQ(lines(r.number), QStringList({"B|0|2|0||admin"}));
    EXPECT_EQ(lines(shownNumber), QStringList({"A|10|1|10||other"}));

    // The same sheet again adds its lines again beside the operator's own.
    EXPECT_TRUE(
        succeeded(import.setSheet(ImportSheet{{"商品编号", "商品名称", "数量", "备注"}, {{"B", "乙商品", "1", ""}}})));
    // The number now carries the operator's own lines, so the claim keeps it instead of moving to
    // a fresh one.
    EXPECT_EQ(import.run(target(r.number)).number, r.number);
    EXPECT_EQ(lines(r.number), QStringList({"B|0|2|0||admin", "B|0|1|0||admin"}));
}

TEST_F(DocImportTest, AQuantityBeyondWhatTheDatabaseKeepsExactlyIsRefused)
{
    DocImport import(cj(), "admin");
    ImportSheet sheet;
    sheet.captions = {"商品编号", "商品名称", "数量", "备注"};
    sheet.rows = {{"000123", "", "12345678901234567890123", ""}};
    EXPECT_TRUE(succeeded(import.setSheet(sheet)));
    // The sheet as a whole is accepted; the row stays in the list with its own status and message.
    ASSERT_EQ(import.rows().size(), 1);
    EXPECT_EQ(import.rows().at(0).status, DocImportStatus::Refused);
    // The range depends on the database in use, so the expected text is built from the current
    // dialect.
    EXPECT_EQ(import.rows().at(0).message, QStringLiteral("数量超出了数据库能准确保存的范围（%1），不能保存！")
                                               .arg(db::exactRangeText(db::currentDialect())));
}

TEST_F(DocImportTest, NothingToImportWritesNothing)
{
    DocImport import(cj(), "admin");
    // An empty sheet passes setSheet; it is run that reports there is nothing to import.
    EXPECT_TRUE(succeeded(import.setSheet(ImportSheet{{"商品编号", "商品名称", "数量", "备注"}, {}})));
    const auto before = snapshot();
    DocImportResult r = import.run(target(shown()));
    EXPECT_EQ(r.message, kImportNoDataText);
    // Only refused rows: the summary, and no line.
    EXPECT_TRUE(succeeded(import.setSheet(ImportSheet{{"商品编号"}, {{"X"}, {"A"}}})));
    r = import.run(target(shown()));
    EXPECT_EQ(r.imported, 0);
    // The refused rows still count as records: 2 in all = 0 imported + 2 failed.
    EXPECT_EQ(r.message, "导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入0条\r\n\r\n失败2条\r\n\r\n重复的商品不能导入！");
    EXPECT_EQ(snapshot(), before);
}

TEST_F(DocImportTest, AFailingLineWritesNoneOfThem)
{
    DocImport import(cj(), "admin");
    EXPECT_TRUE(succeeded(import.setSheet(
        ImportSheet{{"商品编号", "商品名称", "数量", "备注"}, {{"A", "", "1", ""}, {"B", "", "2", ""}}})));
    const auto before = snapshot();
    {
        testdb::FailingTrigger fail("before insert", "jxc_jhsp", "line refused");
        // A database error leaves run as an exception, not as a result message, so the caller has
        // to catch it.
        EXPECT_THROW(import.run(target(shown())), DbError);
    }
    // The claim made during the run must be undone along with the lines.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(DocImportTest, ASheetWithItsCaptionsBelowATitleRowIsRefusedWhole)
{
    DocImport import(cj(), "admin");
    ImportSheet titled{{"2024年3月进货", "F2", "F3", "F4"},
                       {{"商品编号", "商品名称", "数量", "备注"}, {"A", "", "1", ""}}};
    // The caption row counts as row 1, so the first entry of the data rows is row 2, where the
    // real captions are found.
    EXPECT_EQ(import.setSheet(titled).message(),
              "工作表第1行的列标题中没有“商品编号”，不能进行导入操作！\r\n\r\n"
              "“商品编号”在第2行：请删除它上面的行（例如合并单元格的表头），使列标题位于第一行后再导入。");
    EXPECT_EQ(import.rowCount(), 0);
    // Captions of its own in the first row: the columns are read by position.
    EXPECT_TRUE(succeeded(import.setSheet(ImportSheet{{"编号", "名称", "数目", "注"}, {{"A", "", "1", ""}}})));
    EXPECT_EQ(import.rowCount(), 1);
}

TEST_F(DocImportTest, AQuantityThatIsAFormulaWithoutItsResultIsRefused)
{
    DocImport import(cj(), "admin");
    ImportSheet sheet{{"商品编号", "商品名称", "数量", "备注"}, {{"A", "", "", ""}, {"B", "", "2", ""}}};
    sheet.rowNumbers = {5, 6};
    // The key is row and column counted from 0: column 2 is the quantity, C in the sheet, and row
    // 0 has sheet row number 5, hence C5.
    sheet.uncomputed.insert({0, 2}, "C5");
    EXPECT_TRUE(succeeded(import.setSheet(sheet)));
    ASSERT_EQ(import.rowCount(), 2);
    EXPECT_EQ(import.rows()[0].status, DocImportStatus::Refused);
    EXPECT_EQ(import.rows()[0].message,
              "单元格C5是公式，但文件中没有它的计算结果：请先在Excel中打开并保存该文件，再导入。");
    // A refused row does not hold back the rows after it.
    EXPECT_EQ(import.rows()[1].status, DocImportStatus::Ready);
}

TEST_F(DocImportTest, AStoppedImportWritesNothingAndKeepsItsRows)
{
    DocImport import(cj(), "admin");
    EXPECT_TRUE(succeeded(import.setSheet(
        ImportSheet{{"商品编号", "商品名称", "数量", "备注"}, {{"A", "", "1", ""}, {"B", "", "2", ""}}})));
    const auto before = snapshot();
    QStringList heard;
    // Returning false asks the import to stop. The only report is 1 of 2, so it ends before the
    // second row, and what the first one wrote must be rolled back.
    const DocImportResult r = import.run(target(shown()), [&heard](int done, int total) {
        heard << QStringLiteral("%1/%2").arg(done).arg(total);
        return false;
    });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.message, kImportCancelledText);
    EXPECT_EQ(heard, QStringList({"1/2"}));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(import.rowCount(), 2);
    // The rows survive the stop, so the same object imports both without a new setSheet.
    EXPECT_EQ(import.run(target(shown())).imported, 2);
}
