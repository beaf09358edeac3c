#pragma once
// Display formats of amounts, prices and quantities: how many decimals they
// show (amountDecimals, qtyDecimals) and how a value looks in an edit, a
// grid column or a footer summary. The widget side lives in
// widgets/displayformats_widgets.h.

#include "decimal.h"
#include "decimalformat.h"

#include <QString>
#include <optional>

// What the formats depend on, taken from the loaded parameters.
struct DisplayFormatSettings {
    int amountDecimals = 2;  // cs_xsws
    int qtyDecimals = 2;     // cs_cbjs
    bool hashSign = false;   // cs_cs003: amounts show "#" instead of "￥"
};

// Formats exist for 0 to 6 decimals only; for another count the setters
// leave the control's format as it was, which the empty optional says.
std::optional<QString> amountDisplayFormat(int decimals, bool hashSign);  // edits, columns
std::optional<QString> amountSummaryFormat(int decimals);                 // footer summaries
std::optional<QString> qtyDisplayFormat(int decimals);                    // quantity edits, columns, summaries

// The maximum length the edit setters give a currency edit.
inline int currencyEditMaxLength(int decimals) { return decimals + 13; }
