#pragma once
// A mark of the database as the current connection sees it, for keeping a
// result that is costly to read (the total of a long list) until the data
// changes: two marks are equal only when nothing was committed in between,
// by this connection or any other, of any workstation.

#include <QString>
#include <QVariantList>

// SQLite: the file's data version (it moves when another connection
// commits) with the rows this connection changed. The server: the snapshot
// of running transactions (it moves when any transaction that may write
// begins or ends). Empty inside a transaction, whose own writes may yet be
// rolled back: nothing read there is kept.
QString databaseChangeMark();

// The statement that reads the mark on the server, for a read that takes
// it in its own round trip (openIndexOrderedSelect).
const QString &serverChangeMarkStatement();

// How a narrower mark is read (the ledger rows of one goods item,
// ledgermark.h): a statement of one value with its parameters. Empty: the
// database's mark.
struct ChangeMarkRead {
    QString sql;
    QVariantList params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The mark read so, or the database's where it is empty; empty inside a
// transaction, as the database's.
QString changeMark(const ChangeMarkRead &read);
