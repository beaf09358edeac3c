#pragma once
// What the stocktaking screen shows: captions, words and the columns of
// every grid of its tabs. No column carries money for the operator: the
// unit cost and the value of the difference stay hidden.

#include "screenconfig.h"

DocumentScreenConfig kcpdScreenConfig();
