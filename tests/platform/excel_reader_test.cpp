#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>
#include <zip.h>

#include <cstring>

#include "datamodule.h"
#include "excelreader.h"
#include "workbookfile.h"

namespace {

QString fixture(const char *name) { return QStringLiteral(JXC_TEST_FILES "/") + QString::fromUtf8(name); }

void writeHandmadeWorkbook(const QString &path)
{
    const QByteArray workbook =
        R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><workbookPr date1904="1"/><sheets>)"
        R"(<sheet name="第一" sheetId="2" r:id="rId7"/><sheet name="第二" sheetId="1" r:id="rId3"/></sheets></workbook>)";
    const QByteArray workbookRels =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>)"
        R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
        R"(</Relationships>)";
    const QByteArray styles =
        R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<numFmts count="2"><numFmt numFmtId="170" formatCode="[$-804]yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/>)"
        R"(<numFmt numFmtId="171" formatCode="0.00E+00"/></numFmts>)"
        R"(<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>)"
        R"(<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="170"/><xf numFmtId="22"/><xf numFmtId="171"/></cellXfs></styleSheet>)";
    const QString first = sheetXml(QStringLiteral(
        R"(<row r="1"><c t="inlineStr"><is><t>编号</t></is></c><c t="inlineStr"><is><r><t>名</t></r><r><t>称</t></r><rPh><t>ミョウ</t></rPh></is></c>)"
        R"(<c t="inlineStr"><is><t>数值</t></is></c><c t="inlineStr"><is><t>日期</t></is></c><c t="inlineStr"><is><t>标志</t></is></c></row>)"
        R"(<row r="2"><c r="A2" t="inlineStr"><is><t>00007</t></is></c><c r="B2" t="str"><f>A2</f><v>第一行_x000D_</v></c>)"
        R"(<c r="C2"><v>12.499999999999998</v></c><c r="D2" s="1"><v>0</v></c><c r="E2" t="b"><v>1</v></c></row>)"
        R"(<row r="3"><c r="C3" s="3"><v>0.30000000000000004</v></c><c r="D3" t="d"><v>2023-12-31T00:00:00</v></c>)"
        R"(<c r="E3" t="b"><v>0</v></c></row>)"
        R"(<row r="4"><c r="D4" s="2"><v>1.5</v></c><c r="E4" t="e"><v>#N/A</v></c></row>)"));
    const QString second = sheetXml(QStringLiteral(R"(<row r="1"><c t="inlineStr"><is><t>不该读到</t></is></c></row>)"));
    ASSERT_TRUE(writeZip(path, {{QStringLiteral("_rels/.rels"), kRootRels},
                                {QStringLiteral("xl/workbook.xml"), workbook},
                                {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels},
                                {QStringLiteral("xl/styles.xml"), styles},
                                {QStringLiteral("xl/worksheets/sheet1.xml"), second.toUtf8()},
                                {QStringLiteral("xl/worksheets/sheet2.xml"), first.toUtf8()}}));
}

}  // namespace

// The same small workbook saved by LibreOffice as .xlsx and as .xls (source:
// excel_goods.fods): shared strings (one of them in rich-text runs), an empty
// row and empty cells, decimals, a negative number, a formula, a date, codes
// with leading zeros, and a second sheet that must not be read.
TEST(ExcelReader, ReadsTheFirstSheetOfWorkbooksWrittenByLibreOffice)
{
    for (const char *file : {"excel_goods.xlsx", "excel_goods.xls"}) {
        SCOPED_TRACE(file);
        const QString path = fixture(file);
        EXPECT_EQ(excel::sheetNames(path), (QStringList{QStringLiteral("商品"), QStringLiteral("说明")}));

        const excel::Sheet sheet = excel::readFirstSheet(path);
        EXPECT_EQ(sheet.name(), QStringLiteral("商品"));
        EXPECT_EQ(sheet.captions(),
                  (QStringList{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"),
                               QStringLiteral("数量"), QStringLiteral("进货日期"), QStringLiteral("备注")}));
        ASSERT_EQ(sheet.rowCount(), 3);  // the empty row is left out

        QStringList expected[] = {
            {"000123", "螺丝刀", "12.5", "3", "2024-03-15", "十字"},
            {"000456", "螺丝刀", "12.3", "", "", "备用"},  // two formulas: their stored results
            {"A-01", "扳手 12寸", "1234.5678", "-2", "", "第三行"},
        };
        // LibreOffice keeps no text result of a formula in an .xls file,
        // only the number 0.
        if (QString::fromUtf8(file).endsWith(QLatin1String(".xls")))
            expected[1][5] = QStringLiteral("0");
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 6; ++c)
                EXPECT_EQ(sheet.cell(r, c), expected[r][c]) << "row " << r << " column " << c;

        EXPECT_EQ(sheet.cell(0, QStringLiteral("商品编号")), QStringLiteral("000123"));
        EXPECT_EQ(sheet.cell(2, QStringLiteral(" 备注 ")), QStringLiteral("第三行"));
        EXPECT_EQ(sheet.cell(0, QStringLiteral("没有这一列")), QString());
        EXPECT_EQ(sheet.cell(3, 0), QString());
        EXPECT_EQ(sheet.cell(0, 6), QString());
    }
}

