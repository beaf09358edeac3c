#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "desktopopen.h"
#include "messages.h"

namespace {

// A stand-in xdg-open first on PATH that ends with the given exit status,
// as the real one does when it finds (0) or finds no (3) program.
class FakeXdgOpen {
public:
    explicit FakeXdgOpen(int exitStatus)
    {
        const QString script = m_dir.filePath(QStringLiteral("xdg-open"));
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\nexit %2\n")
                    .arg(m_dir.filePath(QStringLiteral("asked")))
                    .arg(exitStatus)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_path = qgetenv("PATH");
        qputenv("PATH", m_dir.path().toUtf8() + ':' + m_path);
    }
    ~FakeXdgOpen() { qputenv("PATH", m_path); }

    QString asked() const
    {
        QFile f(m_dir.filePath(QStringLiteral("asked")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

}  // namespace

TEST(DesktopOpen, TheOpenersExitStatusDecidesWhetherTheUserIsTold)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("readme.htm"));
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    {
        FakeXdgOpen xdg(0);
        messages::Script script;
        EXPECT_TRUE(desktop::openFile(page, QStringLiteral("帮助文件")));
        EXPECT_TRUE(script.texts().isEmpty());
        EXPECT_EQ(xdg.asked(), page);
    }
    {
        // "no method available for opening": xdg-open has started, found
        // nothing and ended with 3; the user is told which file and where.
        FakeXdgOpen xdg(3);
        messages::Script script;
        EXPECT_FALSE(desktop::openFile(page, QStringLiteral("帮助文件")));
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts().first().startsWith(QStringLiteral("无法打开帮助文件“readme.htm”")));
        EXPECT_TRUE(script.texts().first().contains(page));
    }
    {
        FakeXdgOpen xdg(4);
        messages::Script script;
        EXPECT_FALSE(desktop::openWebAddress(QStringLiteral("http://example.com/a b")));
        EXPECT_EQ(xdg.asked(), QStringLiteral("http://example.com/a%20b"));
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts().first().contains(QStringLiteral("网址：http://example.com/a b")));
    }
    {
        // No xdg-open at all.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", dir.path().toUtf8());
        messages::Script script;
        EXPECT_FALSE(desktop::openFile(page));
        qputenv("PATH", path);
        EXPECT_EQ(script.texts().size(), 1);
    }
}
