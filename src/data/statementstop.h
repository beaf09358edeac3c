#pragma once
// Stopping, from another thread, what a worker thread's connection runs: a
// sum that nobody waits for any more (a new search superseded it, its
// screen was closed) ends at once instead of running on, holding its
// connection and the server's time, and a thread that owns it never has to
// be waited for. SQLite: sqlite3_interrupt for the statement that runs, and
// a check in the library's progress handler for one that starts after the
// stop. The server: a cancel request for the connection (PQcancel, made
// ready from the driver's handle while the connection is open), which opens
// a connection of its own to the server and waits for its answer: it is
// sent from a thread of its own, so that neither the thread that stops nor
// the worker ever waits on the network for it (a server that does not
// answer would hold them until the connection timed out).

#include <QMutex>
#include <QSqlDatabase>
#include <atomic>
#include <memory>

typedef struct sqlite3 sqlite3;

namespace db {

class ServerCancel;

class StatementStop {
public:
    StatementStop() = default;
    ~StatementStop();
    StatementStop(const StatementStop &) = delete;
    StatementStop &operator=(const StatementStop &) = delete;

    // In the worker thread, once its connection is open and before it runs
    // a statement: the connection stop() reaches, until unwatch(), which
    // comes before the connection closes. Neither waits for a cancel
    // request still on its way.
    void watch(const QSqlDatabase &database);
    void unwatch();
    // From any thread, at any time, returning at once: the statement
    // running on the watched connection ends with an error. On SQLite so
    // does every statement of more than a few steps it starts later; the
    // server cancels only a statement it is running, so the worker asks
    // stopped() before each of its statements (and the owner may stop again
    // where one slipped in between).
    void stop();
    bool stopped() const { return m_stopped.load(); }

private:
    static int progress(void *self);
    std::atomic<bool> m_stopped{false};
    QMutex m_lock;  // guards the handles against the connection's closing
    sqlite3 *m_sqlite = nullptr;
    // Shared with a cancel request on its way, which may outlive the watch.
    std::shared_ptr<ServerCancel> m_cancel;
};

}  // namespace db
