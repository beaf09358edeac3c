#pragma once
// A temporary program folder with its own databases, so that every test
// starts from a fresh account set: SQLite files in its data/, or, in the
// PostgreSQL run (testdb.h), databases of their own on the test server that
// the folder's data/server.ini names.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

#include "outcomecheck.h"
#include "server.h"

// Readable QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

// Writes a file whole (a template, a skin, a help page), failing the test
// when it cannot.
void writeTestFile(const QString &path, const QByteArray &bytes);

class TestFolder {
public:
    // Lays out a fresh account set (data/jxc.db) and the account-set list
    // (data/codeinfo.db) with the built-in set, and makes the folder the
    // program folder. With a server, the two are databases on it instead.
    explicit TestFolder(const std::optional<ServerSettings> &server = std::nullopt);
    ~TestFolder();
    QString path() const;
    QString file(const QString &relative) const;
    // The server settings of the folder; none on SQLite.
    const std::optional<ServerSettings> &server() const { return m_server; }

private:
    QTemporaryDir m_dir;
    std::optional<ServerSettings> m_server;
};

// A test with a fresh program folder whose account set is connected as the
// main connection. In the PostgreSQL run without a server it is skipped.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TestFolder *folder() { return m_folder.get(); }
    bool onServer() const { return m_folder && m_folder->server().has_value(); }

    // Opens a second connection on the same account set (another
    // workstation); the caller switches to it with db::UseConnection.
    QString openSecondConnection(const QString &name = QStringLiteral("second"));

private:
    std::unique_ptr<TestFolder> m_folder;
    QStringList m_extraConnections;
};
