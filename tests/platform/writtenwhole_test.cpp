// Every file written for the user is whole or not there: a full disk, a
// writer that fails or a program killed half way leaves the file that was
// there before as it was, no part of the new one, and an error the user
// sees; a file reported written is complete.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "datagrid.h"
#include "messages.h"
#include "pdftext.h"
#include "report.h"
#include "testfolder.h"
#include "wholefile.h"
#include "workbookfile.h"

using report::Dataset;
using report::Report;

namespace {

const QByteArray kOld = QByteArrayLiteral("the file that was there before");

void writeOld(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kOld);
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::unique_ptr<Report> listReport(int rows)
{
    auto r = std::make_unique<Report>(QStringLiteral("writtenwhole"));
    r->setTemplateText(QStringLiteral("<h1>出库清单</h1><table><tr><th>编号</th><th>名称</th><th>数量</th></tr>"
                                      "<!-- lines --><tr><td>[code]</td><td>[name]</td><td>[qty:0.00]</td></tr>"
                                      "<!-- /lines --><tr><td>合计</td><td></td><td>[sum(qty):0.00]</td></tr></table>"));
    Dataset d;
    d.columns = {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("qty")};
    for (int i = 1; i <= rows; ++i)
        d.rows.append({QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("螺丝%1号").arg(i), i});
    r->setLines(d);
    return r;
}

// A writer of one kind of file, and the mark of a whole one.
struct Writer {
    const char *name;
    const char *file;
    std::function<bool(const QString &path)> write;
    std::function<bool(const QString &path)> whole;
};

QList<Writer> writers()
{
    const auto report = [](const QString &path) { return listReport(120)->exportTo(path); };
    return {
        {"pdf", "list.pdf", report,
         [](const QString &path) { return pdfText(path).contains(QStringLiteral("000120")); }},
        {"html", "list.html", report,
         [](const QString &path) { return QString::fromUtf8(bytesOf(path)).contains(QStringLiteral("000120")); }},
        {"odt", "list.odt", report,
         [](const QString &path) { return QString::fromUtf8(zipEntry(path, "content.xml")).contains("000120"); }},
        {"page pictures", "list.png", report, [](const QString &path) { return !QImage(path).isNull(); }},
        {"report workbook", "list.xlsx", report,
         [](const QString &path) { return QString::fromUtf8(zipEntry(path, "xl/sharedStrings.xml")).contains("000120"); }},
        {"grid workbook", "grid.xlsx",
         [](const QString &path) {
             DataGrid g;
             g.setColumns({textColumn("code", "编号"), textColumn("name", "名称")});
             QList<QVariantList> rows;
             for (int i = 1; i <= 3000; ++i)
                 rows.append({QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("螺丝%1号").arg(i)});
             g.setRecords({"code", "name"}, rows);
             const QString error = g.exportXlsx(path);
             if (!error.isEmpty())
                 messages::error(error);
             return error.isEmpty();
         },
         [](const QString &path) {
             return QString::fromUtf8(zipEntry(path, "xl/worksheets/sheet1.xml")).contains("003000");
         }},
    };
}

// The files of the folder besides the given ones.
QStringList othersIn(const QTemporaryDir &dir, const QStringList &expected)
{
    QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &f : expected)
        files.removeAll(f);
    return files;
}

}  // namespace

// On a disk that fills up after the first bytes, or takes none, each kind
// of file is refused with an error naming it and the disk; the file of that
// name keeps its bytes and nothing else is left. With room, the same
// writer replaces the old file with a whole new one.
TEST(WrittenWhole, FullDiskKeepsTheOldFileAndSaysSo)
{
    for (const Writer &w : writers()) {
        for (const qint64 room : {qint64(0), qint64(1000)}) {
            SCOPED_TRACE(std::string(w.name) + ", room " + std::to_string(room));
            QTemporaryDir dir;
            const QString path = dir.filePath(QString::fromLatin1(w.file));
            writeOld(path);
            messages::Script script;
            {
                DiskFullForTest full(room);
                EXPECT_FALSE(w.write(path));
            }
            EXPECT_EQ(bytesOf(path), kOld);
            EXPECT_EQ(othersIn(dir, {QString::fromLatin1(w.file)}), QStringList());
            ASSERT_EQ(script.shown().size(), 1);
            const messages::Shown &shown = script.shown().constFirst();
            EXPECT_EQ(shown.icon, messages::Icon::Error);
            EXPECT_TRUE(shown.text.startsWith(QStringLiteral("不能写入文件：") + QDir::toNativeSeparators(path)))
                << shown.text.toStdString();
            EXPECT_TRUE(shown.text.contains(QStringLiteral("磁盘")) || shown.text.contains(QStringLiteral("写入")))
                << shown.text.toStdString();
        }
        SCOPED_TRACE(w.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(w.file));
        writeOld(path);
        messages::Script script;
        ASSERT_TRUE(w.write(path)) << script.lastText().toStdString();
        EXPECT_TRUE(w.whole(path));
        EXPECT_TRUE(script.shown().isEmpty());
        for (const QString &other : othersIn(dir, {QString::fromLatin1(w.file)}))
            EXPECT_TRUE(QString::fromLatin1(w.file).endsWith(".png") && other.endsWith(".png")) << other.toStdString();
    }
}