// One small table saved by LibreOffice as .xlsx and .xls and by Gnumeric as
// .xls (source: excel_cells.fods; make-excel-fixtures.sh makes the files):
// names partly bold, which Gnumeric writes as rich-text records; a date
// computed by =DATE(2024;2;29) and a date typed in; truth values typed in and
// computed by a comparison, which LibreOffice stores as numbers in a
// TRUE/FALSE format.
TEST(ExcelReader, ReadsRichTextFormulaDatesAndTruthValuesAlikeInEveryFormat)
{
    for (const char *file : {"excel_cells.xlsx", "excel_cells.xls", "excel_cells_gnumeric.xls"}) {
        SCOPED_TRACE(file);
        const excel::Sheet sheet = excel::readFirstSheet(fixture(file));
        EXPECT_EQ(sheet.captions(),
                  (QStringList{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("进货日期"),
                               QStringLiteral("启用"), QStringLiteral("核对")}));
        ASSERT_EQ(sheet.rowCount(), 2);
        const QStringList expected[] = {
            {"A-01", "扳手 12寸", "2024-02-29", "TRUE", "TRUE"},
            {"0002", "螺丝刀M3x8", "2024-03-15", "FALSE", "FALSE"},
        };
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 5; ++c)
                EXPECT_EQ(sheet.cell(r, c), expected[r][c]) << "row " << r << " column " << c;
    }
}

// A chart sheet in front of the table: the workbook's first sheet is its
// first worksheet. The .xls comes from Perl's Spreadsheet::WriteExcel, which
// writes real chart sheets (LibreOffice and Gnumeric turn them into
// worksheets).
TEST(ExcelReader, ChartSheetsAreNoSheetsOfTheWorkbook)
{
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("chart.xlsx"));
    lxw_workbook *book = workbook_new(QFile::encodeName(xlsx).constData());
    lxw_chartsheet *chartSheet = workbook_add_chartsheet(book, "图表");
    lxw_worksheet *table = workbook_add_worksheet(book, "商品");
    worksheet_write_string(table, 0, 0, "商品编号", nullptr);
    worksheet_write_string(table, 0, 1, "数量", nullptr);
    worksheet_write_string(table, 1, 0, "A-01", nullptr);
    worksheet_write_number(table, 1, 1, 5, nullptr);
    worksheet_write_string(table, 2, 0, "A-02", nullptr);
    worksheet_write_number(table, 2, 1, 7, nullptr);
    lxw_chart *chart = workbook_add_chart(book, LXW_CHART_COLUMN);
    chart_add_series(chart, "=商品!$A$2:$A$3", "=商品!$B$2:$B$3");
    chartsheet_set_chart(chartSheet, chart);
    chartsheet_activate(chartSheet);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    for (const QString &path : {xlsx, fixture("excel_chart_first.xls")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(excel::sheetNames(path), QStringList{QStringLiteral("商品")});
        const excel::Sheet sheet = excel::readFirstSheet(path);
        EXPECT_EQ(sheet.name(), QStringLiteral("商品"));
        EXPECT_EQ(sheet.captions(), (QStringList{QStringLiteral("商品编号"), QStringLiteral("数量")}));
        ASSERT_EQ(sheet.rowCount(), 2);
        EXPECT_EQ(sheet.cell(1, QStringLiteral("商品编号")), QStringLiteral("A-02"));
        EXPECT_EQ(sheet.cell(1, QStringLiteral("数量")), QStringLiteral("7"));
    }
}

TEST(ExcelReader, ReadsAWorkbookWrittenByLibxlsxwriter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("导入.xlsx"));
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *first = workbook_add_worksheet(book, "入库");
    lxw_worksheet *second = workbook_add_worksheet(book, "其他");
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *stamp = workbook_add_format(book);
    format_set_num_format(stamp, "yyyy-mm-dd hh:mm");
    lxw_format *money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");

    // The table starts at B2; C2 has no caption.
    worksheet_write_string(first, 1, 1, "商品编号", nullptr);
    worksheet_write_string(first, 1, 3, "金额", nullptr);
    worksheet_write_string(first, 1, 4, "日期", nullptr);
    worksheet_write_string(first, 1, 5, "禁用", nullptr);
    worksheet_write_string(first, 2, 1, "0012", nullptr);
    worksheet_write_number(first, 2, 2, 7, nullptr);
    worksheet_write_number(first, 2, 3, 0.1 + 0.2, money);
    lxw_datetime day = {2024, 2, 29, 0, 0, 0};
    worksheet_write_datetime(first, 2, 4, &day, date);
    worksheet_write_boolean(first, 2, 5, 1, nullptr);
    worksheet_write_blank(first, 3, 1, date);              // formatted but empty: no row
    worksheet_write_string(first, 4, 1, "0012", nullptr);  // the same shared string again
    worksheet_write_number(first, 4, 3, -1234567.25, money);
    lxw_datetime at = {2024, 3, 1, 13, 45, 0};
    worksheet_write_datetime(first, 4, 4, &at, stamp);
    worksheet_write_string(second, 0, 0, "其他", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const excel::Sheet sheet = excel::readFirstSheet(path);
    EXPECT_EQ(sheet.name(), QStringLiteral("入库"));
    EXPECT_EQ(sheet.captions(), (QStringList{QStringLiteral("商品编号"), QStringLiteral("F2"), QStringLiteral("金额"),
                                             QStringLiteral("日期"), QStringLiteral("禁用")}));
    ASSERT_EQ(sheet.rowCount(), 2);
    EXPECT_EQ(sheet.cell(0, QStringLiteral("商品编号")), QStringLiteral("0012"));
    EXPECT_EQ(sheet.cell(0, QStringLiteral("F2")), QStringLiteral("7"));
    EXPECT_EQ(sheet.cell(0, QStringLiteral("金额")), QStringLiteral("0.3"));
    EXPECT_EQ(sheet.cell(0, QStringLiteral("日期")), QStringLiteral("2024-02-29"));
    EXPECT_EQ(sheet.cell(0, QStringLiteral("禁用")), QStringLiteral("TRUE"));
    EXPECT_EQ(sheet.cell(1, QStringLiteral("商品编号")), QStringLiteral("0012"));
    EXPECT_EQ(sheet.cell(1, QStringLiteral("金额")), QStringLiteral("-1234567.25"));
    EXPECT_EQ(sheet.cell(1, QStringLiteral("日期")), QStringLiteral("2024-03-01 13:45:00"));
    EXPECT_EQ(sheet.cell(1, QStringLiteral("禁用")), QString());
}

