/*
 * Covers the program's start: the splash, the product texts, the judging of errors, the opening of
 * the data module and the lock against a second copy. Errors are followed from the exception
 * through judgeException, which decides on text, title and whether the program ends, to
 * ApplicationEvents1Exception, which shows the message. Data module tests work in a folder of
 * their own and spoil it on purpose. The last test starts real processes, since the lock works
 * between processes.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <unistd.h>

#include "dberror.h"
#include "errorhandler.h"
#include "loading.h"
#include "mainform.h"
#include "messages.h"
#include "operatorsession.h"
#include "productinfo.h"
#include "programfolder.h"
#include "server.h"
#include "testfolder.h"
#include "tf_datamodule.h"

// Drives the splash by firing its timer by hand. Two ticks move the message on, and the third
// hides the window, accepts the dialog and stops the timer.
TEST(Splash, ShowsThreeStepsAndClosesOnTheThirdTick)
{
    TF_Loading splash;
    splash.activate();
    EXPECT_EQ(splash.message(), QStringLiteral("正在装载系统......"));
    EXPECT_EQ(splash.timer()->interval(), 1000);
    EXPECT_TRUE(splash.timer()->isActive());
    EXPECT_EQ(splash.windowTitle(), productInfo().titleWord + QStringLiteral("仓库管理系统"));
    EXPECT_EQ(splash.size(), QSize(700, 323));
    EXPECT_FALSE(splash.terminateRequested());

    splash.show();
    // QTimer's timeout is a private signal that outside code cannot emit, so it is invoked by
    // name. The direct connection runs the connected slots before the call returns, which spares
    // the wait of one second a tick.
    QMetaObject::invokeMethod(splash.timer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(splash.message(), QStringLiteral("正在设置环境参数......"));
    EXPECT_TRUE(splash.isVisible());
    QMetaObject::invokeMethod(splash.timer(), "timeout", Qt::DirectConnection);
    EXPECT_EQ(splash.message(), QStringLiteral("系统即将启动......"));
    EXPECT_TRUE(splash.isVisible());
    QMetaObject::invokeMethod(splash.timer(), "timeout", Qt::DirectConnection);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.result(), QDialog::Accepted);
    EXPECT_FALSE(splash.timer()->isActive());
}

TEST(ProductInformation, NeutralTextsFillCaptions)
{
    // The texts are filled before the form is built, as its caption is made from titleWord and
    // version.
    setProductInfo();
    const ProductInfo &i = productInfo();
    for (const QString &v : {i.companyName, i.companyName2, i.titleWord, i.version})
        EXPECT_FALSE(v.isEmpty());
    // No invented web site or telephone.
    EXPECT_TRUE(i.webAddress.isEmpty());
    EXPECT_TRUE(i.telephone.isEmpty());
    TF_MainForm form;
    EXPECT_EQ(form.windowTitle(), i.titleWord + QStringLiteral("仓库管理系统 ") + i.version);
}

TEST(ErrorHandler, FatalOnlyWhenTheStartDatabaseCannotOpen)
{
    // The exception's type decides: its own English text is replaced by a fixed message that
    // announces the exit.
    const ErrorVerdict fatal = judgeException(StartupDatabaseError("Could not find file 'x/data/jxc.db'."));
    EXPECT_TRUE(fatal.fatal);
    EXPECT_EQ(fatal.text, QStringLiteral("数据库格式不可识别！\r\n\r\n系统将退出！"));
    EXPECT_EQ(fatal.title, QStringLiteral("系统提示"));

    // The file name in another error's text does not make it fatal.
    const ErrorVerdict other = judgeException(DbError("Could not open 'data/jxc.db': Disk Full"));
    EXPECT_FALSE(other.fatal);
    EXPECT_EQ(other.text, QStringLiteral("could not open 'data/jxc.db': disk full"));
    EXPECT_EQ(other.title, QStringLiteral("系统提示"));

    messages::Script script;
    // The handler's result tells whether the error ends the program: false here, true for a
    // session taken elsewhere.
    EXPECT_FALSE(ApplicationEvents1Exception(std::runtime_error("Something Failed")));
    EXPECT_EQ(script.lastText(), "something failed");
}

TEST(ErrorHandler, ASessionTakenElsewhereEndsTheProgramWithItsTextAsWritten)
{
    const QString text = sessionTakenText("Admin", "默认帐套", {"WS-02", "2026-03-01 08:15:00"});
    // Unlike the text of a DbError, this one must come back letter for letter and not in lower
    // case.
    const ErrorVerdict v = judgeException(SessionTakenError(text));
    EXPECT_TRUE(v.fatal);
    EXPECT_EQ(v.text, text);
    messages::Script script;
    EXPECT_TRUE(ApplicationEvents1Exception(SessionTakenError(text)));
    EXPECT_EQ(script.texts(), QStringList{text});
}

TEST(DataModule, OpensTheBuiltInSetOrFailsAtStart)
{
    // The module is given no path, so the folder has to be in place before the module is built.
    TestFolder folder;
    {
        // The inner scope closes the module again before its database file is removed.
        TF_DataModule module;
    }
    QFile::remove(folder.file("data/jxc.db"));
    // Without the file the constructor must throw and not carry on with a new, empty database.
    EXPECT_THROW(TF_DataModule module, StartupDatabaseError);
}

TEST(DataModule, AServerThatCannotBeReachedAtStartIsNamedWithWhatToCheck)
{
    TestFolder folder;
    // A server on a socket folder where nothing listens.
    ServerSettings server;
    // The capital H matters: contains compares case, so the check on the host below also shows
    // that this text is not put into lower case.
    server.host = folder.file("no-server-Here");
    server.port = 5999;
    server.user = "jxc";
    writeServerSettings(folder.file("data/server.ini"), server);
    // Caught by hand because the exception itself goes on to judgeException.
    try {
        TF_DataModule module;
        FAIL() << "the data module opened a server that does not run";
    } catch (const StartupDatabaseError &e) {
        const ErrorVerdict v = judgeException(e);
        EXPECT_TRUE(v.fatal);
        EXPECT_EQ(v.title, QStringLiteral("系统提示"));
        EXPECT_TRUE(v.text.contains(server.host)) << v.text.toStdString();
        EXPECT_TRUE(v.text.contains("5999"));
        EXPECT_TRUE(v.text.contains("data/server.ini"));
        EXPECT_TRUE(v.text.endsWith(QStringLiteral("系统将退出！")));
        // That is the message for a database file that does not open; it would send the user
        // looking in the wrong place.
        EXPECT_FALSE(v.text.contains(QStringLiteral("数据库格式不可识别")));
    }
    // Without the file the set is the file in data/ again.
    QFile::remove(folder.file("data/server.ini"));
    EXPECT_NO_THROW(TF_DataModule module);
}

// One copy runs per user log-on: the lock lives in the user's runtime
// folder, not in the temporary folder that every user shares. The copies
// run from a folder of their own, without account sets (they stop at the
// data module's message and stay), so that no start touches the sets of the
// built program folder.
TEST(SingleInstance, OneCopyPerUserAndASecondStartSaysSo)
{
    // Made beside the folder of the built program; the X's are replaced to give a unique name.
    QTemporaryDir program(QFileInfo(QStringLiteral(JXC_PROGRAM)).dir().filePath(QStringLiteral("../single-XXXXXX")));
    const QString copy = program.filePath(QStringLiteral("jxc"));
    // link returns 0 on success and avoids copying the program. Where a hard link is not possible,
    // a real copy takes its place.
    if (::link(JXC_PROGRAM, QFile::encodeName(copy).constData()) != 0) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(JXC_PROGRAM), copy));
    }
    // Declared before the processes and so destroyed after them: the folders outlast the programs
    // that use them.
    QTemporaryDir shared, userA, userB;  // the shared temporary folder, two users' runtime folders

    // Starts the copy as a given user would: TMPDIR is the same for each start, and only
    // XDG_RUNTIME_DIR tells the users apart. The offscreen platform needs no display.
    auto start = [&](QProcess &p, const QTemporaryDir &runtimeFolder) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", shared.path());
        env.insert("XDG_RUNTIME_DIR", runtimeFolder.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(copy, {});
        return p.waitForStarted();
    };
    // A started process has not necessarily taken its lock yet, so this looks for the file up to
    // 200 times, 50 ms apart, about ten seconds in all.
    auto holdsLock = [](const QTemporaryDir &runtimeFolder, QProcess &p) {
        for (int i = 0; i < 200 && p.state() == QProcess::Running; ++i) {
            if (QFile::exists(runtimeFolder.filePath("qnpelmx.lock")))
                return true;
            QThread::msleep(50);
        }
        return false;
    };

    QProcess first, otherUser, second;
    ASSERT_TRUE(start(first, userA));
    // The second start makes sense only once the first holds the lock; otherwise either of them
    // could win.
    ASSERT_TRUE(holdsLock(userA, first));
    ASSERT_TRUE(start(otherUser, userB));
    // Both users share the temporary folder, so a lock kept there would have turned this copy
    // away.
    EXPECT_TRUE(holdsLock(userB, otherUser)) << otherUser.readAllStandardError().toStdString();

    ASSERT_TRUE(start(second, userA));
    EXPECT_TRUE(second.waitForFinished(10000));
    // Finding another copy running is a normal end, not a failure, so the exit code is 0 and the
    // reason goes to standard error.
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("程序已经在运行")));
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(otherUser.state(), QProcess::Running);

    // These two would stay open at their message, so they are killed, and waited for before their
    // folders are removed.
    for (QProcess *p : {&first, &otherUser}) {
        p->kill();
        p->waitForFinished();
    }
}
