#pragma once
// The numbers an account set keeps exactly, stated once for every field.
//
// On the server every amount, price and quantity column is numeric(28,6):
// 22 integer digits and six decimals, kept exactly. SQLite keeps a number
// with decimals as a binary double, which gives back what was written only
// up to fifteen significant digits; whole numbers are held to the same
// fifteen, so that the sums of a column stay exact too. A number typed,
// imported or computed outside the range of the database it goes to is
// refused with a message before anything is written; the statement helpers
// refuse such a number as a last line (boundValue in dialect.h), so no
// number is ever stored other than it was meant.
//
// Screens, imports and the amount computations call fieldNumber and
// fieldProduct; numberRangeRefusal checks a value they already hold.

#include <QString>

#include "decimal.h"
#include "dialect.h"

namespace db {

// The server's integer digits and SQLite's significant digits.
inline constexpr int kServerIntegerDigits = 22;
inline constexpr int kSqliteSignificantDigits = 15;

// Whether the database keeps the value exactly.
bool holdsExactly(const Decimal &value, Dialect dialect);
// The range in the words of the messages: "整数部分最多22位" on the
// server, "最多15位有效数字" on SQLite.
QString exactRangeText(Dialect dialect);

// The refusal of a value that the current database cannot keep exactly,
// naming the field ("数量", "单价", "金额"; an empty name reads "数值").
// Empty when the value fits.
QString numberRangeRefusal(const QString &field, const Decimal &value);
// The same for the given database.
QString numberRangeRefusal(const QString &field, const Decimal &value, Dialect dialect);

// A number for a field, or the refusal to show.
struct FieldNumber {
    Decimal value;
    QString refusal;          // empty when the value can be written
    bool outOfRange = false;  // refused for its size, not for being no number
    bool ok() const { return refusal.isEmpty(); }
};

// A number typed or imported into a field: trimmed plain decimal text
// (Decimal::parse; decimals beyond six are rounded). Empty text reads as 0.
// Text that is no number gets "<field>必须是数字！", a number outside the
// range of the current database the range refusal.
FieldNumber fieldNumber(const QString &field, const QString &text);

// A computed amount: a times b, rounded once to the decimals (0..6), with
// the range refusal for the field when the product leaves the range (the
// value is then Decimal::multipliedBy's, saturated where it overflows).
FieldNumber fieldProduct(const QString &field, const Decimal &a, const Decimal &b, int decimals = Decimal::kScale);

}  // namespace db
