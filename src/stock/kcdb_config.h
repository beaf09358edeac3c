#pragma once
// What the transfer screen shows: captions, words and the columns of every
// grid of its tabs. No price or amount shows anywhere.

#include "screenconfig.h"

DocumentScreenConfig kcdbScreenConfig();
