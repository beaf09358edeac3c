#pragma once
#include <QString>
#include <stdexcept>

// A database error as the data layer raises it: the text is what the user
// sees (the application handler shows it lower-cased).
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A database file that could not be opened or is not a database.
class DbOpenError : public DbError {
public:
    using DbError::DbError;
};

// The database server named in data/server.ini could not be reached, or it
// refused to open the database: the text names the server and says what
// to check.
class ServerConnectError : public DbOpenError {
public:
    using DbOpenError::DbOpenError;
};

// The connection to the database server broke while a statement ran (the
// server restarted, the network went away). The operation failed; the next
// statement outside a transaction connects again.
class ConnectionLostError : public DbError {
public:
    using DbError::DbError;
};

// The built-in account set's database could not be opened while the data
// module was being created: the program cannot run without it.
class StartupDatabaseError : public DbError {
public:
    using DbError::DbError;
};

// The same, when the account sets are on a server that could not be
// reached or refused the database: the message is the server's problem
// and what to do about it, not a damaged file.
class StartupServerError : public StartupDatabaseError {
public:
    using StartupDatabaseError::StartupDatabaseError;
};
