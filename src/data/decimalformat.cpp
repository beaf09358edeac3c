#include "decimalformat.h"

#include <QHash>
#include <QStringList>
#include <optional>
#include <unordered_map>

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

// The magnitude of an already rounded value through one section, written
// into one text: a grid writes every figure it shows or measures this way.
QString applySection(const Section &s, const Decimal &magnitude)
{
    if (!s.hasDigits)
        return s.prefix;
    const QString plain = magnitude.toString(qMin(s.maxDecimals, int(Decimal::kScale)));
    const qsizetype point = plain.indexOf(u'.');
    QStringView integer = point < 0 ? QStringView(plain) : QStringView(plain).left(point);
    QStringView fraction = point < 0 ? QStringView() : QStringView(plain).mid(point + 1);
    while (fraction.size() > s.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (integer == u"0")
        integer = {};
    const qsizetype zeros = qMax(qsizetype(0), qsizetype(s.minIntegerDigits) - integer.size());
    const qsizetype digits = zeros + integer.size();
    const qsizetype decimals = qMax(fraction.size(), qsizetype(s.minDecimals));
    QString out;
    out.reserve(s.prefix.size() + digits + digits / 3 + 1 + decimals + s.suffix.size());
    out += s.prefix;
    for (qsizetype i = 0; i < digits; ++i) {
        if (s.thousands && i > 0 && (digits - i) % 3 == 0)
            out += u',';
        out += i < zeros ? QChar(u'0') : integer.at(i - zeros);
    }
    if (decimals > 0) {
        out += u'.';
        out += fraction;
        for (qsizetype i = fraction.size(); i < decimals; ++i)
            out += u'0';
    }
    out += s.suffix;
    return out;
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
// has a handful of them. The one met last is known by its text being the
// same copy (a column keeps its format), without a look-up.
const Sections &sectionsOf(const QString &format)
{
    thread_local std::unordered_map<QString, Sections> known;
    thread_local QString lastFormat;
    thread_local const Sections *last = nullptr;
    if (last && lastFormat.isSharedWith(format))
        return *last;
    auto found = known.find(format);
    if (found == known.end()) {
        if (known.size() >= 64)
            known.clear();
        found = known.emplace(format, parseSections(format)).first;
    }
    lastFormat = format;
    last = &found->second;
    return *last;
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
