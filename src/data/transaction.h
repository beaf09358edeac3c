#pragma once
#include <QString>

class QSqlDriver;

#include "datamodule.h"

// One operation of several statements: it takes effect whole or not at all.
// The outermost guard begins the transaction (taking the write lock at once,
// so that "largest + 1" numbers cannot be issued twice: see
// db::beginWriteStatements) and commits or rolls back; a guard opened
// inside a running transaction joins it. A joined guard that ends without
// commit dooms the whole transaction. A server connection that broke since
// the last operation is opened again before the transaction begins; one
// that breaks inside it fails the operation whole (ConnectionLostError).
class Transaction {
public:
    explicit Transaction(const QString &connectionName = db::currentConnectionName());
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    bool isOutermost() const { return m_outermost; }

    // Whether a transaction runs on the connection.
    static bool active(const QString &connectionName = db::currentConnectionName());
    // The same for the connection that the driver serves.
    static bool activeOn(const QSqlDriver *driver);

private:
    QString m_connection;
    bool m_outermost = false;
    bool m_done = false;
};

// A part of the running transaction that can be undone alone, so that one
// refused row of an import leaves nothing behind while the rows before it
// stay in the transaction. Unless released, the end of the guard undoes what
// ran since it began, and a guard joined and left inside it no longer dooms
// the transaction; a connection that broke fails the transaction whole.
class Savepoint {
public:
    explicit Savepoint(const QString &connectionName = db::currentConnectionName());
    ~Savepoint();
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

    // Keeps what ran since the guard began, as part of the transaction.
    void release();

private:
    QString m_connection;
    QString m_name;
    bool m_doomed = false;
    bool m_done = false;
};