TEST(ExcelReader, FollowsWorkbookOrderAndReadsEveryKindOfCell)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hand.xlsm"));
    writeHandmadeWorkbook(path);

    EXPECT_EQ(excel::sheetNames(path), (QStringList{QStringLiteral("第一"), QStringLiteral("第二")}));
    const excel::Sheet sheet = excel::readFirstSheet(path);
    EXPECT_EQ(sheet.name(), QStringLiteral("第一"));
    EXPECT_EQ(sheet.captions(), (QStringList{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("数值"),
                                             QStringLiteral("日期"), QStringLiteral("标志")}));
    ASSERT_EQ(sheet.rowCount(), 3);
    const QStringList expected[] = {
        {"00007", "第一行\r", "12.5", "1904-01-01", "TRUE"},  // 1904 date system: serial 0
        {"", "", "0.3", "2023-12-31", "FALSE"},               // a scientific format is no date
        {"", "", "", "1904-01-02 12:00:00", "#N/A"},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(sheet.cell(r, c), expected[r][c]) << "row " << r << " column " << c;
}

TEST(ExcelReader, ConnectedWorkbookIsReadWhateverTheCaseOfItsExtension)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("GOODS.XLS"));
    ASSERT_TRUE(QFile::copy(fixture("excel_goods.xls"), path));
    connectExcelFile(path);
    EXPECT_EQ(excel::connectedSheetNames().value(0), QStringLiteral("商品"));
    EXPECT_EQ(excel::readConnectedSheet().cell(1, 0), QStringLiteral("000456"));
    closeExcelFile();
}

// Programs that write workbooks without computing them leave a formula's
// result out: such a cell reads empty, but says where it is, so that an
// import refuses its row instead of taking it for an empty cell. Rows keep
// their numbers in the sheet, empty ones left out between them.
TEST(ExcelReader, AFormulaWithoutItsResultIsNamedByItsCell)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("uncomputed.xlsx"));
    ASSERT_TRUE(
        writeOneSheetWorkbook(path, textRow(2, {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("数量")}) +
                                        sheetRow(4, {textCell(QStringLiteral("A4"), QStringLiteral("G1")),
                                                     textCell(QStringLiteral("B4"), QStringLiteral("甲")),
                                                     uncomputedCell(QStringLiteral("C4"), QStringLiteral("2*3"))}) +
                                        sheetRow(5, {uncomputedCell(QStringLiteral("A5"), QStringLiteral("A4"))}) +
                                        sheetRow(6, {textCell(QStringLiteral("A6"), QStringLiteral("G2")),
                                                     numberCell(QStringLiteral("C6"), QStringLiteral("4"))})));
    const excel::Sheet sheet = excel::readFirstSheet(path);
    EXPECT_EQ(sheet.captionRowNumber(), 2);
    ASSERT_EQ(sheet.rowCount(), 3);
    EXPECT_EQ(sheet.rowNumber(0), 4);
    EXPECT_EQ(sheet.rowNumber(1), 5);  // a row of a formula alone is a row
    EXPECT_EQ(sheet.rowNumber(2), 6);
    EXPECT_EQ(sheet.cell(0, 2), QString());
    EXPECT_EQ(sheet.uncomputedCell(0, 2), QStringLiteral("C4"));
    EXPECT_EQ(sheet.uncomputedCell(1, 0), QStringLiteral("A5"));
    EXPECT_EQ(sheet.uncomputedCell(0, 1), QString());
    EXPECT_EQ(sheet.uncomputedCell(2, 2), QString());
    EXPECT_EQ(sheet.cell(2, 2), QStringLiteral("4"));
    EXPECT_EQ(excel::cellReference(0, 27), QStringLiteral("AB1"));
}

