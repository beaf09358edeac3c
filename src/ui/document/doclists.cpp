#include "doclists.h"

#include <QSignalBlocker>
#include <QSqlQuery>

#include "datagrid.h"
#include "datamodule.h"
#include "documentscreen.h"
#include "params.h"
#include "runtime.h"

DataGrid *makeDocumentGrid(QWidget *parent, const QString &name, const QList<GridColumn> &columns)
{
    auto *grid = new DataGrid(parent);
    grid->setObjectName(name);
    grid->setColumns(columns);
    applyDocumentFormats(grid);
    return grid;
}

void applyParameterColumns(DataGrid *grid)
{
    const Runtime &r = runtime();
    const QString lineNotes = r.param(QStringLiteral("cs_possk"));
    const bool colours = isTrue(r.param(QStringLiteral("cs_ys")));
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

void applyMoneyColumns(DataGrid *grid, bool shown)
{
    for (const GridColumn &c : grid->columns())
        if (!c.caption.isEmpty() && (c.type == GridColumnType::Price || c.type == GridColumnType::Amount))
            applyMoneyColumn(grid, c.field, shown, shown);
}

void applyMoneyColumn(DataGrid *grid, const QString &field, bool right, bool shown)
{
    grid->setColumnWithheld(field, !right);
    grid->setColumnVisible(field, right && shown);
}

void loadDocumentList(DataGrid *grid, const DocumentKind &k, DocStatement which, const DocQuery &q)
{
    const SqlStatement st = docStatement(k, which, q);
    QSqlQuery query = openSelectQuery(st.sql, st.params);
    const QSignalBlocker block(grid);
    grid->loadQuery(query);
}

DocQuery boundDocQuery()
{
    const Runtime &r = runtime();
    DocQuery q;
    q.boundOperatorSn = warehouseBinding(r.param(QStringLiteral("cs_cgyh")), r.curRoleSn, r.curOperatorSn);
    return q;
}
