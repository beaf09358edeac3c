// Prints filled with the longest values their fields hold, on every row:
// a figure, a date, a code or a number is never split nor cut, a text
// wraps but loses no character, nothing prints beyond the page.

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "messages.h"
#include "pdftext.h"
#include "report.h"
#include "reportlayouts.h"
#include "reportnumber.h"
#include "schema_decl.h"

using report::Report;

namespace {

const QString kAmountFormat = QStringLiteral("￥,0.00;-￥,0.00");
// The largest amount the server keeps: 22 integer digits.
const QString kLongestAmount = QStringLiteral("9999999999999999999999.99");
// One ideograph of its own for each column of text, so that every
// character of every row can be counted.
const QString kIdeographs = QStringLiteral("甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥");

const schema::Column *schemaColumn(const QString &name)
{
    static const std::vector<schema::Table> tables = [] {
        std::vector<schema::Table> all;
        for (auto part : {schema::masterTables, schema::documentTables, schema::stockTables, schema::systemTables})
            for (schema::Table &t : part())
                all.push_back(std::move(t));
        return all;
    }();
    for (const schema::Table &t : tables)
        for (const schema::Column &c : t.columns)
            if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                return &c;
    return nullptr;
}

// The longest value of a field: a figure where the field holds one (a sum
// the statement names is one), a code of digits as wide as a code field, a
// text of ideographs as long as a text field.
struct Longest {
    QVariant value;
    QString printed;  // a figure's or a code's text as it prints, whole on one line
    QChar ideograph;  // a text's character, printed `length` times a row
    int length = 0;
};

Longest longestOf(const QString &field, int column)
{
    const schema::Column *c = schemaColumn(field);
    if (!c || c->type == schema::Type::Numeric)
        return {kLongestAmount, report::formatNumber(kLongestAmount, kAmountFormat), QChar(), 0};
    if (c->type == schema::Type::Int || c->type == schema::Type::Bit)
        return {QStringLiteral("2147483647"), QStringLiteral("2147483647"), QChar(), 0};
    if (c->type == schema::Type::VarChar) {
        QString code;
        for (int i = 0; i < c->width; ++i)
            code += QChar(u'0' + (i + 1) % 10);
        return {code, code, QChar(), 0};
    }
    const int length = c->type == schema::Type::Text ? 200 : c->width;
    const QChar ideograph = kIdeographs.at(column % kIdeographs.size());
    return {QString(length, ideograph), QString(), ideograph, length};
}

// Checks a printed PDF: each whole text within a word on every row,
// each ideograph as often as the rows print it, nothing beyond the page.
void expectPrinted(const QString &pdf, const QHash<QString, int> &wholeTimes, const QHash<QChar, int> &charTimes,
                   const QRectF &area, int pages)
{
    const QList<PdfPage> printed = pdfWords(pdf);
    EXPECT_EQ(printed.size(), pages);
    QStringList words;
    for (const PdfPage &page : printed)
        for (const PdfWord &w : page.words) {
            words << w.text;
            EXPECT_TRUE(w.box.left() >= area.left() - 0.5 && w.box.right() <= area.right() + 0.5)
                << "beyond the printable width: " << w.text.toStdString();
        }
    for (auto it = wholeTimes.cbegin(); it != wholeTimes.cend(); ++it)
        EXPECT_GE(words.filter(it.key()).size(), it.value()) << "split or cut: " << it.key().toStdString();
    const QString text = pdfText(pdf);
    for (auto it = charTimes.cbegin(); it != charTimes.cend(); ++it)
        EXPECT_GE(text.count(it.key()), it.value()) << "characters lost of " << QString(it.key()).toStdString();
}

}  // namespace

// Every shipped list and statistics print, its rows handed over as the
// screens hand them.
TEST(ListPrint, LongestValuesPrintWholeOnEveryList)
{
    messages::Script script;
    const QStringList documents = report::documentReportNames();
    const QStringList files = QDir(QStringLiteral(JXC_REPORT_DIR)).entryList({QStringLiteral("*.html")}, QDir::Files);
    static const QRegularExpression bandRe(QStringLiteral(R"(<!--\s*lines\s*-->(.*?)<!--\s*/lines\s*-->)"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression fieldRe(QStringLiteral(R"(\[\s*(\w+)\s*(?::([^\]]*))?\])"));
    QTemporaryDir dir;
    int lists = 0;
    for (const QString &file : files) {
        const QString base = QFileInfo(file).completeBaseName();
        if (documents.contains(base))
            continue;
        QFile f(QDir(QStringLiteral(JXC_REPORT_DIR)).filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        const auto band = bandRe.match(text);
        if (!band.hasMatch() || band.captured(1).contains(QLatin1String("<table")))
            continue;  // labels, lists across
        SCOPED_TRACE(base.toStdString());
        ++lists;
        report::Dataset columns;
        QVariantList row;
        QHash<QString, int> wholeTimes;
        QHash<QChar, int> charTimes;
        constexpr int kRows = 3;
        for (auto it = fieldRe.globalMatch(band.captured(1)); it.hasNext();) {
            const auto m = it.next();
            const QString field = m.captured(1).toLower();
            const QString format = m.captured(2).trimmed();
            if (field == QLatin1String("rowno") || columns.columns.contains(field))
                continue;
            const Longest l = longestOf(field, int(columns.columns.size()));
            columns.columns << field;
            row << l.value;
            if (!l.printed.isEmpty()) {
                // A figure in the template's format where it gives one.
                const bool amount = l.value.toString() == kLongestAmount;
                wholeTimes[amount && !format.isEmpty() ? report::formatNumber(kLongestAmount, format) : l.printed] +=
                    kRows;
                if (amount)
                    columns.formats.insert(field, kAmountFormat);
            } else {
                charTimes[l.ideograph] += kRows * l.length;
            }
        }
        Report r(base);
        r.setTemplateText(text);
        r.setLines(columns, [&row](const report::RowVisitor &visit) {
            for (int i = 0; i < kRows; ++i)
                visit(row);
        });
        const QString pdf = dir.filePath(base + QStringLiteral(".pdf"));
        ASSERT_TRUE(r.exportPdf(pdf));
        expectPrinted(pdf, wholeTimes, charTimes, r.pageLayout().paintRect(QPageLayout::Point), r.pageCount());
    }
    EXPECT_GE(lists, 30);
}

// The amounts under a document's lines stay on one line whatever amount
// the fields hold, beside their captions.
TEST(DocumentPrint, LongestValuesUnderTheLinesStayWhole)
{
    messages::Script script;
    QTemporaryDir dir;
    for (const QString &name : report::documentReportNames()) {
        const QHash<QString, report::Figure> amounts = report::documentSummaryFigures(name);
        if (amounts.isEmpty())
            continue;
        SCOPED_TRACE(name.toStdString());
        Report r(name);
        r.setTemplateText(report::templateText(report::documentLayout(name)));
        report::Dataset lines;
        for (const QString &variable : amounts.keys())
            lines.formats.insert(variable, kAmountFormat);
        r.setLines(lines);
        QHash<QString, int> wholeTimes;
        for (const QString &variable : amounts.keys()) {
            r.setVariable(variable, kLongestAmount);
            wholeTimes[report::formatNumber(kLongestAmount, kAmountFormat)] += 1;
        }
        const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
        ASSERT_TRUE(r.exportPdf(pdf));
        expectPrinted(pdf, wholeTimes, {}, r.pageLayout().paintRect(QPageLayout::Point), r.pageCount());
    }
}
