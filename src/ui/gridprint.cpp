#include "gridprint.h"

#include <QTableView>
#include <algorithm>

#include "datagrid.h"
#include "dberror.h"
#include "displayformats_widgets.h"
#include "messages.h"
#include "report.h"

namespace {
// The plain figure the grid model writes: the column's decimals.
QString decimalsFormat(int decimals)
{
    return decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0");
}
}  // namespace

void takeGridFormats(report::Dataset &data, const DataGrid &grid)
{
    for (int i = 0; i < grid.columns().size(); ++i) {
        const GridColumn &c = grid.columns().at(i);
        // A display format set on the column wins, whatever its type says.
        const QString shown = columnDisplayFormat(grid.view(), i);
        const QString total = columnDisplayFormat(grid.footerView(), i);
        if (!c.isNumeric() && shown.isEmpty())
            continue;
        const QString plain = c.isNumeric() ? decimalsFormat(grid.model()->decimalsOf(i)) : shown;
        data.formats.insert(c.field, shown.isEmpty() ? plain : shown);
        // A total prints as the rows above it do, with the currency sign
        // they carry (the grid's footer shows its sum without it).
        data.sumFormats.insert(c.field, !shown.isEmpty() ? shown : total.isEmpty() ? plain : total);
    }
}

bool setGridLines(report::Report &report, const DataGrid &grid, const QString &datasetName, const QStringList &fields)
{
    if (!longPrintConfirmed(report, printedRowCount(grid)))
        return false;
    GridModel *model = grid.model();
    report::Dataset columns;
    columns.columns = fields.isEmpty() ? model->fields() : fields;
    takeGridFormats(columns, grid);
    // Where each printed field stands in the rows as the grid holds them.
    QVector<int> from;
    for (const QString &field : std::as_const(columns.columns)) {
        const int at = model->fields().indexOf(field);
        from << (at >= 0 && !model->isWithheld(field) ? at : -1);
    }
    try {
        report.setLines(
            columns,
            [&](const report::RowVisitor &visit) {
                QVariantList printed;
                model->streamRows([&](const QVariantList &row) {
                    printed.clear();
                    for (int at : std::as_const(from))
                        printed << (at >= 0 ? row.value(at) : QVariant());
                    visit(printed);
                });
            },
            datasetName);
    } catch (const DbError &e) {
        messages::error(e.message());
        return false;
    }
    return true;
}

qint64 printedRowCount(const DataGrid &grid)
{
    // Read to its end, or of known length (more rows than were read).
    const GridModel *model = grid.model();
    if (!model->canFetchMore() || model->rowCount() > model->loadedRowCount())
        return grid.rowCount();
    qint64 rows = 0;
    grid.model()->streamRows([&rows](const QVariantList &) { ++rows; });
    return rows;
}

qint64 estimatedPages(report::Report &report, qint64 rows)
{
    // The page's height less a title and a page footer, over the height of
    // a line of the list's 10-point text in its cell: the most rows a page
    // takes, so the pages said are never more than will print.
    constexpr double kTitlePoints = 100;
    constexpr double kRowPoints = 15;
    const double body = report.pageLayout().paintRect(QPageLayout::Point).height() - kTitlePoints;
    const qint64 perPage = std::max<qint64>(1, qint64(body / kRowPoints));
    return (rows + perPage - 1) / perPage;
}

namespace {
bool askLongPrint(qint64 rows, const QString &pages)
{
    return messages::ask(QStringLiteral("本次打印共有%1条记录，%2，需要很长的时间。\r\n\r\n"
                                        "建议缩小查询范围后再打印，或者将数据导出到Excel。确定要继续打印吗？")
                             .arg(rows)
                             .arg(pages));
}
}  // namespace

bool longPrintConfirmed(report::Report &report, qint64 rows)
{
    // Rows that wrap take more pages than the fewest: the pages counted
    // decide, once the rows are gathered.
    report.setPagesQuestion([rows](int pages) {
        return pages <= kLongPrintPages || askLongPrint(rows, QStringLiteral("共%1页").arg(pages));
    });
    // A page holds a row at least: a short list goes ahead without its
    // page being read.
    if (rows <= kLongPrintPages)
        return true;
    const qint64 pages = estimatedPages(report, rows);
    if (pages <= kLongPrintPages)
        return true;
    report.setPagesQuestion({});
    return askLongPrint(rows, QStringLiteral("至少%1页").arg(pages));
}
