// Export of a grid to an .xlsx workbook: what the user sees - the shown
// columns in their order, the header (with its bands), the shown rows and
// the footer. Numbers go in as numbers rounded as shown, with a number
// format of the column's decimals, so that Excel can compute with them;
// dates as Excel dates; codes and other texts go in as text, keeping
// leading zeros.

#include "bandedheader.h"
#include "datagrid.h"
#include "dberror.h"
#include "xlsxcells.h"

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
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
    if (!book)
        return QStringLiteral("不能写入文件：%1").arg(QDir::toNativeSeparators(fileName));
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    Formats formats(book);
    XlsxDateCells dates(book);

    // Header: one row, or two when the grid has bands (a column outside
    // any band spans both rows, as on screen). The first row whole, then
    // the second.
    const bool banded = m_model->hasBands();
    const lxw_row_t headerRows = banded ? 2 : 1;
    for (int x = 0; x < columns.size(); ++x) {
        const GridColumn &c = m_model->column(columns.at(x));
        const QByteArray caption = c.caption.toUtf8();
        if (!banded || c.band.isEmpty()) {
            worksheet_write_string(sheet, 0, lxw_col_t(x), caption.constData(), formats.header);
        } else {
            int last = x;
            while (last + 1 < columns.size() && m_model->column(columns.at(last + 1)).band == c.band)
                ++last;
            const bool startsRun = x == 0 || m_model->column(columns.at(x - 1)).band != c.band;
            if (startsRun) {
                const QByteArray band = c.band.toUtf8();
                if (last > x)
                    worksheet_merge_range(sheet, 0, lxw_col_t(x), 0, lxw_col_t(last), band.constData(), formats.header);
                else
                    worksheet_write_string(sheet, 0, lxw_col_t(x), band.constData(), formats.header);
            }
        }
        worksheet_set_column_pixels(sheet, lxw_col_t(x), lxw_col_t(x), m_header->sectionSize(columns.at(x)), nullptr);
    }
    if (banded) {
        for (int x = 0; x < columns.size(); ++x) {
            const GridColumn &c = m_model->column(columns.at(x));
            const QByteArray caption = c.caption.toUtf8();
            if (c.band.isEmpty())
                worksheet_merge_range(sheet, 0, lxw_col_t(x), 1, lxw_col_t(x), caption.constData(), formats.header);
            else
                worksheet_write_string(sheet, 1, lxw_col_t(x), caption.constData(), formats.header);
        }
    }

    // The rows as they come: a list read a page at a time is read to its
    // end in one statement while it is written, and is not kept.
    lxw_row_t row = headerRows;
    const auto writeRow = [&](const QVariantList &values) {
        for (int x = 0; x < columns.size(); ++x) {
            const int c = columns.at(x);
            const GridColumn &column = m_model->column(c);
            const QVariant v = m_model->rowCell(values, c);
            if (!v.isValid() || v.isNull())
                continue;
            if (column.type == GridColumnType::Bit) {
                worksheet_write_boolean(sheet, row, lxw_col_t(x), m_model->rowChecked(values, c), nullptr);
                continue;
            }
            if (column.isNumeric()) {
                if (const auto n = Decimal::parseVariant(v)) {
                    const int decimals = m_model->decimalsOf(c);
                    worksheet_write_number(sheet, row, lxw_col_t(x), n->toString(decimals).toDouble(),
                                           formats.number(decimals));
                    continue;
                }
            }
            if (column.type == GridColumnType::Date && dates.write(sheet, row, lxw_col_t(x), v))
                continue;
            // A number in a text column (a row number, a count the query
            // computed) is a number; codes come as texts and stay texts.
            if (column.type == GridColumnType::Text && isNumberValue(v)) {
                worksheet_write_number(sheet, row, lxw_col_t(x), v.toDouble(), nullptr);
                continue;
            }
            const QByteArray text = m_model->rowText(values, c).toUtf8();
            worksheet_write_string(sheet, row, lxw_col_t(x), text.constData(), nullptr);
        }
        ++row;
    };
    QVector<GridFooterCell> footer;
    bool stopped = false;
    try {
        footer = m_model->streamRows(writeRow, progress, &stopped);
    } catch (const DbError &e) {
        workbook_close(book);
        QFile::remove(fileName);
        return e.message();
    }
    if (stopped) {
        // Stopped by the user: no half a list left behind.
        workbook_close(book);
        QFile::remove(fileName);
        return QString();
    }

    if (m_footerVisible) {
        for (int x = 0; x < columns.size(); ++x) {
            const GridFooterCell &cell = footer.at(columns.at(x));
            if (cell.number) {
                const int decimals = m_model->decimalsOf(columns.at(x));
                worksheet_write_number(sheet, row, lxw_col_t(x), cell.number->toString(decimals).toDouble(),
                                       formats.footerNumber(decimals));
            } else if (!cell.text.isEmpty()) {
                worksheet_write_string(sheet, row, lxw_col_t(x), cell.text.toUtf8().constData(), formats.footerText);
            }
        }
    }
    worksheet_freeze_panes(sheet, headerRows, 0);

    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        return QStringLiteral("不能写入文件：%1（%2）")
            .arg(QDir::toNativeSeparators(fileName), QString::fromUtf8(lxw_strerror(error)));
    return QString();
}
