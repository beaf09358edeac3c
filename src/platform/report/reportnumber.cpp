#include "reportnumber.h"

#include <QStringList>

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
QString applySection(const Decimal &value, const Section &s)
{
    if (!s.hasPattern)
        return s.prefix;
    QString fixed = value.toString(std::min(s.maxDecimals, int(Decimal::kScale)));
    if (fixed.startsWith(QLatin1Char('-')))
        fixed.remove(0, 1);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? fixed : fixed.left(point);
    QString fraction = point < 0 ? QString() : fixed.mid(point + 1);
    while (fraction.size() > s.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Values have six decimals; a format asking for more shows zeros there.
    if (fraction.size() < s.minDecimals)
        fraction += QString(s.minDecimals - fraction.size(), QLatin1Char('0'));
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

bool roundsToZero(const Decimal &value, const Section &s) { return value.rounded(s.maxDecimals).isZero(); }

}  // namespace

QString formatNumber(const QString &value, const QString &format)
{
    if (format.isEmpty())
        return value;
    const std::optional<Decimal> number = numberOf(value);
    if (!number)
        return value;
    const Decimal &n = *number;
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
