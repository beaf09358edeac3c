#pragma once
// One operator signs in to one account set once at a time: a second
// session of the same operator in the same set would share the operator's
// basket and drafts with the first. The claim is a lock that ends with the
// process or the connection holding it, so a session left behind by a
// crash or a cut connection never blocks the next login:
//
//   SQLite      an flock on "<set file>.<operator code>.lock" beside the
//               set's file, which the kernel releases when the process
//               ends; the file names the holder's host and login time.
//   PostgreSQL  an advisory lock held by a connection of its own on the
//               set's database; the holder's host and login time are that
//               connection's application name.
//
// The same operator in another account set claims another lock.

#include <QString>
#include <memory>

// Where a session is signed in, as far as the holder told.
struct SessionPlace {
    QString host;
    QString since;  // "yyyy-MM-dd hh:mm:ss"
};

class OperatorSession {
public:
    ~OperatorSession();
    OperatorSession(const OperatorSession &) = delete;
    OperatorSession &operator=(const OperatorSession &) = delete;

    // Claims the session of the operator (by code) in the account set (by
    // its zt_dbname). Null, with where the other session is, when another
    // session holds it, in this process or any other. Throws DbError when
    // the set cannot be reached.
    static std::unique_ptr<OperatorSession> claim(const QString &dbName, const QString &operatorSn,
                                                  SessionPlace *heldAt = nullptr);

    const QString &dbName() const { return m_dbName; }
    const QString &operatorSn() const { return m_operatorSn; }

private:
    OperatorSession(const QString &dbName, const QString &operatorSn);
    QString m_dbName;
    QString m_operatorSn;
    int m_fd = -1;         // SQLite: the locked file
    QString m_connection;  // server: the connection holding the lock
};

// The login's refusal of a second session.
QString sameOperatorRefusal(const QString &operatorName, const QString &setName, const SessionPlace &place);
