#include "decimal.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// Floor division for a positive divisor. Most amounts fit in 64 bits,
// where the division is several times faster than in 128.
__int128 floorDiv(__int128 a, __int128 b)
{
    constexpr __int128 limit = __int128(1) << 62;
    if (a > -limit && a < limit && b < limit) {
        const qint64 a64 = qint64(a);
        const qint64 b64 = qint64(b);
        qint64 q = a64 / b64;
        if (a64 % b64 != 0 && a64 < 0)
            --q;
        return q;
    }
    __int128 q = a / b;
    if ((a % b != 0) && (a < 0))
        --q;
    return q;
}

// Rounds a scaled value by a divisor with the system rounding; shared by
// parsing, multiplication, division and rounding.
__int128 roundScaled(__int128 value, __int128 divisor)
{
    if (divisor < 0) {
        value = -value;
        divisor = -divisor;
    }
    // Half toward positive infinity: floor(value/divisor + 1/2).
    return floorDiv(2 * value + divisor, 2 * divisor);
}

// Writes the digits of a non-negative integer of any size the type holds so
// that they end before end; returns where they start. In 64 bits as soon as
// the rest fits, where dividing costs a fraction of 128 (every figure a grid
// shows passes here).
char16_t *writeDigits(__int128 value, char16_t *end)
{
    while (value > __int128(std::numeric_limits<quint64>::max())) {
        *--end = char16_t(u'0' + int(value % 10));
        value /= 10;
    }
    quint64 rest = quint64(value);
    do {
        *--end = char16_t(u'0' + int(rest % 10));
        rest /= 10;
    } while (rest > 0);
    return end;
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A Decimal inside a QVariant reads as its text and as a double wherever Qt
// converts variants (item views, a driver's fallback to text).
const bool kConvertersRegistered = [] {
    QMetaType::registerConverter<Decimal, QString>([](const Decimal &d) { return d.toString(); });
    QMetaType::registerConverter<Decimal, double>([](const Decimal &d) { return d.toDouble(); });
    return true;
}();
}  // namespace

QVariant Decimal::toVariant() const { return QVariant::fromValue(*this); }

std::optional<Decimal> Decimal::parse(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    // The magnitude in units of 10^-(kScale + 2): the six decimals kept, the
    // digit that decides the rounding and one that only says whether any
    // further digit is non-zero, which decides a negative half-way case.
    __int128 value = 0;
    int integerDigits = 0;
    int decimals = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    bool restNonZero = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!isAsciiDigit(c))
            return std::nullopt;
        seenDigit = true;
        const int digit = c.unicode() - u'0';
        if (!seenPoint) {
            if ((integerDigits > 0 || digit != 0) && ++integerDigits > kMaxIntegerDigits)
                return std::nullopt;
            value = value * 10 + digit;
        } else if (decimals <= kScale) {
            value = value * 10 + digit;
            ++decimals;
        } else if (digit != 0) {
            restNonZero = true;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    value = value * decimalPow10(kScale + 1 - decimals) * 10 + (restNonZero ? 1 : 0);
    if (negative)
        value = -value;
    return fromUnits(roundScaled(value, 100));
}

Decimal Decimal::fromString(const QString &text, bool *ok)
{
    const bool empty = text.trimmed().isEmpty();
    const std::optional<Decimal> d = empty ? Decimal() : parse(text);
    if (ok)
        *ok = d.has_value();
    return d.value_or(Decimal());
}

