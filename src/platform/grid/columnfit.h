#pragma once
// How a grid that fits its columns to its width shares the width out:
// figures, dates, codes and document numbers get the width of their widest
// value, so that none is ever cut; the columns of text and those that hold
// nothing share what is left (a text may be cut short, the user can widen
// its column).

#include <QVector>

#include "gridcolumn.h"

// Whether a column keeps its values whole when the columns are fitted: by
// its type (numbers, dates, check marks), or, for a column shown as text,
// by its field: codes ("_sn"), document numbers ("djh"), dates ("rq",
// "_date"), serial numbers ("xlh") and barcodes ("tm"), as the tables name
// them. GridColumn::fit decides where it says so.
bool keepsWhole(const GridColumn &column);

struct FitColumn {
    int weight = 1;   // the designed width: the share of what is left
    int want = 0;     // the width its values, caption and footer need
    int minimum = 0;  // what a sharing column starts from (at most want): its caption
    int least = 0;    // how far that gives way where the whole columns leave too little
    bool whole = false;  // takes exactly want
};

// The widths of the columns for that many pixels. Whole columns take what
// they want, even where that is more than there is (the grid scrolls then);
// the others start at their minimum (where the whole columns leave less
// than those add up to, at the same share of it, none below its least) and
// share what is left by weight, none beyond what it wants; whatever remains after every column has what it
// wants goes to the sharing columns by weight (to all, where none shares),
// so that the columns end at the grid's edge.
QVector<int> fitWidths(const QVector<FitColumn> &columns, int available);
