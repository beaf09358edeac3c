// The lines of a print as a workbook: the columns of the template's lines
// band under the captions of the table header above it, one row per line
// (a long list's over as many sheets as it needs), and the totals row
// below the band after the last; numbers as numbers in the print's
// decimals, dates as dates. Without such a band, every column of the lines
// under its name.

#include "report.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <xlsxwriter.h>

#include "messages.h"
#include "reportdocument.h"
#include "reportnumber.h"
#include "tablefit.h"
#include "wholefile.h"
#include "xlsxcells.h"
#include "xlsxsheets.h"

namespace report {
namespace {

QString plainOf(const QString &html) { return QTextDocumentFragment::fromHtml(html).toPlainText().trimmed(); }

// The cells of the template's lines band, the header row's above it and
// the totals row's below it (empty where there is none).
struct LinesTable {
    QStringList cells, captions, totals;
};

LinesTable linesTableOf(const QString &body)
{
    static const QRegularExpression bandRe(QStringLiteral(R"(<!--\s*lines\s*-->(.*?)<!--\s*/lines\s*-->)"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    LinesTable table;
    const auto band = bandRe.match(body);
    if (!band.hasMatch())
        return table;
    table.cells = cellsOf(band.captured(1));
    const qsizetype headerRow = body.lastIndexOf(QLatin1String("<tr"), band.capturedStart(), Qt::CaseInsensitive);
    if (headerRow >= 0)
        table.captions = cellsOf(body.mid(headerRow, band.capturedStart() - headerRow));
    const qsizetype tableEnd = body.indexOf(QLatin1String("</table"), band.capturedEnd(), Qt::CaseInsensitive);
    const qsizetype totalRow = body.indexOf(QLatin1String("<tr"), band.capturedEnd(), Qt::CaseInsensitive);
    if (totalRow >= 0 && (tableEnd < 0 || totalRow < tableEnd))
        table.totals =
            cellsOf(body.mid(totalRow, body.indexOf(QLatin1String("</tr"), totalRow, Qt::CaseInsensitive) - totalRow));
    return table;
}

// The workbook's number formats, one per Excel pattern.
class NumberFormats {
public:
    explicit NumberFormats(lxw_workbook *book) : m_book(book) {}

    // Of a print format: fixed decimals carry over; a format with optional
    // decimals shows the number as it is. The positive section tells.
    lxw_format *of(const QString &sections)
    {
        const QString format = sections.section(QLatin1Char(';'), 0, 0);
        const qsizetype point = format.indexOf(QLatin1Char('.'));
        const int decimals = point < 0 ? 0 : int(format.mid(point + 1).count(QLatin1Char('0')));
        const bool optional =
            format.contains(QLatin1Char('#')) && point >= 0 && format.indexOf(QLatin1Char('#'), point) > 0;
        const QString excel =
            optional ? QStringLiteral("General")
                     : (format.contains(QLatin1Char(',')) ? QStringLiteral("#,##0") : QStringLiteral("0")) +
                           (decimals > 0 ? QLatin1Char('.') + QString(decimals, QLatin1Char('0')) : QString());
        lxw_format *&f = m_made[excel];
        if (!f) {
            f = workbook_add_format(m_book);
            format_set_num_format(f, excel.toUtf8().constData());
        }
        return f;
    }

private:
    lxw_workbook *m_book;
    QHash<QString, lxw_format *> m_made;
};

// Column widths in characters, a Chinese character counting two, set on
// every sheet once all rows are written.
class ColumnWidths {
public:
    void widen(int column, const QString &text)
    {
        double w = 2;
        for (QChar ch : text)
            w += ch.unicode() >= 0x2E80 ? 2 : 1.1;
        while (m_widths.size() <= column)
            m_widths.append(8);
        m_widths[column] = std::min(50.0, std::max(m_widths[column], w));
    }
    void apply(XlsxSheets &sheets, const QList<lxw_worksheet *> &written) const
    {
        for (lxw_worksheet *sheet : written)
            for (int c = 0; c < m_widths.size(); ++c)
                sheets.check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), m_widths[c], nullptr));
    }

private:
    QList<double> m_widths;
};

// Writes the cells of the rows, through the sheets' checks.
class CellWriter {
public:
    CellWriter(lxw_workbook *book, XlsxSheets &sheets, ColumnWidths &widths)
        : m_sheets(sheets), m_widths(widths), m_numbers(book), m_dates(book)
    {
    }

    // The lines the band's cells are filled from now.
    void setData(const Dataset *data) { m_data = data; }

    // A cell of the band filled in. dataRow: the row of the lines it was
    // filled from; -1 for the totals row.
    void writeFilled(lxw_row_t row, int column, const QString &cellTemplate, const QString &filled,
                     lxw_format *textFormat, int dataRow)
    {
        const QString text = plainOf(filled);
        m_widths.widen(column, text);
        if (writeField(row, column, cellTemplate, text, dataRow))
            return;
        if (!text.isEmpty())
            m_sheets.check(
                worksheet_write_string(m_sheets.sheet(), row, lxw_col_t(column), text.toUtf8().constData(), textFormat));
    }

