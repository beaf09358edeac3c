#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
constexpr qint64 kNoLimit = std::numeric_limits<qint64>::max();
qint64 g_diskLeft = kNoLimit;
const QString kFullDevice = QStringLiteral("/dev/full");

bool writeAll(int fd, const char *data, qint64 size, int *error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = n < 0 ? errno : ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool closeChecked(int fd, int *error)
{
    if (::close(fd) != 0 && errno != EINTR) {
        *error = errno;
        return false;
    }
    return true;
}

const QLatin1String kPartSuffix(".part");
constexpr int kTagLength = 8;

bool isTag(QStringView text)
{
    if (text.size() != kTagLength)
        return false;
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

QString newPartName(const QString &target)
{
    const quint32 tag = QRandomGenerator::system()->generate();
    return target + u'.' + QStringLiteral("%1").arg(tag, kTagLength, 16, QLatin1Char('0')) + kPartSuffix;
}

enum class Lock { Taken, Held, Unsupported };

// A part's lock: held by its writer from its making to its rename, and let
// go by the system when that writer's program ends, however it ends.
Lock lockPart(int fd)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        return errno == EWOULDBLOCK ? Lock::Held : Lock::Unsupported;
    }
    return Lock::Taken;
}

void syncFolderOf(const QString &path)
{
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
}  // namespace

// The part's writes, gathered into large ones: a print's writer hands over
// a few bytes at a time.
class WholeFileDevice : public QIODevice {
public:
    explicit WholeFileDevice(WholeFile *file) : m_file(file) { open(QIODevice::WriteOnly); }
    // Written straight on: a writer that would go back (seek) fails at once
    // rather than write over what it wrote.
    bool isSequential() const override { return true; }

    bool flushBuffer()
    {
        if (m_file->m_error)
            return false;
        int error = 0;
        const qint64 allowed = g_diskLeft == kNoLimit ? kNoLimit : g_diskLeft - m_written;
        if (allowed < m_buffer.size()) {
            m_buffer.clear();
            return m_file->fail(ENOSPC);
        }
        if (!writeAll(m_file->m_fd, m_buffer.constData(), m_buffer.size(), &error)) {
            m_buffer.clear();
            return m_file->fail(error);
        }
        m_written += m_buffer.size();
        m_buffer.clear();
        return true;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_file->m_error || m_file->m_fd < 0)
            return -1;
        m_buffer.append(data, size);
        if (m_buffer.size() >= kChunk && !flushBuffer())
            return -1;
        return size;
    }

private:
    static constexpr qint64 kChunk = 1 << 18;
    WholeFile *m_file;
    QByteArray m_buffer;
    qint64 m_written = 0;
};

WholeFile::WholeFile(const QString &target) : m_target(target) {}

WholeFile::~WholeFile()
{
    if (!m_committed)
        discard();
}

bool WholeFile::fail(int systemError)
{
    if (!m_error)
        m_error = systemError ? systemError : EIO;
    return false;
}

QString WholeFile::targetOfPart(const QString &fileName)
{
    if (!fileName.endsWith(kPartSuffix) || fileName.size() <= kPartSuffix.size())
        return QString();
    const QString stem = fileName.chopped(kPartSuffix.size());
    const qsizetype dot = stem.lastIndexOf(u'.');
    if (dot > 0 && isTag(QStringView(stem).mid(dot + 1)))
        return stem.left(dot);
    return stem;  // an older release's part
}

bool WholeFile::removeIfAbandoned(const QString &partPath)
{
    const QByteArray name = QFile::encodeName(partPath);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Only what its writer let go of, and only the file the lock was taken
    // on: a writer that meets a taken lock on its new part makes another.
    bool gone = false;
    struct stat held, there;
    if (lockPart(fd) == Lock::Taken && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        ::lstat(name.constData(), &there) == 0 && held.st_dev == there.st_dev && held.st_ino == there.st_ino)
        gone = ::unlink(name.constData()) == 0;
    ::close(fd);
    if (gone)
        ::unlink((name + "-journal").constData());  // a database copy's
    return gone;
}

namespace {
// The parts of the target in its folder.
QStringList partsOf(const QString &targetPath)
{
    const QFileInfo target(targetPath);
    const QString name = target.fileName();
    const QDir dir(target.absolutePath());
    const QString prefix = name + u'.';
    QStringList parts;
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.startsWith(prefix) && WholeFile::targetOfPart(entry) == name)
            parts << dir.filePath(entry);
    return parts;
}
}  // namespace

bool WholeFile::beingWritten(const QString &target) { return !partsOf(target).isEmpty(); }

void WholeFile::removeAbandonedParts() const
{
    for (const QString &part : partsOf(m_target))
        removeIfAbandoned(part);
}

bool WholeFile::makePart(bool keepOpen)
{
    // What killed writes of this target left goes first; a part another
    // writer still writes stays.
    removeAbandonedParts();
    struct stat old;
    const bool replaces =
        !m_ownerOnly && ::stat(QFile::encodeName(m_target).constData(), &old) == 0 && S_ISREG(old.st_mode);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString part = newPartName(m_target);
        const QByteArray name = QFile::encodeName(part);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, m_ownerOnly ? 0600 : 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(errno);
        }
        // Between its making and its lock another writer may have found it
        // unlocked and removed it: then it is not ours to write.
        struct stat made;
        if (lockPart(fd) == Lock::Held || ::fstat(fd, &made) != 0 || made.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        if (replaces)
            ::fchmod(fd, old.st_mode & 07777);
        m_part = part;
        m_lockFd = fd;
        if (keepOpen) {
            // Its own handle, so that its close is checked while the lock stays.
            m_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            if (m_fd < 0)
                return fail(errno);
        }
        return true;
    }
    return fail(EEXIST);
}

