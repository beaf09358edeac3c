#include <gtest/gtest.h>

#include "pinyin.h"

namespace {

struct PyjmCase {
    const char *name;  // UTF-8
    const char *code;
};

void expectCodes(const std::initializer_list<PyjmCase> &cases)
{
    for (const PyjmCase &c : cases)
        EXPECT_EQ(getPyjm(QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;
}

}  // namespace

TEST(Pinyin, Level1InitialsAtTheRangeBorders)
{
    expectCodes({
        {"啊", "A"},  // B0A1, first level-1 character
        {"澳", "A"},  // B0C4
        {"芭", "B"},  // B0C5
        {"餐", "C"},  // B2CD
        {"参", "S"},  // B2CE, among the C's but read as S
        {"蚕", "C"},  // B2CF
        {"贰", "E"},  // B7A1
        {"发", "F"},  // B7A2
        {"哦", "O"},  // C5B6
        {"沤", "O"},  // C5BD
        {"孕", "Y"},  // D4D0
        {"匝", "Z"},  // D4D1
        {"座", "Z"},  // D7F9
        {"参数", "SS"},
    });
}

TEST(Pinyin, Level2InitialsComeFromTheLetterRows)
{
    expectCodes({
        {"亍", "C"},  // D8A1, first of the first row
        {"丌", "J"},  // D8A2
        {"岑", "C"},  // E1AF
        {"琪", "Q"},  // E7F7
        {"璐", "L"},  // E8B4
        {"淼", "M"},  // EDB5
        {"翊", "Y"},  // F1B4
        {"鑫", "X"},  // F6CE
        {"齄", "Z"},  // F7FE, last of the last row
        // The three radicals stored as blanks have no initial.
        {"饣礻虍", ""},
    });
}

TEST(Pinyin, AsciiStaysInPlaceUpperCasedAndOtherSignsDrop)
{
    expectCodes({
        {"可乐330ml", "KL330ML"},
        {" 可 乐 ", " K L "},
        {"A4纸-80g", "A4Z-80G"},
        {"", ""},
        // Full-width letters, digits, blanks and punctuation have no initial.
        {"ＡＢ１２　、（）", ""},
        // The euro sign is a single GBK byte and stays.
        {"€5", "€5"},
    });
}

TEST(Pinyin, CharactersBeyondGb2312NeverPutTheWalkOutOfStep)
{
    expectCodes({
        // GBK additions with lead bytes below A0 and exactly A0.
        {"a丂b", "AB"},
        {"乂犇牛", "N"},
        // GBK additions sharing a level-1 lead byte: the row's letter only
        // when the whole GB2312 row has one initial.
        {"盄", "B"},  // B140: row B1 is all B
        {"癅", ""},   // B040: row B0 holds A and B
        {"谸", ""},   // D840: level-2 rows are not ordered
        // Not in GBK at all: CJK extension A and B (a surrogate pair).
        {"甲㐀乙", "JY"},
        {"甲𠀀乙", "JY"},
    });
    // A broken surrogate drops alone.
    const QString broken = QString::fromUtf8("甲") + QChar(0xD800) + QString::fromUtf8("x乙");
    EXPECT_EQ(getPyjm(broken), QStringLiteral("JXY"));
}

TEST(Pinyin, EveryGb2312HanziHasAnInitialInPinyinOrder)
{
    // Level 1 is ordered by pinyin: every character has a letter and the
    // letters never go back, except 参.
    char previous = 'A';
    for (unsigned lead = 0xB0; lead <= 0xD7; ++lead) {
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            const char letter = getPyInitial(lead, trail);
            ASSERT_GE(letter, 'A') << std::hex << lead << trail;
            ASSERT_LE(letter, 'Z') << std::hex << lead << trail;
            if (lead == 0xB2 && trail == 0xCE) {
                EXPECT_EQ(letter, 'S');
                continue;
            }
            EXPECT_GE(letter, previous) << std::hex << lead << trail;
            previous = letter;
        }
    }
    // Level 2: a letter everywhere but the three blanks.
    int blanks = 0;
    for (unsigned lead = 0xD8; lead <= 0xF7; ++lead) {
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            const char letter = getPyInitial(lead, trail);
            if (letter == 0)
                ++blanks;
            else
                EXPECT_TRUE(letter >= 'A' && letter <= 'Z') << std::hex << lead << trail;
        }
    }
    EXPECT_EQ(blanks, 3);
    EXPECT_EQ(getPyInitial(0xE2, 0xBB), 0);
    EXPECT_EQ(getPyInitial(0xEC, 0xEA), 0);
    EXPECT_EQ(getPyInitial(0xF2, 0xAE), 0);
}

TEST(Pinyin, LeadBytesOutsideTheHanziGiveNoLetter)
{
    const struct {
        unsigned char lead, trail;
        char letter;
    } cases[] = {
        {0xA3, 0xC1, 0},    // full-width A
        {0xA1, 0xA1, 0},    // ideographic space
        {0xAF, 0xFE, 0},    // just below level 1
        {0xF8, 0xA1, 0},    // just above level 2
        {0xD7, 0x40, 'Z'},  // row D7 is all Z
        {0xB2, 0x80, 0},    // row B2 holds B, C and S
        {0xF7, 0x40, 0},    // level-2 lead, trail outside A1 to FE
    };
    for (const auto &c : cases)
        EXPECT_EQ(getPyInitial(c.lead, c.trail), c.letter) << std::hex << int(c.lead) << int(c.trail);
}