std::optional<Decimal> Decimal::parseVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return fromUnits(__int128(value.toLongLong()) * kUnit);
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return fromUnits(__int128(value.toULongLong()) * kUnit);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    default:
        return parse(value.toString());
    }
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    // SQLite hands numeric values back as doubles. A double keeps fifteen
    // significant decimal digits: read through them, a stored number comes
    // back as it was written, and a sum of stored numbers loses the binary
    // noise of its additions (0.1 + 0.2 reads 0.3). Scaling the double by
    // 10^6 instead would add the double's error at every size above 10^9.
    if (!std::isfinite(value))
        return std::nullopt;
    // Most stored numbers are small and near a whole number of units:
    // there the fifteen digits say the same as the scaled double.
    if (std::fabs(value) < 1e9) {
        const double scaled = value * double(kUnit);
        const double whole = std::round(scaled);
        if (std::fabs(scaled - whole) < 1e-3)
            return fromUnits(__int128(whole));
    }
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14);
    if (written.ec != std::errc())
        return std::nullopt;
    // "-d.dddddddddddddde+XX"
    const char *p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    __int128 digits = 0;
    for (; p < written.ptr && *p != 'e'; ++p)
        if (*p != '.')
            digits = digits * 10 + (*p - '0');
    if (negative)
        digits = -digits;
    int exponent = 0;
    if (p < written.ptr)
        std::from_chars(p + (p[1] == '+' ? 2 : 1), written.ptr, exponent);
    if (exponent + 1 > kMaxIntegerDigits)
        return std::nullopt;
    // The value is digits * 10^(exponent - 14), in units of 10^-6.
    const int shift = exponent - 14 + kScale;
    if (shift >= 0)
        return fromUnits(digits * decimalPow10(shift));
    if (shift < -(14 + kScale + 2))
        return Decimal();  // far below a millionth
    return fromUnits(roundScaled(digits, decimalPow10(-shift)));
}

Decimal Decimal::fromVariant(const QVariant &value) { return parseVariant(value).value_or(Decimal()); }

Decimal Decimal::rounded(int decimals) const
{
    if (decimals >= kScale)
        return *this;
    if (decimals < 0)
        decimals = 0;
    const __int128 step = decimalPow10(kScale - decimals);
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
    const __int128 q = roundScaled(m_units * decimalPow10(decimals), divisor.m_units);
    return fromUnits(q * decimalPow10(kScale - decimals));
}

std::optional<Decimal> Decimal::checkedProduct(const Decimal &o, int decimals) const
{
    decimals = qBound(0, decimals, int(kScale));
    // The product carries twelve decimals; one rounding to the kept ones.
    // Its doubling in the rounding must stay inside 128 bits as well.
    __int128 exact;
    constexpr __int128 kRoom = __int128(1) << 125;
    if (__builtin_mul_overflow(m_units, o.m_units, &exact) || exact >= kRoom || exact <= -kRoom)
        return std::nullopt;
    const __int128 step = decimalPow10(2 * kScale - decimals);
    const Decimal product = fromUnits(roundScaled(exact, step) * decimalPow10(kScale - decimals));
    if (product.abs() > largest())
        return std::nullopt;
    return product;
}

Decimal Decimal::multipliedBy(const Decimal &o, int decimals) const
{
    if (const std::optional<Decimal> product = checkedProduct(o, decimals))
        return *product;
    return (m_units < 0) != (o.m_units < 0) ? -largest() : largest();
}

Decimal Decimal::operator*(const Decimal &o) const { return multipliedBy(o, kScale); }

int Decimal::significantDigits() const
{
    __int128 u = m_units < 0 ? -m_units : m_units;
    if (u == 0)
        return 0;
    while (u % 10 == 0)
        u /= 10;
    int n = 0;
    for (; u > 0; u /= 10)
        ++n;
    return n;
}

int Decimal::integerDigits() const
{
    __int128 whole = (m_units < 0 ? -m_units : m_units) / kUnit;
    int n = 0;
    for (; whole > 0; whole /= 10)
        ++n;
    return n;
}

QString Decimal::toString() const
{
    QString s = toString(kScale);
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    return s;
}

QString Decimal::toString(int decimals) const
{
    decimals = qBound(0, decimals, kScale);
    const __int128 r = rounded(decimals).m_units;
    const __int128 magnitude = r < 0 ? -r : r;
    // Written from the end: the decimals (the millionths with their leading
    // zeros, cut to the decimals, which the rounding left zero beyond), the
    // point, the whole part, the sign; 2^127 has 39 digits.
    char16_t text[1 + 39 + 1 + kScale];
    char16_t *const end = std::end(text);
    char16_t *first = end;
    if (decimals > 0) {
        std::int64_t fraction = std::int64_t(magnitude % kUnit);
        for (int i = decimals; i < kScale; ++i)
            fraction /= 10;
        for (int i = 0; i < decimals; ++i, fraction /= 10)
            *--first = char16_t(u'0' + int(fraction % 10));
        *--first = u'.';
    }
    first = writeDigits(magnitude / kUnit, first);
    if (r < 0)
        *--first = u'-';
    return QString(reinterpret_cast<const QChar *>(first), end - first);
}
