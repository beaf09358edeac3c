/*
 * Checks how print templates become HTML. Numbers are formatted and summed, a template text is
 * parsed into page layout and bands, and a filler replaces bracketed fields with values from
 * variables and datasets. Most tests walk a table of inputs and expected strings compared
 * character by character, so a change in escaping, spacing or attribute order shows up here. Fill
 * tests build the datasets first, then a filler naming the default dataset, then call fill. A
 * filler keeps its barcode images between calls, and the capital-amount function is set outside
 * any filler, so that test resets it.
 */
#include <gtest/gtest.h>

#include <QPageSize>

#include "reportnumber.h"
#include "reporttemplate.h"

using report::Dataset;
using report::Filler;
using report::Template;

// A format has up to three sections split by semicolons: positive, negative, zero. The negative
// section supplies its own sign, so -5 with "0.00;(0.00)" gives "(5.00)" without a minus. The
// section follows the rounded value: -0.004 at two decimals becomes zero and prints "￥0.00", not
// "-￥0.00". A "#" prints no digit for a lone zero, which is why 0 with "#;-#" comes out empty.
TEST(ReportNumber, FormatsAsTheTemplateAsks)
{
    const struct {
        const char *value, *format, *expected;
    } cases[] = {
        {"12.5", "0.00", "12.50"},
        {"2.675", "0.00", "2.68"},  // the system rounding: half toward +infinity
        {"-2.675", "0.00", "-2.67"},
        {"-0.001", "0.00", "0.00"},  // no "-0.00"
        {"1234567.891", "#,##0.00", "1,234,567.89"},
        {"-1234.5", "#,##0.00", "-1,234.50"},
        {"3", "0.##", "3"},
        {"3.10", "0.##", "3.1"},
        {"12.3456", "0.00##", "12.3456"},
        {"12.3", "0.00##", "12.30"},
        {"0.57", "#.00", ".57"},
        {"0.30000000000000004", "0.00", "0.30"},
        {"1e-06", "0.0000000", "0.0000010"},  // values have six decimals
        {"12.5", "￥#,##0.00", "￥12.50"},
        {"8", "0\"件\"", "8件"},
        {"0", "0.00;-0.00;", ""},  // zero section left empty
        {"-5", "0.00;(0.00)", "(5.00)"},
        {"7", "0.00;(0.00);", "7.00"},
        {"abc", "0.00", "abc"},  // not a number: as it is
        {"", "0.00", ""},
        {"000123", "", "000123"},  // no format: codes keep their zeros
        // The formats the grids show their figures in print the same.
        {"1234.5", "￥,0.00;-￥,0.00", "￥1,234.50"},
        {"-0.004", "￥,0.00;-￥,0.00", "￥0.00"},
        {"5", "#0.00;-#.00", "5.00"},
        {"-0.5", "#0.00;-#.00", "-.50"},
        {"0", "#;-#", ""},
    };
    // The tables hold UTF-8 bytes because "￥" and "件" do not fit Latin-1. EXPECT rather than
    // ASSERT lets the remaining cases run after a mismatch, and the message names the value and
    // format.
    for (const auto &c : cases)
        EXPECT_EQ(report::formatNumber(QString::fromUtf8(c.value), QString::fromUtf8(c.format)),
                  QString::fromUtf8(c.expected))
            << c.value << " with " << c.format;
}

TEST(ReportNumber, SumsAreExact)
{
    Decimal total;
    // The small values cancel (0.1 + 0.2 - 0.3 = 0), so the large one must come back to its last
    // decimal. A double near 1.2e9 moves in steps of about 2.4e-7 and could not hold such sums
    // exactly.
    for (const char *v : {"0.1", "0.2", "1234567890.123456", "-0.3"})
        total += report::numberOf(QString::fromLatin1(v)).value();
    EXPECT_EQ(total.toString(), QStringLiteral("1234567890.123456"));
    // A comma is no decimal sign: the text yields no value rather than 12 or 125.
    EXPECT_FALSE(report::numberOf(QStringLiteral("12,5")).has_value());
}

