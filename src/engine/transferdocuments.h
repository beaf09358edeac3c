#pragma once
// The transfer rows of given transfer documents, read together: the
// replay judges a transfer by both its rows, and reading the other row of
// each transfer it meets while it walks one warehouse's history would
// cost a lookup per row inside its ordered walk.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "transferpairs.h"

// A transfer row with the line of its document it was written for (the
// jxc_dbsp row named in id2; 0 where that line is gone or not read).
struct DocumentTransferRow : ReadTransferRow {
    qint64 dbLine = 0;
    Decimal moved;  // the value the row moved into its warehouse (after less before)
};

struct TransferDocuments {
    QHash<QString, QList<DocumentTransferRow>> rows;  // by number, in id order
    QStringList order;                                // the numbers found, in the order read
};

// Every transfer row of the documents numbered (each number read once,
// empty ones not at all), in few statements found
// through the ledger's index of the numbers; with their lines where
// withLines.
TransferDocuments readTransferDocuments(const QList<QByteArray> &numbers, bool withLines);
