#pragma once
// What the loss and overflow screen shows for each of its two kinds:
// captions, words and the columns of every grid. The pending and query tabs
// are built from the loss's; the query tab takes the overflow's captions
// when it lists overflows.

#include "screenconfig.h"

// index 0 the loss (BS), 1 the overflow (BY).
DocumentScreenConfig bsbyScreenConfig(int kindIndex);
