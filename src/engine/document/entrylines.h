#pragma once
// What the entry tab lists: the operator's draft lines of the shown number
// with the goods columns the grid shows, and the partners its panel offers.

#include <QString>

#include "docqueries.h"
#include "documentkind.h"

// The operator's lines of the number, with name, pinyin code, unit,
// size, colour, maker, stock and note of their goods, in the
// order they were written.
SqlStatement draftLinesStatement(const DocumentKind &k, const QString &number, const QString &operatorName);

// The partners the kind's entry panel offers: the ones not disabled, in
// the order they were added (customers with their level name, ktname).
// Throws DbError for a kind without partner.
SqlStatement partnerPanelStatement(const DocumentKind &k);
