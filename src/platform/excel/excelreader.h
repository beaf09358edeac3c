#pragma once
// Reading the workbooks of the Excel imports: the first sheet, its header row
// giving the column captions, every cell as the text the import works with.
// .xlsx and .xlsm are read from their XML parts, .xls (the binary format)
// through freexl, completed by the records freexl leaves out (xlsrecords.h);
// which reader applies is decided by the file's content, so that a workbook
// saved under the other extension still opens.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

#include "dberror.h"
#include "textrow.h"

namespace excel {

// A workbook that cannot be read. The text names the file and the reason
// and is what the import shows.
class ExcelError : public DbError {
public:
    using DbError::DbError;
};

// Reading stopped by the progress callback of ReadOptions.
class ReadingStopped : public ExcelError {
public:
    using ExcelError::ExcelError;
};

// The most columns a sheet may span, from its leftmost to its rightmost
// cell holding a value: far more than an import can map and show. A sheet
// spanning more is refused, naming its rightmost cell, rather than shown
// with thousands of empty columns.
inline constexpr int kMaxColumns = 255;

// The most cells a .xls sheet may declare (its rows times its columns).
inline constexpr qint64 kMaxDeclaredCells = 4ll << 20;

// One sheet: the header row gives the captions, the rows below are the data.
// Rows without any value are left out (they are formatting left-overs, not
// records); the columns span from the leftmost to the rightmost cell that
// holds a value anywhere in the sheet. Only the cells holding a value are
// stored, so a sheet takes the memory of what it holds.
class Sheet {
public:
    QString name() const { return m_name; }
    QStringList captions() const { return m_captions; }
    int columnCount() const { return int(m_captions.size()); }
    int rowCount() const { return int(m_rows.size()); }

    // The column of a caption: an exact match first, then one that differs
    // only in case or surrounding blanks; -1 when there is none.
    int columnOf(const QString &caption) const;
    bool hasColumn(const QString &caption) const { return columnOf(caption) >= 0; }

    // Cell text: texts as written (leading zeros of codes kept, rich text as
    // its plain characters), numbers without binary noise ("12.5", "3"),
    // dates "yyyy-MM-dd" (with " hh:mm:ss" when the cell is formatted with a
    // time), truth values "TRUE"/"FALSE" as the spreadsheet shows them, error
    // values such as "#N/A". A formula cell reads its last result in the
    // cell's number format, like a constant. Empty text for an empty cell or
    // a row or column out of range.
    QString cell(int row, int column) const;
    QString cell(int row, const QString &caption) const { return cell(row, columnOf(caption)); }

    // Where the captions and a data row stand in the sheet, counted from 1
    // as the spreadsheet numbers its rows (0 for a row out of range).
    int captionRowNumber() const { return m_captionRow; }
    int rowNumber(int row) const { return m_rowNumbers.value(row); }
    // The reference ("D5") of a cell holding a formula whose result the file
    // does not keep (programs that write workbooks without computing them
    // leave it out, or leave it empty); such a cell reads empty. Empty for
    // any other cell.
    QString uncomputedCell(int row, int column) const { return m_uncomputed.value({row, column}); }

    // The data rows as stored, their columns counted from the leftmost
    // column as cell() counts them, and the formula cells without a result
    // by (data row, column); shared, not copied, by whoever takes them.
    const QList<TextRow> &rows() const { return m_rows; }
    const QList<int> &rowNumbers() const { return m_rowNumbers; }
    const QHash<QPair<int, int>, QString> &uncomputedCells() const { return m_uncomputed; }

    // Whether the reading stopped at the row limit of ReadOptions: the sheet
    // holds more data rows than that. When its size as the file declares it
    // (the dimension of a .xlsx, the DIMENSION record of a .xls) said so
    // before a cell was read, no row is held and declaredLastRow() names the
    // last row declared (counted from 1); otherwise it is 0.
    bool beyondRowLimit() const { return m_beyondRowLimit; }
    int declaredLastRow() const { return m_declaredLastRow; }

private:
    friend struct SheetBuilder;
    QString m_name;
    QStringList m_captions;
    QList<TextRow> m_rows;
    int m_captionRow = 0;
    QList<int> m_rowNumbers;
    QHash<QPair<int, int>, QString> m_uncomputed;  // (data row, column) -> reference
    bool m_beyondRowLimit = false;
    int m_declaredLastRow = 0;
};

// The reference of a cell as the spreadsheet names it: "A1" for row 0,
// column 0.
QString cellReference(int row, int column);

// The names of the worksheets in tab order. Chart sheets, which hold no
// table, are no sheets here; a workbook protected by a password is refused.
QStringList sheetNames(const QString &path);
// How a sheet is read: progress hears how far the reading has got (of a
// .xlsx the kilobytes unpacked of its sheet and of its shared strings, read
// after the sheet and only as far as the sheet uses them; of a .xls the
// rows) and stops it by answering false (ReadingStopped is thrown);
// with a rowLimit the reading stops once the sheet is known to hold more
// data rows than that, so the sheet read holds rowLimit + 1 of them; a
// sheet whose declared size leaves room for more is not read at all (both
// marked Sheet::beyondRowLimit). Whatever the limit, a .xls sheet whose
// declared rows times columns pass kMaxDeclaredCells is refused before its
// cells are read: freexl takes memory for every cell declared.
struct ReadOptions {
    std::function<bool(int done, int total)> progress = {};
    int rowLimit = 0;
};

// The worksheet at a position in tab order (0 is the first). A .xlsx whose
// parts unpack beyond sane sizes or ratios (a zip bomb) is refused before
// it takes the memory or the time.
Sheet readSheet(const QString &path, int index = 0, const ReadOptions &options = {});
inline Sheet readFirstSheet(const QString &path, const ReadOptions &options = {})
{
    return readSheet(path, 0, options);
}

// The workbook of the data module's Excel connection (connectExcelFile).
QStringList connectedSheetNames();
Sheet readConnectedSheet();

// How a number cell reads as text: at most 15 significant digits, as the
// spreadsheet shows them, so 12.499999999999998 reads "12.5"; no exponent.
QString numberText(double value);

}  // namespace excel
