/*
 * Reads a value's text as an exact decimal and applies a number format to it; formatNumber relies
 * on numberOf to tell figures from other text.
 */
#include "reportnumber.h"

#include "decimalformat.h"

namespace report {

std::optional<Decimal> numberOf(const QString &text)
{
    if (const std::optional<Decimal> n = Decimal::parse(text))
        return n;
    // Exponent forms ("1e-07") come from binary values; read them as such.
    bool isDouble = false;
    const double d = text.trimmed().toDouble(&isDouble);
    if (isDouble && text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return Decimal::parseVariant(d);
    return std::nullopt;
}

QString formatNumber(const QString &value, const QString &format)
{
    if (format.isEmpty())
        return value;
    const std::optional<Decimal> number = numberOf(value);
    return number ? formatDecimal(*number, format) : value;
}

}  // namespace report
