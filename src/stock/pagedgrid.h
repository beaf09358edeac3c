#pragma once
// Lists of the stock screens read a page at a time: the first rows show
// at once, the next pages as the user scrolls; export and print read the
// rest. Totals come from the list's own aggregate statement.

#include "docqueries.h"

class DataGrid;

void loadPagedStatement(DataGrid *grid, const SqlStatement &statement, int pageSize = 100);
