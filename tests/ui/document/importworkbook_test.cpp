// Goods lines of a purchase receipt imported from workbooks that LibreOffice
// wrote (.xlsx and .xls of files/import_receipt.fods), read as the import
// wizard reads them: the status of every row and the draft lines written
// under the claimed number at price 0.

#include "docimportfixture.h"
#include "importwizard.h"
#include "messages.h"

namespace {

ImportSheet receiptSheet(const char *extension)
{
    messages::Script script;
    const std::optional<ImportSheet> s =
        readImportWorkbook(QStringLiteral(JXC_IMPORT_FILES "/import_receipt.") + QString::fromUtf8(extension));
    EXPECT_TRUE(s.has_value());
    return s.value_or(ImportSheet{});
}

class DocImportWorkbook : public DocImportTest, public ::testing::WithParamInterface<const char *> {};

}  // namespace

TEST_P(DocImportWorkbook, EveryRowGetsItsStatusAndTheGoodOnesBecomeDraftLines)
{
    DocImport import(cj(), "admin");
    import.setSheet(receiptSheet(GetParam()));
    QStringList rows;
    for (const DocImportRow &r : import.rows())
        rows << r.code + "|" + QString::number(int(r.status)) + "|" + r.message + "|" + r.note;
    EXPECT_EQ(rows, QStringList({"000123|0|可顺利导入|批号1", "A|1|商品名称和编号不一致|2024-03-15",
                                 "X99|2|商品不存在|", "B|2|数量必须是数字|", "C|2|数量不能为空|无数量",
                                 "000123|2|该商品已存在|重复", "B|2|数量不能为零或负数|",
                                 "C|0|可顺利导入|空名称"}));
    EXPECT_EQ(import.failCount(), 5);

    const QString shownNumber = shown();
    const DocImportResult r = import.run(target(shownNumber));
    EXPECT_EQ(r.number, shownNumber);
    EXPECT_EQ(r.imported, 3);
    EXPECT_EQ(r.message, "导入完毕\r\n\r\n共8条记录\r\n\r\n成功导入3条\r\n\r\n失败5条\r\n\r\n重复的商品不能导入！");
    // The sheet has no price: every line at 0.
    EXPECT_EQ(lines(r.number), QStringList({"000123|0|5|0|批号1|admin", "A|0|2|0|2024-03-15|admin",
                                            "C|0|3.5|0|空名称|admin"}));
    EXPECT_EQ(import.rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(LibreOffice, DocImportWorkbook, ::testing::Values("xlsx", "xls"));