TEST(ExcelReader, UnreadableFilesGiveAnErrorNamingTheFile)
{
    QTemporaryDir dir;
    auto write = [&](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QString noWorkbook = dir.filePath(QStringLiteral("nobook.xlsx"));
    ASSERT_TRUE(writeZip(noWorkbook, {{QStringLiteral("readme.txt"), "not a workbook"}}));
    // A sheet whose XML stops in the middle and points at a shared string
    // that does not exist.
    const QString brokenSheet = dir.filePath(QStringLiteral("broken.xlsx"));
    ASSERT_TRUE(writeZip(
        brokenSheet, {{QStringLiteral("_rels/.rels"), kRootRels},
                      {QStringLiteral("xl/workbook.xml"),
                       R"(<workbook xmlns:r="r"><sheets><sheet name="a" r:id="rId1"/></sheets></workbook>)"},
                      {QStringLiteral("xl/_rels/workbook.xml.rels"),
                       R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="s.xml"/></Relationships>)"},
                      {QStringLiteral("xl/s.xml"), "<worksheet><sheetData><row r=\"1\"><c t=\"s\"><v>3</v></c>"}}));

    QFile gnumeric(fixture("excel_cells_gnumeric.xls"));
    ASSERT_TRUE(gnumeric.open(QIODevice::ReadOnly));
    QByteArray bytes = gnumeric.readAll();
    // The record of B2: RSTRING, 35 bytes, row 1, column 1, style 26, 6 characters.
    const QByteArray richText("\xD6\x00\x23\x00\x01\x00\x01\x00\x1A\x00\x06\x00", 12);
    const qsizetype at = bytes.indexOf(richText);
    ASSERT_GE(at, 0);
    bytes[at + 11] = 0x06;  // 0x0606 characters
    const QString brokenRichText = write("richtext.xls", bytes);
    // A record whose length runs into the records after it (the first
    // sheet's WINDOW2, 18 bytes, said to be 101): freexl freed memory twice
    // on it.
    QFile goods(fixture("excel_goods.xls"));
    ASSERT_TRUE(goods.open(QIODevice::ReadOnly));
    bytes = goods.readAll();
    const qsizetype window = bytes.indexOf(QByteArray("\x3E\x02\x12\x00", 4));
    ASSERT_GE(window, 0);
    bytes[window + 2] = char(101);
    const QString brokenLength = write("length.xls", bytes);

    const struct {
        QString path;
        int sheet;
        const char *reason;
    } cases[] = {
        {dir.filePath(QStringLiteral("缺少.xlsx")), 0, "不存在"},
        {write("text.xlsx", "商品编号,名称\n1,2\n"), 0, "不是有效的Excel工作簿"},
        {write("garbage.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, 'x')), 0,
         "不是有效的Excel工作簿"},
        {write("empty.xls", QByteArray()), 0, "不是有效的Excel工作簿"},
        {noWorkbook, 0, "不是有效的Excel工作簿"},
        {brokenSheet, 0, "损坏"},
        {fixture("excel_goods.xlsx"), 2, "没有第3个工作表"},
        {fixture("excel_goods.xls"), 5, "没有第6个工作表"},
        // Saved with a password by LibreOffice, and an .xlsx encrypted into
        // a compound file.
        {fixture("excel_protected.xls"), 0, "工作簿受密码保护。"},
        {fixture("excel_protected.xlsx"), 0, "工作簿受密码保护。"},
        // A rich-text cell whose length runs past its record: the workbook is
        // damaged, not the cell empty.
        {brokenRichText, 0, "损坏"},
        {brokenLength, 0, "损坏"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            excel::readSheet(c.path, c.sheet);
            ADD_FAILURE() << "no error";
        } catch (const excel::ExcelError &e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(c.path))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
        }
    }
}

TEST(ExcelReader, NumbersReadAsTheSpreadsheetShowsThem)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {12.499999999999998, "12.5"},
        {0.1 + 0.2, "0.3"},
        {-0.5, "-0.5"},
        {3, "3"},
        {0, "0"},
        {-0.0, "0"},
        {6901234567892, "6901234567892"},
        {1e15, "1000000000000000"},
        {0.0000001, "0.0000001"},
        {123456789012345678.0, "123456789012346000"},
        {1234.5678, "1234.5678"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(excel::numberText(c.value), QString::fromUtf8(c.text)) << c.text;
}

namespace {

// A part of `size` bytes of one repeated character, made while libzip
// packs it, so that the test never holds it whole.
struct RepeatedBytes {
    zip_uint64_t size;
    zip_uint64_t given = 0;
};

zip_int64_t repeatedBytes(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *s = static_cast<RepeatedBytes *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        s->given = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const zip_uint64_t n = std::min(length, s->size - s->given);
        memset(data, 'a', n);
        s->given += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        st->size = s->size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_FREE, ZIP_SOURCE_ERROR, -1);
    default:
        return 0;
    }
}

// A workbook whose shared strings unpack to `size` bytes.
bool writeBomb(const QString &path, zip_uint64_t size)
{
    // The sheet uses a shared string: the strings are read as far as a sheet
    // uses them.
    if (!writeOneSheetWorkbook(path, sheetRow(1, {QStringLiteral(R"(<c r="A1" t="s"><v>0</v></c>)")})))
        return false;
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), 0, &error);
    if (!zip)
        return false;
    static const QByteArray relations =
        R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Type="x/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
    zip_source_t *rels = zip_source_buffer(zip, relations.constData(), zip_uint64_t(relations.size()), 0);
    RepeatedBytes state{size};
    zip_source_t *bomb = zip_source_function(zip, repeatedBytes, &state);
    const bool ok = zip_file_add(zip, "xl/_rels/workbook.xml.rels", rels, ZIP_FL_OVERWRITE) >= 0 &&
                    zip_file_add(zip, "xl/sharedStrings.xml", bomb, 0) >= 0;
    if (!ok) {
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

// Says in the package that the part unpacks to `size` bytes: in its local
// header and in the central directory.
void declareSize(const QString &path, const QByteArray &part, quint32 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const auto patch = [&](const QByteArray &signature, int nameAt, int sizeAt) {
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 4)) {
            if (bytes.mid(at + nameAt, part.size()) != part)
                continue;
            for (int i = 0; i < 4; ++i)
                bytes[at + sizeAt + i] = char((size >> (8 * i)) & 0xFF);
            return true;
        }
        return false;
    };
    ASSERT_TRUE(patch(QByteArray("PK\x03\x04", 4), 30, 22));
    ASSERT_TRUE(patch(QByteArray("PK\x01\x02", 4), 46, 24));
    f.seek(0);
    f.write(bytes);
}

}  // namespace

// A few hundred kilobytes whose shared strings unpack to 300 MB: refused
// with a message, by the size the package declares and, where that lies,
// by what comes out, long before the part is unpacked.
TEST(ExcelReader, AZipBombIsRefusedBeforeItIsUnpacked)
{
    QTemporaryDir dir;
    const QString honest = dir.filePath(QStringLiteral("bomb.xlsx"));
    ASSERT_TRUE(writeBomb(honest, 300u << 20));
    EXPECT_LT(QFileInfo(honest).size(), 2 << 20);
    const QString lying = dir.filePath(QStringLiteral("lying.xlsx"));
    ASSERT_TRUE(QFile::copy(honest, lying));
    declareSize(lying, "xl/sharedStrings.xml", 1000);
    for (const QString &path : {honest, lying}) {
        SCOPED_TRACE(path.toStdString());
        try {
            excel::readFirstSheet(path);
            ADD_FAILURE() << "no error";
        } catch (const excel::ExcelError &e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path)));
            EXPECT_TRUE(
                e.message().contains(QStringLiteral("“xl/sharedStrings.xml”解压后超出了能读取的范围（一个部分最多256 MB，"
                                                    "整个工作簿最多512 MB，压缩比最多200倍）")))
                << e.message().toStdString();
        }
    }
    // A part that compresses as well but is small is read to its end (and
    // found to be no XML).
    const QString small = dir.filePath(QStringLiteral("small.xlsx"));
    ASSERT_TRUE(writeBomb(small, 1u << 20));
    try {
        excel::readFirstSheet(small);
        ADD_FAILURE() << "no error";
    } catch (const excel::ExcelError &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("工作簿的内容已损坏。"))) << e.message().toStdString();
    }
}

