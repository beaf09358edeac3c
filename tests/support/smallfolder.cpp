/*
 * Mounts a small tmpfs over a temporary folder, inside a mount namespace that the process enters
 * at the first attempt. A failed step leaves its reason and the folder counts as unavailable.
 */
#include "smallfolder.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
// The test's own mount namespace, made once: mounts made in it end with the
// test and are never seen by the machine.
bool ownMountNamespace(QString *why)
{
    // -1 is untried, 0 failed, 1 made. The outcome and its reason are kept, so later folders do
    // not try again.
    static int result = -1;
    static QString reason;
    if (result < 0) {
        result = 0;
        if (::unshare(CLONE_NEWNS) != 0)
            reason = QStringLiteral("no mount namespace of our own: ") + QString::fromLocal8Bit(std::strerror(errno));
        else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            reason = QStringLiteral("mounts not private: ") + QString::fromLocal8Bit(std::strerror(errno));
        else
            result = 1;
    }
    *why = reason;
    return result == 1;
}
}  // namespace

SmallFolder::SmallFolder(int kilobytes)
{
    if (!ownMountNamespace(&m_why))
        return;
    const QByteArray where = QFile::encodeName(m_dir.path());
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0700";
    if (::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        m_why = QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

SmallFolder::~SmallFolder()
{
    // Runs before the temporary folder member is destroyed, so the mount is off when its directory
    // is removed. Detaching works even with files still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool SmallFolder::makeReadOnly()
{
    // A remount sets the flags anew, so the two from the first mount are repeated.
    return m_mounted && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                                MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

bool permissionsBindUs() { return ::geteuid() != 0; }
