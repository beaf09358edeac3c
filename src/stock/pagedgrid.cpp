#include "pagedgrid.h"

#include <QSqlQuery>

#include "datagrid.h"
#include "stockquery.h"

void loadPagedStatement(DataGrid *grid, const SqlStatement &statement, int pageSize)
{
    grid->loadPaged([statement](int offset, int limit) { return openStatement(pageOf(statement, offset, limit)); },
                    pageSize);
}
