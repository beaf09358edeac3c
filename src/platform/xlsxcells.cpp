/*
 * Turns a cell value into an Excel date or declines it, so the caller can write it some other way.
 * The write reduces each accepted type to a date and a time, checks them once, and hands them to
 * libxlsxwriter with one of two number formats that are created on first use and then shared by
 * later cells.
 */
#include "xlsxcells.h"

#include <QDateTime>
#include <QRegularExpression>

std::optional<lxw_error> XlsxDateCells::write(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const QVariant &value)
{
    QDate date;
    QTime time(0, 0);
    bool withTime = false;
    switch (value.typeId()) {
    case QMetaType::QDate:
        date = value.toDate();
        break;
    case QMetaType::QDateTime:
        date = value.toDateTime().date();
        time = value.toDateTime().time();
        withTime = true;
        break;
    case QMetaType::QString: {
        // Exactly the program's patterns: a code or a number that happens
        // to parse as a date in some looser reading stays text.
        static const QRegularExpression pattern(QStringLiteral(R"(^(\d{4}-\d{2}-\d{2})( \d{2}:\d{2}:\d{2})?$)"));
        const auto m = pattern.match(value.toString().trimmed());
        if (!m.hasMatch())
            return std::nullopt;
        // The pattern checks only the shape, so "2024-02-30" gets this far; it parses to an
        // invalid date and is turned down by the range check below.
        date = QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd"));
        withTime = m.hasCaptured(2);
        if (withTime)
            time = QTime::fromString(m.captured(2).trimmed(), QStringLiteral("hh:mm:ss"));
        break;
    }
    default:
        return std::nullopt;
    }
    // Excel's calendar starts in 1900.
    if (!date.isValid() || !time.isValid() || date.year() < 1900 || date.year() > 9999)
        return std::nullopt;
    // Milliseconds go in as a fraction of the second: 5 s and 250 ms become 5.25.
    lxw_datetime cell = {date.year(), date.month(),  date.day(),
                         time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
    return worksheet_write_datetime(sheet, row, column, &cell, format(withTime));
}

lxw_format *XlsxDateCells::format(bool withTime)
{
    // A reference to the member pointer, so that the assignment below is kept for the next call.
    lxw_format *&f = withTime ? m_dateTime : m_date;
    if (!f) {
        f = workbook_add_format(m_book);
        format_set_num_format(f, withTime ? "yyyy-mm-dd hh:mm:ss" : "yyyy-mm-dd");
    }
    return f;
}
