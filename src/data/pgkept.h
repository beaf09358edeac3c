#pragma once
// Statements kept prepared on a server connection, for a read that runs the
// same text again and again with new values (the pages of a long list):
// the server then parses and analyses the text once per connection, where
// that cost about as much as reading a page. Each run is still planned for
// its values (pgdirect.h sends the setting for it along).

#include <QByteArray>
#include <QString>

typedef struct pg_conn PGconn;

namespace db {

// The name the text is kept under on the connection, and whether the
// server holds it already (else it is to be prepared first). An empty name
// where the connection keeps as many statements as it may: the text then
// runs unnamed, as any other.
struct KeptStatement {
    QByteArray name;
    bool prepared = false;
};
KeptStatement keptStatement(PGconn *conn, const QString &sql);
// The server prepared the text under its name.
void keptPrepared(PGconn *conn, const QString &sql);
// The server does not hold what the connection's record says (it lost a
// statement, or a statement's result changed with the tables): every
// statement of the connection is prepared again, under new names.
void forgetKept(PGconn *conn);

}  // namespace db
