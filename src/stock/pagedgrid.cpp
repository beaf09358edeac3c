#include "pagedgrid.h"

#include <QSqlQuery>

#include "datagrid.h"
#include "stockquery.h"

void loadPagedStatement(DataGrid *grid, const SqlStatement &statement, int pageSize)
{
    grid->loadPaged([statement](int offset, int limit) { return openStatement(pageOf(statement, offset, limit)); },
                    pageSize);
}

void loadKeyedStatement(DataGrid *grid, const KeyedStatement &statement, int pageSize)
{
    grid->loadKeyed([statement](const PageStart &start,
                                int limit) { return openStatement(keyedPageAt(statement, start, limit)); },
                    statement.keyFields, pageSize);
}
