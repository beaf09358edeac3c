#include "reportnumber.h"

#include <QStringList>

namespace report {
namespace {

__int128 powerOfTen(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

QString digitsOf(__int128 value)
{
    if (value == 0)
        return QStringLiteral("0");
    QString s;
    while (value > 0) {
        s.prepend(QChar(u'0' + int(value % 10)));
        value /= 10;
    }
    return s;
}

// Floor division, so that the remainder is never negative.
void divide(__int128 value, __int128 divisor, __int128 &quotient, __int128 &remainder)
{
    quotient = value / divisor;
    remainder = value % divisor;
    if (remainder < 0) {
        --quotient;
        remainder += divisor;
    }
}

}  // namespace

Number Number::parse(const QString &text, bool *ok)
{
    Number n;
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    __int128 whole = 0;
    int wholeDigits = 0, fractionDigits = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        if (++wholeDigits > 26)
            break;
        whole = whole * 10 + (t[i++].unicode() - '0');
    }
    __int128 fraction = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
            if (fractionDigits < kScale) {
                fraction = fraction * 10 + (t[i].unicode() - '0');
            } else if (fractionDigits == kScale) {
                roundUp = t[i].unicode() >= '5';
            }
            ++fractionDigits;
            ++i;
        }
    }
    if (i != t.size() || wholeDigits + fractionDigits == 0 || wholeDigits > 26) {
        // Exponent forms ("1e-07") come from binary values; read them as such.
        bool isDouble = false;
        const double d = t.toDouble(&isDouble);
        if (isDouble && t.contains(QLatin1Char('e'), Qt::CaseInsensitive) && qAbs(d) < 1e26)
            return parse(QString::number(d, 'f', kScale), ok);
        if (ok)
            *ok = false;
        return Number();
    }
    fraction *= powerOfTen(kScale - std::min(fractionDigits, kScale));
    n.m_units = whole * powerOfTen(kScale) + fraction;
    // Beyond twelve decimals: the system rounding, half toward +infinity.
    if (roundUp && !negative)
        n.m_units += 1;
    if (negative)
        n.m_units = -n.m_units;
    if (ok)
        *ok = true;
    return n;
}

QString Number::toFixed(int decimals) const
{
    decimals = std::clamp(decimals, 0, kScale);
    const __int128 divisor = powerOfTen(kScale - decimals);
    __int128 q, r;
    divide(m_units, divisor, q, r);
    if (2 * r >= divisor)
        ++q;
    const bool negative = q < 0;
    QString digits = digitsOf(negative ? -q : q);
    if (decimals > 0) {
        while (digits.size() <= decimals)
            digits.prepend(QLatin1Char('0'));
        digits.insert(digits.size() - decimals, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

QString Number::toString() const
{
    QString s = toFixed(kScale);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

namespace {

// One section of a number format: literal text, the digit pattern, literal
// text.
struct Section {
    QString prefix, suffix;
    int minWhole = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
    bool hasPattern = false;
};

QString literal(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char('"'));
    return out;
}

Section parseSection(const QString &format)
{
    Section s;
    auto isPattern = [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
    };
    qsizetype start = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#'))) {
            start = i;
            break;
        }
    }
    if (start < 0) {
        s.prefix = literal(format);
        return s;
    }
    // A point right before the first digit belongs to the pattern (".00").
    if (start > 0 && format[start - 1] == QLatin1Char('.'))
        --start;
    qsizetype end = start;
    while (end < format.size() && isPattern(format[end]))
        ++end;
    s.hasPattern = true;
    s.prefix = literal(format.left(start));
    s.suffix = literal(format.mid(end));
    const QString pattern = format.mid(start, end - start);
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? pattern : pattern.left(point);
    const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);
    s.grouping = whole.contains(QLatin1Char(','));
    s.minWhole = int(whole.count(QLatin1Char('0')));
    s.minDecimals = int(fraction.count(QLatin1Char('0')));
    s.maxDecimals = s.minDecimals + int(fraction.count(QLatin1Char('#')));
    return s;
}

// The digits of the value rounded as the section asks; the sign is the
// caller's (it rounds the signed value, so -2.675 gives 2.67).
QString applySection(const Number &value, const Section &s)
{
    if (!s.hasPattern)
        return s.prefix;
    QString fixed = value.toFixed(s.maxDecimals);
    if (fixed.startsWith(QLatin1Char('-')))
        fixed.remove(0, 1);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? fixed : fixed.left(point);
    QString fraction = point < 0 ? QString() : fixed.mid(point + 1);
    while (fraction.size() > s.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (whole == QLatin1String("0") && s.minWhole == 0)
        whole.clear();
    while (whole.size() < s.minWhole)
        whole.prepend(QLatin1Char('0'));
    if (s.grouping)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char(','));
    QString number = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    if (number.isEmpty())
        number = QStringLiteral("0");
    return s.prefix + number + s.suffix;
}

bool roundsToZero(const Number &value, const Section &s)
{
    const QString fixed = value.toFixed(s.maxDecimals);
    for (QChar c : fixed)
        if (c != QLatin1Char('0') && c != QLatin1Char('.'))
            return false;
    return true;
}

}  // namespace

QString formatNumber(const QString &value, const QString &format)
{
    if (format.isEmpty())
        return value;
    bool ok = false;
    const Number n = Number::parse(value, &ok);
    if (!ok)
        return value;
    const QStringList sections = format.split(QLatin1Char(';'));
    const Section positive = parseSection(sections[0]);
    if (sections.size() >= 3 && n.isZero())
        return applySection(n, parseSection(sections[2]));
    if (n.isNegative() && !roundsToZero(n, positive)) {
        if (sections.size() >= 2)
            return applySection(n, parseSection(sections[1]));
        return QLatin1Char('-') + applySection(n, positive);
    }
    return applySection(n, positive);
}

}  // namespace report
