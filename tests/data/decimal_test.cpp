/*
 * Fixes the behaviour of Decimal without a database, through tables of inputs and the text
 * expected for them. A value keeps six decimals, and ties go toward positive infinity in parsing,
 * rounding, multiplying and dividing alike. The readers come in two kinds: fromString and
 * fromVariant fall back to zero, while parse, parseVariant and fromDouble return no value for what
 * they cannot read or hold. Results too large to hold are capped or reported, not wrapped around.
 */
#include <gtest/gtest.h>

#include "decimal.h"

#include <limits>

TEST(Decimal, ParsesAndPrintsExactly)
{
    const struct {
        // Empty text counts as a valid zero here, while parse refuses it. Exponents, a second
        // point, a lone minus sign and full-width digits are errors. A seventh decimal is rounded,
        // so 1.2345675 gives 1.234568.
        const char *in;
        bool ok;
        const char *out;
    } cases[] = {
        {"12", true, "12"},
        {"-3.5", true, "-3.5"},
        {" 0.125 ", true, "0.125"},
        {"", true, "0"},
        {"1.", true, "1"},
        {".5", true, "0.5"},
        {"1.2345675", true, "1.234568"},
        {"abc", false, "0"},
        {"1e3", false, "0"},
        {"1.2.3", false, "0"},
        {"-", false, "0"},
        {"０１", false, "0"},
        {"0.000001", true, "0.000001"},
        {"-0.040500", true, "-0.0405"},
        // Around 2^64 millionths, where the text is written in 64 bits
        // from then on.
        {"18446744073709.551615", true, "18446744073709.551615"},
        {"18446744073709.551616", true, "18446744073709.551616"},
        {"-18446744073709551616.000001", true, "-18446744073709551616.000001"},
    };
    for (const auto &c : cases) {
        // Starts as false, so the valid cases pass only if fromString really sets it.
        bool ok = false;
        const Decimal d = Decimal::fromString(QString::fromUtf8(c.in), &ok);
        EXPECT_EQ(ok, c.ok) << c.in;
        EXPECT_EQ(d.toString(), QString::fromLatin1(c.out)) << c.in;
    }
}