bool WholeFile::open()
{
    if (!makePart(true))
        return false;
    m_device = std::make_unique<WholeFileDevice>(this);
    return true;
}

QIODevice *WholeFile::device() { return m_device.get(); }

bool WholeFile::openByName()
{
    m_byName = true;
    return makePart(false);
}

QString WholeFile::partPath() const { return m_byName && g_diskLeft != kNoLimit ? kFullDevice : m_part; }

bool WholeFile::copyFrom(QIODevice &source)
{
    QByteArray chunk;
    while (!failed() && !(chunk = source.read(1 << 20)).isEmpty())
        m_device->write(chunk);
    if (!source.atEnd() && !failed())
        fail(EIO);  // the source could not be read to its end
    return !failed();
}

bool WholeFile::failed() const { return m_error != 0; }

bool WholeFile::finish()
{
    if (m_finished)
        return !m_error;
    m_finished = true;
    int error = 0;
    if (m_byName) {
        // The writer closed the file; what it wrote reaches the disk here.
        if (g_diskLeft != kNoLimit)
            return fail(ENOSPC);
        const int fd = ::open(QFile::encodeName(m_part).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return fail(errno);
        if (::fsync(fd) != 0) {
            const int why = errno;
            ::close(fd);
            return fail(why);
        }
        return closeChecked(fd, &error) || fail(error);
    }
    if (m_fd < 0)
        return fail(EBADF);
    auto *device = static_cast<WholeFileDevice *>(m_device.get());
    bool ok = device->flushBuffer();
    device->close();
    if (ok && ::fsync(m_fd) != 0)
        ok = fail(errno);
    const int fd = std::exchange(m_fd, -1);
    if (!closeChecked(fd, &error))
        ok = fail(error);
    return ok && !m_error;
}

bool WholeFile::commit() { return putInPlace(true); }

bool WholeFile::commitIfAbsent() { return putInPlace(false); }

bool WholeFile::putInPlace(bool replace)
{
    if (!finish()) {
        discard();
        return false;
    }
    const QByteArray part = QFile::encodeName(m_part);
    const QByteArray target = QFile::encodeName(m_target);
    int placed = 0;
    if (replace) {
        placed = ::rename(part.constData(), target.constData());
    } else {
        placed = ::renameat2(AT_FDCWD, part.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
        // A file system without it: a second name, which fails where the
        // target is, then the part's name goes.
        if (placed != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            placed = ::link(part.constData(), target.constData());
            if (placed == 0)
                ::unlink(part.constData());
        }
    }
    if (placed != 0) {
        fail(errno);
        discard();
        return false;
    }
    m_committed = true;
    // The rename itself on the disk, so that a power cut keeps the new file
    // or the old one.
    syncFolderOf(m_target);
    if (m_lockFd >= 0)
        ::close(std::exchange(m_lockFd, -1));
    return true;
}

bool WholeFile::commitAll(const QList<WholeFile *> &files)
{
    bool whole = true;
    for (WholeFile *f : files)
        whole = f->finish() && whole;
    if (!whole) {
        for (WholeFile *f : files)
            f->discard();
        return false;
    }
    for (WholeFile *f : files)
        if (!f->commit())
            return false;
    return true;
}

void WholeFile::discard()
{
    if (m_device)
        m_device->close();
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_committed && !m_part.isEmpty())
        ::unlink(QFile::encodeName(m_part).constData());
    if (m_lockFd >= 0)
        ::close(std::exchange(m_lockFd, -1));
}

QString WholeFile::errorText() const
{
    QString text = fileNotWrittenText(m_target, m_error);
    if (QFileInfo(m_target).isFile())
        text += QStringLiteral("\n原有的同名文件没有改动。");
    return text;
}

QString writeFailureReason(int systemError)
{
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘已满");
    case EFBIG:
        return QStringLiteral("文件超过了磁盘允许的大小");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入的权限");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹不存在");
    case EISDIR:
        return QStringLiteral("同名的是一个文件夹");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case EEXIST:
        return QStringLiteral("已有同名的文件");
    default:
        return QString();
    }
}

QString fileNotWrittenText(const QString &path, int systemError)
{
    const QString reason = writeFailureReason(systemError);
    QString text = QStringLiteral("不能写入文件：%1（%2）")
                       .arg(QDir::toNativeSeparators(path), reason.isEmpty() ? QStringLiteral("写入时出错") : reason);
    if (reason.isEmpty() && systemError != 0)
        text += QStringLiteral("\n系统报告：") + QString::fromLocal8Bit(std::strerror(systemError));
    return text;
}

DiskFullForTest::DiskFullForTest(qint64 bytes) { g_diskLeft = bytes; }

DiskFullForTest::~DiskFullForTest() { g_diskLeft = kNoLimit; }
