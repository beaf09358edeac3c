#include "setclaim.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// How long a claim waits for another program's transaction to end: a
// program that has the set open keeps it busy for good.
constexpr int kWaitMs = 1000;

bool busy(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}
}  // namespace

bool loginLockHeld(const QString &lockFile)
{
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // lets go of the lock if it was taken here
    return held;
}

SetClaim::SetClaim(const QString &file)
{
    // An operator logged in to the set (this program's own login locks,
    // "<set file>.<operator code>.lock" beside it).
    const QFileInfo info(file);
    const QStringList locks =
        QDir(info.absolutePath()).entryList({info.fileName() + QStringLiteral(".*.lock")}, QDir::Files | QDir::Hidden);
    for (const QString &lock : locks)
        if (loginLockHeld(info.absoluteDir().filePath(lock))) {
            m_state = InUse;
            return;
        }

    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return;
    sqlite3_busy_timeout(m_db, kWaitMs);
    // Leaving the write-ahead log needs every other connection closed: one
    // that is open keeps it (busy). Then the exclusive lock, held to the
    // end (exclusive locking mode keeps it after the transaction too): no
    // program reads or writes the set meanwhile, and the set is one file.
    int rc = sqlite3_exec(m_db, "pragma locking_mode=exclusive", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        // The mode it is in afterwards: the old one where it could not change.
        sqlite3_stmt *st = nullptr;
        rc = sqlite3_prepare_v2(m_db, "pragma journal_mode=delete", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            const auto *mode = reinterpret_cast<const char *>(rc == SQLITE_ROW ? sqlite3_column_text(st, 0) : nullptr);
            rc = rc == SQLITE_ROW ? (mode && qstricmp(mode, "wal") == 0 ? SQLITE_BUSY : SQLITE_OK) : rc;
        }
        sqlite3_finalize(st);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "begin exclusive; select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        m_state = Held;
    else if (busy(rc) || busy(sqlite3_extended_errcode(m_db)))
        m_state = InUse;
}

SetClaim::~SetClaim()
{
    if (m_db) {
        sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
}
