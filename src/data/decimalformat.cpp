#include "decimalformat.h"

#include <QHash>
#include <QStringList>
#include <optional>

namespace {

bool isPatternChar(QChar c) { return c == u'0' || c == u'#' || c == u',' || c == u'.'; }

// Literal text of a section: quotes only mark it.
QString literal(const QString &text) { return QString(text).remove(QLatin1Char('"')); }

struct Section {
    QString prefix;
    QString suffix;
    bool hasDigits = false;
    int minIntegerDigits = 0;
    bool thousands = false;
    int minDecimals = 0;
    int maxDecimals = 0;
};

Section parseSection(const QString &text)
{
    Section s;
    // The pattern starts at the first digit sign outside quotes, with the
    // separators and point right before it (",0.00", ".00"), and runs to
    // the first character that is no pattern sign.
    qsizetype first = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size() && first < 0; ++i) {
        if (text.at(i) == u'"')
            quoted = !quoted;
        else if (!quoted && (text.at(i) == u'0' || text.at(i) == u'#'))
            first = i;
    }
    if (first < 0) {
        s.prefix = literal(text);
        return s;
    }
    while (first > 0 && (text.at(first - 1) == u',' || text.at(first - 1) == u'.'))
        --first;
    qsizetype end = first;
    while (end < text.size() && isPatternChar(text.at(end)))
        ++end;
    s.hasDigits = true;
    s.prefix = literal(text.left(first));
    s.suffix = literal(text.mid(end));
    bool afterPoint = false;
    for (qsizetype i = first; i < end; ++i) {
        const QChar c = text.at(i);
        if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            if (!afterPoint)
                s.thousands = true;
        } else if (afterPoint) {
            ++s.maxDecimals;
            if (c == u'0')
                s.minDecimals = s.maxDecimals;
        } else if (c == u'0') {
            ++s.minIntegerDigits;
        }
    }
    return s;
}

QString groupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

// The magnitude of an already rounded value through one section.
QString applySection(const Section &s, const Decimal &magnitude)
{
    if (!s.hasDigits)
        return s.prefix;
    const QString plain = magnitude.toString(qMin(s.maxDecimals, int(Decimal::kScale)));
    const qsizetype point = plain.indexOf(u'.');
    QString integer = point < 0 ? plain : plain.left(point);
    QString fraction = point < 0 ? QString() : plain.mid(point + 1);

    while (fraction.size() > s.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (fraction.size() < s.minDecimals)
        fraction += QString(s.minDecimals - fraction.size(), QLatin1Char('0'));
    if (integer == QLatin1String("0"))
        integer.clear();
    if (integer.size() < s.minIntegerDigits)
        integer = QString(s.minIntegerDigits - integer.size(), QLatin1Char('0')) + integer;
    if (s.thousands)
        integer = groupThousands(integer);

    QString out = s.prefix + integer;
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction;
    return out + s.suffix;
}

int roundingDecimals(const Section &s) { return qMin(s.maxDecimals, int(Decimal::kScale)); }

// A format's sections, read once.
struct Sections {
    Section positive;
    std::optional<Section> negative;
    std::optional<Section> zero;
};

Sections parseSections(const QString &format)
{
    const QStringList parts = format.split(QLatin1Char(';'));
    Sections s;
    s.positive = parseSection(parts.at(0));
    if (parts.size() > 1)
        s.negative = parseSection(parts.at(1));
    if (parts.size() > 2)
        s.zero = parseSection(parts.at(2));
    return s;
}

// The sections of the formats met, read once each: a grid writes every
// figure it shows or measures through its column's format, and a program
// has a handful of them.
const Sections &sectionsOf(const QString &format)
{
    thread_local QHash<QString, Sections> known;
    if (const auto found = known.constFind(format); found != known.constEnd())
        return *found;
    if (known.size() >= 64)
        known.clear();
    return *known.insert(format, parseSections(format));
}

}  // namespace

QString formatDecimal(const Decimal &value, const QString &format)
{
    if (format.isEmpty())
        return value.toString();
    const Sections &sections = sectionsOf(format);
    const Section &positive = sections.positive;

    if (value.isNegative()) {
        const Section &negative = sections.negative ? *sections.negative : positive;
        const Decimal rounded = value.rounded(roundingDecimals(negative));
        if (rounded.isNegative()) {
            const QString text = applySection(negative, rounded.abs());
            return sections.negative ? text : QLatin1Char('-') + text;
        }
    } else if (!value.isZero()) {
        const Decimal rounded = value.rounded(roundingDecimals(positive));
        if (!rounded.isZero())
            return applySection(positive, rounded);
    }
    return applySection(sections.zero ? *sections.zero : positive, Decimal());
}
