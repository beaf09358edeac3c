#pragma once
// Amounts, prices and quantities: an exact decimal with six places, as the
// database stores them (numeric(28,6)). Never a binary float for money.
// The engine computes with it, and the grids and printed reports sum and
// show numbers with it, so a value reads, adds up and rounds the same
// wherever the program meets it.

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

class Decimal {
public:
    static constexpr int kScale = 6;
    static constexpr std::int64_t kUnit = 1000000;
    // numeric(28,6) has 22 integer digits; a few more leave room for the
    // sums of many rows while every value stays well inside 128 bits.
    static constexpr int kMaxIntegerDigits = 26;

    constexpr Decimal() = default;
    constexpr Decimal(int whole) : m_units(__int128(whole) * kUnit) {}
    static constexpr Decimal fromUnits(__int128 units)
    {
        Decimal d;
        d.m_units = units;
        return d;
    }

    // Plain decimal text: "12", "-3.5", " 0.125 ", "+4.", ".5". No exponent
    // ("1e3"), no thousands separators, at most kMaxIntegerDigits integer
    // digits. Decimals beyond six are rounded with the system rounding.
    // Empty text is no number.
    static std::optional<Decimal> parse(const QString &text);
    // As parse, but empty text reads as 0 with ok = true; text that is no
    // number reads as 0 with ok = false.
    static Decimal fromString(const QString &text, bool *ok = nullptr);
    // A value as a query or a grid cell holds it: integers, doubles (read
    // as the nearest six-place decimal) and numeric texts. NULL, empty
    // text, infinite doubles and anything else that is no number give
    // nothing.
    static std::optional<Decimal> parseVariant(const QVariant &value);
    // A double as SQLite hands back a stored number: the nearest six-place
    // decimal. Infinite and out-of-range doubles give nothing.
    static std::optional<Decimal> fromDouble(double value);
    // A value read from the database: NULL, and anything that is no
    // number, is 0.
    static Decimal fromVariant(const QVariant &value);

    __int128 units() const { return m_units; }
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
    // The exact product rounded once, to the given decimals (0..6): a
    // rounding to six places first could carry a 5 into the kept digits.
    Decimal multipliedBy(const Decimal &o, int decimals) const;
    Decimal &operator+=(const Decimal &o) { m_units += o.m_units; return *this; }
    Decimal &operator-=(const Decimal &o) { m_units -= o.m_units; return *this; }
    auto operator<=>(const Decimal &) const = default;
    Decimal abs() const { return fromUnits(m_units < 0 ? -m_units : m_units); }

    // Shortest text: "12.5", "3", "-0.25".
    QString toString() const;
    // Fixed number of decimals (0..6) after the system rounding:
    // toString(2) of 3 is "3.00". A value that rounds to zero shows no
    // minus sign.
    QString toString(int decimals) const;
    // The value to bind into a statement: a QVariant holding the Decimal
    // itself. The statement helpers of the data module bind it as the
    // database wants it: the exact decimal text on the server (a double
    // would carry only about 15 digits), a number on SQLite, which keeps
    // its numeric columns as numbers. Read back as text or double, such a
    // variant gives toString() and toDouble().
    QVariant toVariant() const;
    double toDouble() const { return double(m_units) / kUnit; }

private:
    __int128 m_units = 0;
};

Q_DECLARE_METATYPE(Decimal)
