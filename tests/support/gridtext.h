#pragma once
// The text a grid shows in a cell as the user reads it: through the
// column's display format where the screen set one.

#include <QLocale>
#include <QStyledItemDelegate>
#include <QTableView>

#include "datagrid.h"

inline QString shownText(const DataGrid *grid, int row, const QString &field)
{
    const QModelIndex index = grid->model()->index(row, grid->columnOf(field));
    const auto *delegate = qobject_cast<const QStyledItemDelegate *>(grid->view()->itemDelegateForIndex(index));
    return delegate ? delegate->displayText(index.data(Qt::DisplayRole), QLocale()) : index.data().toString();
}
