#pragma once
#include <QString>
#include <stdexcept>

// A database error as the data layer raises it: the text is what the user
// sees (the application handler shows it lower-cased).
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A database file that could not be opened or is not a database.
class DbOpenError : public DbError {
public:
    using DbError::DbError;
};

// The built-in account set's database could not be opened while the data
// module was being created: the program cannot run without it.
class StartupDatabaseError : public DbError {
public:
    using DbError::DbError;
};
