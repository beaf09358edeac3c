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
// Whether a column of a document grid holds money: it says so (its
// GridMoney), whatever its type or decimals.
bool isMoneyColumn(const GridColumn &c);
// Whether the operator may see the column's figures on the kind's screen:
// a document's own prices and amounts by the kind's money right
// (moneyRight), a cost by costPriceRight, a sale price by salePriceRight, a
// profit by both.
bool moneyColumnRight(const GridColumn &c, const DocumentKind &k);
// The money columns of a grid of the kind's screen or dialogs: withheld
// without their right (moneyColumnRight), so that none of their
// figures is offered, kept, summed, exported or printed; with it the
// captioned ones shown, unless the screen hides its prices.
void applyMoneyColumns(DataGrid *grid, const DocumentKind &k, bool pricesHidden);
// Loads the kind's statement for the filter; the grid's signals are held,
// so that the caller decides what follows the new current row.
void loadDocumentList(DataGrid *grid, const DocumentKind &k, DocStatement which, const DocQuery &q);
// A filter bound to the logged-in operator's warehouses (cs_cgyh).
DocQuery boundDocQuery();
