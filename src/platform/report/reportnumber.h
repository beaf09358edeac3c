#pragma once
// Numbers on printed reports: exact decimal sums over the lines and the
// number formats of the template language.

#include <QString>

namespace report {

// An exact decimal, parsed from the text of a value ("12.5", "-3",
// "0.30000000000000004"); at most twelve decimals are kept. Sums of amounts
// stay exact, so a total never shows binary noise.
class Number {
public:
    Number() = default;
    // ok is false for anything that is not a plain decimal number; empty
    // text is not a number either.
    static Number parse(const QString &text, bool *ok = nullptr);

    Number &operator+=(const Number &other)
    {
        m_units += other.m_units;
        return *this;
    }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }

    // Rounded to the given decimals with the system rounding (half toward
    // positive infinity: 2.675 -> 2.68, -2.675 -> -2.67), written with
    // exactly that many decimals and no grouping.
    QString toFixed(int decimals) const;
    // Shortest text: "12.5", "3", "-0.25".
    QString toString() const;

private:
    static constexpr int kScale = 12;
    __int128 m_units = 0;  // value times 10^12
};

// Applies a number format of the template language to a value's text:
// "0.00" (two decimals), "0.##" (up to two), "#,##0.00" (thousands
// separated), "#.00" (no leading zero), with literal text around the digits
// ("￥#,##0.00", "0.00元"), and up to three sections separated by ';' for
// positive, negative and zero values ("0.00;-0.00;" prints zero as nothing).
// A value that is not a number is returned as it is, and so is every value
// when the format is empty.
QString formatNumber(const QString &value, const QString &format);

}  // namespace report
