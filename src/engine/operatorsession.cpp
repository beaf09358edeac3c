/*
 * Holds one operator's sign-in to one account set as a lock: a locked file when there are no
 * server settings, an advisory lock on a dedicated connection otherwise. claim either returns the
 * session that owns the lock or reports the other holder, and the destructor lets the lock go. On
 * a server, a connection check calls holdAgain, which claims the lock anew after a lost
 * connection. Once another session has it, the stored text makes later checks fail as well.
 */
#include "operatorsession.h"

#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <QSysInfo>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "connectioncheck.h"
#include "datamodule.h"
#include "server.h"

namespace {
// The first key of the server's advisory locks of sessions; the second is
// the operator code's hash.
constexpr int kSessionLockClass = 0x6a7863;

// The holder's description: login time, then host (a server keeps 63
// characters of an application name).
QString describeHere()
{
    // The time comes first because its width is fixed: readPlace cuts the text by position, and a
    // host name of any length can follow.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char(' ') +
           QSysInfo::machineHostName();
}

SessionPlace readPlace(const QString &text)
{
    const QString t = text.trimmed();
    constexpr int kTimeChars = 19;
    // Text too short to hold a login time, such as an empty file or a holder that has gone, gives
    // an empty place, which the messages word as an unnamed location.
    if (t.size() < kTimeChars)
        return {};
    // Characters 0 to 18 are the time, 19 is the blank and the host starts at 20.
    return {t.mid(kTimeChars + 1).trimmed(), t.left(kTimeChars)};
}

QString lockFilePath(const QString &dbName, const QString &operatorSn)
{
    return accountSetFile(dbName) + QLatin1Char('.') + operatorSn + QStringLiteral(".lock");
}

QString readAll(int fd)
{
    QByteArray bytes;
    char buf[256];
    off_t at = 0;
    for (;;) {
        // pread takes its own offset and leaves the descriptor's position alone. A file of 300
        // bytes takes reads of 256 and 44, then one of 0 that ends the loop; an error ends it too.
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n <= 0)
            break;
        bytes.append(buf, n);
        at += n;
    }
    // Decoded only when complete, since a multi-byte character may straddle two reads.
    return QString::fromUtf8(bytes);
}

QString nextConnectionName()
{
    static std::atomic<int> serial{0};
    // Numbered so that two sessions in one process never share a connection; sharing one would let
    // the second take the same advisory lock again.
    return QStringLiteral("OperatorSession%1").arg(++serial);
}

// The lock's second key, from the operator code: the same on every
// workstation, never negative.
const QString kOperatorKey = QStringLiteral("(hashtext(?) & 2147483647)");

std::function<void(const QString &)> &takenHandler()
{
    // One handler serves all sessions of the process; being a local static, it exists before its
    // first use.
    static std::function<void(const QString &)> handler;
    return handler;
}

// Uses the try form, which answers at once instead of waiting for the holder. kOperatorKey must
// stay defined above this constant, as both are initialized in order of definition. Its question
// mark survives both arg calls and is bound to the operator code later.
const QString kLockStatement = QStringLiteral("select case when pg_try_advisory_lock(%1, %2) then 1 else 0 end")
                                   .arg(kSessionLockClass)
                                   .arg(kOperatorKey);
}  // namespace

OperatorSession::OperatorSession(const QString &dbName, const QString &operatorSn)
    : m_dbName(dbName), m_operatorSn(operatorSn)
{
}

void OperatorSession::setTakenHandler(std::function<void(const QString &text)> handler)
{
    takenHandler() = std::move(handler);
}

void OperatorSession::setNames(const QString &operatorName, const QString &setName)
{
    m_operatorName = operatorName;
    m_setName = setName;
}

OperatorSession::~OperatorSession()
{
    // The check goes first because it holds a bare pointer to this session; left registered, it
    // would call into a destroyed object.
    if (m_check)
        db::removeConnectionCheck(m_check);
    if (m_fd >= 0)
        ::close(m_fd);  // releases the lock; the file stays for the next login
    if (!m_connection.isEmpty()) {
        db::closeConnection(m_connection);
        QSqlDatabase::removeDatabase(m_connection);
    }
}

