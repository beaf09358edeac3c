#pragma once
// Lists of the stock screens read a page at a time: the first rows show
// at once, the next pages as the user scrolls; export and print read the
// rest. Totals come from the list's own aggregate statement.

#include <functional>

#include "docqueries.h"
#include "keyedpage.h"

class DataGrid;

void loadPagedStatement(DataGrid *grid, const SqlStatement &statement, int pageSize = 100);
// A list whose order ends in a unique key: each page after the last row
// read.
void loadKeyedStatement(DataGrid *grid, const KeyedStatement &statement, int pageSize = 100);
// The same where whether the pages after the first are read by offset
// takes a statement of its own to find out: asked once, when such a page
// is first read, so that the first page waits for nothing else.
void loadKeyedStatement(DataGrid *grid, const KeyedStatement &statement, std::function<bool()> pagesByOffset,
                        int pageSize = 100);
// The same, taking the database's change mark (changemark.h) with the first
// page, before its rows and on the server in its round trip: the list
// shows the database at that mark or later. Returns the mark.
QString loadMarkedKeyedStatement(DataGrid *grid, const KeyedStatement &statement, std::function<bool()> pagesByOffset,
                                 int pageSize = 100);
