#pragma once
// Amounts, prices and quantities: an exact decimal with six places, as the
// database stores them (numeric(28,6)). Never a binary float for money.

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>

class Decimal {
public:
    static constexpr int kScale = 6;
    static constexpr std::int64_t kUnit = 1000000;

    constexpr Decimal() = default;
    constexpr Decimal(int whole) : m_units(std::int64_t(whole) * kUnit) {}
    static constexpr Decimal fromUnits(std::int64_t units)
    {
        Decimal d;
        d.m_units = units;
        return d;
    }

    // Parses "12", "-3.5", " 0.125 ", "1e3" is refused. Extra decimals
    // beyond six are rounded. Empty text reads as 0 with ok = true.
    static Decimal fromString(const QString &text, bool *ok = nullptr);
    // A value read from the database: NULL is 0; numbers and texts parsed.
    static Decimal fromVariant(const QVariant &value);

    std::int64_t units() const { return m_units; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }

    // The system rounding: half toward positive infinity on exact decimals
    // (2.675 -> 2.68, -2.675 -> -2.67), to 0..6 decimals.
    Decimal rounded(int decimals) const;
    // Quotient rounded with the system rounding to the given decimals;
    // division by zero gives 0 (callers test for zero where it matters).
    Decimal dividedBy(const Decimal &divisor, int decimals = kScale) const;

    Decimal operator-() const { return fromUnits(-m_units); }
    Decimal operator+(const Decimal &o) const { return fromUnits(m_units + o.m_units); }
    Decimal operator-(const Decimal &o) const { return fromUnits(m_units - o.m_units); }
    // Product rounded to six decimals with the system rounding.
    Decimal operator*(const Decimal &o) const;
    Decimal &operator+=(const Decimal &o) { m_units += o.m_units; return *this; }
    Decimal &operator-=(const Decimal &o) { m_units -= o.m_units; return *this; }
    auto operator<=>(const Decimal &) const = default;
    Decimal abs() const { return fromUnits(m_units < 0 ? -m_units : m_units); }

    // Shortest text: "12.5", "3", "-0.25".
    QString toString() const;
    // Fixed number of decimals: toString(2) of 3 is "3.00".
    QString toString(int decimals) const;
    // The value to bind into a statement. A double carries every value of
    // numeric(28,6) that a firm meets (15 significant digits) exactly to the
    // database, which stores the nearest decimal.
    QVariant toVariant() const { return toDouble(); }
    double toDouble() const { return double(m_units) / kUnit; }

private:
    std::int64_t m_units = 0;
};

// Rounds a scaled 128-bit value by the given power of ten with the system
// rounding; shared by multiplication, division and rounding.
std::int64_t roundScaled(__int128 value, __int128 divisor);
