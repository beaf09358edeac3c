/*
 * Makes the document grids, decides which of their columns appear and fills them from the kind's
 * SQL statement. Column visibility has two sources: the parameters switch the colour and line-note
 * columns, while the operator's rights and the screen's price setting govern the money columns.
 * Parameters and rights are looked up at each call, so a change takes effect only when the
 * functions run on the grid again.
 */
#include "doclists.h"

#include <QSignalBlocker>
#include <QSqlQuery>

#include "datagrid.h"
#include "datamodule.h"
#include "documentscreen.h"
#include "params.h"
#include "rights.h"
#include "runtime.h"
#include "screenconfig.h"

DataGrid *makeDocumentGrid(QWidget *parent, const QString &name, const QList<GridColumn> &columns)
{
    auto *grid = new DataGrid(parent);
    grid->setObjectName(name);
    grid->setColumns(columns);
    // Formats are set column by column, so the columns must be in place first.
    applyDocumentFormats(grid);
    return grid;
}

void applyParameterColumns(DataGrid *grid)
{
    const Runtime &r = runtime();
    const QString lineNotes = r.param(QStringLiteral("cs_possk"));
    const bool colours = isTrue(r.param(QStringLiteral("cs_ys")));
    // Only the exact texts "0" and "False" hide the notes; an empty value shows them.
    const bool notes = lineNotes != QLatin1String("0") && lineNotes != QLatin1String("False");
    for (const GridColumn &c : grid->columns()) {
        if (!c.visible)
            continue;
        if (c.field == QLatin1String("color_name"))
            grid->setColumnVisible(c.field, colours);
        else if (c.field == QLatin1String("t_ph"))
            grid->setColumnVisible(c.field, notes);
    }
}

bool isMoneyColumn(const GridColumn &c) { return c.money != GridMoney::None; }

bool moneyColumnRight(const GridColumn &c, const DocumentKind &k)
{
    switch (c.money) {
    case GridMoney::Document:
        return moneyRight(k);
    case GridMoney::Cost:
        return rightHeld(ColumnRight::Cost);
    case GridMoney::Sale:
        return rightHeld(ColumnRight::Sale);
    case GridMoney::Profit:
        return rightHeld(ColumnRight::CostAndSale);
    // A column without money needs no right and falls through to true.
    case GridMoney::None:
        break;
    }
    return true;
}

// Withholding is set both ways, so a right gained since the last call lifts it. A column with its
// right but with pricesHidden set is hidden, not withheld. Money columns without a caption keep
// the visibility they have.
void applyMoneyColumns(DataGrid *grid, const DocumentKind &k, bool pricesHidden)
{
    for (const GridColumn &c : grid->columns()) {
        if (!isMoneyColumn(c))
            continue;
        const bool right = moneyColumnRight(c, k);
        grid->setColumnWithheld(c.field, !right);
        if (right && !c.caption.isEmpty())
            grid->setColumnVisible(c.field, !pricesHidden);
    }
}

void loadDocumentList(DataGrid *grid, const DocumentKind &k, DocStatement which, const DocQuery &q)
{
    const SqlStatement st = docStatement(k, which, q);
    QSqlQuery query = openSelectQuery(st.sql, st.params);
    // Holds until the function returns, so the load itself triggers no slot connected to the grid.
    const QSignalBlocker block(grid);
    grid->loadQuery(query);
}

// Sets only the operator binding; the other filter fields keep their defaults for the caller to
// fill.
DocQuery boundDocQuery()
{
    const Runtime &r = runtime();
    DocQuery q;
    q.boundOperatorSn = warehouseBinding(r.param(QStringLiteral("cs_cgyh")), r.curRoleSn, r.curOperatorSn);
    return q;
}