// Reading reports its progress, stops when told to, and stops early when a
// row limit says that the sheet holds more rows than wanted.
TEST(ExcelReader, ReadingReportsProgressStopsOnRequestAndAtARowLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xlsx"));
    QString rows = textRow(1, {QStringLiteral("编号"), QStringLiteral("名称")});
    for (int r = 2; r <= 20001; ++r)
        rows += textRow(r, {QStringLiteral("G%1").arg(r), QStringLiteral("商品名称%1").arg(r)});
    ASSERT_TRUE(writeOneSheetWorkbook(path, rows));

    QList<QPair<int, int>> reports;
    excel::ReadOptions options;
    options.progress = [&reports](int done, int total) {
        reports.append({done, total});
        return true;
    };
    EXPECT_EQ(excel::readFirstSheet(path, options).rowCount(), 20000);
    ASSERT_GT(reports.size(), 10);
    for (int i = 1; i < reports.size(); ++i) {
        EXPECT_GT(reports[i].first, reports[i - 1].first);
        EXPECT_EQ(reports[i].second, reports[0].second);
    }
    EXPECT_LE(reports.last().first, reports.last().second);
    EXPECT_GE(reports.last().first, reports.last().second * 9 / 10);

    int calls = 0;
    options.progress = [&calls](int, int) { return ++calls < 5; };
    EXPECT_THROW(excel::readFirstSheet(path, options), excel::ReadingStopped);
    EXPECT_EQ(calls, 5);

    options.progress = {};
    options.rowLimit = 100;
    const excel::Sheet limited = excel::readFirstSheet(path, options);
    EXPECT_EQ(limited.rowCount(), 101);
    EXPECT_EQ(limited.cell(100, 0), QStringLiteral("G102"));
}

// The size a file declares ahead of its cells (the dimension of a .xlsx, the
// DIMENSION record of a .xls): a sheet declaring more rows than a row limit
// is not read at all; a declared size that lies is caught by the rows read;
// a .xls declaring more cells than are worth the memory is refused whatever
// the limit, before freexl takes the memory for them.
TEST(ExcelReader, ASheetDeclaringMoreRowsThanTheLimitIsNotRead)
{
    QTemporaryDir dir;
    QString rows = textRow(1, {QStringLiteral("编号"), QStringLiteral("名称")});
    for (int r = 2; r <= 201; ++r)
        rows += textRow(r, {QStringLiteral("G%1").arg(r), QStringLiteral("甲")});
    const auto xlsx = [&dir, &rows](const char *name, const QString &dimension) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(writeOneSheetWorkbook(path, rows, dimension));
        return path;
    };
    const auto write = [&dir](const char *name, const QByteArray &bytes) {
        const QString path = writtenFile(dir.path(), name, bytes);
        EXPECT_FALSE(path.isEmpty()) << name;
        return path;
    };
    const QString goodsXls = fixture("excel_goods.xls");
    const int goodsRows = excel::readFirstSheet(goodsXls).rowCount();
    const int goodsColumns = excel::readFirstSheet(goodsXls).columnCount();
    ASSERT_GT(goodsRows, 2);
    const struct {
        const char *what;
        QString path;
        int rowLimit;
        bool beyond;
        int declaredLastRow;
        int rowCount;
    } cases[] = {
        {"full height", xlsx("full.xlsx", "A1:B1048576"), 100, true, 1048576, 0},
        {"no limit", xlsx("full.xlsx", "A1:B1048576"), 0, false, 0, 200},
        {"a caption and the limit's rows", xlsx("fits.xlsx", "A1:B201"), 200, false, 0, 200},
        {"one row more", xlsx("over.xlsx", "A2:B202"), 199, true, 202, 0},
        {"a lie", xlsx("lie.xlsx", "A1:B3"), 100, true, 0, 101},
        {"no dimension", xlsx("none.xlsx", QString()), 100, true, 0, 101},
        {".xls, 65536 rows", write("tall.xls", xlsDeclaring(goodsXls, 65536, quint16(goodsColumns))), 100, true, 65536, 0},
        {".xls, 65536 rows, no limit", write("tall.xls", xlsDeclaring(goodsXls, 65536, quint16(goodsColumns))), 0,
         false, 0, goodsRows},
        {".xls, 65536 by 256 within a limit", write("huge.xls", xlsDeclaring(goodsXls, 65536, 256)), 10000, true,
         65536, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        excel::ReadOptions options;
        options.rowLimit = c.rowLimit;
        const excel::Sheet sheet = excel::readFirstSheet(c.path, options);
        EXPECT_EQ(sheet.beyondRowLimit(), c.beyond);
        EXPECT_EQ(sheet.declaredLastRow(), c.declaredLastRow);
        EXPECT_EQ(sheet.rowCount(), c.rowCount);
    }
    const QString huge = write("huge.xls", xlsDeclaring(goodsXls, 65536, 256));
    try {
        excel::readFirstSheet(huge);
        ADD_FAILURE() << "read";
    } catch (const excel::ExcelError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("记录的范围是A1:IV65536，共65536行256列，超出了能读取的范围")))
            << e.message().toStdString();
    }
    EXPECT_EQ(excel::sheetNames(huge).size(), excel::sheetNames(goodsXls).size());
}

