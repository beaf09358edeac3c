#pragma once
// Which ledger rows of a transfer belong together: its issuing row (goods
// leave a warehouse, gl_sl below 0) and its receiving row (the same goods
// and quantity come into another warehouse). Both rows of a line name the
// line in id2; rows without it (written by older programs) pair by their
// place, as a transfer writes its receiving rows first and then its
// issuing ones, line by line in both.

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "decimal.h"

namespace db {
class RowCursor;
}

// A transfer row of one document, as pairTransferRows reads it.
struct TransferRow {
    qint64 id = 0;
    QString goods;
    QString warehouse;
    Decimal qty;
    qint64 line = 0;  // id2, 0 when the row has none
};

// A transfer's ledger row as the tools that check it read it: what pairs
// it, its date and the value it moves.
struct ReadTransferRow {
    TransferRow row;
    QString date;
    Decimal price;
    Decimal amount;
};
// The columns readTransferRow takes, in its order, of the ledger under the
// alias given ("x." or none); gl_djh is the second.
QString transferRowColumns(const QString &alias = QString());
ReadTransferRow readTransferRow(const db::RowCursor &row);

struct TransferPairing {
    struct Pair {
        int out;  // places in the rows
        int in;
    };
    std::vector<Pair> pairs;
    std::vector<int> unpaired;  // rows that have no counterpart, in id order
};

// The pairs of a document's transfer rows (given in id order): two rows of
// one line, or else the k-th of the rows without a line with the k-th of
// their second half, or else, among the rows left, the one issuing and the
// one receiving row of a goods item and quantity (a row that lost its line
// beside one that kept it). A pair is one issuing and one receiving row of
// the same goods item and opposite quantities in two warehouses; every
// other row is unpaired.
TransferPairing pairTransferRows(const QList<TransferRow> &rows);

// How a transfer row without a counterpart is named to the user.
QString unpairedTransferText(const QString &number, qint64 id, const QString &goods, const QString &warehouse,
                             const Decimal &qty);
// What a tool that met such rows adds to its closing notice: the rows (the
// first twenty, and how many there are), or nothing.
QString unpairedTransfersNote(const QStringList &unpairedTransfers);