namespace {

// Two rows shared by several tests, which rely on the sums 5.5 for jh_sl and 0.3 for jh_zje. Added
// as doubles, 0.1 and 0.2 would give 0.30000000000000004. The values of a row stand in the order
// of the columns.
Dataset goodsLines()
{
    Dataset d;
    d.columns = {QStringLiteral("gl_djh"), QStringLiteral("g_name"), QStringLiteral("jh_sl"), QStringLiteral("jh_zje"),
                 QStringLiteral("dnote")};
    d.rows = {{QStringLiteral("CJ24031510001"), QStringLiteral("扳手<大>"), 2, 0.1, QStringLiteral("行备注")},
              {QStringLiteral("CJ24031510001"), QStringLiteral("螺丝刀"), 3.5, 0.2, QVariant()}};
    return d;
}

}  // namespace

TEST(ReportTemplate, FillsFieldsFromVariablesAndDatasets)
{
    QHash<QString, Dataset> datasets{{QStringLiteral("lines"), goodsLines()}};
    // Three rows against the two of "lines", so a count tells which dataset it was taken from: a
    // bare count() gives 3 inside the band of "other" and 2 outside any band.
    Dataset other;
    other.columns = {QStringLiteral("x")};
    other.rows = {{QStringLiteral("甲")}, {QStringLiteral("乙")}, {QStringLiteral("丙")}};
    datasets.insert(QStringLiteral("other"), other);
    // dNote differs from the column dnote only in case, so the two compete for one name. In the
    // second row the column is null and prints empty; the variable does not step in.
    const QHash<QString, QString> variables{{QStringLiteral("comName"), QStringLiteral("A&B 公司")},
                                            {QStringLiteral("dNote"), QStringLiteral("单据备注")},
                                            {QStringLiteral("Note"), QStringLiteral("第一行\n第二行")}};
    Filler filler(variables, datasets, QStringLiteral("lines"));

    const struct {
        const char *band, *expected;
    } cases[] = {
        {"[comName]", "A&amp;B 公司"},  // values are escaped
        {"[COMNAME]", "A&amp;B 公司"},  // names without regard to case
        {"[Note]", "第一行<br/>第二行"},
        {"[gl_djh]", "CJ24031510001"},                                           // outside the band: the first row
        {"[dNote]|<!-- lines -->[dnote];<!-- /lines -->", "单据备注|行备注;;"},  // inside: the row's column wins
        {"<!-- lines -->[rowno].[g_name]:[jh_sl:0.00] <!-- /lines -->", "1.扳手&lt;大&gt;:2.00 2.螺丝刀:3.50 "},
        {"[sum(jh_zje)] [sum(jh_sl):0.00] [count()]", "0.3 5.50 2"},
        {"<!-- lines:other -->[x][count()]<!-- /lines -->[count(other)][other.x]", "甲3乙3丙33甲"},
        {"[unknown]|[sum(unknown)]|[other.unknown]", "||"},  // a withheld column sums to nothing
        {"[注][1][a b][ [sum(]", "[注][1][a b][ [sum(]"},    // not fields: left as written
        {"[page]/[pages]", "/"},                             // the body has no page numbers
    };
    for (const auto &c : cases)
        EXPECT_EQ(filler.fill(QString::fromUtf8(c.band)), QString::fromUtf8(c.expected)) << c.band;

    // The same fields that came out empty above take the page numbers once fill is given them.
    EXPECT_EQ(filler.fill(QStringLiteral("第[page]页，共[pages]页"), 2, 5), QStringLiteral("第2页，共5页"));
}

