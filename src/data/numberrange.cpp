/*
 * Judges whether a Decimal fits what a database keeps exactly and words the refusal when it does
 * not. Typed text and computed products end in the same digit test, so both follow one limit.
 * Nothing is thrown: the refusal travels back as text beside the value, and callers must check it
 * before they write.
 */
#include "numberrange.h"

#include <QRegularExpression>

namespace db {

bool holdsExactly(const Decimal &value, Dialect dialect)
{
    // Every value is bound through here: the plain comparisons decide
    // nearly all of them before any digit is counted.
    const __int128 units = value.units() < 0 ? -value.units() : value.units();
    if (dialect == Dialect::Postgres)
        return units < decimalPow10(kServerIntegerDigits + Decimal::kScale);
    // Units are millionths: 999999999.999999 is fifteen digits of them and passes at once, while
    // 1000000000 makes 10^15 units and goes on to the digit count.
    return units < decimalPow10(kSqliteSignificantDigits) || value.significantDigits() <= kSqliteSignificantDigits;
}

QString exactRangeText(Dialect dialect)
{
    if (dialect == Dialect::Postgres)
        return QStringLiteral("整数部分最多%1位").arg(kServerIntegerDigits);
    return QStringLiteral("最多%1位有效数字").arg(kSqliteSignificantDigits);
}

namespace {
QString rangeRefusal(const QString &field, Dialect dialect)
{
    return QStringLiteral("%1超出了数据库能准确保存的范围（%2），不能保存！")
        .arg(field.isEmpty() ? QStringLiteral("数值") : field, exactRangeText(dialect));
}
}  // namespace

QString numberRangeRefusal(const QString &field, const Decimal &value, Dialect dialect)
{
    return holdsExactly(value, dialect) ? QString() : rangeRefusal(field, dialect);
}

QString numberRangeRefusal(const QString &field, const Decimal &value)
{
    return numberRangeRefusal(field, value, currentDialect());
}

FieldNumber fieldNumber(const QString &field, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (const std::optional<Decimal> d = Decimal::parse(t)) {
        const QString refusal = numberRangeRefusal(field, *d);
        return {*d, refusal, !refusal.isEmpty()};
    }
    // Plain decimal text that is only too long for a Decimal is a number
    // out of range, not text.
    static const QRegularExpression plain(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    // Reached only when parsing failed, so the pattern just picks the message: "12a" is no number,
    // a overlong row of digits is out of range.
    if (plain.match(t).hasMatch())
        return {{}, rangeRefusal(field, currentDialect()), true};
    return {{}, QStringLiteral("%1必须是数字！").arg(field.isEmpty() ? QStringLiteral("数值") : field)};
}

FieldNumber fieldProduct(const QString &field, const Decimal &a, const Decimal &b, int decimals)
{
    // A product may fit a Decimal and still be refused: 1234567890.6 times 1.000001 gives
    // 1234569125.167891 at six decimals, sixteen digits, too many for SQLite.
    if (const std::optional<Decimal> product = a.checkedProduct(b, decimals)) {
        const QString refusal = numberRangeRefusal(field, *product);
        return {*product, refusal, !refusal.isEmpty()};
    }
    return {a.multipliedBy(b, decimals), rangeRefusal(field, currentDialect()), true};
}

}  // namespace db
