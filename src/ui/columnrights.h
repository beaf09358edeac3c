#pragma once
// The columns a list shows only by right: withheld from an operator who
// lacks it (DataGrid::setColumnWithheld), so that no cost or sale figure
// reaches him through the grid, its footer, its export, its print or the
// header's column menu.

#include "rights.h"

class DataGrid;

// By the logged-in operator's rights; call it before the rows are loaded.
void applyColumnRights(DataGrid *grid, const ColumnRights &rights);
// The same by the rights given.
void applyColumnRights(DataGrid *grid, const ColumnRights &rights, bool costRight, bool saleRight);
