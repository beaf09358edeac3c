#pragma once
// Amounts in Chinese capital numerals, as printed on documents
// (壹仟贰佰叁拾肆元伍角).

#include "decimal.h"

#include <QString>
#include <optional>

// The capital digit of '0'..'9'; empty text for anything else (the full
// stop included).
QString digitToCapital(QChar digit);

// The unit word of the digit at position p counted from the right of a
// cents string (1 分, 2 角, 3 none, 4 拾, 5 佰, 6 仟, 7 万, ... 27 亿亿亿);
// empty text where there is none.
QString capitalUnitName(int position);

// An amount given as text: digits, at most one full stop, optionally a
// leading minus sign. Digits past the cents are cut (12.999 reads
// 壹拾贰元玖角玖分). Empty text when the amount holds any other character.
QString amountToCapital(const QString &amount);

// The same for an exact amount: the words of the figure printed beside
// them, the amount rounded to cents with the system rounding (0.215 reads
// 贰角贰分 under 0.22), so that words and figure never differ by a cent.
QString amountToCapital(const Decimal &amount);

// A report's capital(): its amount as text, a sum as exact as the lines it
// adds, read as the figure printed beside it (amountToCapital of the
// Decimal); text that is no amount reads as amountToCapital of the text.
QString reportAmountToCapital(const QString &amount);

// A sum of quantity times price over lines, kept exactly (twelve decimals)
// until it is cut to cents: the words of 12.3499998321 read 12.34, where a
// sum rounded to six places first would read 12.35.
class ExactProductSum {
public:
    void add(const Decimal &qty, const Decimal &price);
    // The sum cut to cents; nothing when it went beyond what a Decimal
    // holds.
    std::optional<Decimal> cents() const;

private:
    __int128 m_sum = 0;  // units of 10^-12
    bool m_overflow = false;
};