    // A row of the lines as it is, without a band.
    void writeValues(lxw_row_t row, const Dataset &part, int r)
    {
        lxw_worksheet *sheet = m_sheets.sheet();
        for (int c = 0; c < part.columns.size(); ++c) {
            const QVariant v = part.rows[r].value(c);
            const QString text = part.text(r, c);
            if (isNumberValue(v))
                m_sheets.check(worksheet_write_number(sheet, row, lxw_col_t(c), v.toDouble(), nullptr));
            else if (const auto written = m_dates.write(sheet, row, lxw_col_t(c), v))
                m_sheets.check(*written);
            else if (!text.isEmpty())
                m_sheets.check(worksheet_write_string(sheet, row, lxw_col_t(c), text.toUtf8().constData(), nullptr));
        }
    }

private:
    // A cell that is one field, written as what the field holds, not as
    // how its text looks: a code of digits stays text; a formatted field,
    // a row number, a sum or a count or a value that came as a number is
    // a number; a date is a date. False for any other cell.
    bool writeField(lxw_row_t row, int column, const QString &cellTemplate, const QString &text, int dataRow)
    {
        static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
        static const QRegularExpression singleField(
            QStringLiteral(R"(^\s*\[\s*([^\[\]:]*?)\s*(?::\s*([^\[\]]*))?\]\s*$)"));
        const auto single = singleField.match(QString(cellTemplate).remove(tags));
        if (!single.hasMatch())
            return false;
        const QString field = single.captured(1).toLower();
        QString format = single.captured(2).trimmed();
        QVariant value;
        if (const int c = m_data->columnIndex(field); c >= 0 && dataRow >= 0)
            value = m_data->rows[dataRow].value(c);
        // A field without a format of its own has the screen's.
        static const QRegularExpression sumOf(QStringLiteral(R"(^sum\(\s*(\w+)\s*\)$)"));
        if (format.isEmpty())
            format = m_data->columnIndex(field) >= 0   ? m_data->format(field)
                     : sumOf.match(field).hasMatch() ? m_data->sumFormat(sumOf.match(field).captured(1))
                                                     : QString();
        const bool numeric = !format.isEmpty() || field == QLatin1String("rowno") ||
                             field.startsWith(QLatin1String("sum(")) || field.startsWith(QLatin1String("count(")) ||
                             isNumberValue(value);
        lxw_worksheet *sheet = m_sheets.sheet();
        // The figure without what its format writes around it ("￥", ",").
        static const QRegularExpression notFigure(QStringLiteral("[^0-9.eE+-]"));
        if (const std::optional<Decimal> n = numberOf(text.trimmed().remove(notFigure)); numeric && n) {
            m_sheets.check(worksheet_write_number(sheet, row, lxw_col_t(column), n->toString().toDouble(),
                                                  format.isEmpty() ? nullptr : m_numbers.of(format)));
            return true;
        }
        if (const auto written =
                m_dates.write(sheet, row, lxw_col_t(column), value.isValid() ? value : QVariant(text.trimmed()))) {
            m_sheets.check(*written);
            return true;
        }
        return false;
    }

    XlsxSheets &m_sheets;
    ColumnWidths &m_widths;
    NumberFormats m_numbers;
    XlsxDateCells m_dates;
    const Dataset *m_data = nullptr;
};

}  // namespace

bool Report::exportXlsx(const QString &path)
{
    prepared();
    const LinesTable table = linesTableOf(m_template.body);
    const bool banded = !table.cells.isEmpty();
    WholeFile file(path);
    lxw_workbook *book = newXlsxWorkbook(file);
    if (!book) {
        messages::error(file.errorText());
        return false;
    }
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);

    // The header row, on every sheet: the captions of the lines band, or
    // the lines' column names.
    QStringList header;
    if (banded) {
        Filler filler(m_variables, m_datasets, kLines);
        const bool captionsFit = table.captions.size() == table.cells.size();
        for (int c = 0; c < table.cells.size(); ++c)
            header << (captionsFit ? plainOf(filler.fill(table.captions[c])) : QString());
    } else {
        header = lines().columns;
    }
    ColumnWidths widths;
    QList<lxw_worksheet *> sheetsWritten;
    QString sheetName = shownTitle();
    sheetName.remove(QRegularExpression(QStringLiteral(R"([\[\]:*?/\\])")));
    XlsxSheets sheets(
        book, 1,
        [&](XlsxSheets &all, lxw_worksheet *sheet) {
            sheetsWritten << sheet;
            for (int c = 0; c < header.size(); ++c) {
                all.check(worksheet_write_string(sheet, 0, lxw_col_t(c), header[c].toUtf8().constData(), bold));
                if (banded)
                    widths.widen(c, header[c]);
            }
        },
        sheetName);
    CellWriter cells(book, sheets, widths);

    // The rows a part at a time (of a long list, its file's parts), beyond
    // a sheet's rows on further sheets, and the totals after the last one:
    // those of the last part are the whole list's.
    QHash<QString, Dataset> datasets = m_datasets;
    forEachLinesPart([&](const Dataset &part) {
        datasets.insert(kLines, part);
        cells.setData(&datasets[kLines]);
        Filler rows(m_variables, datasets, kLines);
        for (int r = 0; r < part.rowCount() && !sheets.failed(); ++r) {
            const lxw_row_t row = sheets.nextRow();
            if (!banded) {
                cells.writeValues(row, part, r);
                continue;
            }
            for (int c = 0; c < table.cells.size(); ++c)
                cells.writeFilled(row, c, table.cells[c], rows.fillRow(table.cells[c], QString(), r), nullptr, r);
        }
    });
    if (banded && table.totals.size() == table.cells.size() && !sheets.failed()) {
        Filler whole(m_variables, datasets, kLines);
        cells.setData(&datasets[kLines]);
        const lxw_row_t row = sheets.nextRow();
        for (int c = 0; c < table.totals.size(); ++c)
            cells.writeFilled(row, c, table.totals[c], whole.fill(table.totals[c]), bold, -1);
    }
    widths.apply(sheets, sheetsWritten);
    if (const QString error = closeXlsxWorkbook(book, file, sheets.error()); !error.isEmpty()) {
        messages::error(error);
        return false;
    }
    return true;
}

}  // namespace report
