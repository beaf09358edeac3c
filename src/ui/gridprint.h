#pragma once
// What a list print takes from the grid it prints: the formats the grid
// shows its figures and totals in, so that paper writes every figure as the
// screen does.

#include <QStringList>
#include <QtGlobal>

#include "reporttemplate.h"

class DataGrid;
namespace report {
class Report;
}

// Gives the dataset each numeric column's format of the grid (its display
// format, or its decimals); a total prints in the format of its column's
// rows, the currency sign included, else in that of the column's footer.
void takeGridFormats(report::Dataset &data, const DataGrid &grid);

// The rows of the grid as the print's lines (and as the dataset of that
// name, where one is given), under the given fields, every loaded field
// where none are given; a field withheld from the operator prints empty.
// The rows are those shown when the print starts, each once: of a list read
// a page at a time, the rest read once for the print, not into the grid.
// What changes the list while they are read (a new query, a sort, a filter)
// stops the print with kListChanged rather than print rows of two lists. A
// print of many pages asks first (longPrintConfirmed). False, with nothing
// handed to the report, when the user does not go on, or after the message
// of why the rows could not be read.
bool setGridLines(report::Report &report, const DataGrid &grid, const QString &datasetName = QString(),
                  const QStringList &fields = {});

// ---- a print of many pages asks first ----------------------------------
// A list of a million rows prints tens of thousands of pages, which take
// hours to print (a long list is laid out a part at a time, at the same
// memory whatever its length): from this many pages on, the user is asked
// before any row is read for the print.
inline constexpr int kLongPrintPages = 2000;

// The rows a print of the grid holds: the shown rows, and of a list read a
// page at a time whose length is not known, all of them counted in one read
// that keeps none.
qint64 printedRowCount(const DataGrid &grid);
// The fewest pages that many rows take on the report's page, a row taking
// a line of the print's text.
qint64 estimatedPages(report::Report &report, qint64 rows);
// Whether a print of that many rows may start: where even the fewest pages
// they take are more than kLongPrintPages, when the user says so before
// any row is gathered; otherwise at once, and the report asks the same
// once its pages are counted, where they are more.
bool longPrintConfirmed(report::Report &report, qint64 rows);
