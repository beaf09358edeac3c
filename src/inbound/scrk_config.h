#pragma once
// What the production receipt and rework return screens show: captions,
// words and the columns of every grid of their tabs.

#include "screenconfig.h"

// rework: the rework return's (TF_Sctk) instead of the receipt's (TF_Scrk).
DocumentScreenConfig scrkScreenConfig(bool rework);
