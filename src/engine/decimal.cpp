/*
 * Does exact decimal arithmetic on a 64-bit count of millionths. Parsing, multiplying, dividing
 * and rounding widen to 128 bits where a scaled intermediate needs it, then go through one
 * rounding helper, so ties fall the same way in each. Formatting rounds first and then splits the
 * count into whole and fractional digits.
 */
#include "decimal.h"

#include <cmath>

namespace {
constexpr std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Floor division for a positive divisor.
__int128 floorDiv(__int128 a, __int128 b)
{
    // C++ division truncates toward zero, so an inexact negative quotient comes out one too high:
    // -7 / 2 gives -3 and is lowered to -4.
    __int128 q = a / b;
    if ((a % b != 0) && (a < 0))
        --q;
    return q;
}
}  // namespace

std::int64_t roundScaled(__int128 value, __int128 divisor)
{
    // floorDiv needs a positive divisor, and dividedBy can pass a negative one, so the sign moves
    // to the value.
    if (divisor < 0) {
        value = -value;
        divisor = -divisor;
    }
    // Half toward positive infinity: floor(value/divisor + 1/2).
    return std::int64_t(floorDiv(2 * value + divisor, 2 * divisor));
}

Decimal Decimal::fromString(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    if (ok)
        *ok = true;
    if (t.isEmpty())
        return Decimal();
    int i = 0;
    bool negative = false;
    if (t[0] == '-' || t[0] == '+') {
        negative = t[0] == '-';
        i = 1;
    }
    __int128 digits = 0;
    int decimals = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == '.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        // isDigit also accepts digits of other scripts, hence the upper bound. A second point, an
        // exponent or a group separator ends here too.
        if (!c.isDigit() || c.unicode() > '9') {
            if (ok)
                *ok = false;
            return Decimal();
        }
        seenDigit = true;
        if (digits > (__int128(1) << 100)) {  // far beyond numeric(28,6)
            if (ok)
                *ok = false;
            return Decimal();
        }
        digits = digits * 10 + (c.unicode() - '0');
        if (seenPoint)
            ++decimals;
    }
    // A lone sign or point is refused, unlike empty text.
    if (!seenDigit) {
        if (ok)
            *ok = false;
        return Decimal();
    }
    if (negative)
        digits = -digits;
    // "3.5" gives digits 35 with one decimal, so 35 * 10^5 = 3500000 units.
    std::int64_t units;
    if (decimals <= kScale)
        units = std::int64_t(digits * pow10(kScale - decimals));
    else
        units = roundScaled(digits, __int128(pow10(decimals - kScale)));
    return fromUnits(units);
}

Decimal Decimal::fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return Decimal();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromUnits(value.toLongLong() * kUnit);
    case QMetaType::Double:
    case QMetaType::Float:
        // SQLite hands numeric values back as doubles: the nearest six-place
        // decimal is the stored one.
        return fromUnits(std::llround(value.toDouble() * double(kUnit)));
    default:
        // No ok flag is passed, so text that does not parse reads as 0.
        return fromString(value.toString());
    }
}

Decimal Decimal::rounded(int decimals) const
{
    if (decimals >= kScale)
        return *this;
    if (decimals < 0)
        decimals = 0;
    const std::int64_t step = pow10(kScale - decimals);
    return fromUnits(roundScaled(m_units, step) * step);
}

Decimal Decimal::dividedBy(const Decimal &divisor, int decimals) const
{
    if (divisor.m_units == 0)
        return Decimal();
    if (decimals > kScale)
        decimals = kScale;
    if (decimals < 0)
        decimals = 0;
    // value/divisor in units of 10^-decimals, rounded once.
    const __int128 num = __int128(m_units) * pow10(decimals);
    // Both operands count millionths, so that scale cancels: 10 / 3 to two decimals is 1000000000
    // / 3000000, rounded to 333, then 3330000 units.
    const std::int64_t q = roundScaled(num, divisor.m_units);
    return fromUnits(q * pow10(kScale - decimals));
}

Decimal Decimal::operator*(const Decimal &o) const
{
    // The raw product is scaled by 10^12; dividing by kUnit restores millionths.
    return fromUnits(roundScaled(__int128(m_units) * o.m_units, kUnit));
}

QString Decimal::toString() const
{
    QString s = toString(kScale);
    if (s.contains('.')) {
        // The point stops the loop, so "100.000000" keeps the zeros of 100.
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    return s;
}

QString Decimal::toString(int decimals) const
{
    if (decimals < 0)
        decimals = 0;
    const Decimal r = rounded(decimals);
    std::int64_t u = r.m_units;
    const bool negative = u < 0;
    if (negative)
        u = -u;
    const std::int64_t whole = u / kUnit;
    const std::int64_t frac = u % kUnit;
    QString s = QString::number(whole);
    if (decimals > 0) {
        // Padding keeps leading zeros: 3.05 has frac 50000, becomes "050000" and is cut to "05".
        QString f = QStringLiteral("%1").arg(frac, kScale, 10, QLatin1Char('0')).left(decimals);
        s += '.' + f;
    }
    if (negative && r.m_units != 0)
        s.prepend('-');
    return s;
}
