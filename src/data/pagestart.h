#pragma once
// Where a page of a keyed list starts (keyedpage.h), as the grid asks for
// it: seen from a row already read, or from either end of the list.

#include <QVariantList>

struct PageStart {
    // Forward: the rows after the row of these key values, in the list's
    // order (none: from the first row). Backward: the rows before it, last
    // first (none: from the last row).
    QVariantList from;
    int skip = 0;  // rows passed over from there before the page
    // The page's place counted from the start (forward) or from the end
    // (backward: the rows after its last one), for a list read by offset.
    int offset = 0;
    bool backward = false;
};
