#include "keeptail.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <cmath>

namespace report {
namespace {

// The table with the most rows: the document's lines.
QTextTable *linesTable(QTextDocument &doc)
{
    QTextTable *best = nullptr;
    for (QTextFrame *frame : doc.rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame); table && (!best || table->rows() > best->rows()))
            best = table;
    return best;
}

// Copies a row of one table into a row of another of as many columns:
// each cell's content and format, and its span across columns.
void copyRow(QTextTable *from, int fromRow, QTextTable *to, int toRow)
{
    for (int column = 0; column < from->columns();) {
        const QTextTableCell cell = from->cellAt(fromRow, column);
        const int span = std::max(1, cell.columnSpan());
        if (cell.row() == fromRow && cell.column() == column) {
            QTextCursor source = cell.firstCursorPosition();
            source.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            if (span > 1)
                to->mergeCells(toRow, column, 1, span);
            QTextTableCell target = to->cellAt(toRow, column);
            target.setFormat(cell.format());
            target.firstCursorPosition().insertFragment(QTextDocumentFragment(source));
        }
        column += span;
    }
}

}  // namespace

bool keepTailWithLines(QTextDocument &doc)
{
    const double pageHeight = doc.pageSize().height();
    QTextTable *table = linesTable(doc);
    if (!table || pageHeight <= 0 || doc.pageCount() < 2)
        return false;
    const int header = table->format().headerRowCount();
    // The last two lines and the total row, where the table keeps a line
    // on its first page.
    constexpr int kMoved = 3;
    const int first = table->rows() - kMoved;
    if (first <= header + 1)
        return false;
    const QAbstractTextDocumentLayout *layout = doc.documentLayout();
    // The rows to keep begin on a page before the last: the last page holds
    // at most the total row and what follows the table.
    const QTextBlock firstKept = table->cellAt(first, 0).firstCursorPosition().block();
    const double top = layout->blockBoundingRect(firstKept).top();
    if (int(std::floor(top / pageHeight)) >= doc.pageCount() - 1)
        return false;

    // A second table after the first, of the header rows and the moved
    // ones, starting a page.
    QTextTableFormat format = table->format();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor end(&doc);
    end.setPosition(table->lastPosition() + 1);
    QTextTable *second = end.insertTable(header + kMoved, table->columns(), format);
    for (int row = 0; row < header; ++row)
        copyRow(table, row, second, row);
    for (int row = 0; row < kMoved; ++row)
        copyRow(table, first + row, second, header + row);
    table->removeRows(first, kMoved);
    return true;
}

}  // namespace report
