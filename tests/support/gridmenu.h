#pragma once
// The captions a grid's header menu offers (the columns the user may show
// or hide), read from the menu as it pops up.

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include "bandedheader.h"
#include "datagrid.h"

inline QStringList offeredCaptions(DataGrid *grid)
{
    QStringList captions;
    QTimer::singleShot(0, grid, [&captions] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions())
                captions << a->text();
            menu->close();
        }
    });
    emit grid->header()->customContextMenuRequested(QPoint(4, 4));
    return captions;
}