// A file being written lives beside its target until it is whole: the old
// file is there throughout (a program killed meanwhile leaves it), and a
// write that stops leaves nothing; a part left by a killed write goes with
// the next write to the same place. A new file keeps the mode the system
// gives new files; one written over keeps the old one's.
TEST(WrittenWhole, OldFileStaysUntilTheNewOneIsWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    writeOld(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        WholeFile file(path);
        ASSERT_TRUE(file.open());
        ASSERT_EQ(file.device()->write(QByteArray(1 << 20, 'x')), 1 << 20);
        EXPECT_EQ(bytesOf(path), kOld);
    }  // stopped: nothing of it stays
    EXPECT_EQ(bytesOf(path), kOld);
    EXPECT_EQ(othersIn(dir, {QStringLiteral("report.pdf")}), QStringList());

    {
        QFile left(path + QStringLiteral(".part"));
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
        left.write("left by a killed write");
    }
    WholeFile file(path);
    ASSERT_TRUE(file.open());
    file.device()->write("new");
    EXPECT_EQ(bytesOf(path), kOld);
    ASSERT_TRUE(file.commit()) << file.errorText().toStdString();
    EXPECT_EQ(bytesOf(path), QByteArray("new"));
    EXPECT_EQ(QFile::permissions(path) & QFileDevice::Permissions(0x7077), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(othersIn(dir, {QStringLiteral("report.pdf")}), QStringList());

    // A folder that is not there: said, and nothing made.
    WholeFile nowhere(dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
    EXPECT_FALSE(nowhere.open());
    EXPECT_EQ(nowhere.errorText(), QStringLiteral("不能写入文件：%1（文件夹不存在）")
                                       .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("no/such/folder/x.pdf")))));
}

namespace {
// The parts of writers beside the target, by name.
QStringList partsIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
}
}  // namespace

// Two writers of one file (two workstations exporting to one shared
// folder) each write a part of their own: the first to commit puts its
// whole file in place while the other goes on, and the other's later
// commit puts its own. Neither removes the other's part; a part whose
// writer is gone (killed: its lock let go) goes with the next write of that
// file, an older release's "<file>.part" too, and a part of another file
// stays. A writer that must not replace a file leaves one that came
// meanwhile.
TEST(WrittenWhole, TwoWritersOfOneFileEachPutTheirOwnWholeFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("出库统计.xlsx"));
    writeOld(path);
    {
        WholeFile a(path), b(path);
        ASSERT_TRUE(a.open());
        a.device()->write(QByteArray(20, 'a'));
        ASSERT_TRUE(b.open());
        b.device()->write(QByteArray(7, 'b'));
        EXPECT_NE(a.partPath(), b.partPath());
        EXPECT_EQ(partsIn(dir).size(), 2);
        ASSERT_TRUE(a.commit()) << a.errorText().toStdString();
        EXPECT_EQ(bytesOf(path), QByteArray(20, 'a'));
        b.device()->write(QByteArray(3, 'b'));
        ASSERT_TRUE(b.commit()) << b.errorText().toStdString();
        EXPECT_EQ(bytesOf(path), QByteArray(10, 'b'));
    }
    EXPECT_EQ(partsIn(dir), QStringList());

    // A writer killed half way: its part stays until the next write.
    const pid_t child = fork();
    if (child == 0) {
        WholeFile killed(path);
        if (killed.open())
            killed.device()->write(QByteArray(1 << 19, 'k'));
        _exit(0);  // no destructor runs, as when the program is killed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    writeTestFile(path + QStringLiteral(".part"), "an older release's part");
    const QString otherFile = dir.filePath(QStringLiteral("出库统计.xlsx.bak.0badf00d.part"));
    writeTestFile(otherFile, "the part of another file");
    ASSERT_EQ(partsIn(dir).size(), 3);
    {
        WholeFile live(path);
        ASSERT_TRUE(live.open());
        live.device()->write("live");
        WholeFile next(path);
        ASSERT_TRUE(next.open());
        next.device()->write("next");
        // Left: the two writers' parts and the other file's.
        EXPECT_EQ(partsIn(dir).size(), 3) << partsIn(dir).join(u' ').toStdString();
        EXPECT_TRUE(QFileInfo::exists(live.partPath()));
        ASSERT_TRUE(next.commit());
        ASSERT_TRUE(live.commit());
        EXPECT_EQ(bytesOf(path), QByteArray("live"));
    }
    EXPECT_EQ(partsIn(dir), QStringList{QFileInfo(otherFile).fileName()});

    WholeFile onlyNew(path);
    ASSERT_TRUE(onlyNew.open());
    onlyNew.device()->write("must not replace");
    EXPECT_FALSE(onlyNew.commitIfAbsent());
    EXPECT_EQ(onlyNew.errorText(), QStringLiteral("不能写入文件：%1（已有同名的文件）\n原有的同名文件没有改动。")
                                       .arg(QDir::toNativeSeparators(path)));
    EXPECT_EQ(bytesOf(path), QByteArray("live"));
    EXPECT_EQ(partsIn(dir), QStringList{QFileInfo(otherFile).fileName()});
}
