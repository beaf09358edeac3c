#pragma once
// Cells of the workbooks the program writes (grid and report exports):
// dates as Excel dates, so that the user can sort, filter and compute with
// them, in the program's own "yyyy-MM-dd" look.

#include <QVariant>
#include <optional>
#include <xlsxwriter.h>

// Whether a value came as a number (not as a text of digits, which a code
// is).
inline bool isNumberValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

class XlsxDateCells {
public:
    explicit XlsxDateCells(lxw_workbook *book) : m_book(book) {}

    // Writes the value as a date when it is one: a QDate or QDateTime, or a
    // text "yyyy-MM-dd" or "yyyy-MM-dd hh:mm:ss" (as the database keeps
    // dates) naming a real day, and returns the write's result (to be
    // checked as every write is). Nothing, writing nothing, for anything
    // else.
    std::optional<lxw_error> write(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const QVariant &value);

private:
    lxw_format *format(bool withTime);

    lxw_workbook *m_book;
    lxw_format *m_date = nullptr;
    lxw_format *m_dateTime = nullptr;
};
