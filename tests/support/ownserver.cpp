/*
 * Each object runs the server script, one command at a time, always on the same folder. What
 * "start" prints becomes the connection settings. A command that fails adds a test failure and
 * does not throw, so the test runs on.
 */
#include "ownserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <atomic>
#include <gtest/gtest.h>

OwnServer::OwnServer()
{
    // With the process id it keeps folders apart: process 4321 gets 4321-1, then 4321-2.
    static std::atomic<int> serial{0};
    // Beside the other temporary folders, not inside one: the server runs
    // as another user when the tests run as root.
    m_dir = QDir::tempPath() + QStringLiteral("/jxct-own-pg-%1-%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    // The folder must be named before this, since run() passes it on.
    m_settings = serverSettingsFromConnectionString(run(QStringLiteral("start")).trimmed());
}

OwnServer::~OwnServer() { run(QStringLiteral("stop")); }

void OwnServer::restart() { run(QStringLiteral("restart")); }

void OwnServer::halt() { run(QStringLiteral("halt")); }

QString OwnServer::run(const QString &command)
{
    QProcess p;
    p.start(QStringLiteral(JXC_PG_SCRIPT), {command, m_dir});
    const bool done = p.waitForFinished(120000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (!done || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << "pg-test-server.sh " << command.toStdString() << ": " << p.readAllStandardError().toStdString();
    return out;
}
