/*
 * Checks the two text replacements and the building of LIKE patterns with tables of input and
 * expected output. The replacements swap signs for full-width or typographic ones and drop a few,
 * while the pattern function keeps the key's signs and escapes them.
 */
#include <gtest/gtest.h>

#include "textsafety.h"

TEST(TextSafety, EverySignAndItsReplacement)
{
    const struct {
        const char *in;
        const char *safe;   // safeText
        // Differs from safeText in six signs that it leaves alone: the full stop, both brackets,
        // plus, minus and slash.
        const char *safe2;  // safeText2
    } cases[] = {
        {"'", "\u2018", "\u2018"},
        {"?", "？", "？"},
        {".", "．", "."},
        {"%", "％", "％"},
        {"!", "！", "！"},
        {"$", "\uFFE5", "\uFFE5"},
        {"&", "＆", "＆"},
        {",", "，", "，"},
        {"(", "（", "("},
        {")", "）", ")"},
        {"+", "＋", "+"},
        {"-", "－", "-"},
        {"/", "／", "/"},
        {"@", "＠", "＠"},
        {"^", "", ""},
        {"~", "～", "～"},
        {"`", "", ""},
        {"\"", "\u201C", "\u201C"},
        // Unlisted signs stay.
        {"*#;:=_\\[]{}<>|", "*#;:=_\\[]{}<>|", "*#;:=_\\[]{}<>|"},
        {"可乐 abc 123", "可乐 abc 123", "可乐 abc 123"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        const QString in = QString::fromUtf8(c.in);
        EXPECT_EQ(safeText(in), QString::fromUtf8(c.safe)) << c.in;
        EXPECT_EQ(safeText2(in), QString::fromUtf8(c.safe2)) << c.in;
    }
}

TEST(TextSafety, ReplacesEveryOccurrenceInPlace)
{
    // Quotes are replaced without pairing, so a closing quote also becomes an opening one. The
    // caret and the backtick vanish and the text closes up around them.
    const QString text = QStringLiteral("O'Brien (50%)");
    EXPECT_EQ(safeText(text), QString::fromUtf8("O‘Brien （50％）"));
    EXPECT_EQ(safeText2(text), QString::fromUtf8("O‘Brien (50％)"));
    EXPECT_EQ(safeText(QStringLiteral("a^b`c")), QStringLiteral("abc"));
    EXPECT_EQ(safeText(QStringLiteral("1.5-2.5,3")), QString::fromUtf8("1．5－2．5，3"));
    EXPECT_EQ(safeText2(QStringLiteral("''\"\"")), QString::fromUtf8("‘‘““"));
}

// Percent, underscore and backslash in the key each get a backslash before the key is wrapped in
// percent signs, so 50% is searched for literally. An empty key leaves only the two wildcards,
// which match any text.
TEST(TextSafety, LikePatternEscapesItsOwnSigns)
{
    const struct {
        const char *key;
        const char *pattern;
    } cases[] = {
        {"", "%%"},         {"abc", "%abc%"},       {"50%", "%50\\%%"},
        {"a_b", "%a\\_b%"}, {"c:\\x", "%c:\\\\x%"}, {"\\%_", "%\\\\\\%\\_%"},
        {"可乐", "%可乐%"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(likePattern(QString::fromUtf8(c.key)), QString::fromUtf8(c.pattern)) << c.key;
}
