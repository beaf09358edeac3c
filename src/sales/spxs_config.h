#pragma once
// What the sales screen shows: captions, words and the columns of every
// grid of its tabs.

#include "screenconfig.h"

DocumentScreenConfig spxsScreenConfig();
