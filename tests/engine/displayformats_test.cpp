/*
 * Pins the format texts built for a number of decimals and the texts that decimals take under such
 * formats. The first test builds the amount, summary and quantity formats; the second passes
 * formats written out in its own table to formatDecimal, so neither leans on the other. Both are
 * tables run row by row without a database, and a failing row prints its decimals, or its value
 * and format.
 */
#include <gtest/gtest.h>

#include "displayformats.h"

namespace {

// The literals hold characters such as ￥ and 无 as several UTF-8 bytes; decoded here, each compares
// as one character.
QString u8(const char *text) { return QString::fromUtf8(text); }

}  // namespace

TEST(DisplayFormats, FormatTextsForZeroToSixDecimals)
{
    const struct {
        int decimals;
        const char *amount;      // edits and columns
        const char *amountHash;  // the same with cs_cs003
        const char *summary;
        // With decimals, the negative section has no forced digit before the point, so -0.5 shows
        // as -.50 but 0.5 as 0.50. With none, "#;-#" shows nothing at all for a zero quantity.
        const char *qty;
    } cases[] = {
        {0, "￥,0;-￥,0", "#,0;-#,0", "#,0;-#,0", "#;-#"},
        {1, "￥,0.0;-￥,0.0", "#,0.0;-#,0.0", "#,0.0;-#,0.0", "#0.0;-#.0"},
        {2, "￥,0.00;-￥,0.00", "#,0.00;-#,0.00", "#,0.00;-#,0.00", "#0.00;-#.00"},
        {3, "￥,0.000;-￥,0.000", "#,0.000;-#,0.000", "#,0.000;-#,0.000", "#0.000;-#.000"},
        {6, "￥,0.000000;-￥,0.000000", "#,0.000000;-#,0.000000", "#,0.000000;-#,0.000000", "#0.000000;-#.000000"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(amountDisplayFormat(c.decimals, false), u8(c.amount)) << c.decimals;
        EXPECT_EQ(amountDisplayFormat(c.decimals, true), u8(c.amountHash)) << c.decimals;
        EXPECT_EQ(amountSummaryFormat(c.decimals), u8(c.summary)) << c.decimals;
        EXPECT_EQ(qtyDisplayFormat(c.decimals), u8(c.qty)) << c.decimals;
    }
    // The neighbours of the range 0 to 6 give a result that tests false, so a caller has to check
    // it before using the text.
    for (int decimals : {-1, 7}) {
        EXPECT_FALSE(amountDisplayFormat(decimals, false)) << decimals;
        EXPECT_FALSE(amountSummaryFormat(decimals)) << decimals;
        EXPECT_FALSE(qtyDisplayFormat(decimals)) << decimals;
    }
}

TEST(DisplayFormats, ValuesThroughTheFormats)
{
    // A value is rounded before its section is chosen: -0.004 becomes zero and loses its sign, and
    // 0.4 under "#;-#" becomes zero and shows nothing. A third section, where there is one,
    // replaces the text of zero.
    const struct {
        const char *value;
        const char *format;
        const char *text;
    } cases[] = {
        {"1234567.5", "￥,0.00;-￥,0.00", "￥1,234,567.50"},
        {"-1234.5", "￥,0.00;-￥,0.00", "-￥1,234.50"},
        {"0", "￥,0.00;-￥,0.00", "￥0.00"},
        {"0.005", "￥,0.00;-￥,0.00", "￥0.01"},
        {"-0.004", "￥,0.00;-￥,0.00", "￥0.00"},   // never "-￥0.00"
        {"-2.675", "￥,0.00;-￥,0.00", "-￥2.67"},  // the system rounding
        {"999.5", "￥,0;-￥,0", "￥1,000"},
        {"1234.5", "#,0.00;-#,0.00", "1,234.50"},
        {"123", "#,0;-#,0", "123"},
        {"-0.5", "#0.00;-#.00", "-.50"},
        {"0.5", "#0.00;-#.00", "0.50"},
        {"0", "#0.00;-#.00", "0.00"},
        {"12345.678", "#0.00;-#.00", "12345.68"},
        {"0", "#;-#", ""},
        {"0.4", "#;-#", ""},
        {"1234", "#;-#", "1234"},
        {"12", "0,000", "0,012"},
        {"1234567", "#,##0", "1,234,567"},
        {"-3", "#;-#", "-3"},
        {"1.25", "#0.000000;-#.000000", "1.250000"},
        {"-1.5", "0.00", "-1.50"},  // no negative section
        {"0", "0.00;-0.00;无", "无"},
        {"1.5", "0.0 kg", "1.5 kg"},
        {"1.5", "0.##", "1.5"},
        {"12.5", "", "12.5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatDecimal(Decimal::fromString(u8(c.value)), u8(c.format)), u8(c.text))
            << c.value << " " << c.format;
}
