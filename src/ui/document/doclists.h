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
// Whether a column of a document grid holds money: a price, amount or cost
// (a discount rate, a price-typed column with decimals of its own, is none).
bool isMoneyColumn(const GridColumn &c);
// The money columns of a grid of the kind's screen or dialogs: withheld
// without the kind's money right (moneyRight), so that none of their
// figures is offered, kept, summed, exported or printed; with it the
// captioned ones shown, unless the screen hides its prices.
void applyMoneyColumns(DataGrid *grid, const DocumentKind &k, bool pricesHidden);
// Loads the kind's statement for the filter; the grid's signals are held,
// so that the caller decides what follows the new current row.
void loadDocumentList(DataGrid *grid, const DocumentKind &k, DocStatement which, const DocQuery &q);
// A filter bound to the logged-in operator's warehouses (cs_cgyh).
DocQuery boundDocQuery();
