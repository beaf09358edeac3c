#pragma once
// The lists of the pending and query tabs: grids with the screen's columns
// and display formats, loaded from the kind's statements.

#include <QList>
#include <QString>

#include "docqueries.h"
#include "gridcolumn.h"

class DataGrid;
class QWidget;

DataGrid *makeDocumentGrid(QWidget *parent, const QString &name, const QList<GridColumn> &columns);
// The columns the parameters switch, among those the design shows: colours
// by cs_ys, line notes (t_ph) unless cs_possk is "0" or "False".
void applyParameterColumns(DataGrid *grid);
// The price and amount columns of a list (those offered to the user) shown,
// or withheld without the right, for a kind whose lists follow the money right
// (the screen config's query.listMoneyFollowsRight).
void applyMoneyColumns(DataGrid *grid, bool shown);
// One money column: withheld without the right, else shown as asked.
void applyMoneyColumn(DataGrid *grid, const QString &field, bool right, bool shown);
// Loads the kind's statement for the filter; the grid's signals are held,
// so that the caller decides what follows the new current row.
void loadDocumentList(DataGrid *grid, const DocumentKind &k, DocStatement which, const DocQuery &q);
// A filter bound to the logged-in operator's warehouses (cs_cgyh).
DocQuery boundDocQuery();
