#pragma once
// The cost of the lines that leave stock (or come back into it) at the
// warehouse's moving average, read when the document is approved: the
// average of the line's entry may have moved since.

#include <QString>

#include "kindrules.h"

// The line table's columns that hold a line's cost: its unit cost and its
// total (a sale's ls_cbj and ls_zcb; a requisition's or a loss's own price
// and amount).
struct LineCostColumns {
    QString unit;
    QString total;
};

// Inside the approval's transaction, before the ledger rows are written:
// each line's unit cost becomes the average of its goods in the document's
// warehouse at the document's date as the ledger holds it now
// (ledgerStateAt, the average a posting there replays from), rounded to the
// amount decimals, and its total the kind's amount of its quantity at that
// cost (KindRules::lineAmount). The discount item keeps its (no) cost. The
// stock a line moves then leaves at exactly the cost the line books,
// whatever was posted between the line's entry and its approval. Only the
// lines whose cost changes are written.
void costLinesAtAverage(const KindRules &rules, const QString &number, const LineCostColumns &columns);
