#pragma once
// A file the program writes for the user (a PDF, pictures of pages, a web
// page, a document, a workbook, a moved account set): written beside its
// target as "<target>.part" and put in the target's place by a rename only
// once every write, the flush to the disk and the close went through.
// Until then a file of the target's name keeps what it held; a file that
// could not be written whole leaves nothing behind, on a full disk, when
// the writer stops half way, or when the program is killed meanwhile (the
// part is left then, and the next write to the same target replaces it).

#include <QList>
#include <QString>
#include <memory>

class QIODevice;

class WholeFile {
public:
    explicit WholeFile(const QString &target);
    ~WholeFile();  // the part goes unless it was committed
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    const QString &target() const { return m_target; }

    // The part made empty and opened for writing through device(); false
    // when it cannot be made (errorText() says why).
    bool open();
    // Every write through it is checked; after the first that fails, the
    // rest fail at once and the file is never committed.
    QIODevice *device();

    // For a writer that opens the file by its name (a workbook): the part
    // made empty, under partPath(). The writer's own result decides whether
    // to commit; the flush to the disk and the close are checked here.
    bool openByName();
    QString partPath() const;

    // A write failed already: there is no use in writing more.
    bool failed() const;
    // Flushed to the disk and closed, each checked: the part is whole.
    bool finish();
    // finish(), then the part takes the target's place. After it fails
    // nothing is left of the part and the target is as it was.
    bool commit();
    // Files that belong together (the pages of a print): every one whole
    // before any takes its place.
    static bool commitAll(const QList<WholeFile *> &files);
    void discard();

    // Why the file was not written, in the user's words, naming it: the
    // system's own words follow where ours are not precise.
    QString errorText() const;

private:
    bool fail(int systemError);
    bool makePart(bool keepOpen);

    QString m_target;
    QString m_part;
    int m_fd = -1;
    bool m_byName = false;
    bool m_finished = false;
    bool m_committed = false;
    int m_error = 0;
    std::unique_ptr<QIODevice> m_device;
    friend class WholeFileDevice;
};

// Why a write failed, from the system's error number, in the user's words
// ("磁盘已满"); empty where there is none more precise than the system's.
QString writeFailureReason(int systemError);

// The text of a file that was not written: "不能写入文件：<path>（<why>）",
// the system's own words under it where ours say less.
QString fileNotWrittenText(const QString &path, int systemError);

// While one lives, the disk is full after the given number of bytes: writes
// through WholeFile fail beyond it, and a writer that opens its part by
// name is handed /dev/full, which takes no byte.
class DiskFullForTest {
public:
    explicit DiskFullForTest(qint64 bytes = 0);
    ~DiskFullForTest();
    DiskFullForTest(const DiskFullForTest &) = delete;
    DiskFullForTest &operator=(const DiskFullForTest &) = delete;
};