// An Excel 5.0/95 workbook (biff5-book.py: a "Book" stream, texts in a code
// page) is read as well, and the size its DIMENSION record declares is
// refused ahead as an Excel 97 one's, before any cell takes memory.
TEST(ExcelReader, AnExcel95WorkbookIsReadAndItsDeclaredSizeIsRefusedAhead)
{
    const QString path = fixture("excel_biff5.xls");
    EXPECT_EQ(excel::sheetNames(path), QStringList{QStringLiteral("商品")});
    const excel::Sheet sheet = excel::readFirstSheet(path);
    EXPECT_EQ(sheet.name(), QStringLiteral("商品"));
    EXPECT_EQ(sheet.captions(),
              (QStringList{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("数量")}));
    ASSERT_EQ(sheet.rowCount(), 2);
    EXPECT_EQ(sheet.cell(1, 0), QStringLiteral("A-02"));
    EXPECT_EQ(sheet.cell(1, 1), QStringLiteral("螺母"));
    EXPECT_EQ(sheet.cell(1, 2), QStringLiteral("7"));

    QTemporaryDir dir;
    const auto write = [&dir](const char *name, const QByteArray &bytes) {
        const QString written = writtenFile(dir.path(), name, bytes);
        EXPECT_FALSE(written.isEmpty()) << name;
        return written;
    };
    excel::ReadOptions limited;
    limited.rowLimit = 100;
    const excel::Sheet tall = excel::readFirstSheet(write("tall.xls", xlsDeclaring(path, 65535, 3)), limited);
    EXPECT_TRUE(tall.beyondRowLimit());
    EXPECT_EQ(tall.declaredLastRow(), 65535);
    EXPECT_EQ(tall.rowCount(), 0);
    EXPECT_EQ(excel::readFirstSheet(write("tall.xls", xlsDeclaring(path, 65535, 3))).rowCount(), 2);

    const QString huge = write("huge.xls", xlsDeclaring(path, 65535, 256));
    try {
        excel::readFirstSheet(huge);
        ADD_FAILURE() << "read";
    } catch (const excel::ExcelError &e) {
        EXPECT_TRUE(e.message().contains(
            QStringLiteral("工作表“商品”记录的范围是A1:IV65535，共65535行256列，超出了能读取的范围")))
            << e.message().toStdString();
    }
}

// openpyxl computes no formula and stores an empty result, <v></v> or <v/>:
// such a cell holds no result and is named like a formula without one. A
// text result stored empty is an empty text.
TEST(ExcelReader, AnEmptyStoredResultOfAFormulaIsNoResult)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("openpyxl.xlsx"));
    ASSERT_TRUE(writeOpenpyxlWorkbook(
        path, {{openpyxlText("A1", QStringLiteral("编号")), openpyxlText("B1", QStringLiteral("名称")),
                openpyxlText("C1", QStringLiteral("数量"))},
               {openpyxlText("A2", QStringLiteral("G1")), openpyxlFormula("B2", QStringLiteral("\"甲\"&\"乙\"")),
                openpyxlFormula("C2", QStringLiteral("2*3"), true)},
               {openpyxlText("A3", QStringLiteral("G2")), openpyxlNumber("C3", QStringLiteral("4")),
                QStringLiteral(R"(<c r="B3" t="str"><f>""</f><v></v></c>)")}}));
    const excel::Sheet sheet = excel::readFirstSheet(path);
    ASSERT_EQ(sheet.rowCount(), 2);
    EXPECT_EQ(sheet.uncomputedCell(0, 1), QStringLiteral("B2"));
    EXPECT_EQ(sheet.uncomputedCell(0, 2), QStringLiteral("C2"));
    EXPECT_EQ(sheet.cell(0, 2), QString());
    EXPECT_EQ(sheet.uncomputedCell(1, 1), QString());
    EXPECT_EQ(sheet.cell(1, 1), QString());
    EXPECT_EQ(sheet.cell(1, 2), QStringLiteral("4"));
}

namespace {

// A sheet of rows that hold a cell in column A and one far to the right.
QString farRows(int from, int to, int farColumn)
{
    QString rows;
    for (int r = from; r <= to; ++r)
        rows += sheetRow(r, {numberCell(excel::cellReference(r - 1, 0), QString::number(r)),
                             numberCell(excel::cellReference(r - 1, farColumn), QString::number(-r))});
    return rows;
}

}  // namespace

// A sheet spanning the most columns an import reads keeps only the cells
// that hold a value, counted from its leftmost used column; cells to the
// right that hold no value (formatting only) do not widen it.
TEST(ExcelReader, AWideSheetKeepsOnlyTheCellsItHolds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.xlsx"));
    const int last = excel::kMaxColumns;  // from column B, the widest sheet read
    QString rows = sheetRow(1, {textCell(QStringLiteral("B1"), QStringLiteral("编号")),
                                textCell(excel::cellReference(0, last), QStringLiteral("备注"))});
    for (int r = 2; r <= 501; ++r)
        rows += sheetRow(r, {textCell(excel::cellReference(r - 1, 1), QStringLiteral("G%1").arg(r)),
                             numberCell(excel::cellReference(r - 1, last), QString::number(r)),
                             QStringLiteral(R"(<c r="XFD%1" s="0"/>)").arg(r)});
    ASSERT_TRUE(writeOneSheetWorkbook(path, rows));

    const excel::Sheet sheet = excel::readFirstSheet(path);
    ASSERT_EQ(sheet.columnCount(), excel::kMaxColumns);
    EXPECT_EQ(sheet.captions().first(), QStringLiteral("编号"));
    EXPECT_EQ(sheet.captions()[1], QStringLiteral("F2"));
    EXPECT_EQ(sheet.captions().last(), QStringLiteral("备注"));
    ASSERT_EQ(sheet.rowCount(), 500);
    for (int r : {0, 499}) {
        EXPECT_EQ(sheet.cell(r, 0), QStringLiteral("G%1").arg(r + 2));
        EXPECT_EQ(sheet.cell(r, 100), QString());
        EXPECT_EQ(sheet.cell(r, excel::kMaxColumns - 1), QString::number(r + 2));
        EXPECT_EQ(sheet.rowNumber(r), r + 2);
    }
    for (const TextRow &row : sheet.rows())
        ASSERT_EQ(row.cells().size(), 2);
}

