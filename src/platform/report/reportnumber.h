#pragma once
// Numbers on printed reports: reading a value's text as an exact decimal,
// for sums over the lines, and the number formats of the template language.

#include "decimal.h"

#include <QString>
#include <optional>

namespace report {

// The number a value's text holds: plain decimal text ("12.5", "-3",
// "0.30000000000000004" reads as 0.3) or the exponent form a binary value
// may be written in ("1e-06"); nothing for any other text, empty text
// included.
std::optional<Decimal> numberOf(const QString &text);

// Applies a number format (decimalformat.h, the one the screens show their
// figures in) to a value's text: "0.00" (two decimals), "0.##" (up to two),
// "#,##0.00" (thousands separated), "#.00" (no leading zero), with literal
// text around the digits ("￥#,##0.00", "0.00元"), and up to three sections
// separated by ';' for positive, negative and zero values ("0.00;-0.00;"
// prints zero as nothing). A value that is not a number is returned as it
// is, and so is every value when the format is empty.
QString formatNumber(const QString &value, const QString &format);

}  // namespace report
