#pragma once
// The cost of the lines that leave stock (or come back into it) at the
// warehouse's moving average, read when the document is approved: the
// average of the line's entry may have moved since.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "bookedcost.h"
#include "decimal.h"
#include "kindrules.h"

// How a kind's lines take the average: the line table, the document's
// warehouse and date, the line columns read (after id and g_sn) and those
// written, and what a line with the read values is written at the average.
struct LineValuation {
    QString lines;
    QString number;
    QString warehouse;
    QString date;
    QStringList read;
    QStringList written;
    // The written columns' values of a line from its read ones and the
    // average, rounded to the amount decimals.
    std::function<std::vector<Decimal>(const std::vector<Decimal> &read, const Decimal &average)> value;
};

// Inside the approval's transaction, before the ledger rows are written:
// each line (the discount item left out) is written at the average of its
// goods in the warehouse at the date as the ledger holds it now
// (ledgerStatesAt, the average a posting there replays from, read once for
// all the document's goods), rounded to the amount decimals. Only the
// lines whose values change are written, in a few statements.
void valueLinesAtAverage(const LineValuation &v);

// valueLinesAtAverage of a kind valued at the average (bookedCostColumns):
// each line's unit cost becomes the average of its goods in the document's
// warehouse at the document's date and its total the kind's amount of its
// quantity at that cost (KindRules::lineAmount). The stock a line moves
// then leaves at exactly the cost the line books, whatever was posted
// between the line's entry and its approval; each later replay that
// re-values its ledger row books the value that row moves (bookedcost.h).
void costLinesAtAverage(const KindRules &rules, const QString &number);
