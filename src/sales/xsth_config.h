#pragma once
// What the customer return screen shows: captions, words and the columns of
// every grid of its tabs.

#include "screenconfig.h"

DocumentScreenConfig xsthScreenConfig();