// A sheet whose cells holding a value span more columns than an import
// reads is refused, naming the span and its rightmost cell, whether the far
// cells stand in every row or in one, as values or as formulas without a
// result; it is not read into thousands of empty columns.
TEST(ExcelReader, AWideSheetBeyondTheColumnLimitIsRefused)
{
    struct Case {
        const char *name;
        QString rows;
        QString span;
        QString rightmost;
    };
    const int xfd = 16383;
    const QList<Case> cases{
        {"A to XFD in 9000 rows", farRows(1, 9000, xfd), QStringLiteral("从A列到XFD列，共16384列"),
         QStringLiteral("XFD1")},
        {"one column too many", farRows(1, 3, excel::kMaxColumns), QStringLiteral("从A列到IV列，共256列"),
         QStringLiteral("IV1")},
        {"one far cell in the last row",
         farRows(1, 200, 3) + sheetRow(201, {numberCell(QStringLiteral("XFD201"), QStringLiteral("1"))}),
         QStringLiteral("从A列到XFD列，共16384列"), QStringLiteral("XFD201")},
        {"a far formula without its result",
         farRows(1, 2, 3) + sheetRow(3, {uncomputedCell(QStringLiteral("AAA3"), QStringLiteral("1+1"))}),
         QStringLiteral("从A列到AAA列，共703列"), QStringLiteral("AAA3")},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("far.xlsx"));
        QFile::remove(path);
        ASSERT_TRUE(writeOneSheetWorkbook(path, c.rows));
        try {
            excel::readFirstSheet(path);
            ADD_FAILURE() << "no refusal";
        } catch (const excel::ExcelError &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral(
                          "无法读取Excel文件“%1”：工作表中有内容的列%2，超过了导入能读取的255列（最右边的内容在单元格%3）。"
                          "请删除表格以外多余的内容，或只把要导入的表格复制到一个新的工作簿中，再导入。")
                          .arg(QDir::toNativeSeparators(path), c.span, c.rightmost));
        }
    }
}