TEST(Decimal, SystemRoundingIsHalfTowardPositiveInfinity)
{
    const struct {
        const char *in;
        // The same count serves rounding and printing, so results are padded: 7 prints as 7.00. A
        // negative value that rounds to zero loses its sign, as -0.05 to one decimal gives 0.0.
        int decimals;
        const char *out;
    } cases[] = {
        {"2.675", 2, "2.68"}, {"-2.675", 2, "-2.67"}, {"2.674999", 2, "2.67"},  {"-2.676", 2, "-2.68"},
        {"0.5", 0, "1"},      {"-0.5", 0, "0"},       {"1.23456", 4, "1.2346"}, {"7", 2, "7.00"},
        {"0.04", 1, "0.0"},   {"-0.05", 1, "0.0"},    {"0.000451", 5, "0.00045"}, {"-0.000451", 6, "-0.000451"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Decimal::fromString(c.in).rounded(c.decimals).toString(c.decimals), QString::fromLatin1(c.out)) << c.in;
}

TEST(Decimal, ArithmeticStaysExact)
{
    EXPECT_EQ((Decimal::fromString("0.1") + Decimal::fromString("0.2")).toString(), "0.3");
    // Six decimals are held exactly, so the product is 9.999999 and does not drift to 10.
    EXPECT_EQ((Decimal::fromString("3.333333") * Decimal(3)).toString(), "9.999999");
    EXPECT_EQ((Decimal::fromString("1.5") * Decimal::fromString("-2.25")).toString(), "-3.375");
    EXPECT_EQ(Decimal(10).dividedBy(Decimal(3), 2).toString(), "3.33");
    EXPECT_EQ(Decimal(-10).dividedBy(Decimal(4), 0).toString(), "-2");  // -2.5 rounds up
    // Dividing by zero gives zero instead of failing, so a caller for whom that matters must test
    // the divisor first.
    EXPECT_EQ(Decimal(5).dividedBy(Decimal(0)).toString(), "0");
    EXPECT_EQ(Decimal::fromVariant(QVariant(12.5)).toString(), "12.5");
    // As a double this sum is slightly more than 0.3; the excess lies beyond the digits that are
    // read.
    EXPECT_EQ(Decimal::fromVariant(QVariant(0.1 + 0.2)).toString(), "0.3");
    EXPECT_EQ(Decimal::fromVariant(QVariant()).toString(), "0");
    EXPECT_LT(Decimal::fromString("-0.01"), Decimal());
}

TEST(Decimal, ParseTellsNumbersFromOtherText)
{
    const struct {
        // Leading zeros do not count toward the size: the fifth case has 26 digits after them and
        // is accepted, while 27 digits are refused.
        const char *in;
        const char *out;  // nullptr: no number
    } cases[] = {
        {"+4.", "4"},
        {"-1.0000005", "-1"},          // half-way: toward +infinity
        {"-1.00000051", "-1.000001"},  // past half-way, however far down
        {"0.30000000000000004", "0.3"},
        {"00012345678901234567890123456.5", "12345678901234567890123456.5"},
        {"", nullptr},
        {"  ", nullptr},
        {".", nullptr},
        {"1,000", nullptr},
        {"123456789012345678901234567", nullptr},  // beyond numeric(28,6) and its sums
    };
    for (const auto &c : cases) {
        const auto d = Decimal::parse(QString::fromLatin1(c.in));
        EXPECT_EQ(d.has_value(), c.out != nullptr) << c.in;
        // Reads the value only when there is one and one was expected; a mismatch has already been
        // reported above.
        if (d && c.out) {
            EXPECT_EQ(d->toString(), QString::fromLatin1(c.out)) << c.in;
        }
    }
}

TEST(Decimal, ReadsTheValuesAQueryHolds)
{
    // The nearest double lies just below 2.675, so rounding its binary value would give 2.67. Read
    // as decimal text first, it is a tie and goes up to 2.68.
    EXPECT_EQ(Decimal::parseVariant(QVariant(2.675))->toString(2), "2.68");
    EXPECT_EQ(Decimal::parseVariant(QVariant(1e15))->toString(), "1000000000000000");
    // This is the largest unsigned 64-bit number, which would turn negative if it passed through a
    // signed one.
    EXPECT_EQ(Decimal::parseVariant(QVariant(qulonglong(18446744073709551615ULL)))->toString(), "18446744073709551615");
    EXPECT_EQ(Decimal::parseVariant(QVariant(QByteArray("-7.25")))->toString(), "-7.25");
    // An invalid variant, null and empty strings, other text and infinity all have to read as no
    // number instead of zero.
    for (const QVariant &none : {QVariant(), QVariant(QString()), QVariant(""), QVariant("x"),
                                 QVariant(std::numeric_limits<double>::infinity())})
        EXPECT_FALSE(Decimal::parseVariant(none).has_value()) << none.toString().toStdString();
    EXPECT_EQ(Decimal::fromVariant(QVariant("x")), Decimal());
}

// SQLite hands stored numbers back as doubles: fifteen significant digits
// are what a double keeps, at every size.
TEST(Decimal, ReadsADoubleThroughItsFifteenSignificantDigits)
{
    const struct {
        // The tiny values show the order of steps: 0.0000005 is half a millionth and goes up,
        // -0.0000004 rounds to zero without a sign, and 1e27 exceeds the range and gives nothing.
        double in;
        const char *out;  // nullptr: no number
    } cases[] = {
        {0.1 + 0.2, "0.3"},
        {123456789012.345, "123456789012.345"},  // scaled by 10^6 this read ...345008
        {-987654321.987654, "-987654321.987654"},
        {12345678901234.5, "12345678901234.5"},
        {999999999999999.0, "999999999999999"},
        {1e20, "100000000000000000000"},
        {0.0000005, "0.000001"},
        {-0.0000004, "0"},
        {1e-12, "0"},
        {1e27, nullptr},
    };
    for (const auto &c : cases) {
        const auto d = Decimal::fromDouble(c.in);
        EXPECT_EQ(d.has_value(), c.out != nullptr) << c.in;
        if (d && c.out) {
            EXPECT_EQ(d->toString(), QString::fromLatin1(c.out)) << c.in;
        }
    }
}

TEST(Decimal, ProductsBeyondWhatItHoldsSaturateInsteadOfWrappingAround)
{
    const Decimal big = Decimal::fromString("999999999999999");
    // The square is about 10^30, beyond the 26 integer digits that fit. checkedProduct reports
    // this by returning nothing, while the plain product stops at the largest value and keeps the
    // sign.
    EXPECT_FALSE(big.checkedProduct(big).has_value());
    EXPECT_EQ(big * big, Decimal::largest());
    EXPECT_EQ(big.multipliedBy(-big, 2), -Decimal::largest());
    EXPECT_EQ(Decimal::largest().toString(), "99999999999999999999999999.999999");
    // The exact product is -3.375; at two decimals that is a tie, which goes up to -3.37.
    EXPECT_EQ(Decimal::fromString("1.5").checkedProduct(Decimal::fromString("-2.25"), 2)->toString(), "-3.37");

    const struct {
        const char *value;
        // Zeros at either end are not significant, but they do count as integer digits before the
        // point: 1200 has 2 significant and 4 integer digits, 0.000120 has 2 and 0. Zero itself
        // has none of either.
        int significant;
        int integer;
    } digits[] = {{"0", 0, 0},
                  {"12.50", 3, 2},
                  {"0.000120", 2, 0},
                  {"1200", 2, 4},
                  {"-123456789.123456", 15, 9},
                  {"100000000000000000000", 1, 21}};
    for (const auto &c : digits) {
        EXPECT_EQ(Decimal::fromString(c.value).significantDigits(), c.significant) << c.value;
        EXPECT_EQ(Decimal::fromString(c.value).integerDigits(), c.integer) << c.value;
    }
}
