#include "singleinstance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <unistd.h>

QString SingleInstance::lockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        // No usable runtime folder: one of the user's own below the
        // temporary folder, named by the user's number.
        folder = QDir::tempPath() + QStringLiteral("/jxc-%1").arg(::getuid());
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder + QStringLiteral("/qnpelmx.lock");
}

SingleInstance::SingleInstance() : m_lock(std::make_unique<QLockFile>(lockPath()))
{
    // A lock left behind by a crashed copy is taken over: QLockFile checks
    // whether its owner process still lives.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
}
