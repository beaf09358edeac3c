#include <gtest/gtest.h>

#include "capital.h"

TEST(AmountToCapital, AmountTexts)
{
    const struct {
        const char *amount;
        const char *capital;
    } cases[] = {
        {"1234.5", "壹仟贰佰叁拾肆元伍角"},
        {"100", "壹佰元整"},
        {"1005", "壹仟零伍元整"},
        {"10.05", "壹拾元零伍分"},
        {"100000", "壹拾万元整"},
        {"100001", "壹拾万零壹元整"},
        {"100000000", "壹亿元整"},
        {"100050000", "壹亿零伍万元整"},
        {"100100000", "壹亿零壹拾万元整"},
        {"12300000", "壹仟贰佰叁拾万元整"},
        {"1000000000", "壹拾亿元整"},
        {"0.5", "伍角"},
        {"0.05", "零伍分"},
        {"0", "零元整"},
        {"-12", "负壹拾贰元整"},
        {"12.345", "壹拾贰元叁角肆分"},  // digits past the cents are cut
        {"12.999", "壹拾贰元玖角玖分"},
        {"0.005", "零元整"},
        {"0.009", "零元整"},
        {"99.996", "玖拾玖元玖角玖分"},
        {"12a", ""},
        // Texts as the documents pass them ("#.00"): the cents are read
        // from the digits, never through a float.
        {".57", "伍角柒分"},
        {".5", "伍角"},
        {".05", "伍分"},
        {".00", "零元整"},
        {"1.", "壹元整"},
        {"1.5", "壹元伍角"},
        {"007.10", "柒元壹角"},
        {"-.50", "负伍角"},
        {"-0", "零元整"},
        {"", "零元整"},
        {".", "零元整"},
        {"1.2.3", ""},
        {"1 000", ""},
        {"+5", ""},
        {"１２", ""},  // full-width digits
    };
    for (const auto &c : cases)
        EXPECT_EQ(amountToCapital(QString::fromUtf8(c.amount)), QString::fromUtf8(c.capital)) << c.amount;
}

// An exact amount reads as the figure printed beside it: rounded once to
// cents with the system rounding (half toward positive infinity), so that
// a stored 0.215 printed as 0.22 never reads 贰角壹分. A report's sum,
// handed over as its text, reads the same.
TEST(AmountToCapital, DecimalAmountsReadAsTheirFigureRoundedToCents)
{
    const struct {
        const char *amount;
        const char *capital;
    } cases[] = {
        {"1234.5", "壹仟贰佰叁拾肆元伍角"},
        {"0.57", "伍角柒分"},
        {"0.05", "零伍分"},
        {"0.215", "贰角贰分"},
        {"12.345", "壹拾贰元叁角伍分"},
        {"12.344", "壹拾贰元叁角肆分"},
        {"12.999", "壹拾叁元整"},
        {"0.995", "壹元整"},
        {"0.005", "零壹分"},
        {"0.004999", "零元整"},
        {"-2.675", "负贰元陆角柒分"},
        {"-2.676", "负贰元陆角捌分"},
        {"-0.05", "负零伍分"},
        {"-0.005", "零元整"},
        {"0", "零元整"},
        {"99999.995", "壹拾万元整"},
        {"9000000000000", "玖万亿元整"},
    };
    for (const auto &c : cases) {
        const Decimal amount = Decimal::fromString(QString::fromUtf8(c.amount));
        EXPECT_EQ(amountToCapital(amount), QString::fromUtf8(c.capital)) << c.amount;
        // The figure as a document prints it ("#.00") reads alike.
        EXPECT_EQ(amountToCapital(amount.toString(2)), amountToCapital(amount)) << c.amount;
        EXPECT_EQ(reportAmountToCapital(QString::fromUtf8(c.amount)), amountToCapital(amount)) << c.amount;
    }
    // What is no amount reads as the text routine reads it.
    EXPECT_EQ(reportAmountToCapital(QString()), QStringLiteral("零元整"));
    EXPECT_EQ(reportAmountToCapital(QStringLiteral("12a")), QString());
}

TEST(AmountToCapital, DigitsAndUnits)
{
    EXPECT_EQ(digitToCapital(u'0'), QStringLiteral("零"));
    EXPECT_EQ(digitToCapital(u'9'), QStringLiteral("玖"));
    EXPECT_EQ(digitToCapital(u'.'), QString());

    const struct {
        int position;
        const char *unit;
    } cases[] = {
        {0, ""},        {1, "分"},      {2, "角"},  {3, ""},    {4, "拾"},    {5, "佰"},
        {6, "仟"},      {7, "万"},      {8, "拾"},  {11, "亿"}, {15, "万亿"}, {19, "亿亿"},
        {23, "万亿亿"}, {27, "亿亿亿"}, {28, "拾"}, {30, "仟"}, {31, ""},     {32, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(capitalUnitName(c.position), QString::fromUtf8(c.unit)) << c.position;
}
