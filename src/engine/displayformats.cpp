#include "displayformats.h"

#include <QStringList>

namespace {

bool supported(int decimals) { return decimals >= 0 && decimals <= 6; }

// A full stop and the decimals' zeros; nothing for no decimals.
QString zeros(int decimals)
{
    return decimals > 0 ? QLatin1Char('.') + QString(decimals, QLatin1Char('0')) : QString();
}

bool isPatternChar(QChar c) { return c == u'0' || c == u'#' || c == u',' || c == u'.'; }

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
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isPatternChar(text.at(i))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        s.prefix = text;
        return s;
    }
    s.hasDigits = true;
    s.prefix = text.left(first);
    s.suffix = text.mid(last + 1);
    bool afterPoint = false;
    for (qsizetype i = first; i <= last; ++i) {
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
    s.maxDecimals = qMin(s.maxDecimals, int(Decimal::kScale));
    s.minDecimals = qMin(s.minDecimals, s.maxDecimals);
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
    const QString plain = magnitude.toString(s.maxDecimals);
    const qsizetype point = plain.indexOf(u'.');
    QString integer = point < 0 ? plain : plain.left(point);
    QString fraction = point < 0 ? QString() : plain.mid(point + 1);

    while (fraction.size() > s.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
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

}  // namespace

std::optional<QString> amountDisplayFormat(int decimals, bool hashSign)
{
    if (!supported(decimals))
        return std::nullopt;
    const QString sign = hashSign ? QStringLiteral("#") : QStringLiteral("￥");
    const QString number = QStringLiteral(",0") + zeros(decimals);
    return sign + number + QStringLiteral(";-") + sign + number;
}

std::optional<QString> amountSummaryFormat(int decimals)
{
    if (!supported(decimals))
        return std::nullopt;
    return QStringLiteral("#,0") + zeros(decimals) + QStringLiteral(";-#,0") + zeros(decimals);
}

std::optional<QString> qtyDisplayFormat(int decimals)
{
    if (!supported(decimals))
        return std::nullopt;
    // Whole quantities drop the leading "0" too, so a zero quantity shows
    // as empty text.
    if (decimals == 0)
        return QStringLiteral("#;-#");
    return QStringLiteral("#0") + zeros(decimals) + QStringLiteral(";-#") + zeros(decimals);
}

QString formatDecimal(const Decimal &value, const QString &format)
{
    if (format.isEmpty())
        return value.toString();
    const QStringList parts = format.split(QLatin1Char(';'));
    const Section positive = parseSection(parts.at(0));

    if (value.isNegative()) {
        const bool ownSection = parts.size() > 1;
        const Section negative = ownSection ? parseSection(parts.at(1)) : positive;
        const Decimal rounded = value.rounded(negative.maxDecimals);
        if (rounded.isNegative()) {
            const QString text = applySection(negative, rounded.abs());
            return ownSection ? text : QLatin1Char('-') + text;
        }
    } else if (!value.isZero()) {
        const Decimal rounded = value.rounded(positive.maxDecimals);
        if (!rounded.isZero())
            return applySection(positive, rounded);
    }
    if (parts.size() > 2)
        return applySection(parseSection(parts.at(2)), Decimal());
    return applySection(positive, Decimal());
}
