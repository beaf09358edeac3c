#include "capital.h"

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Group positions carry 万, 亿, 万亿, ...: 7, 11, 15, ...
bool isGroupPosition(int p) { return p >= 7 && p % 4 == 3; }

// The cents string of an unsigned amount text already checked to hold only
// digits and at most one full stop: the integer digits followed by exactly
// two decimal digits, both taken from the text (never through a float).
QString centsString(const QString &text)
{
    const qsizetype point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);

    // A short text below one is read as a number of cents: ".5" is 50,
    // "0.5" is 50, ".05" is 5 (so it has no 零 in front).
    bool belowOne = true;
    for (const QChar c : whole) {
        if (c != u'0')
            belowOne = false;
    }
    fraction = (fraction + QStringLiteral("00")).left(2);
    if (text.size() < 4 && belowOne) {
        const int cents = fraction.toInt();
        return QString::number(cents);
    }

    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    return whole + fraction;
}

}  // namespace

QString digitToCapital(QChar digit)
{
    static const char16_t *const kDigits[] = {u"零", u"壹", u"贰", u"叁", u"肆", u"伍", u"陆", u"柒", u"捌", u"玖"};
    if (!isAsciiDigit(digit))
        return QString();
    return QString::fromUtf16(kDigits[digit.unicode() - u'0']);
}

QString capitalUnitName(int p)
{
    switch (p) {
    case 1:
        return QStringLiteral("分");
    case 2:
        return QStringLiteral("角");
    case 7:
        return QStringLiteral("万");
    case 11:
        return QStringLiteral("亿");
    case 15:
        return QStringLiteral("万亿");
    case 19:
        return QStringLiteral("亿亿");
    case 23:
        return QStringLiteral("万亿亿");
    case 27:
        return QStringLiteral("亿亿亿");
    default:
        break;
    }
    if (p < 4 || p > 30)
        return QString();
    switch (p % 4) {
    case 0:
        return QStringLiteral("拾");
    case 1:
        return QStringLiteral("佰");
    case 2:
        return QStringLiteral("仟");
    default:
        return QString();
    }
}

namespace {
// The digit walk over an amount text; digits past the cents are cut.
QString capitalOfText(const QString &amount)
{
    QString text = amount;
    QString sign;
    if (text.startsWith(u'-')) {
        sign = QStringLiteral("负");
        text.remove(0, 1);
    }
    int points = 0;
    for (const QChar c : text) {
        if (c == u'.')
            ++points;
        else if (!isAsciiDigit(c))
            return QString();
    }
    if (points > 1)
        return QString();

    const QString cents = centsString(text);
    QString out;
    bool zeroPending = false;
    // Digits of the current group written without the group's unit yet.
    bool groupOpen = true;
    const int n = int(cents.size());
    for (int i = 0; i < n; ++i) {
        const int p = n - i;
        const QChar d = cents.at(i);
        if (d != u'0') {
            if (zeroPending)
                out += QStringLiteral("零");
            out += digitToCapital(d) + capitalUnitName(p);
            zeroPending = false;
            groupOpen = !isGroupPosition(p);
        } else {
            zeroPending = true;
            if (isGroupPosition(p) && groupOpen) {
                out += capitalUnitName(p);
                zeroPending = false;
                groupOpen = false;
            }
        }
        if (p == 3) {
            out += QStringLiteral("元");
            zeroPending = false;
        }
    }
    if (cents.endsWith(QStringLiteral("00")))
        out += QStringLiteral("整");

    // A zero amount reads 零元整 whatever its sign.
    if (out.isEmpty() || out == QStringLiteral("整"))
        return QStringLiteral("零元整");
    return sign + out;
}

}  // namespace

QString amountToCapital(const QString &amount)
{
    // Digits past the cents are cut, never rounded: a cheque reads what
    // was paid, and 0.005 is no cent.
    return capitalOfText(amount);
}

QString amountToCapital(const Decimal &amount)
{
    // One rounding, the figure's: a stored amount of three decimals prints
    // as a figure of two, and its words read that figure.
    return capitalOfText(amount.rounded(2).toString());
}

QString reportAmountToCapital(const QString &amount)
{
    const std::optional<Decimal> figure = Decimal::parse(amount);
    return figure ? amountToCapital(*figure) : amountToCapital(amount);
}

void ExactProductSum::add(const Decimal &qty, const Decimal &price)
{
    __int128 product;
    m_overflow = m_overflow || __builtin_mul_overflow(qty.units(), price.units(), &product) ||
                 __builtin_add_overflow(m_sum, product, &m_sum);
}

std::optional<Decimal> ExactProductSum::cents() const
{
    // Twelve decimals down to two: a cut, toward zero.
    constexpr __int128 kCent = __int128(Decimal::kUnit) * Decimal::kUnit / 100;
    const Decimal cut = Decimal::fromUnits(m_sum / kCent * (Decimal::kUnit / 100));
    if (m_overflow || cut.abs() > Decimal::largest())
        return std::nullopt;
    return cut;
}
