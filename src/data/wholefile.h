#pragma once
// Every file the program writes, for the user (a PDF, pictures of pages, a
// web page, a document, a workbook, a backup, a moved account set) or for
// itself (grid layouts, the notes of moved folders, a set made from its
// template): written beside its target under a part name of this writer's
// own, "<target>.<tag>.part", and put in the target's place by one rename
// only once every write, the flush to the disk and the close went through;
// the folder is flushed after the rename. Until then a file of the target's
// name keeps what it held; a file that could not be written whole leaves
// nothing behind, on a full disk, when the writer stops half way, or when
// the program is killed meanwhile (the part is left then, and the next
// write to the same target removes it).
//
// Two writers of one target never touch each other's part: a writer holds
// a lock on its part from its making to its rename, and a part is removed
// by another only when its lock can be taken, that is when the program that
// wrote it is gone.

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

    // Before open(): the file is readable by its owner only, from its first
    // byte on (a backup holds the operators' password hashes). Otherwise a
    // file written over keeps who may read it, and a new one takes the
    // system's default for new files.
    void setOwnerOnly() { m_ownerOnly = true; }

    // The part made empty and opened for writing through device(); false
    // when it cannot be made (errorText() says why).
    bool open();
    // Every write through it is checked; after the first that fails, the
    // rest fail at once and the file is never committed.
    QIODevice *device();

    // For a writer that opens the file by its name (a workbook, a database
    // copy, a server's dump): the part made empty, under partPath(). The
    // writer's own result decides whether to commit; the flush to the disk
    // and the close are checked here.
    bool openByName();
    QString partPath() const;

    // After open(): the rest of the source written through device(); false
    // when a read or a write failed.
    bool copyFrom(QIODevice &source);

    // A write failed already: there is no use in writing more.
    bool failed() const;
    // Flushed to the disk and closed, each checked: the part is whole.
    bool finish();
    // finish(), then the part takes the target's place. After it fails
    // nothing is left of the part and the target is as it was.
    bool commit();
    // The same, where a file of the target's name must never be replaced
    // (another program may have made it meanwhile): fails, leaving both,
    // when there is one (errorText() says so).
    bool commitIfAbsent();
    // Files that belong together (the pages of a print): every one whole
    // before any takes its place.
    static bool commitAll(const QList<WholeFile *> &files);
    void discard();

    // Why the file was not written, in the user's words, naming it: the
    // system's own words follow where ours are not precise.
    QString errorText() const;
    // The system's error number of the first failure, 0 where none.
    int systemError() const { return m_error; }

    // The target a part of a writer is named for ("x.DAT" of
    // "x.DAT.1f2e3d4c.part" and of an older release's "x.DAT.part"); empty
    // for any other name.
    static QString targetOfPart(const QString &fileName);
    // Removes the part at the path when the writer that made it is gone (its
    // lock can be taken); true when it went.
    static bool removeIfAbandoned(const QString &partPath);
    // Whether a part of the target is there: a writer may be writing it.
    static bool beingWritten(const QString &target);

private:
    bool fail(int systemError);
    bool makePart(bool keepOpen);
    bool putInPlace(bool replace);
    void removeAbandonedParts() const;

    QString m_target;
    QString m_part;
    int m_fd = -1;
    int m_lockFd = -1;  // holds the part's lock from its making to its rename
    bool m_ownerOnly = false;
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
