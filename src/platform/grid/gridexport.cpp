// Export of a grid to an .xlsx workbook: what the user sees - the shown
// columns in their order, the header (with its bands), the shown rows and
// the footer. Numbers go in as numbers rounded as shown, with a number
// format of the column's decimals, so that Excel can compute with them;
// dates as Excel dates; codes and other texts go in as text, keeping
// leading zeros. A list longer than a worksheet holds goes on in further
// sheets under the same header, the footer after its last row; every write
// is checked, and a workbook that could not be written whole is an error,
// never a success.

#include "bandedheader.h"
#include "datagrid.h"
#include "dberror.h"
#include "wholefile.h"
#include "xlsxcells.h"
#include "xlsxsheets.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <xlsxwriter.h>

namespace {

struct Formats {
    lxw_workbook *book;
    lxw_format *header = nullptr;
    lxw_format *footerText = nullptr;
    QHash<int, lxw_format *> numbers;
    QHash<int, lxw_format *> footerNumbers;

    explicit Formats(lxw_workbook *b) : book(b)
    {
        header = workbook_add_format(book);
        format_set_bold(header);
        format_set_align(header, LXW_ALIGN_CENTER);
        format_set_align(header, LXW_ALIGN_VERTICAL_CENTER);
        format_set_border(header, LXW_BORDER_THIN);
        footerText = workbook_add_format(book);
        format_set_font_color(footerText, LXW_COLOR_RED);
    }

    static QByteArray pattern(int decimals)
    {
        return decimals > 0 ? QByteArray("0.") + QByteArray(decimals, '0') : QByteArray("0");
    }

    lxw_format *number(int decimals)
    {
        lxw_format *&f = numbers[decimals];
        if (!f) {
            f = workbook_add_format(book);
            format_set_num_format(f, pattern(decimals).constData());
        }
        return f;
    }

    lxw_format *footerNumber(int decimals)
    {
        lxw_format *&f = footerNumbers[decimals];
        if (!f) {
            f = workbook_add_format(book);
            format_set_num_format(f, pattern(decimals).constData());
            format_set_font_color(f, LXW_COLOR_RED);
        }
        return f;
    }
};

}  // namespace

