// Goods lines of a purchase receipt imported from workbooks that LibreOffice
// wrote (.xlsx and .xls of files/import_receipt.fods), read as the import
// wizard reads them: the status of every row and the draft lines written
// under the claimed number at price 0.

#include <QTemporaryDir>

#include "countimport.h"
#include "docimportfixture.h"
#include "excelreader.h"
#include "importwizard.h"
#include "messages.h"
#include "saleimport.h"
#include "transferimport.h"
#include "workbookfile.h"

namespace {

ImportSheet receiptSheet(const char *extension)
{
    messages::Script script;
    const std::optional<ImportSheet> s = readImportWorkbook(QStringLiteral(JXC_IMPORT_FILES "/import_receipt.") +
                                                            QString::fromUtf8(extension));
    EXPECT_TRUE(s.has_value());
    return s.value_or(ImportSheet{});
}

class DocImportWorkbook : public DocImportTest, public ::testing::WithParamInterface<const char *> {};

}  // namespace

TEST_P(DocImportWorkbook, EveryRowGetsItsStatusAndTheGoodOnesBecomeDraftLines)
{
    DocImport import(cj(), "admin");
    EXPECT_TRUE(succeeded(import.setSheet(receiptSheet(GetParam()))));
    QStringList rows;
    for (const DocImportRow &r : import.rows())
        rows << r.code + "|" + QString::number(int(r.status)) + "|" + r.message + "|" + r.note;
    EXPECT_EQ(rows, QStringList({"000123|0|可顺利导入|批号1", "A|1|商品名称和编号不一致|2024-03-15",
                                 "X99|2|商品不存在|", "B|2|数量必须是数字|", "C|2|数量不能为空|无数量",
                                 "000123|2|该商品已存在|重复", "B|2|数量不能为零或负数|", "C|0|可顺利导入|空名称"}));
    EXPECT_EQ(import.failCount(), 5);

    const QString shownNumber = shown();
    const DocImportResult r = import.run(target(shownNumber));
    EXPECT_EQ(r.number, shownNumber);
    EXPECT_EQ(r.imported, 3);
    EXPECT_EQ(r.message, "导入完毕\r\n\r\n共8条记录\r\n\r\n成功导入3条\r\n\r\n失败5条\r\n\r\n重复的商品不能导入！");
    // The sheet has no price: every line at 0.
    EXPECT_EQ(lines(r.number),
              QStringList({"000123|0|5|0|批号1|admin", "A|0|2|0|2024-03-15|admin", "C|0|3.5|0|空名称|admin"}));
    EXPECT_EQ(import.rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(LibreOffice, DocImportWorkbook, ::testing::Values("xlsx", "xls"));

namespace {

// The preview rows of a document import: "status|message".
using PreviewOf = std::function<QStringList(const ImportSheet &)>;

template <typename Row>
QStringList previewRows(const QList<Row> &rows)
{
    QStringList out;
    for (const Row &r : rows) {
        if constexpr (std::is_same_v<Row, SaleImportRow>)
            out << QString::number(int(r.line.status)) + "|" + r.line.message;
        else
            out << QString::number(int(r.status)) + "|" + r.message;
    }
    return out;
}

}  // namespace

// A workbook written by openpyxl holds its formulas with an empty stored
// result: every document import refuses such a row with the note of a
// formula without its result, and drops no row from its preview.
TEST_F(DocImportTest, FormulaCellsOfAnOpenpyxlWorkbookFailTheirRowsInEveryImport)
{
    // Goods A, B and C are the fixture's.
    const DocTarget t = target(shown());
    struct Case {
        const char *kind;
        QStringList captions;
        int code, name, qty;
        PreviewOf preview;
    };
    const Case cases[] = {
        {"receipt",
         {"商品编号", "商品名称", "数量", "备注"},
         0,
         1,
         2,
         [](const ImportSheet &s) {
             DocImport i(documentKind("CJ"), "admin");
             EXPECT_TRUE(succeeded(i.setSheet(s)));
             return previewRows(i.rows());
         }},
        {"sale", saleImportCaptions(), 0, 1, 7,
         [t](const ImportSheet &s) {
             SaleImport i("admin");
             EXPECT_TRUE(succeeded(i.setSheet(s, t)));
             return previewRows(i.rows());
         }},
        {"transfer", transferImportCaptions(), 0, 1, 5,
         [t](const ImportSheet &s) {
             TransferImport i("admin");
             EXPECT_TRUE(succeeded(i.setSheet(s, t)));
             return previewRows(i.rows());
         }},
        {"stocktaking",
         {"数量", "商品编号"},
         1,
         1,
         0,
         [](const ImportSheet &s) {
             CountImport i("admin");
             EXPECT_TRUE(succeeded(i.setSheet(s, "100001", "PD26030110001")));
             return previewRows(i.rows());
         }},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        QList<QStringList> rows{{}};
        for (int col = 0; col < c.captions.size(); ++col)
            rows[0] << openpyxlText(excel::cellReference(0, col), c.captions[col]);
        // Row 2 names its goods by a formula, row 3 counts by one, row 4
        // is plain.
        const auto row = [&c](int r, const QString &code, const QString &name, const QString &qty, bool nameFormula,
                              bool qtyFormula) {
            QStringList cells;
            const QString ref = excel::cellReference(r - 1, c.name);
            if (nameFormula)
                cells << openpyxlFormula(ref, c.name == c.code ? QStringLiteral("\"A\"&\"\"")
                                                               : QStringLiteral("\"商品\"&\"A\""));
            else if (c.name != c.code)
                cells << openpyxlText(ref, name);
            if (c.name != c.code || !nameFormula)
                cells << openpyxlText(excel::cellReference(r - 1, c.code), code);
            const QString qtyRef = excel::cellReference(r - 1, c.qty);
            cells << (qtyFormula ? openpyxlFormula(qtyRef, QStringLiteral("2*3"), true) : openpyxlNumber(qtyRef, qty));
            return cells;
        };
        rows << row(2, "A", QStringLiteral("商品A"), "5", true, false)
             << row(3, "B", QStringLiteral("商品B"), "", false, true)
             << row(4, "C", QStringLiteral("商品C"), "3", false, false);
        const QString path = dir.filePath(QString::fromLatin1(c.kind) + ".xlsx");
        ASSERT_TRUE(writeOpenpyxlWorkbook(path, rows));
        messages::Script script;
        const std::optional<ImportSheet> sheet = readImportWorkbook(path);
        ASSERT_TRUE(sheet.has_value());
        const QStringList preview = c.preview(*sheet);
        ASSERT_EQ(preview.size(), 3);
        EXPECT_EQ(preview[0], "2|" + uncomputedCellText(excel::cellReference(1, c.name)));
        EXPECT_EQ(preview[1], "2|" + uncomputedCellText(excel::cellReference(2, c.qty)));
        EXPECT_FALSE(preview[2].contains(QStringLiteral("公式"))) << preview[2].toStdString();
    }
}

// The import takes the rows of a wide sheet as the reader stored them, only
// the cells holding a value; a sheet wider than an import reads is refused
// with the reader's reason, and nothing is given.
TEST(ExcelWideImport, TheImportTakesTheStoredCellsOrShowsTheRefusal)
{
    QTemporaryDir dir;
    const auto write = [&dir](const QString &name, int farColumn) {
        QString rows = sheetRow(1, {textCell(QStringLiteral("A1"), QStringLiteral("商品编号")),
                                    textCell(excel::cellReference(0, farColumn), QStringLiteral("数量"))});
        for (int r = 2; r <= 300; ++r)
            rows += sheetRow(r, {textCell(excel::cellReference(r - 1, 0), QStringLiteral("G%1").arg(r)),
                                 numberCell(excel::cellReference(r - 1, farColumn), QString::number(r))});
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeOneSheetWorkbook(path, rows));
        return path;
    };

    messages::Script script;
    const std::optional<ImportSheet> sheet = readImportWorkbook(write(QStringLiteral("wide.xlsx"), 200));
    ASSERT_TRUE(sheet.has_value());
    EXPECT_TRUE(script.texts().isEmpty());
    ASSERT_EQ(sheet->columnCount(), 201);
    ASSERT_EQ(sheet->rowCount(), 299);
    EXPECT_EQ(sheet->cell(298, 0), QStringLiteral("G300"));
    EXPECT_EQ(sheet->cell(298, 200), QStringLiteral("300"));
    EXPECT_EQ(sheet->rowNumber(298), 300);
    for (const TextRow &row : sheet->rows)
        ASSERT_EQ(row.cells().size(), 2);

    const QString far = write(QStringLiteral("far.xlsx"), 16383);
    EXPECT_FALSE(readImportWorkbook(far).has_value());
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts().first().contains(QStringLiteral("从A列到XFD列，共16384列，超过了导入能读取的255列")))
        << script.texts().first().toStdString();
}