std::unique_ptr<OperatorSession> OperatorSession::claim(const QString &dbName, const QString &operatorSn,
                                                        SessionPlace *heldAt)
{
    std::unique_ptr<OperatorSession> session(new OperatorSession(dbName, operatorSn));
    if (!serverSettings()) {
        const QString path = lockFilePath(dbName, operatorSn);
        // Close-on-exec: a program started from here (a backup tool, a
        // browser) must not keep the lock after this process ends.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            throw DbError(QStringLiteral("不能建立登录锁文件“%1”！").arg(path));
        // flock belongs to the open file, not the process, so a second claim within this program
        // is refused too.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Saved at once, because reading and closing the file below may overwrite errno.
            const int error = errno;
            if (heldAt)
                *heldAt = readPlace(readAll(fd));
            ::close(fd);
            // EWOULDBLOCK alone means that another session holds the lock; other errors are
            // failures and must not be reported as a second login.
            if (error != EWOULDBLOCK)
                throw DbError(QStringLiteral("不能锁定登录锁文件“%1”！").arg(path));
            return nullptr;
        }
        const QByteArray here = describeHere().toUtf8();
        // Emptied before writing, or a shorter host name would leave the tail of the previous
        // holder's text behind.
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, here.constData(), here.size(), 0) != here.size()) {
            // The lock holds; only the description is missing.
        }
        session->m_fd = fd;
        return session;
    }

    const QString name = nextConnectionName();
    session->m_connection = name;  // closed with the session, also when it cannot open
    session->m_description = describeHere();
    openAccountSet(name, dbName);
    if (session->tryLock()) {
        // The bare pointer stays good when the unique_ptr is returned: ownership moves, the object
        // does not.
        OperatorSession *held = session.get();
        session->m_check = db::addConnectionCheck([held](bool reconnected) { held->holdAgain(reconnected); });
        return session;
    }
    // Read while the session still exists, since the query runs on its connection, which closes on
    // return.
    if (heldAt)
        *heldAt = session->holderPlace();
    return nullptr;
}

bool OperatorSession::tryLock()
{
    db::UseConnection use(m_connection);
    // Set before the lock is tried, so that whoever finds the lock held can already read the
    // description. It is repeated on each try because a reopened connection starts without it;
    // false makes it last beyond the transaction.
    execSql(QStringLiteral("select set_config('application_name', ?, false)"), {m_description});
    return getSqlValue(kLockStatement, {m_operatorSn}) == QLatin1String("1");
}

SessionPlace OperatorSession::holderPlace()
{
    db::UseConnection use(m_connection);
    // A two-key advisory lock appears in pg_locks with classid as the first key, objid as the
    // second and objsubid 2. objid is unsigned, so it is compared as bigint with the masked,
    // non-negative hash.
    return readPlace(
        getSqlValue(QStringLiteral("select a.application_name from pg_locks l join pg_stat_activity a on a.pid=l.pid "
                                   "where l.locktype='advisory' and l.granted and l.database=(select oid from pg_database "
                                   "where datname=current_database()) and l.classid=%1 and l.objsubid=2 "
                                   "and cast(l.objid as bigint)=%2 and l.pid<>pg_backend_pid()")
                        .arg(kSessionLockClass)
                        .arg(kOperatorKey),
                    {m_operatorSn}));
}

void OperatorSession::holdAgain(bool reconnected)
{
    if (!m_takenText.isEmpty())
        throw SessionTakenError(m_takenText);
    if (!serverConnectionLost(m_connection)) {
        if (!reconnected)
            return;
        // Another connection was found broken: this one may be broken as
        // well without a word from the server yet.
        try {
            // A cheap statement forces the truth out of the connection. Success means that the
            // lock still holds; a lost connection falls through to the reopening, while other
            // errors reach the caller.
            db::UseConnection use(m_connection);
            getSqlValue(QStringLiteral("select 1"));
            return;
        } catch (const ConnectionLostError &) {
        }
    }
    // Unreachable yet: this statement fails, the next one tries again.
    reopenServerConnection(m_connection);
    if (tryLock())
        return;
    // Stored before the handler runs, so a check triggered from within the handler throws at the
    // top instead of claiming again or calling the handler twice.
    m_takenText = sessionTakenText(m_operatorName.isEmpty() ? m_operatorSn : m_operatorName,
                                   m_setName.isEmpty() ? m_dbName : m_setName, holderPlace());
    if (takenHandler())
        takenHandler()(m_takenText);
    throw SessionTakenError(m_takenText);
}

QString sameOperatorRefusal(const QString &operatorName, const QString &setName, const SessionPlace &place)
{
    const QString where = place.host.isEmpty() ? QStringLiteral("另一处")
                                               : QStringLiteral("计算机“%1”上").arg(place.host);
    const QString since = place.since.isEmpty() ? QString() : QStringLiteral("（%1 登录）").arg(place.since);
    // The four texts are filled in by one arg call, so a percent sign and digit inside a name are
    // not taken for a placeholder.
    return QStringLiteral("操作员“%1”已在%2登录帐套“%3”%4，同一操作员不能同时在两处登录同一帐套！\n"
                          "请先在那里退出，或以其他操作员登录。")
        .arg(operatorName, where, setName, since);
}

QString sessionTakenText(const QString &operatorName, const QString &setName, const SessionPlace &place)
{
    return QStringLiteral("与数据库服务器的连接曾经中断。重新连接时：\n") +
           sameOperatorRefusal(operatorName, setName, place) +
           QStringLiteral("\n\n本程序将退出，已经保存的数据不受影响。");
}
