#pragma once
// What the requisition and department return screens show: captions,
// words and the columns of every grid of their tabs.

#include "screenconfig.h"

DocumentScreenConfig bmlyScreenConfig();
DocumentScreenConfig bmthScreenConfig();

// The columns of the requisition's line query "综合查询" and of the return
// screen's returnable requisitions and their lines.
QList<GridColumn> bmlyLineQueryColumns();
QList<GridColumn> bmthReturnableColumns();
QList<GridColumn> bmthReturnableLineColumns();
