#include "statementstop.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include "pgdirect.h"
#include "rowwalk.h"

namespace db {

namespace {
// The virtual machine's instructions between two looks at the stop: a few
// microseconds.
constexpr int kProgressSteps = 1000;
}  // namespace

StatementStop::~StatementStop() { unwatch(); }

int StatementStop::progress(void *self) { return static_cast<StatementStop *>(self)->stopped() ? 1 : 0; }

void StatementStop::watch(const QSqlDatabase &database)
{
    QMutexLocker locker(&m_lock);
    if (auto *handle = static_cast<sqlite3 *>(sqliteHandle(database))) {
        m_sqlite = handle;
        sqlite3_progress_handler(m_sqlite, kProgressSteps, &StatementStop::progress, this);
    } else if (PGconn *conn = pgConnection(database)) {
        m_cancel = PQgetCancel(conn);
    }
}

void StatementStop::unwatch()
{
    QMutexLocker locker(&m_lock);
    if (m_sqlite) {
        sqlite3_progress_handler(m_sqlite, 0, nullptr, nullptr);
        m_sqlite = nullptr;
    }
    if (m_cancel) {
        PQfreeCancel(m_cancel);
        m_cancel = nullptr;
    }
}

void StatementStop::stop()
{
    m_stopped.store(true);
    QMutexLocker locker(&m_lock);
    if (m_sqlite)
        sqlite3_interrupt(m_sqlite);
    if (m_cancel) {
        // A refused cancel (the statement ended meanwhile) needs no answer.
        char error[256];
        PQcancel(m_cancel, error, int(sizeof error));
    }
}

}  // namespace db
