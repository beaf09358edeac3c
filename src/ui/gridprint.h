#pragma once
// What a list print takes from the grid it prints: the formats the grid
// shows its figures and totals in, so that paper writes every figure as the
// screen does.

#include "reporttemplate.h"

class DataGrid;

// Gives the dataset each numeric column's format of the grid (its display
// format, or its decimals) and the format of the column's footer total.
void takeGridFormats(report::Dataset &data, const DataGrid &grid);