QString DataGrid::exportXlsx(const QString &fileName, const GridModel::StreamProgress &progress) const
{
    QList<int> columns;  // logical columns in shown order
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        if (!m_header->isSectionHidden(logical))
            columns.append(logical);
    }

    // Each row goes to the file as it is written and is not kept: a list of
    // a million rows is written at the memory of one. Rows are then written
    // strictly in order, and a merge only while its last row is the one
    // being written.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    WholeFile file(fileName);
    lxw_workbook *book = newXlsxWorkbook(file, &options);
    if (!book)
        return file.failed() ? file.errorText() : fileNotWrittenText(fileName, 0);
    Formats formats(book);
    XlsxDateCells dates(book);

    // Header: one row, or two when the grid has bands (a column outside
    // any band spans both rows, as on screen). The first row whole, then
    // the second. Every sheet of a long list starts with it.
    const bool banded = m_model->hasBands();
    const int headerRows = banded ? 2 : 1;
    const auto writeHeader = [&](XlsxSheets &sheets, lxw_worksheet *sheet) {
        for (int x = 0; x < columns.size(); ++x) {
            const GridColumn &c = m_model->column(columns.at(x));
            const QByteArray caption = c.caption.toUtf8();
            if (!banded || c.band.isEmpty()) {
                sheets.check(worksheet_write_string(sheet, 0, lxw_col_t(x), caption.constData(), formats.header));
            } else {
                int last = x;
                while (last + 1 < columns.size() && m_model->column(columns.at(last + 1)).band == c.band)
                    ++last;
                const bool startsRun = x == 0 || m_model->column(columns.at(x - 1)).band != c.band;
                if (startsRun) {
                    const QByteArray band = c.band.toUtf8();
                    sheets.check(last > x ? worksheet_merge_range(sheet, 0, lxw_col_t(x), 0, lxw_col_t(last),
                                                                  band.constData(), formats.header)
                                          : worksheet_write_string(sheet, 0, lxw_col_t(x), band.constData(),
                                                                   formats.header));
                }
            }
            sheets.check(worksheet_set_column_pixels(sheet, lxw_col_t(x), lxw_col_t(x),
                                                     m_header->sectionSize(columns.at(x)), nullptr));
        }
        if (banded) {
            for (int x = 0; x < columns.size(); ++x) {
                const GridColumn &c = m_model->column(columns.at(x));
                const QByteArray caption = c.caption.toUtf8();
                sheets.check(c.band.isEmpty() ? worksheet_merge_range(sheet, 0, lxw_col_t(x), 1, lxw_col_t(x),
                                                                      caption.constData(), formats.header)
                                              : worksheet_write_string(sheet, 1, lxw_col_t(x), caption.constData(),
                                                                       formats.header));
            }
        }
        worksheet_freeze_panes(sheet, lxw_row_t(headerRows), 0);
    };
    XlsxSheets sheets(book, headerRows, writeHeader);

    // The rows as they come: a list read a page at a time is read to its
    // end in one statement while it is written, and is not kept.
    const auto writeRow = [&](const QVariantList &values) {
        if (sheets.failed())
            return;
        const lxw_row_t row = sheets.nextRow();
        lxw_worksheet *sheet = sheets.sheet();
        for (int x = 0; x < columns.size(); ++x) {
            const int c = columns.at(x);
            const GridColumn &column = m_model->column(c);
            const QVariant v = m_model->rowCell(values, c);
            if (!v.isValid() || v.isNull())
                continue;
            if (column.type == GridColumnType::Bit) {
                sheets.check(worksheet_write_boolean(sheet, row, lxw_col_t(x), m_model->rowChecked(values, c), nullptr));
                continue;
            }
            if (column.isNumeric()) {
                if (const auto n = Decimal::parseVariant(v)) {
                    const int decimals = m_model->decimalsOf(c);
                    sheets.check(worksheet_write_number(sheet, row, lxw_col_t(x), n->toString(decimals).toDouble(),
                                                        formats.number(decimals)));
                    continue;
                }
            }
            if (column.type == GridColumnType::Date) {
                if (const auto written = dates.write(sheet, row, lxw_col_t(x), v)) {
                    sheets.check(*written);
                    continue;
                }
            }
            // A number in a text column (a row number, a count the query
            // computed) is a number; codes come as texts and stay texts.
            if (column.type == GridColumnType::Text && isNumberValue(v)) {
                sheets.check(worksheet_write_number(sheet, row, lxw_col_t(x), v.toDouble(), nullptr));
                continue;
            }
            const QByteArray text = m_model->rowText(values, c).toUtf8();
            sheets.check(worksheet_write_string(sheet, row, lxw_col_t(x), text.constData(), nullptr));
        }
    };
    // A failed write ends the reading as a stop does.
    const auto goOn = [&](int done, int total) { return !sheets.failed() && (!progress || progress(done, total)); };
    QVector<GridFooterCell> footer;
    bool stopped = false;
    try {
        footer = m_model->streamRows(writeRow, goOn, &stopped);
    } catch (const DbError &e) {
        discardXlsxWorkbook(book, file);
        return e.message();
    }
    if (stopped && !sheets.failed()) {
        // Stopped by the user: no half a list left behind.
        discardXlsxWorkbook(book, file);
        return QString();
    }

    // The footer after the last row, on a further sheet when the last row
    // filled its sheet.
    if (m_footerVisible && !sheets.failed()) {
        const lxw_row_t row = sheets.nextRow();
        for (int x = 0; x < columns.size(); ++x) {
            const GridFooterCell &cell = footer.at(columns.at(x));
            if (cell.number) {
                const int decimals = m_model->decimalsOf(columns.at(x));
                sheets.check(worksheet_write_number(sheets.sheet(), row, lxw_col_t(x),
                                                    cell.number->toString(decimals).toDouble(),
                                                    formats.footerNumber(decimals)));
            } else if (!cell.text.isEmpty()) {
                sheets.check(worksheet_write_string(sheets.sheet(), row, lxw_col_t(x), cell.text.toUtf8().constData(),
                                                    formats.footerText));
            }
        }
    }
    return closeXlsxWorkbook(book, file, sheets.error());
}
