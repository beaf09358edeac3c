/*
 * Turns decimal text, integers and doubles into a whole number of 10^-12 units, held in 128 bits,
 * and writes such units back as text. Texts go through parse, integers are scaled directly, and a
 * double is first written as fifteen-digit text and then parsed, so its binary tail never reaches
 * the units. Input that is not a plain finite number in range gives an empty optional rather than
 * zero. Rounding past the twelfth decimal on input and to fixed decimals on output follows one
 * rule, a half going toward positive infinity.
 */
#include "gridnumber.h"

#include <cmath>

namespace {

using i128 = __int128;

// Unchecked for overflow: n may be at most 38, and the callers here pass no more than kScale.
i128 pow10(int n)
{
    i128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Floor division: the system rounding adds half a step and floors, which
// on exact decimals rounds half toward positive infinity for either sign.
i128 floorDiv(i128 a, i128 b)
{
    // Integer division in C++ truncates toward zero, so an inexact quotient of operands with
    // different signs is one too high: -2671 / 10 gives -267, the floor is -268.
    i128 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Expects a value of zero or more; a negative one would skip the loop and give an empty text, so
// scaledText passes the magnitude.
QString digitsOf(i128 value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString out;
    while (value > 0) {
        out.prepend(QChar(u'0' + int(value % 10)));
        value /= 10;
    }
    return out;
}

// A scaled integer as text with exactly `decimals` decimals.
QString scaledText(i128 scaled, int decimals)
{
    const bool negative = scaled < 0;
    const i128 magnitude = negative ? -scaled : scaled;
    const i128 unit = pow10(decimals);
    QString text = digitsOf(magnitude / unit);
    if (decimals > 0) {
        // The remainder loses its leading zeros and is padded back: 305 with two decimals splits
        // into 3 and 5, and gives "3.05".
        QString fraction = digitsOf(magnitude % unit);
        text += QLatin1Char('.') + QString(decimals - fraction.size(), QLatin1Char('0')) + fraction;
    }
    return negative ? QLatin1Char('-') + text : text;
}

// QChar::isDigit would also accept digits of other scripts, for which subtracting '0' gives no
// digit value.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Up to 26 integer digits: numeric(28,6) fits, and twelve decimals stay
// inside 128 bits with room for sums of many rows.
constexpr int kMaxIntegerDigits = 26;

}  // namespace

std::optional<GridNumber> GridNumber::parse(const QString &input)
{
    const QString text = input.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    i128 whole = 0;
    int consumed = 0;
    int significant = 0;
    while (i < text.size() && isAsciiDigit(text.at(i))) {
        // Leading zeros do not count toward the limit, so "000…01" of any length still parses.
        if (significant > 0 || text.at(i) != u'0')
            ++significant;
        if (significant > kMaxIntegerDigits)
            return std::nullopt;
        whole = whole * 10 + (text.at(i).unicode() - u'0');
        ++consumed;
        ++i;
    }
    QString fraction;
    if (i < text.size() && text.at(i) == u'.') {
        ++i;
        while (i < text.size() && isAsciiDigit(text.at(i)))
            fraction += text.at(i++);
    }
    // Rejects trailing characters, and a sign or point without digits; "4." and ".5" both pass.
    if (i != text.size() || (consumed == 0 && fraction.isEmpty()))
        return std::nullopt;

    i128 units = whole * pow10(kScale);
    const QString kept = fraction.left(kScale);
    for (int d = 0; d < kept.size(); ++d)
        units += i128(kept.at(d).unicode() - u'0') * pow10(kScale - 1 - d);
    if (negative)
        units = -units;
    // Digits beyond the scale: the system rounding on the signed value.
    if (fraction.size() > kScale) {
        // The sign is already applied, so a half moves a positive value up but leaves a negative
        // one alone; a negative value moves down only when the dropped digits exceed a half.
        const bool upper = fraction.at(kScale) >= u'5';
        bool restNonZero = false;
        for (qsizetype d = kScale + 1; d < fraction.size(); ++d)
            restNonZero = restNonZero || fraction.at(d) != u'0';
        if (!negative && upper)
            units += 1;
        else if (negative && (fraction.at(kScale) > u'5' || (upper && restNonZero)))
            units -= 1;
    }
    return fromUnits(units);
}

std::optional<GridNumber> GridNumber::fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return fromUnits(i128(value.toLongLong()) * pow10(kScale));
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return fromUnits(i128(value.toULongLong()) * pow10(kScale));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // A double with more than 26 integer digits, such as 1e30, is refused by parse.
        return parse(exactDoubleText(d));
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return parse(value.toString());
    default:
        return std::nullopt;
    }
}

QString GridNumber::toString(int decimals) const
{
    decimals = qBound(0, decimals, kScale);
    const i128 step = pow10(kScale - decimals);
    // Rounding -2.675 to two decimals adds 0.005 and floors -2.67 to itself; -2.676 becomes -2.671
    // and floors to -2.68.
    const i128 rounded = step == 1 ? m_units : floorDiv(m_units + step / 2, step);
    return scaledText(rounded, decimals);
}

QString GridNumber::toShortString() const
{
    QString text = scaledText(m_units, kScale);
    // Twelve decimals are always written, so the loop stops at the point at the latest and "100"
    // keeps its own zeros.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

double GridNumber::toDouble() const
{
    return toShortString().toDouble();
}

QString exactDoubleText(double value)
{
    if (!std::isfinite(value))
        return QString();
    // "-2.67500000000000e+00": fifteen significant digits and an exponent.
    const QString e = QString::number(value, 'e', 14);
    const bool negative = e.startsWith(u'-');
    const qsizetype ePos = e.indexOf(u'e');
    QString digits = e.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    digits.remove(u'.');
    const int exponent = e.mid(ePos + 1).toInt();
    // For 1234.5 the exponent is 3, so the point follows four digits; for 0.00125 it is -3, point
    // is -2, and two zeros go before the digits.
    const int point = exponent + 1;  // digits before the decimal point
    QString text;
    if (point <= 0)
        text = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
    else if (point >= digits.size())
        text = digits + QString(point - digits.size(), QLatin1Char('0'));
    else
        text = digits.left(point) + QLatin1Char('.') + digits.mid(point);
    // Without a point the trailing zeros belong to the whole number and must stay.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // Negative zero ends here too, and so loses its sign.
    if (text.isEmpty() || text == QLatin1String("0"))
        return QStringLiteral("0");
    return negative ? QLatin1Char('-') + text : text;
}
