#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include "desktopopen.h"
#include "messages.h"

namespace {

// A stand-in xdg-open first on PATH that ends with the given exit status,
// as the real one does when it finds (0) or finds no (3) program. With a
// hold it first waits until the test lets it go, as a slow desktop does.
class FakeXdgOpen {
public:
    explicit FakeXdgOpen(int exitStatus, bool hold = false)
    {
        const QString script = m_dir.filePath(QStringLiteral("xdg-open"));
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        const QString wait = hold ? QStringLiteral("i=0; while [ ! -e '%1' ] && [ $i -lt 600 ]; do sleep 0.05; "
                                                   "i=$((i+1)); done\n")
                                        .arg(m_dir.filePath(QStringLiteral("go")))
                                  : QString();
        f.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\n%2exit %3\n")
                    .arg(m_dir.filePath(QStringLiteral("asked")), wait)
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
    void letGo() const
    {
        QFile f(m_dir.filePath(QStringLiteral("go")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

// Counts the answers of the real opener, so that a test knows when it has
// ended without waiting a fixed time.
class AnswerCount {
public:
    AnswerCount() : m_real(desktop::opener())
    {
        desktop::opener() = [this](const QUrl &url, const desktop::Answer &answer) {
            m_real(url, [this, answer](bool opened) {
                ++count;
                answer(opened);
            });
        };
    }
    ~AnswerCount() { desktop::opener() = m_real; }
    bool waitFor(int answers) { return QTest::qWaitFor([&] { return count >= answers; }, 20000); }
    int count = 0;

private:
    desktop::Opener m_real;
};

// An empty help page in a folder of its own.
struct HelpPage {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("readme.htm"));
    HelpPage()
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

}  // namespace

TEST(DesktopOpen, TheOpenersExitStatusDecidesWhetherTheUserIsTold)
{
    const HelpPage help;
    const QString &page = help.path;

    {
        FakeXdgOpen xdg(0);
        AnswerCount answers;
        messages::Script script;
        desktop::openFile(page, QStringLiteral("帮助文件"));
        ASSERT_TRUE(answers.waitFor(1));
        EXPECT_TRUE(script.texts().isEmpty());
        EXPECT_EQ(xdg.asked(), page);
    }
    {
        // "no method available for opening": xdg-open has started, found
        // nothing and ended with 3; the user is told which file and where.
        FakeXdgOpen xdg(3);
        AnswerCount answers;
        messages::Script script;
        desktop::openFile(page, QStringLiteral("帮助文件"));
        ASSERT_TRUE(answers.waitFor(1));
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts().first().startsWith(QStringLiteral("无法打开帮助文件“readme.htm”")));
        EXPECT_TRUE(script.texts().first().contains(page));
    }
    {
        FakeXdgOpen xdg(4);
        AnswerCount answers;
        messages::Script script;
        desktop::openWebAddress(QStringLiteral("http://example.com/a b"));
        ASSERT_TRUE(answers.waitFor(1));
        EXPECT_EQ(xdg.asked(), QStringLiteral("http://example.com/a%20b"));
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts().first().contains(QStringLiteral("网址：http://example.com/a b")));
    }
    {
        // No xdg-open at all.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", help.dir.path().toUtf8());
        AnswerCount answers;
        messages::Script script;
        desktop::openFile(page);
        ASSERT_TRUE(answers.waitFor(1));
        qputenv("PATH", path);
        EXPECT_EQ(script.texts().size(), 1);
    }
}

// The call returns while the desktop is still looking for a program, so the
// window goes on working; when the opener fails later, however much later,
// the user is told then.
TEST(DesktopOpen, TheWindowGoesOnWhileTheOpenerWorksAndALateFailureIsTold)
{
    const HelpPage help;
    const QString &page = help.path;

    for (const int status : {3, 0}) {
        SCOPED_TRACE(status);
        FakeXdgOpen xdg(status, true);
        AnswerCount answers;
        messages::Script script;
        desktop::openFile(page, QStringLiteral("帮助文件"));
        // Back at once: the opener has not ended (it waits to be let go).
        EXPECT_EQ(answers.count, 0);
        bool timerRan = false;
        QTimer::singleShot(0, [&] { timerRan = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return timerRan && !xdg.asked().isEmpty(); }, 20000));
        EXPECT_EQ(answers.count, 0);
        EXPECT_TRUE(script.texts().isEmpty());

        xdg.letGo();
        ASSERT_TRUE(answers.waitFor(1));
        if (status == 0) {
            EXPECT_TRUE(script.texts().isEmpty());
        } else {
            ASSERT_EQ(script.texts().size(), 1);
            EXPECT_TRUE(script.texts().first().startsWith(QStringLiteral("无法打开帮助文件“readme.htm”")));
        }
    }
}
