#pragma once
// The database the tests run on, and the few test statements that differ
// between the two.
//
// The data and engine tests run on SQLite, and a second time on PostgreSQL:
// CTest starts their programs again with --pg. That run needs a server,
// named by the environment variable JXC_TEST_PG as libpq key=value pairs,
// e.g. "host=/tmp/pg port=55432 user=postgres" (.ci/run starts a throwaway
// one, see scripts/pg-test-server.sh). Without it the PostgreSQL run of each
// test is skipped.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

#include "server.h"

namespace testdb {

// Set once by the test main.
void setServerRun(bool server);
// Whether this run of the tests is the PostgreSQL run.
bool serverRun();
// The server of JXC_TEST_PG; none when the variable is not set.
std::optional<ServerSettings> testServer();

// Prepares on the server, once for every test program, the databases that
// each test copies: a fresh account set and a fresh account-set list. They
// are named after a digest of the schema, so that a changed schema gets new
// ones. Returns the names {account set, list}.
QPair<QString, QString> serverTemplates(const ServerSettings &server);

// The first column of every row, as text.
QStringList column(const QString &sql, const QVariantList &params = {});
// Every row, its columns as the program reads them joined with '|'.
QStringList rows(const QString &sql, const QVariantList &params = {});

// Whether a statement of the current connection is in the midst of a read,
// holding the database open for reading (SQLite; never on the server).
bool aReadIsOpen();

// A trigger that makes every statement of the given kind on the table fail
// with the message, for as long as the object lives ("before insert",
// "before update", "before delete"); with a condition on the row ("new.g_sn
// = 'X'"), only for the rows that meet it.
class FailingTrigger {
public:
    FailingTrigger(const QString &timing, const QString &table, const QString &message, const QString &when = {});
    ~FailingTrigger();
    FailingTrigger(const FailingTrigger &) = delete;
    FailingTrigger &operator=(const FailingTrigger &) = delete;

private:
    QString m_table;
};

}  // namespace testdb
