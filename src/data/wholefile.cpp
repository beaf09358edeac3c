#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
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

WholeFile::WholeFile(const QString &target) : m_target(target), m_part(target + QStringLiteral(".part")) {}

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

bool WholeFile::makePart(bool keepOpen)
{
    // What a killed write left under the part's name goes first.
    ::unlink(QFile::encodeName(m_part).constData());
    // A file written over keeps who may read it; a new one takes the
    // system's default for new files.
    struct stat old;
    const bool replaces = ::stat(QFile::encodeName(m_target).constData(), &old) == 0 && S_ISREG(old.st_mode);
    const int fd = ::open(QFile::encodeName(m_part).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(errno);
    if (replaces)
        ::fchmod(fd, old.st_mode & 07777);
    if (keepOpen) {
        m_fd = fd;
        return true;
    }
    int error = 0;
    return closeChecked(fd, &error) || fail(error);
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

bool WholeFile::commit()
{
    if (!finish()) {
        discard();
        return false;
    }
    if (::rename(QFile::encodeName(m_part).constData(), QFile::encodeName(m_target).constData()) != 0) {
        fail(errno);
        discard();
        return false;
    }
    m_committed = true;
    // The rename itself on the disk, so that a power cut keeps the new file
    // or the old one.
    const int dir = ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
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
    if (!m_committed)
        ::unlink(QFile::encodeName(m_part).constData());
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
