// The document imports and a sheet with more rows than one document can
// hold: refused whole, by one limit, before a row is checked or a line
// written.

#include "countimport.h"
#include "datamodule.h"
#include "docimport.h"
#include "enginefixture.h"
#include "saleimport.h"
#include "transferimport.h"

namespace {
class DocumentImports : public EngineTest {};

// A sheet of the rows, every one a goods line that would be imported.
ImportSheet sheetOf(int rows)
{
    ImportSheet sheet({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("数量"),
                       QStringLiteral("备注"), QStringLiteral("单价"), QStringLiteral("数量")},
                      {});
    sheet.rows.reserve(rows);
    for (int r = 0; r < rows; ++r)
        sheet.rows << QStringList{"A", QStringLiteral("甲商品"), "1", "", "1", "1"};
    return sheet;
}
}  // namespace

TEST_F(DocumentImports, RefuseASheetWithTooManyLinesBeforeWritingAnything)
{
    addGoods("A", QStringLiteral("甲商品"), "4");
    EXPECT_EQ(tooManyLinesText(sheetOf(kMaxDocumentLines)), QString());
    const ImportSheet sheet = sheetOf(kMaxDocumentLines + 1);
    const QString refusal = QStringLiteral("工作表中的数据超过了10000行，一张单据最多只能有10000行商品，不能导入！\r\n\r\n"
                                           "请把数据分到几个工作簿中，分几张单据导入。");
    EXPECT_EQ(tooManyLinesText(sheet), refusal);
    // Refused by the size the file declares, before a row was read.
    ImportSheet declared;
    declared.beyondRowLimit = true;
    declared.declaredLastRow = 1048576;
    EXPECT_EQ(tooManyLinesText(declared),
              QStringLiteral("工作表中的数据超过了10000行，一张单据最多只能有10000行商品，不能导入！\r\n\r\n"
                             "工作表记录的范围到第1048576行：如果其中多是空行，请在Excel中删除这些空行后保存，再导入；"
                             "否则请把数据分到几个工作簿中，分几张单据导入。"));
    const DocTarget target{"CJ26030110001", "2026-03-01", "100001", "100001"};

    DocImport receipt(documentKind("CJ"), "admin");
    EXPECT_EQ(receipt.setSheet(sheet).message(), refusal);
    EXPECT_EQ(receipt.rowCount(), 0);
    SaleImport sale("admin");
    EXPECT_EQ(sale.setSheet(sheet, target).message(), refusal);
    EXPECT_TRUE(sale.rows().isEmpty());
    TransferImport transfer("admin");
    EXPECT_EQ(transfer.setSheet(sheet, target).message(), refusal);
    EXPECT_TRUE(transfer.rows().isEmpty());
    CountImport count("admin");
    EXPECT_EQ(count.setSheet(sheet, "100001", "PD26030110001").message(), refusal);
    EXPECT_EQ(count.rowCount(), 0);

    // Nothing to write: the runs write no line.
    EXPECT_EQ(receipt.run(target).message, kImportNoDataText);
    EXPECT_EQ(value(QStringLiteral("select count(*) from %1").arg(QLatin1String(documentKind("CJ").storage.lines))), "0");
}
