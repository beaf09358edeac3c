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
//               connection's application name. A server that restarts
//               ends the lock with every connection: before the program
//               goes on after that (db::addConnectionCheck), the session
//               claims it again; when another session of the operator
//               holds it by then, every statement of this program is
//               refused with SessionTakenError and the program ends.
//
// The same operator in another account set claims another lock.

#include <QString>
#include <functional>
#include <memory>

#include "dberror.h"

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
    // The operator's and the set's names, for the text that ends the
    // program when the session was taken (the codes without them).
    void setNames(const QString &operatorName, const QString &setName);

    // What the program does once a session finds itself taken after a
    // reconnect (shows the text and ends); called once, before the
    // statement is refused. None: the statement is only refused.
    static void setTakenHandler(std::function<void(const QString &text)> handler);

private:
    OperatorSession(const QString &dbName, const QString &operatorSn);
    // The connection check: claims the lock again on a connection opened
    // anew, or refuses when another session has it.
    void holdAgain(bool reconnected);
    bool tryLock();
    SessionPlace holderPlace();

    QString m_dbName;
    QString m_operatorSn;
    QString m_operatorName;
    QString m_setName;
    int m_fd = -1;          // SQLite: the locked file
    QString m_connection;   // server: the connection holding the lock
    QString m_description;  // server: the holder's description since login
    int m_check = 0;        // server: the connection check
    QString m_takenText;    // server: why the program may not go on
};

// A statement refused because the operator's session was taken by another
// program while the server was away: the text says who holds it and since
// when, and that this program ends.
class SessionTakenError : public DbError {
public:
    using DbError::DbError;
};

// The login's refusal of a second session.
QString sameOperatorRefusal(const QString &operatorName, const QString &setName, const SessionPlace &place);

// The end of a session that another program of the operator took while
// the server was away: the login's refusal, and that the program ends.
QString sessionTakenText(const QString &operatorName, const QString &setName, const SessionPlace &place);
