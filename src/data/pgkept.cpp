#include "pgkept.h"

#include <QHash>
#include <atomic>
#include <libpq-fe.h>

namespace db {

namespace {
// At most this many texts per connection: a screen's lists come in a few
// shapes each, and every statement kept holds memory on the server.
constexpr int kMaxKept = 100;

struct ConnectionKept {
    // The server process the names were prepared in: a connection opened
    // later at the same address holds none of them.
    int backend = 0;
    QHash<QString, KeptStatement> statements;
};

// A connection is used by one thread at a time, the one that opened it.
QHash<PGconn *, ConnectionKept> &keptOf()
{
    thread_local QHash<PGconn *, ConnectionKept> kept;
    return kept;
}

ConnectionKept &connectionKept(PGconn *conn)
{
    ConnectionKept &c = keptOf()[conn];
    const int backend = PQbackendPID(conn);
    if (c.backend != backend) {
        c.backend = backend;
        c.statements.clear();
    }
    return c;
}

// Names never used twice in the program, so that a statement prepared
// again never meets one the server still holds.
QByteArray newName()
{
    static std::atomic<quint64> next{0};
    return QByteArrayLiteral("jxc_kept_") + QByteArray::number(++next);
}
}  // namespace

KeptStatement keptStatement(PGconn *conn, const QString &sql)
{
    ConnectionKept &c = connectionKept(conn);
    const auto found = c.statements.constFind(sql);
    if (found != c.statements.constEnd())
        return *found;
    if (c.statements.size() >= kMaxKept)
        return {};
    return *c.statements.insert(sql, {newName(), false});
}

void keptPrepared(PGconn *conn, const QString &sql)
{
    ConnectionKept &c = connectionKept(conn);
    const auto found = c.statements.find(sql);
    if (found != c.statements.end())
        found->prepared = true;
}

void forgetKept(PGconn *conn) { keptOf().remove(conn); }

}  // namespace db
