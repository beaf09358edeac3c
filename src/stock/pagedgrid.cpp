#include "pagedgrid.h"

#include <QSqlQuery>
#include <memory>
#include <optional>
#include <utility>

#include "changemark.h"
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
QSqlQuery openKeyedPage(const KeyedStatement &statement, const SqlStatement &page, QString *changeMark)
{
    if (statement.indexOrdered)
        return openIndexOrderedSelect(page.sql, page.params, changeMark, statement.mark);
    if (changeMark)
        *changeMark = ::changeMark(statement.mark);
    return openPageStatement(page);
}

// The grid's reader of the list's pages. The first page read takes the
// database's mark into **firstMark where that is given; the grid keeps
// copies of the reader, which share it.
void loadKeyed(DataGrid *grid, const KeyedStatement &statement, std::function<bool()> pagesByOffset, int pageSize,
               const std::shared_ptr<QString *> &firstMark)
{
    auto byOffset = std::make_shared<std::optional<bool>>();
    grid->loadKeyed(
        [statement, pagesByOffset, byOffset, firstMark](const PageStart &start, int limit) {
            QString *mark = firstMark ? std::exchange(*firstMark, nullptr) : nullptr;
            // A page read from either end by its place is read the same
            // either way.
            if (start.from.isEmpty())
                return openKeyedPage(statement, keyedPageAt(statement, start, limit), mark);
            if (!*byOffset)
                *byOffset = pagesByOffset();
            KeyedStatement s = statement;
            s.byOffset = **byOffset;
            return openKeyedPage(s, keyedPageAt(s, start, limit), mark);
        },
        statement.keyFields, pageSize);
}
}  // namespace

void loadKeyedStatement(DataGrid *grid, const KeyedStatement &statement, std::function<bool()> pagesByOffset, int pageSize)
{
    loadKeyed(grid, statement, std::move(pagesByOffset), pageSize, nullptr);
}

QString loadMarkedKeyedStatement(DataGrid *grid, const KeyedStatement &statement, std::function<bool()> pagesByOffset,
                                 int pageSize)
{
    QString mark;
    const auto firstMark = std::make_shared<QString *>(&mark);
    loadKeyed(grid, statement, std::move(pagesByOffset), pageSize, firstMark);
    // Read with the first page, or never.
    *firstMark = nullptr;
    return mark;
}
