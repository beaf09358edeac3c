#include "pagedgrid.h"

#include <QSqlQuery>
#include <memory>
#include <optional>

#include "datagrid.h"
#include "indexorder.h"
#include "stockquery.h"

void loadPagedStatement(DataGrid *grid, const SqlStatement &statement, int pageSize)
{
    grid->loadPaged([statement](int offset, int limit) { return openPageStatement(pageOf(statement, offset, limit)); },
                    pageSize);
}

void loadKeyedStatement(DataGrid *grid, const KeyedStatement &statement, int pageSize)
{
    loadKeyedStatement(
        grid, statement, [byOffset = statement.byOffset] { return byOffset; }, pageSize);
}

namespace {
QSqlQuery openKeyedPage(const KeyedStatement &statement, const SqlStatement &page)
{
    return statement.indexOrdered ? openIndexOrderedSelect(page.sql, page.params) : openPageStatement(page);
}
}  // namespace

void loadKeyedStatement(DataGrid *grid, const KeyedStatement &statement, std::function<bool()> pagesByOffset, int pageSize)
{
    auto byOffset = std::make_shared<std::optional<bool>>();
    grid->loadKeyed(
        [statement, pagesByOffset, byOffset](const PageStart &start, int limit) {
            // A page read from either end by its place is read the same
            // either way.
            if (start.from.isEmpty())
                return openKeyedPage(statement, keyedPageAt(statement, start, limit));
            if (!*byOffset)
                *byOffset = pagesByOffset();
            KeyedStatement s = statement;
            s.byOffset = **byOffset;
            return openKeyedPage(s, keyedPageAt(s, start, limit));
        },
        statement.keyFields, pageSize);
}