namespace {

// A workbook of one row whose cells use the given shared strings of the
// strings part given.
bool writeSharedStringsWorkbook(const QString &path, const QByteArray &strings, const QList<int> &used)
{
    QStringList cells;
    for (int c = 0; c < used.size(); ++c)
        cells << QStringLiteral(R"(<c r="%1" t="s"><v>%2</v></c>)").arg(excel::cellReference(0, c)).arg(used[c]);
    if (!writeOneSheetWorkbook(path, sheetRow(1, cells)))
        return false;
    static const QByteArray relations =
        R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Type="x/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), 0, &error);
    if (!zip)
        return false;
    zip_source_t *rels = zip_source_buffer(zip, relations.constData(), zip_uint64_t(relations.size()), 0);
    zip_source_t *sst = zip_source_buffer(zip, strings.constData(), zip_uint64_t(strings.size()), 0);
    if (zip_file_add(zip, "xl/_rels/workbook.xml.rels", rels, ZIP_FL_OVERWRITE) < 0 ||
        zip_file_add(zip, "xl/sharedStrings.xml", sst, 0) < 0) {
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

// Such a workbook over a part of `count` short strings ("S0", "S1", ...).
bool writeSharedStringsWorkbook(const QString &path, int count, const QList<int> &used)
{
    QByteArray strings = R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    for (int i = 0; i < count; ++i)
        strings += "<si><t>S" + QByteArray::number(i) + "</t></si>";
    strings += "</sst>";
    return writeSharedStringsWorkbook(path, strings, used);
}

}  // namespace

// The shared strings are read after the sheet and only as far as the sheet
// uses them: a one-row sheet at the head of a large strings part reads a
// sliver of it; the progress runs on through the strings, and stopping it
// there stops the reading; a sheet naming a string the part lacks is damaged.
TEST(ExcelReader, SharedStringsAreReadAsFarAsTheSheetUsesThem)
{
    QTemporaryDir dir;
    const int count = 400000;
    struct Case {
        const char *name;
        QList<int> used;
        QStringList texts;
        bool readsToTheEnd;
    };
    const QList<Case> cases{
        {"the first strings, in any order", {1, 0, 1}, {"S1", "S0", "S1"}, false},
        {"the last string", {count - 1, 7}, {QStringLiteral("S%1").arg(count - 1), "S7"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("strings.xlsx"));
        QFile::remove(path);
        ASSERT_TRUE(writeSharedStringsWorkbook(path, count, c.used));
        QList<QPair<int, int>> reports;
        excel::ReadOptions options;
        options.progress = [&reports](int done, int total) {
            reports.append({done, total});
            return true;
        };
        // The one row is the caption row.
        const excel::Sheet sheet = excel::readFirstSheet(path, options);
        EXPECT_EQ(sheet.captions(), c.texts);
        EXPECT_EQ(sheet.rowCount(), 0);
        ASSERT_FALSE(reports.isEmpty());
        const int total = reports.last().second;
        EXPECT_GT(total, 4000);  // kilobytes: the strings part counts in
        if (c.readsToTheEnd)
            EXPECT_GE(reports.last().first, total * 9 / 10);
        else
            EXPECT_LT(reports.last().first, total / 10);
    }

    // Stopped while it reads the strings.
    const QString path = dir.filePath(QStringLiteral("last.xlsx"));
    ASSERT_TRUE(writeSharedStringsWorkbook(path, count, {count - 1}));
    excel::ReadOptions options;
    int lastDone = 0;
    options.progress = [&lastDone](int done, int total) {
        lastDone = done;
        return done < total / 2;
    };
    EXPECT_THROW(excel::readFirstSheet(path, options), excel::ReadingStopped);
    EXPECT_GE(lastDone, 1000);

    const QString beyond = dir.filePath(QStringLiteral("beyond.xlsx"));
    ASSERT_TRUE(writeSharedStringsWorkbook(beyond, 10, {3, 10}));
    try {
        excel::readFirstSheet(beyond);
        ADD_FAILURE() << "no error";
    } catch (const excel::ExcelError &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("工作簿的内容已损坏。"))) << e.message().toStdString();
    }
}

// The strings a sheet uses read the same however the strings part is
// written: with a namespace prefix; with comments, CDATA sections and
// processing instructions that look like items; with quoted '>' in
// attributes, entities, rich-text runs and phonetic hints, empty items;
// behind a byte order mark and a declaration, with CRLF line ends; in
// UTF-16. A construct left open before a string used is damage.
TEST(ExcelReader, SharedStringsReadTheSameHoweverThePartIsWritten)
{
    const QByteArray main = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
    const QByteArray tricky =
        "<sst " + main + "><!-- <si><t>不是</t></si> --><si><t><![CDATA[<si>]]></t></si><?pi <si>?>" +
        R"(<si><t a="x>y" b='>'>&lt;b&amp;&#x4E59;</t></si><si a=">"/>)" +
        "<si><r><t>富</t></r><r><rPr><b/></rPr><t>文本</t></r><rPh sb=\"0\" eb=\"1\"><t>ふ</t></rPh></si></sst>";
    const QString utf16Text = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-16"?><sst %1><si><t>甲</t></si>)"
                                             R"(<si><t>乙</t></si></sst>)")
                                  .arg(QString::fromLatin1(main));
    QByteArray utf16("\xFF\xFE", 2);
    for (QChar c : utf16Text)
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    struct Case {
        const char *name;
        QByteArray strings;
        QList<int> used;
        QStringList captions;  // empty: damaged
    };
    const QList<Case> cases{
        {"namespace prefix",
         R"(<x:sst xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:si><x:t>甲</x:t></x:si>)"
         R"(<x:si><x:t xml:space="preserve"> 乙 </x:t></x:si></x:sst>)",
         {1, 0},
         {QStringLiteral("乙"), QStringLiteral("甲")}},
        {"look-alikes, entities, runs, an empty item",
         tricky,
         {3, 0, 1, 2},
         {QStringLiteral("富文本"), QStringLiteral("<si>"), QStringLiteral("<b&乙")}},
        {"byte order mark, declaration, CRLF",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<sst " + main +
             "><si><t>a\r\nb</t></si></sst>",
         {0},
         {QStringLiteral("a\nb")}},
        {"UTF-16", utf16, {1}, {QStringLiteral("乙")}},
        {"a comment left open", "<sst " + main + "><si><t>甲</t></si><!-- <si><t>乙</t></si></sst>", {1}, {}},
        {"fewer strings than used", "<sst " + main + "><si><t>甲</t></si></sst>", {0, 1}, {}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("strings.xlsx"));
        QFile::remove(path);
        ASSERT_TRUE(writeSharedStringsWorkbook(path, c.strings, c.used));
        try {
            const excel::Sheet sheet = excel::readFirstSheet(path);
            EXPECT_EQ(sheet.captions(), c.captions);
        } catch (const excel::ExcelError &e) {
            EXPECT_TRUE(c.captions.isEmpty()) << e.message().toStdString();
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("工作簿的内容已损坏。"))) << e.message().toStdString();
        }
    }
}

// Excel writes and reads sheets whose DIMENSION record declares fewer rows
// or columns than their cells use: such a workbook, of Excel 97 or 5.0/95,
// reads as the same one declaring its true size, bounded by the rows its
// cells use (a row limit counts those).
TEST(ExcelReader, AnUnderstatedDimensionReadsEveryRowItsCellsUse)
{
    QTemporaryDir dir;
    for (const char *name : {"excel_goods.xls", "excel_biff5.xls"}) {
        SCOPED_TRACE(name);
        const QString whole = fixture(name);
        const excel::Sheet expected = excel::readFirstSheet(whole);
        ASSERT_GT(expected.rowCount(), 1);
        for (const auto &[rows, columns] : {std::pair{1u, quint16(expected.columnCount())}, std::pair{2u, quint16(1)}}) {
            const QString path = writtenFile(dir.path(), name, xlsDeclaring(whole, rows, columns));
            ASSERT_FALSE(path.isEmpty());
            const excel::Sheet sheet = excel::readFirstSheet(path);
            EXPECT_EQ(sheet.captions(), expected.captions());
            ASSERT_EQ(sheet.rowCount(), expected.rowCount());
            for (int r = 0; r < sheet.rowCount(); ++r)
                for (int c = 0; c < expected.columnCount(); ++c)
                    EXPECT_EQ(sheet.cell(r, c), expected.cell(r, c)) << r << "," << c;
            excel::ReadOptions limited;
            limited.rowLimit = expected.rowCount() - 1;
            EXPECT_TRUE(excel::readFirstSheet(path, limited).beyondRowLimit());
        }
    }
}
