#pragma once
// The display-format settings of the loaded parameters, as the screens
// hand them to the format setters (amountDecimals, qtyDecimals, cs_cs003).

#include "displayformats.h"

DisplayFormatSettings currentDisplayFormatSettings();
