#pragma once
// Pinyin initials: the short search code (g_jm, ghs_jm, kh_jm, ...) that the
// pickers and lists search by, made from a name.

#include <QString>

// The capital initial of one GBK character given as its lead and trail
// byte, or 0 when the character has none (symbols, full-width signs,
// characters beyond the GB2312 hanzi).
char getPyInitial(unsigned char lead, unsigned char trail);

// The search code of a text, in capitals: ASCII characters (letters,
// digits, blanks, signs) stay in place upper-cased, Chinese characters of
// GB2312 become their initials, every other character drops out.
QString getPyjm(const QString &text);

// The search code as goods and classes store it: cut to the 32 characters
// of their code columns, so a long name never stops a save.
QString getPyjmCode(const QString &text);
