/*
 * Prints reports from templates and lines of test data, then reads the results back from outside:
 * PDF text and word boxes, scanned barcodes, page pixels, workbook cells. The fixture points the
 * program and user folders at one temporary directory, where a test copies a shipped template or
 * which it bypasses by setting the template text itself. A test then sets variables and lines on a
 * Report, exports it, and compares the output with figures worked out from the same data. A
 * messages::Script in scope records the notices, so a test can also tell whether a fallback or a
 * failure was reported. The barcode drawing is tested directly, without the fixture.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "barcode.h"
#include "capital.h"
#include "excelreader.h"
#include "messages.h"
#include "pdftext.h"
#include "programfolder.h"
#include "report.h"
#include "userfolder.h"
#include "workbookfile.h"

using report::Dataset;
using report::Report;

namespace {

// JXC_TEST_FILES has to be a string literal from the build, since it is joined to the relative
// path at compile time.
const QString kShipped = QStringLiteral(JXC_TEST_FILES "/../../../resources/report");

// Asks the external pdfinfo tool, so the count does not depend on the report's own pageCount().
// Without a "Pages:" line in its output the result is -1, which no real page count equals, and the
// caller's comparison fails.
int pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(p.waitForFinished(30000));
    const auto m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text XML of an OpenDocument file.
QString odtContent(const QString &path) { return QString::fromUtf8(zipEntry(path, "content.xml")); }

// A column of a list print and the longest value the tests give it.
struct ListColumn {
    // UTF-8 literals, to be read with QString::fromUtf8; a Latin-1 conversion would garble the
    // Chinese captions and values.
    const char *caption, *field;
    bool number;
    const char *value;
};

// The gross-profit list's columns (销售毛利统计表) with a kind of document
// beside them, at their longest.
const QList<ListColumn> kGrossProfitColumns = {{"单据号", "gl_djh", false, "XS26121310001"},
                                               {"客户名称", "ghs_name", false, "杭州市西湖区五金机电批发部"},
                                               {"商品编号", "g_sn", false, "6901234567100000001"},
                                               {"商品名称", "g_name", false, "不锈钢内六角圆柱头螺钉M8x40"},
                                               {"单据类型", "dnote", false, "采购入库单"},
                                               {"数量", "gl_sl", true, "12,345.67"},
                                               {"成本价", "gl_cbj", true, "98,765.43"},
                                               {"成本额", "glcbj", true, "1,219,325,406.19"},
                                               {"销售价", "gl_dj", true, "123,456.78"},
                                               {"销售额", "gl_zje", true, "1,524,073,949.10"},
                                               {"毛利", "xslr", true, "-304,748,542.91"},
                                               {"销售日期", "gl_kdrq", false, "2026-12-13"},
                                               {"单位", "dw_name", false, "盒"},
                                               {"规格型号", "gg_name", false, "M8x40-A2"},
                                               {"仓库名称", "ck_name", false, "一号成品仓库"},
                                               {"客户地址", "gl_fdmc", false, "浙江省杭州市西湖区文三路100号"},
                                               {"备注", "t_ph", false, "加急"}};

// The built-in list print of the columns (each field numbered, so that a
// field may repeat), and the texts that print whole: the captions, the
// figures and the values without ideographs.
report::Layout listLayoutOf(const QList<ListColumn> &columns, QStringList *whole)
{
    // The texts are appended to whole, which must not be null and is not cleared, so a caller
    // passes a fresh list for each layout.
    report::Layout l;
    l.name = l.title = QStringLiteral("销售毛利统计表");
    l.orientation = QStringLiteral("landscape");
    for (int i = 0; i < columns.size(); ++i) {
        const ListColumn &c = columns[i];
        // The index keeps the field names unique: fourteen columns of the field "c" become c0 to
        // c13. The datasets must therefore take their column names from the layout and not from
        // the ListColumn table.
        l.columns.append({QString::fromUtf8(c.caption), QString::fromUtf8(c.field) + QString::number(i), QString(),
                          c.number, 0, c.number});
        *whole << QString::fromUtf8(c.caption);
        // A value with ideographs may wrap inside its cell, so it is not demanded in one piece:
        // "M8x40-A2" goes on the list, "一号成品仓库" does not. Figures go on it whatever they hold.
        if (c.number || !QString::fromUtf8(c.value).contains(QRegularExpression(QStringLiteral("\\p{Han}"))))
            *whole << QString::fromUtf8(c.value);
    }
    return l;
}

// A program folder with the shipped templates in report/.
class ReportTest : public ::testing::Test {
protected:
    // Both folders are set to the temporary directory, so templates are looked up there and not in
    // an installed program. The report directory has to be made first, because QFile::copy in
    // ship() creates no directories. The capital function is a hook of the report code and is set
    // before a test prints.
    void SetUp() override
    {
        ProgramFolder::set(m_dir.path());
        UserFolder::set(m_dir.path());
        QDir().mkpath(m_dir.filePath(QStringLiteral("report")));
        report::setCapitalFunction([](const QString &amount) { return amountToCapital(amount); });
    }
    // The hook outlives the fixture object, so it is emptied again here and does not carry over
    // into the tests that run after this one.
    void TearDown() override { report::setCapitalFunction({}); }

    // Call it at most once for a name within a test: QFile::copy does not overwrite, so a second
    // copy would fail the assertion. A failed assertion here leaves just this helper, and the test
    // goes on without the template.
    void ship(const QString &name)
    {
        ASSERT_TRUE(QFile::copy(kShipped + QLatin1Char('/') + name + QStringLiteral(".html"),
                                m_dir.filePath(QStringLiteral("report/") + name + QStringLiteral(".html"))));
    }
    QString file(const QString &name) const { return m_dir.filePath(name); }

    // A stored purchase receipt: its variables and lines.
    static void fillPurchase(Report &r, int lineCount = 3)
    {
        r.setVariable(QStringLiteral("comName"), QStringLiteral("杭州五金贸易有限公司"));
        r.setVariable(QStringLiteral("ghsName"), QStringLiteral("宁波工具厂"));
        r.setVariable(QStringLiteral("jhDate"), QStringLiteral("2024-03-15"));
        r.setVariable(QStringLiteral("ckName"), QStringLiteral("主仓库"));
        r.setVariable(QStringLiteral("uName"), QStringLiteral("李四"));
        r.setVariable(QStringLiteral("xxyf"), QStringLiteral("150"));
        r.setVariable(QStringLiteral("yf"), amountToCapital(QStringLiteral("150.00")));
        Dataset d;
        d.columns = {QStringLiteral("gl_djh"),  QStringLiteral("g_sn"),  QStringLiteral("g_name"),
                     QStringLiteral("dw_name"), QStringLiteral("jh_sl"), QStringLiteral("jh_dj"),
                     QStringLiteral("jh_zje")};
        // The cells follow the order of d.columns. Codes are strings, which keeps their leading
        // zeros ("000120"), while quantity, price and amount are numbers that can be formatted and
        // added up.
        for (int i = 0; i < lineCount; ++i)
            d.rows.append({QStringLiteral("CJ24031510001"), QStringLiteral("%1").arg(120 + i, 6, 10, QLatin1Char('0')),
                           QStringLiteral("螺丝%1号").arg(i + 1), QStringLiteral("把"), 3 + i, 12.5, (3 + i) * 12.5});
        // The formats the document screen shows the figures in, which the
        // program hands over with the lines.
        d.formats = {{QStringLiteral("jh_sl"), QStringLiteral("#0.00;-#.00")},
                     {QStringLiteral("jh_dj"), QStringLiteral("￥,0.00;-￥,0.00")},
                     {QStringLiteral("jh_zje"), QStringLiteral("￥,0.00;-￥,0.00")}};
        // The total row has a format of its own: a line's amount prints as ￥37.50, but the total
        // as 150.00 without the currency sign. The expected text "12.00150.00" depends on this
        // difference.
        d.sumFormats = {{QStringLiteral("jh_zje"), QStringLiteral("#,0.00;-#,0.00")}};
        r.setLines(d);
    }

    QTemporaryDir m_dir;
};

}  // namespace

// The expected texts run cells together, as in "3.00￥12.50￥37.50" for quantity, price and amount
// of the first line, because the extracted text is compared without blanks between neighbouring
// cells. Such a text also proves the order of the columns and that the cells stand on one row.
TEST_F(ReportTest, DocumentPrintedToPdfShowsItsVariablesLinesAndTotal)
{
    ship(QStringLiteral("cgjh"));
    messages::Script script;
    Report r(QStringLiteral("cgjh"));
    fillPurchase(r);
    ASSERT_TRUE(r.exportPdf(file(QStringLiteral("cgjh.pdf"))));
    // A template that cannot be used would leave a notice and switch to the built-in layout, and
    // most of the texts below might still be found. These two checks make sure that the shipped
    // template did the printing.
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_FALSE(r.usesBuiltinLayout());

    const QString text = pdfText(file(QStringLiteral("cgjh.pdf")));
    for (const char *expected : {"杭州五金贸易有限公司",
                                 "采购入库单",
                                 "商品名称",
                                 "数量",
                                 "单价",
                                 "金额",
                                 "经办人",
                                 "宁波工具厂",
                                 "2024-03-15",
                                 "主仓库",
                                 "李四",
                                 "CJ24031510001",
                                 "000120",
                                 "螺丝1号",
                                 "000121",
                                 "螺丝2号",
                                 "000122",
                                 "螺丝3号",
                                 "3.00￥12.50￥37.50",
                                 "￥62.50",
                                 "合计",
                                 "12.00150.00",  // quantity and amount totals side by side
                                 "壹佰伍拾元整"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

// Fills each variable and column with a marked copy of its own name, so that a placeholder missing
// from a template is reported by name. The lists are the contract between the data the program
// hands over and the template; a field added to one of them needs a placeholder in the matching
// template.
TEST_F(ReportTest, EveryShippedDocumentTemplatePrintsTheVariablesOfItsPrintData)
{
    const QStringList company = {"comName", "comTele", "comAddress"};
    const QStringList supplier = {"ghsName", "ghsLxr", "ghsTele", "ghsAddress"};
    const QStringList customer = {"khBh", "khName", "khLxr", "khTele", "khAddress", "khNote", "khqk", "ljqkje"};
    const QStringList goods = {"gl_djh", "g_sn", "g_name", "gg_name", "dw_name"};
    const struct {
        const char *name;
        QStringList variables;
        QStringList columns;
    } cases[] = {
        {"cgjh",
         company + supplier +
             QStringList{"ckName", "jhDate", "uName", "Note", "checker", "xxyh", "xxyf", "xxsf", "yf", "sf"},
         goods + QStringList{"jh_sl", "jh_dj", "jh_zje", "t_ph"}},
        {"cgth", company + supplier + QStringList{"ckName", "jhDate", "uName", "Note", "yf", "sf"},
         goods + QStringList{"th_sl", "th_dj", "th_zje", "t_ph"}},
        {"spxs",
         company + customer +
             QStringList{"ckName", "jhDate", "Note", "checker", "uName", "xxyh", "xxyf", "xxsf", "yf", "sf"},
         goods + QStringList{"ls_sl", "ls_dj", "ls_dzl", "sj", "ls_zje", "t_ph"}},
        {"xsth", company + customer + QStringList{"ckName", "jhDate", "Note", "uName", "yf", "sf"},
         goods + QStringList{"th_sl", "th_dj", "th_dzl", "th_zje", "t_ph"}},
        {"kcdbd",
         {"dbje", "dbjedx", "sjje", "yf", "jhDate", "uName", "ckOut", "ckIn", "Note"},
         goods + QStringList{"db_sl", "db_dj", "db_zje", "t_ph"}},
        {"kcpdd", {"jhDate", "Note"}, goods + QStringList{"kc_sl", "pd_sl", "cysl", "pd_dj", "pd_zje"}},
        {"scrkd", {"ckName", "uName", "jhDate", "deName", "Note"}, goods + QStringList{"sc_sl", "sc_dj", "sc_zje", "t_ph"}},
        {"sctkd", {"ckName", "uName", "jhDate", "deName", "Note"}, goods + QStringList{"sc_sl", "sc_dj", "sc_zje", "t_ph"}},
        {"bmlyd", {"ckName", "uName", "jhDate", "deName", "Note"}, goods + QStringList{"ly_sl", "ly_dj", "ly_zje", "t_ph"}},
        {"bmthd", {"ckName", "uName", "jhDate", "deName", "Note"}, goods + QStringList{"ly_sl", "ly_dj", "ly_zje", "t_ph"}},
        {"bsby", {"title", "jhDate", "aName", "ckName", "uName", "dNote"}, goods + QStringList{"sl", "dj", "zje", "dnote"}},
        {"bsby2", {"title", "jhDate", "aName", "ckName", "uName", "dNote"}, goods + QStringList{"sl", "dnote"}},
    };
    // Compares counts, not names: a further document report makes this fail until a case for it is
    // added to the table.
    EXPECT_EQ(std::size(cases), size_t(report::documentReportNames().size()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        ship(name);
        messages::Script script;
        Report r(name);
        // The brackets keep short names from being found inside longer ones: 〔yf〕 is not part of
        // 〔xxyf〕, whereas a bare "yf" would be.
        for (const QString &v : c.variables)
            r.setVariable(v, QStringLiteral("〔%1〕").arg(v));
        Dataset lines;
        lines.columns = c.columns;
        // The row has to exist before its cells are appended; it ends up with one cell for each
        // column, in the order of the columns.
        lines.rows.append(QVariantList());
        for (const QString &column : c.columns)
            lines.rows[0].append(QStringLiteral("列%1").arg(column));
        r.setLines(lines);
        const QString text = r.plainText();
        EXPECT_TRUE(script.shown().isEmpty());
        for (const QString &v : c.variables)
            EXPECT_TRUE(text.contains(QStringLiteral("〔%1〕").arg(v))) << v.toStdString();
        for (const QString &column : c.columns)
            EXPECT_TRUE(text.contains(QStringLiteral("列%1").arg(column))) << column.toStdString();
    }
}

TEST_F(ReportTest, TemplateThatCannotBeUsedFallsBackToTheBuiltInLayoutWithANotice)
{
    // The file is closed, and so flushed, when f goes out of scope at the end of the lambda. A
    // report that is created afterwards therefore finds the complete template.
    auto write = [&](const char *name, const QByteArray &bytes) {
        QFile f(file(QStringLiteral("report/%1.html").arg(QString::fromUtf8(name))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The opening mark of the lines band has no closing one, which is the fault the expected
    // reason names.
    write("broken", "<html><body><table><!-- lines --><tr><td>[g_name]</td></tr></table></body></html>");
    // 0xC9 begins a two-byte sequence in UTF-8, but the letter t follows where a continuation byte
    // is required, so the bytes cannot be decoded as UTF-8.
    write("latin1", "<html><body>\xC9t\xE9</body></html>");
    // The case "cgjh" deliberately calls no ship(), so its template file does not exist. The other
    // two files were written above and fail while being read.
    const struct {
        const char *name;
        const char *reason;
    } cases[] = {{"cgjh", "文件不存在"}, {"broken", "明细带的开始和结束标记不成对"}, {"latin1", "UTF-8"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages::Script script;
        Report r(QString::fromUtf8(c.name));
        fillPurchase(r);
        const QString pdf = file(QStringLiteral("%1.pdf").arg(QString::fromUtf8(c.name)));
        ASSERT_TRUE(r.exportPdf(pdf));
        r.pageCount();  // a second use reads nothing again
        // Exactly one notice after both the export and the page count: the fallback is decided
        // once for a Report and then kept. A notice for each use would bother the user again at
        // every page count or export.
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown()[0].title, QStringLiteral("系统提示"));
        EXPECT_TRUE(script.lastText().contains(QDir::toNativeSeparators(r.templatePath())));
        EXPECT_TRUE(script.lastText().contains(QString::fromUtf8(c.reason))) << script.lastText().toStdString();
        EXPECT_TRUE(r.usesBuiltinLayout());
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("螺丝3号")));
        if (r.name() == QLatin1String("cgjh")) {  // the document layout, with its header fields
            EXPECT_TRUE(text.contains(QStringLiteral("宁波工具厂")));
        }
    }

    // A report without a layout of its own lists the columns of its lines.
    messages::Script script;
    Report list(QStringLiteral("cgjhdjb"));
    fillPurchase(list);
    EXPECT_TRUE(list.plainText().contains(QStringLiteral("jh_zje")));
    EXPECT_TRUE(list.plainText().contains(QStringLiteral("螺丝2号")));
    // Two calls of plainText() on the same report have produced one notice between them, for the
    // template that is missing here too.
    EXPECT_EQ(script.shown().size(), 1);
}

// With 150 lines the document must take at least three pages, so there is a middle page besides
// the first and the last. The page count is checked against pdfinfo as well, since the numbers
// printed in the footers come from the report itself.
TEST_F(ReportTest, ManyLinesBreakIntoNumberedPagesWithTheTableHeaderOnEach)
{
    ship(QStringLiteral("cgjh"));
    Report r(QStringLiteral("cgjh"));
    fillPurchase(r, 150);
    const QString pdf = file(QStringLiteral("long.pdf"));
    ASSERT_TRUE(r.exportPdf(pdf));
    const int pages = r.pageCount();
    ASSERT_GE(pages, 3);
    EXPECT_EQ(pdfPages(pdf), pages);

    const QRegularExpression pageNumber(QStringLiteral("第(\\d+)页共(\\d+)页"));
    QString all;
    // Pages are counted from 1 for pdfText(), unlike the index of pageImage(), which the tests
    // start at 0.
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(pdf, page);
        const auto m = pageNumber.match(text);
        ASSERT_TRUE(m.hasMatch()) << "page " << page;
        EXPECT_EQ(m.captured(1).toInt(), page);
        EXPECT_EQ(m.captured(2).toInt(), pages);
        EXPECT_TRUE(text.contains(QStringLiteral("商品名称"))) << "page " << page;
        // Tests both directions at once: the total has to be on the last page and must be missing
        // from the pages before it, where it would look like a subtotal.
        EXPECT_EQ(text.contains(QStringLiteral("合计")), page == pages) << "page " << page;
        all += text;
    }
    // Every line once, none lost at a page break.
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(all.count(QStringLiteral("螺丝%1号").arg(i + 1)), 1) << i + 1;
}

// The amounts and signatures under a document's lines never stand on a page
// of their own: at every count of lines the last page also holds the last
// lines and the total row, under the table's header, and every line prints
// once.
TEST_F(ReportTest, TheSignaturesKeepTheLastLinesAndTotalOnTheirPage)
{
    ship(QStringLiteral("cgjh"));
    // Sixteen neighbouring counts shift the block under the lines down by one row at a time, so
    // the rule is tried at many distances from the page's end and not at a single lucky one.
    for (int lines = 30; lines <= 45; ++lines) {
        SCOPED_TRACE(lines);
        Report r(QStringLiteral("cgjh"));
        fillPurchase(r, lines);
        const QString pdf = file(QStringLiteral("tail.pdf"));
        ASSERT_TRUE(r.exportPdf(pdf));
        const int pages = r.pageCount();
        const QString last = pdfText(pdf, pages);
        // The last two lines are demanded on the last page, not just one, together with the total,
        // a caption of the repeated header, the amount due and the signature.
        for (const QString &expected : {QStringLiteral("螺丝%1号").arg(lines), QStringLiteral("螺丝%1号").arg(lines - 1),
                                        QStringLiteral("合计"), QStringLiteral("商品名称"), QStringLiteral("应付金额"),
                                        QStringLiteral("供货商签字")})
            EXPECT_TRUE(last.contains(expected)) << expected.toStdString() << "\n" << last.toStdString();
        const QString all = pdfText(pdf);
        for (int i = 1; i <= lines; ++i)
            EXPECT_EQ(all.count(QStringLiteral("螺丝%1号").arg(i)), 1) << i;
    }
}

// A list whose template leaves the widths to the print: every figure, date
// and code on one line and every caption whole, nothing beyond the page,
// and a list of few columns across the whole width. Too many columns for
// the page make the table's text smaller rather than split them.
TEST_F(ReportTest, ListPrintColumnsFitTheirLongestValueOnOneLineAndThePage)
{
    // Fourteen equal code columns hold no text that could wrap to make room, so they have to fit
    // by smaller type alone.
    QList<ListColumn> manyCodes;
    for (int i = 0; i < 14; ++i)
        manyCodes.append({"商品编号", "c", false, "CJ2612131000"});
    const QList<ListColumn> few = {{"单据号", "gl_djh", false, "CJ2612131000"},
                                   {"商品名称", "g_name", false, "螺钉"},
                                   {"数量", "gl_sl", true, "5.00"}};
    const struct Case {
        const char *name;
        QList<ListColumn> columns;
    } cases[] = {{"gross profit", kGrossProfitColumns}, {"many codes", manyCodes}, {"few columns", few}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList expected;
        const report::Layout l = listLayoutOf(c.columns, &expected);
        Dataset d;
        QVariantList longest, plain;
        for (int i = 0; i < c.columns.size(); ++i) {
            d.columns << l.columns[i].field;
            longest << QString::fromUtf8(c.columns[i].value);
            plain << (c.columns[i].number ? QStringLiteral("1.00") : QStringLiteral("A1"));
        }
        // The longest values stand in the middle row, so widths measured from the first or the
        // last row alone would be too narrow and split them.
        d.rows = {plain, longest, plain};
        Report r(QStringLiteral("list"));
        r.setTemplateText(report::templateText(l));
        r.setLines(d);
        const QString pdf = file(QStringLiteral("list.pdf"));
        ASSERT_TRUE(r.exportPdf(pdf));
        // Taken in points, the unit in which the word boxes of the PDF are compared with it here.
        const QRectF area = r.pageLayout().paintRect(QPageLayout::Point);
        expectWholeAndWithin(pdf, expected, area);
        // Applies to the three-column list alone. Its amount is the rightmost column, so a table
        // that spans the page puts 5.00 within 12 points of the right edge. If the word is not
        // found, right stays 0 and the check fails.
        if (c.columns.size() < 5) {
            // The last figure sits at the page's right edge, inside its cell.
            double right = 0;
            for (const PdfWord &w : pdfWords(pdf).value(0).words)
                if (w.text == QLatin1String("5.00"))
                    right = w.box.right();
            EXPECT_GT(right, area.right() - 12) << area.right();
        }
    }
}

// A list of many columns prints whatever its rows, every figure, date and
// code whole and nothing beyond the page, while its columns of text get
// the room the figures do not need: a long name wraps after a good part of
// it, a short kind of document stays whole.
TEST_F(ReportTest, ManyColumnsListPrintFinishesAtAnyRowCount)
{
    // The layout and the expected texts are built once and serve the three row counts, while the
    // dataset and the Report are made anew for each.
    QStringList expected;
    const report::Layout l = listLayoutOf(kGrossProfitColumns, &expected);
    // The document numbers are the rows' own, each counted below.
    expected.removeAll(QString::fromUtf8(kGrossProfitColumns[0].value));
    expected << QStringLiteral("采购入库单");  // a short kind of document
    // A single row, a few pages' worth and a long list. Row 0 is one of the rows with the longest
    // values, so even the list of one row contains the expected texts.
    for (const int rowCount : {1, 50, 250}) {
        SCOPED_TRACE(rowCount);
        Dataset d;
        for (const report::LayoutColumn &c : l.columns)
            d.columns << c.field;
        for (int row = 0; row < rowCount; ++row) {
            QVariantList values;  // every third row the longest
            for (const ListColumn &c : kGrossProfitColumns)
                values << (row % 3 == 0 ? QString::fromUtf8(c.value)
                           : c.number   ? QStringLiteral("1.00")
                                        : QStringLiteral("甲"));
            // Replaces the first column, which must stay the document number in
            // kGrossProfitColumns. Row 0 gets XS26121000000 and row 249 XS26121000249: as long as
            // the sample number, but different for each row, so that each can be counted exactly
            // once.
            values[0] = QStringLiteral("XS2612%1").arg(1000000 + row);
            d.rows << values;
        }
        Report r(QStringLiteral("xsmldjb"));
        r.setTemplateText(report::templateText(l));
        r.setLines(d);
        const QString pdf = file(QStringLiteral("wide.pdf"));
        ASSERT_TRUE(r.exportPdf(pdf));
        EXPECT_EQ(pdfPages(pdf), r.pageCount());
        expectWholeAndWithin(pdf, expected, r.pageLayout().paintRect(QPageLayout::Point));
        const QString text = pdfText(pdf);
        for (int row = 0; row < rowCount; ++row)
            EXPECT_EQ(text.count(QStringLiteral("XS2612%1").arg(1000000 + row)), 1) << row;
        // The name's first line holds more than its caption's four characters.
        bool nameRoomy = false;
        // A word here is a run of text on one line. One that starts with the six characters 杭州市西湖区
        // shows that the customer's name was not squeezed to the width of its caption.
        for (const PdfPage &page : pdfWords(pdf))
            for (const PdfWord &w : page.words)
                nameRoomy = nameRoomy || w.text.startsWith(QStringLiteral("杭州市西湖区"));
        EXPECT_TRUE(nameRoomy) << text.toStdString();
    }
}

// Documents of many lines with the longest codes and figures: on every page
// each figure and code whole on one line, no line printed over the column
// captions repeated on the pages after the first, and the amounts under
// the lines in the screen's format.
TEST_F(ReportTest, DocumentPrintKeepsFiguresAndCodesWholeAndNoRowOverTheHeader)
{
    // The two cases differ by the discount columns: the sales document has eleven captions and the
    // purchase receipt nine, so the same long figures have less room there. Both use 45 lines,
    // which must give at least two pages.
    const QString amountFormat = QStringLiteral("￥,0.00;-￥,0.00");
    const struct Case {
        const char *name;
        QStringList columns;  // code, name, quantity, price, amount
        QStringList captions;
        QStringList extra;  // further columns of the lines
        const char *due;    // the amount variable under the lines
    } cases[] = {
        {"cgjh",
         {"g_sn", "g_name", "jh_sl", "jh_dj", "jh_zje"},
         {"序号", "商品编号", "商品名称", "规格型号", "单位", "数量", "单价", "金额", "备注"},
         {},
         "xxyf"},
        {"spxs",
         {"g_sn", "g_name", "ls_sl", "ls_dj", "ls_zje"},
         {"序号", "商品编号", "商品名称", "规格型号", "单位", "数量", "单价", "折扣", "折后价", "金额", "备注"},
         {"ls_dzl", "sj"},
         "xxyf"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        ship(name);
        Report r(name);
        r.setVariable(QStringLiteral("comName"), QStringLiteral("杭州五金贸易有限公司"));
        r.setVariable(QStringLiteral("gl_djh"), QStringLiteral("CJ26121310001"));
        r.setVariable(QString::fromUtf8(c.due), QStringLiteral("6858332770.95"));
        Dataset d;
        d.columns = c.columns + c.extra +
                    QStringList{QStringLiteral("gg_name"), QStringLiteral("dw_name"), QStringLiteral("t_ph")};
        QStringList expected;
        constexpr int kLines = 45;
        // The C locale leaves out group separators by default; the default number options bring
        // them back. The expected amounts thus read 1,219,325,406.19 whatever the locale of the
        // machine running the tests.
        QLocale grouped = QLocale::c();
        grouped.setNumberOptions(QLocale::DefaultNumberOptions);
        for (int i = 0; i < kLines; ++i) {
            const QString code = QStringLiteral("69012345671%1").arg(i, 8, 10, QLatin1Char('0'));
            QVariantList row = {code, QStringLiteral("电动冲击钻（工业级）带充电电池两块%1号").arg(i), 12345.67,
                                98765.43, 1219325406.19 + i};
            // These two cells go between the amount and the specification, because c.extra stands
            // there in d.columns. In another order the values would slide under the wrong columns.
            if (!c.extra.isEmpty())
                row << 1 << 98765.43;
            row << QStringLiteral("GSB-2000-RE") << QStringLiteral("台") << QStringLiteral("加急发货");
            d.rows << row;
            expected << code << QStringLiteral("￥%1").arg(grouped.toString(1219325406.19 + i, 'f', 2));
        }
        // 555,555.15 is the total of the quantities, 45 times 12,345.67. The price is the same on
        // all lines and so is listed once.
        expected << QStringLiteral("12,345.67") << QStringLiteral("￥98,765.43") << QStringLiteral("555,555.15");
        // The discount gets no format from the dataset, yet it is expected with four decimals.
        if (!c.extra.isEmpty())
            expected << QStringLiteral("1.0000");
        // Gives quantity, price and amount the currency format; the insert that follows replaces
        // it for the quantity. The order matters: the other way round the quantity would print as
        // ￥12,345.67.
        for (const QString &column : c.columns.mid(2))
            d.formats.insert(column, amountFormat);
        d.formats.insert(c.columns[2], QStringLiteral("#,0.00;-#,0.00"));
        if (!c.extra.isEmpty())
            d.formats.insert(QStringLiteral("sj"), amountFormat);
        d.sumFormats.insert(c.columns[4], QStringLiteral("#,0.00;-#,0.00"));
        // The key is a variable's name, not a column's: the formats handed over with the lines
        // also apply to the amount under them, which turns 6858332770.95 into ￥6,858,332,770.95.
        d.formats.insert(QString::fromUtf8(c.due), amountFormat);
        r.setLines(d);
        const QString pdf = file(name + QStringLiteral(".pdf"));
        ASSERT_TRUE(r.exportPdf(pdf));
        ASSERT_GE(r.pageCount(), 2);
        expectWholeAndWithin(pdf, expected, r.pageLayout().paintRect(QPageLayout::Point));
        EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("￥6,858,332,770.95"))) << pdfText(pdf).toStdString();

        // On every page, nothing but captions beside the captions.
        const QList<PdfPage> pages = pdfWords(pdf);
        for (int page = 0; page < pages.size(); ++page) {
            QRectF header;
            for (const PdfWord &w : pages[page].words)
                if (w.text == QStringLiteral("商品名称"))
                    header = w.box;
            ASSERT_FALSE(header.isNull()) << "page " << page + 1;
            for (const PdfWord &w : pages[page].words) {
                // True for a word that shares more than half a point of height with the caption
                // row; touching edges are tolerated. With captions from 100 to 112, a row starting
                // at 111.8 passes by, while one starting at 108 is checked and reported unless it
                // is a caption itself.
                if (w.box.bottom() > header.top() + 0.5 && w.box.top() < header.bottom() - 0.5) {
                    EXPECT_TRUE(c.captions.contains(w.text)) << "page " << page + 1 << ": " << w.text.toStdString();
                }
            }
        }
    }
}

TEST_F(ReportTest, TextCopiedFromAPdfIsTheTextPrinted)
{
    // Ideographs that CJK fonts draw with the same shape as a Kangxi or a
    // supplementary radical: a PDF whose text maps them back to the radical
    // cannot be searched for the words printed.
    const QString ideographs = QStringLiteral(
        "一人入八力口土大女子小山工心手日月木水火田目石立竹米羊言走足身金长门页风飞马鱼鸟龙");
    Report r(QStringLiteral("radicals"));
    // Set as text, so no template file is needed. The blanks around the placeholders, the wide one
    // included, are missing from the expected 第1页共1页, since the comparison text has none.
    r.setTemplateText(
        QStringLiteral("<html><body><!-- page-footer --><p>第 [page] 页　共 [pages] 页</p><!-- /page-footer -->"
                       "<h2>[title]</h2><table border=\"1\" cellspacing=\"0\"><tr><th>金额</th><th>入库</th></tr>"
                       "<tr><td>[chars]</td><td>[name]</td></tr></table></body></html>"));
    r.setVariable(QStringLiteral("title"), QStringLiteral("采购入库单"));
    r.setVariable(QStringLiteral("chars"), ideographs);
    r.setVariable(QStringLiteral("name"), QStringLiteral("扳手 12寸（镀铬）"));
    const QString pdf = file(QStringLiteral("radicals.pdf"));
    ASSERT_TRUE(r.exportPdf(pdf));
    const QString text = pdfText(pdf);
    for (const QString &expected : {QStringLiteral("采购入库单"), QStringLiteral("金额入库"), ideographs,
                                    QStringLiteral("扳手12寸（镀铬）"), QStringLiteral("第1页共1页")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // The range spans the supplementary radicals (from U+2E80) and the Kangxi radicals (up to
    // U+2FDF). For instance 一 has to come back as U+4E00 and not as its look-alike U+2F00, which a
    // search for the typed character would miss.
    for (QChar ch : text)
        EXPECT_FALSE(ch.unicode() >= 0x2E80 && ch.unicode() <= 0x2FDF) << "radical U+" << std::hex << int(ch.unicode());
}

TEST_F(ReportTest, PageSizeAndOrientationComeFromTheTemplate)
{
    Report r(QStringLiteral("label"));
    r.setTemplateText(
        QStringLiteral("<html><head><meta name=\"page-size\" content=\"241x140\"><meta name=\"margins\" content=\"5\">"
                       "</head><body><p>[comName]</p></body></html>"));
    r.setVariable(QStringLiteral("comName"), QStringLiteral("二等分纸"));
    const QString pdf = file(QStringLiteral("size.pdf"));
    ASSERT_TRUE(r.exportPdf(pdf));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"))
                       .match(QString::fromUtf8(info.readAllStandardOutput()));
    ASSERT_TRUE(m.hasMatch());
    // The template gives the size in millimetres and pdfinfo in points: 241 mm are 683.1 points
    // and 140 mm are 396.9. The width is the larger side although no orientation is set, so the
    // page must not be turned to portrait.
    EXPECT_NEAR(m.captured(1).toDouble(), 241 / 25.4 * 72, 1);
    EXPECT_NEAR(m.captured(2).toDouble(), 140 / 25.4 * 72, 1);
    // At 100 dpi, 241 / 25.4 * 100 is 949 pixels and 140 / 25.4 * 100 is 551: the images cover the
    // whole paper, margins included.
    const QSize image = r.pageImage(0, 100).size();
    EXPECT_NEAR(image.width(), 949, 1);
    EXPECT_NEAR(image.height(), 551, 1);
}

TEST_F(ReportTest, ExportsHtmlOdtImagesAndTheLinesToExcel)
{
    ship(QStringLiteral("cgjh"));
    messages::Script script;
    Report r(QStringLiteral("cgjh"));
    // Forty lines are enough for a second page, which the numbered image names below need. The
    // quantities run from 3 to 42.
    fillPurchase(r, 40);

    ASSERT_TRUE(r.exportTo(file(QStringLiteral("d.html"))));
    QFile html(file(QStringLiteral("d.html")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("charset")));
    EXPECT_TRUE(page.contains(QStringLiteral("螺丝40号")));
    EXPECT_FALSE(page.contains(QStringLiteral("[g_name]")));

    ASSERT_TRUE(r.exportTo(file(QStringLiteral("d.odt"))));
    EXPECT_TRUE(odtContent(file(QStringLiteral("d.odt"))).contains(QStringLiteral("螺丝40号")));

    const QStringList images = r.exportImages(file(QStringLiteral("d.png")), 100);
    ASSERT_EQ(images.size(), r.pageCount());
    ASSERT_GE(images.size(), 2);
    // The number counts from 1 and goes before the extension, so the second page of d.png is
    // d_2.png.
    EXPECT_EQ(images[1], file(QStringLiteral("d_2.png")));
    const QSize a4 = QImage(images[1]).size();  // A4 at 100 dpi
    EXPECT_NEAR(a4.width(), 827, 1);
    EXPECT_NEAR(a4.height(), 1169, 1);
    // The file exists under the plain name although the document has several pages, so the number
    // is not put on all of them.
    EXPECT_TRUE(r.exportTo(file(QStringLiteral("d.jpg"))));
    EXPECT_FALSE(QImage(file(QStringLiteral("d.jpg"))).isNull());

    // The workbook holds the printed columns under their printed captions,
    // amounts as numbers, codes as text, and the total row.
    ASSERT_TRUE(r.exportTo(file(QStringLiteral("d.xlsx"))));
    const excel::Sheet sheet = excel::readFirstSheet(file(QStringLiteral("d.xlsx")));
    EXPECT_EQ(sheet.name(), QStringLiteral("采购入库单"));
    EXPECT_EQ(sheet.captions().mid(0, 3),
              (QStringList{QStringLiteral("序号"), QStringLiteral("商品编号"), QStringLiteral("商品名称")}));
    // Forty lines and the total row, which is therefore row 40. Its quantity is 3 + 4 + ... + 42 =
    // 900, and 900 * 12.5 = 11250. The amounts arrive as plain numbers, 37.5 and not ￥37.50, so
    // that a spreadsheet can calculate with them.
    ASSERT_EQ(sheet.rowCount(), 41);
    EXPECT_EQ(sheet.cell(0, QStringLiteral("商品编号")), QStringLiteral("000120"));
    EXPECT_EQ(sheet.cell(0, QStringLiteral("金额")), QStringLiteral("37.5"));
    EXPECT_EQ(sheet.cell(39, QStringLiteral("商品名称")), QStringLiteral("螺丝40号"));
    EXPECT_EQ(sheet.cell(40, 0), QStringLiteral("合计"));
    EXPECT_EQ(sheet.cell(40, QStringLiteral("数量")), QStringLiteral("900"));
    EXPECT_EQ(sheet.cell(40, QStringLiteral("金额")), QStringLiteral("11250"));

    // A file that cannot be written: a notice, no crash.
    EXPECT_FALSE(r.exportTo(file(QStringLiteral("missing/dir/d.pdf"))));
    EXPECT_FALSE(r.exportTo(file(QStringLiteral("missing/dir/d.xlsx"))));
    // The two failed exports account for both notices, which also means that the successful
    // exports above gave none.
    EXPECT_EQ(script.shown().size(), 2);
    EXPECT_TRUE(script.lastText().contains(QStringLiteral("d.xlsx")));
}

TEST_F(ReportTest, WorkbookOfTheLinesHoldsRowNumbersAndSumsAsNumbersAndDatesAsDates)
{
    Dataset d;
    d.columns = {QStringLiteral("jhDate"), QStringLiteral("gl_djh"), QStringLiteral("sl")};
    // The first date is a string and the second a QDate; both have to become date cells. The
    // document numbers must stay text even where they are all digits, or 000120 would turn into
    // 120.
    d.rows = {{QStringLiteral("2024-03-15"), QStringLiteral("CJ24031510001"), 3},
              {QDate(2024, 2, 29), QStringLiteral("000120"), 4.5}};
    Report r(QStringLiteral("rq"));
    r.setTemplateText(QStringLiteral(
        "<html><body><table><tr><th>序号</th><th>日期</th><th>单号</th><th>数量</th></tr>"
        "<!-- lines --><tr><td>[rowno]</td><td>[jhDate]</td><td>[gl_djh]</td><td>[sl]</td></tr><!-- /lines -->"
        "<tr><td>合计</td><td></td><td>[count()]</td><td>[sum(sl)]</td></tr></table></body></html>"));
    r.setLines(d);
    ASSERT_TRUE(r.exportXlsx(file(QStringLiteral("rq.xlsx"))));
    // Without a lines band the columns go out under their names.
    Report plain(QStringLiteral("rq2"));
    plain.setTemplateText(QStringLiteral("<html><body><p>日期表</p></body></html>"));
    plain.setLines(d);
    ASSERT_TRUE(plain.exportXlsx(file(QStringLiteral("rq2.xlsx"))));

    // Row 1 holds the captions, rows 2 and 3 the lines and row 4 the totals. Dates are serial day
    // numbers: 45366 is 2024-03-15 and 45351, fifteen days less, is 2024-02-29. The count of two
    // rows and the sum 3 + 4.5 = 7.5 are numbers as well.
    const struct {
        const char *file;
        const char *ref;
        double number;  // -1: text
        const char *text;
        const char *format;
    } cases[] = {
        {"rq.xlsx", "A2", 1, "", ""},
        {"rq.xlsx", "A3", 2, "", ""},
        {"rq.xlsx", "B2", 45366, "", "yyyy-mm-dd"},
        {"rq.xlsx", "B3", 45351, "", "yyyy-mm-dd"},
        {"rq.xlsx", "C2", -1, "CJ24031510001", ""},
        {"rq.xlsx", "C3", -1, "000120", ""},
        {"rq.xlsx", "D2", 3, "", ""},
        {"rq.xlsx", "D3", 4.5, "", ""},
        {"rq.xlsx", "A4", -1, "合计", ""},
        {"rq.xlsx", "C4", 2, "", ""},
        {"rq.xlsx", "D4", 7.5, "", ""},
        {"rq2.xlsx", "A2", 45366, "", "yyyy-mm-dd"},
        {"rq2.xlsx", "A3", 45351, "", "yyyy-mm-dd"},
        {"rq2.xlsx", "B3", -1, "000120", ""},
        {"rq2.xlsx", "C3", 4.5, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.ref);
        const SheetCell cell = readSheet(file(QString::fromUtf8(c.file))).value(QString::fromUtf8(c.ref));
        // Text cells carry the type "s" (shared string), while number cells have no type at all.
        // An empty cell text would convert to 0, which none of the number cases expects, so it
        // cannot pass for a number.
        if (c.number < 0) {
            EXPECT_EQ(cell.type, QStringLiteral("s"));
            EXPECT_EQ(cell.text, QString::fromUtf8(c.text));
        } else {
            EXPECT_EQ(cell.type, QString());
            EXPECT_NEAR(cell.text.toDouble(), c.number, 1e-9) << cell.text.toStdString();
            EXPECT_EQ(cell.format, QString::fromUtf8(c.format));
        }
    }
}

TEST_F(ReportTest, PageImagesAreCompressedPng)
{
    ship(QStringLiteral("cgjh"));
    Report r(QStringLiteral("cgjh"));
    fillPurchase(r);
    const QStringList images = r.exportImages(file(QStringLiteral("page.png")), 150);
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(QImage(images[0]).size(), QSize(1240, 1754));  // A4 at 150 dpi
    // Uncompressed, the page takes 6.5 MB; a printed form compresses to a
    // small part of a megabyte.
    EXPECT_LT(QFileInfo(images[0]).size(), 1024 * 1024);
}

TEST_F(ReportTest, PreviewShowsEveryPageAndOffersTheExports)
{
    ship(QStringLiteral("cgjh"));
    Report r(QStringLiteral("cgjh"));
    fillPurchase(r, 80);
    int previewed = 0;
    QStringList exports;
    // Has to be queued before preview(), which does not return while the dialog is open. The timer
    // fires inside the dialog's own event loop, reads the page count and the export menu there,
    // and rejects the dialog so that preview() returns. The local variables captured by reference
    // are still alive for that reason.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        previewed = dialog->findChild<QPrintPreviewWidget *>()->pageCount();
        // The export button is recognised by its caption and its menu, so a change of the caption
        // leaves the list empty and fails the count of five.
        for (auto *button : dialog->findChildren<QToolButton *>())
            if (button->text() == QStringLiteral("导出") && button->menu())
                for (auto *action : button->menu()->actions())
                    exports << action->text();
        dialog->reject();
    });
    r.preview();
    EXPECT_EQ(previewed, r.pageCount());
    EXPECT_EQ(exports.size(), 5);
}

TEST_F(ReportTest, PrintingWithoutAPrinterOnlyTellsSo)
{
    // Nothing may go to a real printer from a test run, so on a machine that has one the test is
    // skipped before anything is printed.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed here";
    messages::Script script;
    Report r(QStringLiteral("cgjh"));
    fillPurchase(r);
    EXPECT_FALSE(r.printDirect());
    EXPECT_TRUE(script.lastText().contains(QStringLiteral("打印机")));
}

TEST(ReportBarcode, DrawsEachKindWithAllItsBars)
{
    // Bars: Code 128 three per character plus start, check and stop; Code 39
    // five per character plus the two stars; EAN-13 always thirty.
    const struct {
        report::BarcodeKind kind;
        const char *data;
        int bars;
    } cases[] = {
        {report::BarcodeKind::Code128, "ABC-123", 3 * 9 + 4},
        {report::BarcodeKind::Code39, "ABC123", 5 * 8},
        {report::BarcodeKind::Ean13, "690123456789", 30},
        {report::BarcodeKind::Ean13, "6901234567892", 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        const report::BarcodeImage b = report::drawBarcode(c.kind, QString::fromLatin1(c.data), 20, 0.33);
        ASSERT_FALSE(b.isNull()) << b.error.toStdString();
        EXPECT_NEAR(b.heightMm, 20, 2);
        int runs = 0;
        bool dark = false;
        // A single pixel row a third of the way down crosses the bars well above the lower edge,
        // where readable text would add dark runs of its own.
        const int y = b.image.height() / 3;
        for (int x = 0; x < b.image.width(); ++x) {
            const bool d = qGray(b.image.pixel(x, y)) < 128;
            // Counts the changes from light to dark, so a bar counts once however many pixels wide
            // it is. Starting with dark = false also counts a bar at the very first pixel.
            runs += d && !dark;
            dark = d;
        }
        EXPECT_EQ(runs, c.bars);
    }
    // In turn a wrong check digit (the right one is 2), a letter among the digits, too few digits
    // and empty data. A refusal has to show both as a null image and as an error text, since
    // callers take the reason from there.
    for (const auto &bad :
         {std::pair{report::BarcodeKind::Ean13, "6901234567891"}, std::pair{report::BarcodeKind::Ean13, "69012345678A"},
          std::pair{report::BarcodeKind::Ean13, "123"}, std::pair{report::BarcodeKind::Code128, ""}}) {
        const report::BarcodeImage b = report::drawBarcode(bad.first, QString::fromLatin1(bad.second));
        EXPECT_TRUE(b.isNull()) << bad.second;
        EXPECT_FALSE(b.error.isEmpty()) << bad.second;
    }
}

TEST(ReportBarcode, RefusesWhatTheSymbologyCannotCarryWithAMessage)
{
    // Text that Code 128 would otherwise encode byte by byte and print
    // garbled under the bars, characters outside Code 39, and bad EAN-13.
    const struct {
        report::BarcodeKind kind;
        const char *data;
        const char *says;  // part of the message
    } cases[] = {
        {report::BarcodeKind::Code128, "书包A01", "书"},
        {report::BarcodeKind::Code128, "Café", "é"},
        {report::BarcodeKind::Code128, "AB\tC", "控制字符"},
        {report::BarcodeKind::Code39, "A_1", "_"},
        {report::BarcodeKind::Code39, "螺丝", "螺"},
        {report::BarcodeKind::Ean13, "69012345678A", "12位或13位数字"},
        {report::BarcodeKind::Ean13, "6901234567891", "应为2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data);
        const QString data = QString::fromUtf8(c.data);
        const report::BarcodeImage b = report::drawBarcode(c.kind, data);
        EXPECT_TRUE(b.isNull());
        // The message must quote the whole code, name the character or rule at fault, and ask for
        // something with 请, so that a user with many codes can find and correct the right one.
        EXPECT_TRUE(b.error.contains(QStringLiteral("“%1”").arg(data))) << b.error.toStdString();
        EXPECT_TRUE(b.error.contains(QString::fromUtf8(c.says))) << b.error.toStdString();
        EXPECT_TRUE(b.error.contains(QStringLiteral("请"))) << b.error.toStdString();  // and what to do
    }
    // Lowercase letters and every printable sign are fine where they belong.
    EXPECT_FALSE(report::drawBarcode(report::BarcodeKind::Code128, QStringLiteral("ab c~{}|!")).isNull());
    EXPECT_FALSE(report::drawBarcode(report::BarcodeKind::Code39, QStringLiteral("abc-. $/+%")).isNull());
}

TEST(ReportBarcode, NarrowsItsBarsToItsPlaceAndRefusesBelowWhatScannersRead)
{
    using report::BarcodeKind;
    const QString code = QStringLiteral("JXC-2026-ABCDEFG");
    // Sixteen characters with start and check are 18 symbols of 11 modules, and the stop has 13:
    // 211 modules, or 69.6 mm at 0.33 mm even without the quiet zones. That is well over the 45 mm
    // allowed below.
    const report::BarcodeImage natural = report::drawBarcode(BarcodeKind::Code128, code, 12, 0.33);
    ASSERT_FALSE(natural.isNull());
    ASSERT_GT(natural.widthMm, 45);
    const report::BarcodeImage fitted = report::drawBarcode(BarcodeKind::Code128, code, 12, 0.33, 45);
    ASSERT_FALSE(fitted.isNull()) << fitted.error.toStdString();
    EXPECT_LE(fitted.widthMm, 45);
    // The width shrinks in exactly the proportion of the module, so the code was narrowed as a
    // whole; bars cut off or quiet zones dropped would break the equality. The height stays as
    // asked.
    EXPECT_NEAR(fitted.widthMm / natural.widthMm, fitted.moduleMm / 0.33, 1e-9);
    EXPECT_GE(fitted.moduleMm, report::kNarrowestModuleMm);
    EXPECT_NEAR(fitted.heightMm, 12, 1.5);
    // Room to spare widens nothing.
    EXPECT_EQ(report::drawBarcode(BarcodeKind::Code128, QStringLiteral("AB1"), 12, 0.33, 45).moduleMm, 0.33);

    // Thirty-two letters need more than 45 mm even at the narrowest bars.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    const report::BarcodeImage refused = report::drawBarcode(BarcodeKind::Code128, letters, 12, 0.25, 45);
    EXPECT_TRUE(refused.isNull());
    EXPECT_TRUE(refused.error.startsWith(QStringLiteral("条码“%1”太长").arg(letters))) << refused.error.toStdString();
    EXPECT_TRUE(refused.error.contains(QStringLiteral("45.0毫米")));
    // Past what Code 128 holds at all: a Chinese sentence, no zint text.
    const report::BarcodeImage tooLong = report::drawBarcode(BarcodeKind::Code128, QString(64, QLatin1Char('x')));
    EXPECT_EQ(tooLong.error,
              QStringLiteral("条码“%1”太长，Code 128条码容纳不下。请缩短条码内容。").arg(QString(64, QLatin1Char('x'))));

    // A QR code is as high as asked, square, and holds what a line cannot.
    const report::BarcodeImage qr = report::drawBarcode(BarcodeKind::QrCode, letters + letters, 12, 0.25, 45);
    ASSERT_FALSE(qr.isNull()) << qr.error.toStdString();
    EXPECT_NEAR(qr.widthMm, 12, 1e-6);
    EXPECT_NEAR(qr.heightMm, 12, 1e-6);
}

// A4 with margins of 10 mm leaves 190 mm, or 47.5 mm for each of four labels, so codes of 76 mm
// must be narrowed to fit. Five rows of data fill one row of labels and begin a second.
TEST_F(ReportTest, LabelsAcrossThePageKeepTheirCellsWhateverTheLengthOfTheirCodes)
{
    // At the bars asked for, each code is 76 mm wide: four of them once
    // widened their cells past the page's edge.
    Report r(QStringLiteral("txm"));
    r.setTemplateText(QStringLiteral(
        "<html><head><meta name=\"page-size\" content=\"A4\"><meta name=\"margins\" content=\"10\"></head>"
        "<body><!-- lines across 4 --><p align=\"center\">[g_name]</p>"
        "<p align=\"center\">[barcode(code128, c, 12, 0.33)]</p><!-- /lines --></body></html>"));
    Dataset d;
    d.columns = {QStringLiteral("g_name"), QStringLiteral("c")};
    QStringList expected;
    for (int i = 1; i <= 5; ++i) {
        const QString code = QStringLiteral("JXC-2026-ABCDE-%1").arg(i);
        d.rows.append({QStringLiteral("商品%1").arg(i), code});
        expected << QStringLiteral("CODE-128:") + code;
    }
    r.setLines(d);
    messages::Script script;
    const QString pdf = file(QStringLiteral("across.pdf"));
    ASSERT_TRUE(r.exportPdf(pdf));
    EXPECT_TRUE(script.shown().isEmpty()) << script.lastText().toStdString();
    // Reading the codes back from the rendered page shows that narrowing left them legible, and
    // the empty script above that none was refused.
    EXPECT_EQ(scannedBarcodes(pdf, 300), expected);
    // Four names in direct sequence mean four labels side by side. Labels pushed out of their row
    // would put a code or a line break's worth of other text between them.
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("商品1商品2商品3商品4"))) << pdfText(pdf).toStdString();
}

TEST_F(ReportTest, BarcodesOnABorderedLabelScanAtPrinterResolutions)
{
    // A price tag: each code in a cell of a bordered table, the cell's
    // borders close beside the bars unless the code keeps its quiet zones.
    Report r(QStringLiteral("txm"));
    r.setTemplateText(QStringLiteral(
        "<html><head><meta name=\"page-size\" content=\"180x100\"><meta name=\"margins\" content=\"5\"></head><body>"
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" style=\"border-collapse: collapse; border-color: #000000;\">"
        "<!-- lines --><tr><td>[g_name]<br>[barcode(code128, c128, 12)]</td><td>[g_name]<br>[barcode(code39, c39, 12)]</td>"
        "<td>[g_name]<br>[barcode(ean13, ean, 12)]</td></tr><!-- /lines --></table></body></html>"));
    Dataset d;
    d.columns = {QStringLiteral("g_name"), QStringLiteral("c128"), QStringLiteral("c39"), QStringLiteral("ean")};
    d.rows = {{QStringLiteral("扳手 12寸"), QStringLiteral("JXC-00012"), QStringLiteral("ABC-123"),
               QStringLiteral("6901234567892")},
              {QStringLiteral("螺丝刀"), QStringLiteral("6901234567892"), QStringLiteral("TM 42/7"),
               QStringLiteral("471234567890")}};
    r.setLines(d);
    messages::Script script;
    const QString pdf = file(QStringLiteral("label.pdf"));
    ASSERT_TRUE(r.exportPdf(pdf));
    EXPECT_TRUE(script.shown().isEmpty());
    // Listed in sorted order and not as the codes stand on the label. The last EAN-13 but one was
    // given as twelve digits, 471234567890, and is read with the check digit 0 that drawing it
    // adds.
    const QStringList expected = {QStringLiteral("CODE-128:6901234567892"), QStringLiteral("CODE-128:JXC-00012"),
                                  QStringLiteral("CODE-39:ABC-123"),        QStringLiteral("CODE-39:TM 42/7"),
                                  QStringLiteral("EAN-13:4712345678900"),   QStringLiteral("EAN-13:6901234567892")};
    // The same PDF is rasterised at two resolutions, because bars that fall between pixels are
    // rounded differently at each.
    for (int dpi : {300, 600})
        EXPECT_EQ(scannedBarcodes(pdf, dpi), expected) << dpi << " dpi";
}

TEST_F(ReportTest, BarcodesInATemplateArePrintedAsImages)
{
    Report r(QStringLiteral("txm"));
    r.setTemplateText(
        QStringLiteral("<html><body><!-- lines --><p>[g_name]</p><p>[barcode(ean13, g_sptm, 15)]</p><!-- /lines -->"
                       "</body></html>"));
    Dataset d;
    d.columns = {QStringLiteral("g_name"), QStringLiteral("g_sptm")};
    d.rows = {{QStringLiteral("好条码"), QStringLiteral("6901234567892")},
              {QStringLiteral("坏条码"), QStringLiteral("12345")}};
    r.setLines(d);
    messages::Script script;
    const QString html = r.html();
    // Two rows but one image: the valid code becomes a PNG embedded in the HTML, so the page needs
    // no image file beside it.
    EXPECT_EQ(html.count(QStringLiteral("<img src=\"data:image/png;base64,")), 1);
    EXPECT_TRUE(html.contains(QStringLiteral("12345")));  // an invalid code prints as text
    // ... and the user is told which and why, once.
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.lastText().contains(QStringLiteral("“12345”"))) << script.lastText().toStdString();
    r.pageImage(0, 150);
    // Drawing a page goes over the same invalid code again and must not repeat the notice.
    EXPECT_EQ(script.shown().size(), 1);

    // The barcode's bars reach the page: a run of dark and light columns
    // across the row under the first name.
    const QImage page = r.pageImage(0, 150);
    int bestRuns = 0;
    // The top quarter of the page is enough, as the first row of data stands there. The row of
    // pixels with the most dark runs is taken, so the exact height of the bars need not be known.
    for (int y = 0; y < page.height() / 4; ++y) {
        int runs = 0;
        bool dark = false;
        for (int x = 0; x < page.width(); ++x) {
            const bool d = qGray(page.pixel(x, y)) < 128;
            runs += d && !dark;
            dark = d;
        }
        bestRuns = std::max(bestRuns, runs);
    }
    // An EAN-13 code has thirty bars. Fewer runs would mean that bars merged or were lost on the
    // way to the page; more are allowed, since the richest row may cross other dark marks.
    EXPECT_GE(bestRuns, 30);
}