// A field without a format of its own prints as the screen shows its column
// (the dataset's formats), its sum as the screen's total; a format in the
// template wins, and names that are no column of the dataset take none.
TEST(ReportTemplate, FieldsWithoutAFormatPrintAsTheScreenShowsThem)
{
    Dataset lines = goodsLines();
    // The key is in capitals while the column is jh_sl, so the format must be found without regard
    // to case.
    lines.formats = {{QStringLiteral("JH_SL"), QStringLiteral("#0.00;-#.00")},
                     {QStringLiteral("jh_zje"), QStringLiteral("￥,0.00;-￥,0.00")}};
    // Only jh_zje has a sum format, without the currency sign: its sum prints "0.30" while its
    // cells print "￥0.10". The sum of jh_sl falls back to the column's format and gives "5.50".
    lines.sumFormats = {{QStringLiteral("jh_zje"), QStringLiteral("#,0.00;-#,0.00")}};
    const QHash<QString, Dataset> datasets{{QStringLiteral("lines"), lines}};
    Filler filler({{QStringLiteral("total"), QStringLiteral("7")}}, datasets, QStringLiteral("lines"));
    const struct {
        const char *band, *expected;
    } cases[] = {
        {"<!-- lines -->[jh_sl]|[jh_zje]|[gl_djh];<!-- /lines -->",
         "2.00|￥0.10|CJ24031510001;3.50|￥0.20|CJ24031510001;"},
        {"[sum(jh_sl)] [sum(jh_zje)] [lines.jh_zje]", "5.50 0.30 ￥0.10"},  // a sum without its own: the column's
        {"<!-- lines -->[jh_sl:0.##] <!-- /lines -->[sum(jh_zje):0.0]", "2 3.5 0.3"},
        {"[total]", "7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(filler.fill(QString::fromUtf8(c.band)), QString::fromUtf8(c.expected)) << c.band;
}

TEST(ReportTemplate, LinesAcrossPutTheRowsSideBySide)
{
    Dataset d;
    d.columns = {QStringLiteral("x")};
    // 100 / 3 cut to two decimals, the width expected for three across.
    const QString cell = QStringLiteral("<td width=\"33.33%\" valign=\"top\">");
    const QString table = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" border=\"0\">");
    const struct {
        int rows;
        QString expected;
    } cases[] = {
        {0, table + "</table>"},
        {2, table + "<tr>" + cell + "1a</td>" + cell + "2b</td>" + cell + "</td></tr></table>"},
        {3, table + "<tr>" + cell + "1a</td>" + cell + "2b</td>" + cell + "3c</td></tr></table>"},
        {4, table + "<tr>" + cell + "1a</td>" + cell + "2b</td>" + cell + "3c</td></tr><tr>" + cell + "4d</td>" + cell +
                "</td>" + cell + "</td></tr></table>"},
    };
    // Rows fill from left to right and the last line is padded with empty cells: 4 rows at 3
    // across make two lines, the second with one filled cell and two empty ones. No rows leave a
    // table without lines.
    for (const auto &c : cases) {
        // The dataset is reused between cases. After the last one it still holds the four rows a
        // to d, which the check below the loop expects.
        d.rows.clear();
        for (int i = 0; i < c.rows; ++i)
            d.rows.append({QString(QChar(u'a' + i))});
        const QHash<QString, Dataset> datasets{{QStringLiteral("lines"), d}};
        Filler filler({}, datasets, QStringLiteral("lines"));
        EXPECT_EQ(filler.fill(QStringLiteral("<!-- lines across 3 -->[rowno][x]<!-- /lines -->")), c.expected) << c.rows;
    }
    // One across is the plain band.
    const QHash<QString, Dataset> datasets{{QStringLiteral("lines"), d}};
    Filler filler({}, datasets, QStringLiteral("lines"));
    EXPECT_EQ(filler.fill(QStringLiteral("<!-- lines across 1 -->[x]<!-- /lines -->")), QStringLiteral("abcd"));
}

TEST(ReportTemplate, ARepeatedBarcodeIsDrawnOnce)
{
    Dataset d;
    d.columns = {QStringLiteral("code")};
    for (const char *code : {"6901234567892", "6901234567892", "ABC-1", "6901234567892"})
        d.rows.append({QString::fromLatin1(code)});
    const QHash<QString, Dataset> datasets{{QStringLiteral("lines"), d}};
    Filler filler({}, datasets, QStringLiteral("lines"));
    const QString html = filler.fill(QStringLiteral("<!-- lines -->[barcode(code128, code, 10)]|<!-- /lines -->"));
    EXPECT_EQ(filler.images().size(), 2);
    // The band writes a bar after each row, so the split leaves an empty last piece, which is
    // skipped.
    const QStringList tags = html.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // ASSERT, because the indexes below would run past the end of a shorter list.
    ASSERT_EQ(tags.size(), 4);
    EXPECT_EQ(tags[0], tags[1]);
    EXPECT_EQ(tags[0], tags[3]);
    EXPECT_NE(tags[0], tags[2]);
    // Another height is another image.
    filler.fill(QStringLiteral("[barcode(code128, code, 20)]"));
    // Outside a band the code comes from the first row, already drawn at height 10. The count goes
    // from 2 to 3 because the images of the earlier fill are kept.
    EXPECT_EQ(filler.images().size(), 3);
}

TEST(ReportTemplate, AmountsInCapitalsComeFromTheProgramsRoutine)
{
    QHash<QString, Dataset> datasets{{QStringLiteral("lines"), goodsLines()}};
    Filler filler({}, datasets, QStringLiteral("lines"));
    report::setCapitalFunction([](const QString &amount) { return QStringLiteral("大写(%1)").arg(amount); });
    EXPECT_EQ(filler.fill(QStringLiteral("[capital(sum(jh_zje))]|[capital('12.345')]|[capital(g_name)]")),
              QStringLiteral("大写(0.3)|大写(12.345)|"));
    // The function outlives this filler, so it is cleared to keep later tests from seeing it.
    report::setCapitalFunction({});
}

TEST(ReportTemplate, ReadsPageSetupFromTheHead)
{
    // Landscape turns the size as given: A5 becomes 210 by 148, and 241*140, already wider than
    // high, becomes 140 by 241. Two margins are vertical then horizontal; four run top, right,
    // bottom, left, so "3 4 5 6" puts 6 on the left. The unknown size A44 falls back to A4 without
    // an error, and its margins still count.
    const struct {
        const char *meta;
        double width, height;  // mm, as printed
        double top, left;
    } cases[] = {
        {"", 210, 297, 10, 10},
        {R"(<meta name="page-size" content="A5"><meta name="orientation" content="landscape">)", 210, 148, 10, 10},
        {R"(<meta content="241x140" name="page-size"><meta name="margins" content="5 8">)", 241, 140, 5, 8},
        {R"(<meta name="page-size" content="241*140"><meta name="orientation" content="横向">)", 140, 241, 10, 10},
        {R"(<meta name="page-size" content="A44"><meta name="margins" content="3 4 5 6">)", 210, 297, 3, 6},
    };
    for (const auto &c : cases) {
        QString error;
        const Template t = Template::parse(
            QStringLiteral("<html><head>%1</head><body>x</body></html>").arg(QString::fromUtf8(c.meta)), &error);
        EXPECT_TRUE(error.isEmpty()) << c.meta;
        const QRectF page = t.pageLayout.fullRect(QPageLayout::Millimeter);
        // The tolerance leaves room for sizes rounded to whole points, about 0.35 mm each.
        EXPECT_NEAR(page.width(), c.width, 0.5) << c.meta;
        EXPECT_NEAR(page.height(), c.height, 0.5) << c.meta;
        EXPECT_NEAR(t.pageLayout.margins().top(), c.top, 0.01) << c.meta;
        EXPECT_NEAR(t.pageLayout.margins().left(), c.left, 0.01) << c.meta;
    }
}

TEST(ReportTemplate, SplitsBandsAndRefusesUnbalancedOnes)
{
    QString error;
    // Band markers are written with and without inner spaces, and both must be recognised. The
    // header and footer are taken out of the body, leaving only the text between them.
    const Template t = Template::parse(QStringLiteral("<html><head><title>标题</title></head><body style=\"x\">"
                                                      "<!-- page-header -->头<!-- /page-header -->正文"
                                                      "<!--page-footer-->脚<!--/page-footer--></body></html>"),
                                       &error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(t.title, QStringLiteral("标题"));
    EXPECT_EQ(t.pageHeader, QStringLiteral("头"));
    EXPECT_EQ(t.pageFooter, QStringLiteral("脚"));
    EXPECT_EQ(t.body, QStringLiteral("正文"));
    EXPECT_EQ(t.bodyTag, QStringLiteral("<body style=\"x\">"));

    // In turn: a band never closed, one closed but never opened, one opened twice and closed once,
    // a page header left open, a blank body, and an empty text.
    for (const char *broken : {"<body><!-- lines -->[g_name]</body>", "<body>[g_name]<!-- /lines --></body>",
                               "<body><!-- lines --><!-- lines --><!-- /lines --></body>",
                               "<body><!-- page-header -->页眉</body>", "<body>  </body>", ""}) {
        Template::parse(QString::fromUtf8(broken), &error);
        EXPECT_FALSE(error.isEmpty()) << broken;
    }
}
