#pragma once
// The columns of a print's tables of lines sized to what they hold.
//
// The text layout splits a figure, a date or a code over two lines as soon
// as its column is too narrow, so a table of lines (a table with a header
// row) is sized before it is laid out: every column gets at least its
// caption and its longest text that cannot break (a figure, a date, a code;
// names and notes may wrap between their characters or words), a column of
// text a few characters more where the page allows, and the rest of the
// width goes where the text would otherwise wrap. A template that gives its
// columns widths keeps them as long as everything fits them; where it does
// not, the columns that have room give it up first. Where even that is
// wider than the page, the table's text gets smaller until it fits.
//
// Each cell's text is measured once, on the device the document is laid
// out for, and the text size is set once: the cost is a small part of
// laying the document out, whatever its rows and columns.
//
// The lines' cells of every table with a header row keep to the top of
// their rows, so that a row a page break cuts goes on below the captions
// repeated on the next page rather than over them.

#include <QChar>
#include <QList>
#include <QStringList>
#include <QTextLength>

class QPaintDevice;
class QTextDocument;
class QTextTable;

namespace report {

// A character that text may break before and after: ideographs, kana and
// Hangul, and blanks. Punctuation and signs ("￥", "，") stay with their
// neighbours, as the text layout keeps them.
bool breaksAround(QChar c);

// How the first table of lines was sized: the text size it was given (0:
// its own) and its columns' widths (none: there is no such table).
struct TableSizing {
    double points = 0;
    QList<QTextLength> widths;
};

// Sizes and aligns the tables of lines of a document that has no page size
// yet (nothing of it is laid out), for the given width in the device's
// pixels.
TableSizing fitTables(QTextDocument &doc, double width, QPaintDevice *device);

// The first table of lines of a document (one with a header row), or none.
QTextTable *firstLinesTable(QTextDocument &doc);

// The inside of each cell of a table row in a template's text, a cell
// spanning n columns taking n places (the others empty).
QStringList cellsOf(const QString &row);

// A long list is laid out a part at a time, every part with the same
// columns: they are sized once on the rows that hold each column's widest
// texts, and each part's table takes that sizing as it is.
void applyTableSizing(QTextDocument &doc, const TableSizing &sizing);
// The lines (rows under the header, from 0) of the first table of lines of
// a document that has no page size yet that hold a column's widest text on
// one line or its widest part that cannot break, with those widths: one
// entry per column.
struct ColumnWidest {
    double whole = -1;
    int wholeLine = -1;
    double longest = -1;
    int longestLine = -1;
};
QList<ColumnWidest> widestLines(QTextDocument &doc, QPaintDevice *device);

}  // namespace report
