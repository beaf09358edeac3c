#pragma once
// The number formats of the program: how a grid column, an edit and a
// printed field write a value. One routine, so that paper shows a figure
// exactly as the screen does.

#include "decimal.h"

#include <QString>

// A value written through a number format: sections "positive;negative;zero"
// separated by ';' (a missing negative section means the positive one with a
// leading minus, a missing zero section the positive one), each made of
// literal text around a number pattern of '0' (a digit always shown), '#'
// (a digit shown when significant), ',' (thousands separators) and '.' (the
// decimal point). Text in double quotes is literal ("0\"件\""). The value is
// rounded with the system rounding to the pattern's decimals before the
// section is chosen, so a value that rounds to zero shows as zero, never as
// "-0.00"; decimals asked beyond the six a value holds show as zeros. An
// empty format gives the shortest plain text.
QString formatDecimal(const Decimal &value, const QString &format);
