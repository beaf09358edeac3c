#pragma once
// How a number cell reads as text, decided by its number format: a date, a
// time, a truth value or a plain number. The .xlsx and the .xls readers give
// the same text for the same cell, whether it holds a constant or a
// formula's result.

#include <QString>

namespace excel::detail {

enum class Shown { Number, Date, DateTime, Time, Boolean };

// The built-in formats by their number (14 is the short date, 22 date and
// time, 18 to 21 times, ...).
Shown builtinFormat(int id);
// A format code written in the workbook, such as "yyyy-mm-dd" or
// "\"TRUE\";\"TRUE\";\"FALSE\"" (how LibreOffice stores the result of a
// comparison).
Shown customFormat(const QString &code);

// The cell text: dates "yyyy-MM-dd", with " hh:mm:ss" for a date and time,
// times "hh:mm:ss", truth values "TRUE"/"FALSE", numbers as numberText.
QString numberCellText(double value, Shown shown, bool date1904);

// The text of a truth value, in whatever form the workbook stored it.
inline QString booleanText(bool value) { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

}  // namespace excel::detail
