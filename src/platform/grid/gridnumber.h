#pragma once
// Numbers of grid cells and footers, held exactly. A grid shows amounts,
// prices and quantities as the database stores them (numeric(28,6)); a
// binary double would show "0.30000000000000004" for a sum of 0.1 and 0.2
// and round 2.675 down. The grid keeps every number as a fixed-point value
// with twelve decimals and rounds it the way the whole program rounds:
// half toward positive infinity (2.675 -> 2.68, -2.675 -> -2.67).
//
// The platform layer does not depend on the engine, so this is the grid's
// own small type rather than the engine's Decimal.

#include <QString>
#include <QVariant>
#include <optional>

class GridNumber {
public:
    static constexpr int kScale = 12;

    GridNumber() = default;

    // Plain decimal text ("12", "-3.5", " 0.125 ", "+4."); no exponent, no
    // thousands separators. Decimals beyond twelve are rounded.
    static std::optional<GridNumber> parse(const QString &text);
    // A value as a query returns it: integers, doubles (read to fifteen
    // significant digits, which is what a double holds of a decimal) and
    // numeric texts. NULL, empty text and anything else give nothing.
    static std::optional<GridNumber> fromVariant(const QVariant &value);

    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }

    // Fixed decimals (0..12) after the system rounding: "3.00", "-2.67".
    // A value that rounds to zero never shows a minus sign.
    QString toString(int decimals) const;
    // Shortest exact text: "12.5", "3", "-0.25".
    QString toShortString() const;
    double toDouble() const;

    GridNumber operator+(const GridNumber &o) const { return fromUnits(m_units + o.m_units); }
    GridNumber &operator+=(const GridNumber &o)
    {
        m_units += o.m_units;
        return *this;
    }
    friend bool operator==(const GridNumber &a, const GridNumber &b) { return a.m_units == b.m_units; }
    friend bool operator<(const GridNumber &a, const GridNumber &b) { return a.m_units < b.m_units; }

private:
    static GridNumber fromUnits(__int128 units)
    {
        GridNumber n;
        n.m_units = units;
        return n;
    }
    __int128 m_units = 0;
};

// The exact text of a double as far as a double holds one: fifteen
// significant digits, no exponent, no trailing zeros ("0.3" for
// 0.30000000000000004, "2.675" for the double nearest to 2.675).
QString exactDoubleText(double value);
