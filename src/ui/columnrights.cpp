/*
 * Withholds each listed grid column whose right is not held; the short overload takes the cost and
 * sale rights from the runtime state.
 */
#include "columnrights.h"

#include "datagrid.h"
#include "runtime.h"

void applyColumnRights(DataGrid *grid, const ColumnRights &rights)
{
    applyColumnRights(grid, rights, runtime().costPriceRight, runtime().salePriceRight);
}

void applyColumnRights(DataGrid *grid, const ColumnRights &rights, bool costRight, bool saleRight)
{
    for (const auto &[field, right] : rights)
        grid->setColumnWithheld(field, !rightHeld(right, costRight, saleRight));
}
