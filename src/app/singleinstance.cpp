#include "singleinstance.h"

#include <QDir>

SingleInstance::SingleInstance()
    : m_lock(std::make_unique<QLockFile>(QDir::tempPath() + QStringLiteral("/qnpelmx.lock")))
{
    // A lock left behind by a crashed copy is taken over: QLockFile checks
    // whether its owner process still lives.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
}
