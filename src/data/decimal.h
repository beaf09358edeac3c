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
#include <limits>
#include <optional>

// 10 to the n as the raw units of decimals are scaled (n from 0 to 38).
constexpr __int128 decimalPow10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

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
    // A double as SQLite hands back a stored number: its fifteen
    // significant digits (every decimal of at most fifteen digits comes
    // back as it was written; the binary noise of a sum goes), rounded to
    // six places. Infinite and out-of-range doubles give nothing.
    static std::optional<Decimal> fromDouble(double value);
    // A value read from the database: NULL, and anything that is no
    // number, is 0.
    static Decimal fromVariant(const QVariant &value);

    // The largest magnitude a Decimal holds: kMaxIntegerDigits nines with
    // six decimal nines. A product beyond it saturates here, so that every
    // range check refuses it instead of meeting a wrapped-around number.
    static constexpr Decimal largest()
    {
        __int128 u = 1;
        for (int i = 0; i < kMaxIntegerDigits + kScale; ++i)
            u *= 10;
        return fromUnits(u - 1);
    }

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
    // Product rounded to six decimals with the system rounding; beyond
    // largest() it is largest() with the product's sign.
    Decimal operator*(const Decimal &o) const;
    // The exact product rounded once, to the given decimals (0..6): a
    // rounding to six places first could carry a 5 into the kept digits.
    // Saturates as operator* does.
    Decimal multipliedBy(const Decimal &o, int decimals) const;
    // The same, or nothing when the product is beyond largest().
    std::optional<Decimal> checkedProduct(const Decimal &o, int decimals = kScale) const;
    Decimal &operator+=(const Decimal &o)
    {
        m_units += o.m_units;
        return *this;
    }
    Decimal &operator-=(const Decimal &o)
    {
        m_units -= o.m_units;
        return *this;
    }
    auto operator<=>(const Decimal &) const = default;
    Decimal abs() const { return fromUnits(m_units < 0 ? -m_units : m_units); }
    // Digits from the first non-zero one to the last non-zero one, the
    // decimals included: 12.50 has 3, 0.000120 has 2, 1200 has 2, 0 has 0.
    int significantDigits() const;
    // Digits before the decimal point, leading zeros left out: 0.5 has 0.
    int integerDigits() const;
    // The value as a 64-bit integer when it is a whole number that fits.
    std::optional<qint64> wholeNumber() const
    {
        const __int128 whole = m_units / kUnit;
        if (m_units % kUnit != 0 || whole > std::numeric_limits<qint64>::max() ||
            whole < std::numeric_limits<qint64>::min())
            return std::nullopt;
        return qint64(whole);
    }

    // Shortest text: "12.5", "3", "-0.25".
    QString toString() const;
    // Fixed number of decimals (0..6) after the system rounding:
    // toString(2) of 3 is "3.00". A value that rounds to zero shows no
    // minus sign.
    QString toString(int decimals) const;
    // The value to bind into a statement: a QVariant holding the Decimal
    // itself. The statement helpers of the data module bind it as the
    // database wants it (dialect.h): the exact decimal text on the server,
    // a number on SQLite, which keeps its numeric columns as numbers. Read
    // back as text or double, such a variant gives toString() and
    // toDouble().
    QVariant toVariant() const;
    double toDouble() const { return double(m_units) / kUnit; }

private:
    __int128 m_units = 0;
};

Q_DECLARE_METATYPE(Decimal)
