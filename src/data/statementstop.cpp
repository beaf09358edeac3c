#include "statementstop.h"

#include <libpq-fe.h>
#include <mutex>
#include <sqlite3.h>
#include <system_error>
#include <thread>

#include "pgdirect.h"
#include "rowwalk.h"

namespace db {

namespace {
// The virtual machine's instructions between two looks at the stop: a few
// microseconds.
constexpr int kProgressSteps = 1000;
}  // namespace

// What a cancel request for one server connection needs (libpq's copy of
// its address and key, usable without the connection), and the one thread
// that sends it. A stop while a request is on its way asks for one more
// after it, not for a thread of its own: a server that does not answer
// ties up one thread per connection, however often the owner stops again.
class ServerCancel {
public:
    explicit ServerCancel(PGcancel *cancel) : m_cancel(cancel) {}
    ~ServerCancel() { PQfreeCancel(m_cancel); }
    ServerCancel(const ServerCancel &) = delete;
    ServerCancel &operator=(const ServerCancel &) = delete;

    static void send(const std::shared_ptr<ServerCancel> &self)
    {
        {
            const std::lock_guard<std::mutex> locker(self->m_lock);
            if (self->m_sending) {
                self->m_again = true;
                return;
            }
            self->m_sending = true;
        }
        try {
            std::thread([self] { self->sendUntilDone(); }).detach();
        } catch (const std::system_error &) {
            // No thread to be had: the stop stays marked, which the worker
            // asks before each statement.
            const std::lock_guard<std::mutex> locker(self->m_lock);
            self->m_sending = false;
        }
    }

private:
    void sendUntilDone()
    {
        for (;;) {
            // A refused cancel (the statement ended meanwhile) needs no
            // answer.
            char error[256];
            PQcancel(m_cancel, error, int(sizeof error));
            const std::lock_guard<std::mutex> locker(m_lock);
            if (!m_again) {
                m_sending = false;
                return;
            }
            m_again = false;
        }
    }

    PGcancel *const m_cancel;
    std::mutex m_lock;
    bool m_sending = false;
    bool m_again = false;
};

StatementStop::~StatementStop() { unwatch(); }

int StatementStop::progress(void *self) { return static_cast<StatementStop *>(self)->stopped() ? 1 : 0; }

void StatementStop::watch(const QSqlDatabase &database)
{
    QMutexLocker locker(&m_lock);
    if (auto *handle = static_cast<sqlite3 *>(sqliteHandle(database))) {
        m_sqlite = handle;
        sqlite3_progress_handler(m_sqlite, kProgressSteps, &StatementStop::progress, this);
    } else if (PGconn *conn = pgConnection(database)) {
        if (PGcancel *cancel = PQgetCancel(conn))
            m_cancel = std::make_shared<ServerCancel>(cancel);
    }
}

void StatementStop::unwatch()
{
    QMutexLocker locker(&m_lock);
    if (m_sqlite) {
        sqlite3_progress_handler(m_sqlite, 0, nullptr, nullptr);
        m_sqlite = nullptr;
    }
    m_cancel.reset();
}

void StatementStop::stop()
{
    m_stopped.store(true);
    std::shared_ptr<ServerCancel> cancel;
    {
        QMutexLocker locker(&m_lock);
        if (m_sqlite)
            sqlite3_interrupt(m_sqlite);
        cancel = m_cancel;
    }
    if (cancel)
        ServerCancel::send(cancel);
}

}  // namespace db
