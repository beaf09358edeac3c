/*
 * Hands out the header's constant pattern, so the answer never varies between calls.
 */
#include "dateformat.h"

QString DateFormatSetting::shortDateFormat() { return kFixedPattern; }
