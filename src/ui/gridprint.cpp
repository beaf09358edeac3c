#include "gridprint.h"

#include <QTableView>

#include "datagrid.h"
#include "displayformats_widgets.h"

namespace {
// The plain figure the grid model writes: the column's decimals.
QString decimalsFormat(int decimals)
{
    return decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0");
}
}  // namespace

void takeGridFormats(report::Dataset &data, const DataGrid &grid)
{
    for (int i = 0; i < grid.columns().size(); ++i) {
        const GridColumn &c = grid.columns().at(i);
        // A display format set on the column wins, whatever its type says.
        const QString shown = columnDisplayFormat(grid.view(), i);
        const QString total = columnDisplayFormat(grid.footerView(), i);
        if (!c.isNumeric() && shown.isEmpty())
            continue;
        const QString plain = c.isNumeric() ? decimalsFormat(grid.model()->decimalsOf(i)) : shown;
        data.formats.insert(c.field, shown.isEmpty() ? plain : shown);
        data.sumFormats.insert(c.field, total.isEmpty() ? plain : total);
    }
}
