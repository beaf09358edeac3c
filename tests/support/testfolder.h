#pragma once
// A temporary program folder with its own databases, so that every test
// starts from a fresh account set.

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Readable QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

class TestFolder {
public:
    // Lays out data/jxc.db (a fresh account set) and data/codeinfo.db, and
    // makes the folder the program folder.
    TestFolder();
    ~TestFolder();
    QString path() const;
    QString file(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};

// A test with a fresh program folder whose account set is connected as the
// main connection.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TestFolder *folder() { return m_folder.get(); }

    // Opens a second connection on the same account-set file (another
    // workstation); the caller switches to it with db::UseConnection.
    QString openSecondConnection(const QString &name = QStringLiteral("second"));

private:
    std::unique_ptr<TestFolder> m_folder;
    QStringList m_extraConnections;
};
