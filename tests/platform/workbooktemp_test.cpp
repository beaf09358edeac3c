// A workbook whose temporary files could not be written is never reported
// written and never takes the place of a file: the workbook library closes
// such a workbook without an error, with rows missing, so it is read back
// first.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <iostream>

#include "datagrid.h"
#include "smallfolder.h"
#include "workbookfile.h"
#include "xlsxcheck.h"
#include "xlsxsheets.h"

namespace {

const QByteArray kKept = QByteArrayLiteral("the workbook kept from before");

// The outbound statistics' size of list: codes, names and figures.
void fillList(DataGrid &g, int rows)
{
    g.setColumns({textColumn("sn", "商品编号"), textColumn("name", "商品名称"), textColumn("qty", "数量")});
    QList<QVariantList> records;
    for (int i = 1; i <= rows; ++i)
        records.append({QStringLiteral("6901234567%1").arg(i, 9, 10, QLatin1Char('0')),
                        QStringLiteral("不锈钢螺丝钉 M6×%1 十字沉头").arg(i), i * 3});
    g.setRecords({"sn", "name", "qty"}, records);
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QList<QPair<QString, QByteArray>> membersOf(const QString &path)
{
    QList<QPair<QString, QByteArray>> members;
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return members;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    QStringList names;
    for (zip_int64_t i = 0; i < count; ++i)
        names << QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
    zip_discard(zip);
    for (const QString &name : names)
        members.append({name, zipEntry(path, name.toUtf8().constData())});
    return members;
}

}  // namespace

// 出库统计 exported over a kept workbook while the folder of the workbook's
// temporary files is full, or nearly: the export fails naming that folder,
// the kept workbook keeps its bytes, and nothing else is left beside it.
// The same where the chosen folder itself is that full, and a folder with
// room writes the whole list.
TEST(GridExport, FailsAndKeepsTheOldFileOnATempFolderFull)
{
    DataGrid g;
    fillList(g, 1543);
    const struct {
        int kilobytes;
        bool tempOnly;  // only the temporary files there, the workbook elsewhere
    } cases[] = {{8, true}, {24, true}, {64, true}, {200, true}, {64, false}};
    bool any = false;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.kilobytes) + " KB" + (c.tempOnly ? ", temporary files only" : ""));
        SmallFolder small(c.kilobytes);
        if (!small.available()) {
            std::cout << "[ NOTE ] no small file system (" << small.why().toStdString()
                      << "): the full temporary folder is left out\n";
            break;
        }
        any = true;
        QTemporaryDir roomy;
        const QString folder = c.tempOnly ? roomy.path() : small.path();
        const QString kept = QDir(folder).filePath(QStringLiteral("keep.xlsx"));
        writeFile(kept, kKept);
        QString error;
        {
            XlsxTempFolderForTest temp(c.tempOnly ? small.path() : QString());
            error = g.exportXlsx(kept);
        }
        EXPECT_TRUE(error.startsWith(QStringLiteral("不能写入文件：") + QDir::toNativeSeparators(kept)))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(small.path()))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("原有的同名文件没有改动。"))) << error.toStdString();
        EXPECT_EQ(bytesOf(kept), kKept);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.xlsx")});
    }
    if (!any)
        return;
    QTemporaryDir roomy;
    const QString kept = roomy.filePath(QStringLiteral("keep.xlsx"));
    writeFile(kept, kKept);
    ASSERT_EQ(g.exportXlsx(kept), QString());
    const QMap<QString, SheetCell> cells = readSheet(kept);
    EXPECT_EQ(cells.value(QStringLiteral("A1544")).text, QStringLiteral("6901234567000001543"));
    EXPECT_EQ(cells.value(QStringLiteral("C1544")).text, QStringLiteral("4629"));
}

// What a failed write of a temporary file leaves: a member cut short, or
// bytes missing in its middle, wherever the gap falls; even a gap that
// leaves the XML well formed (from inside one cell's text to inside a later
// one's) puts a cell in another row's place. None is whole; the workbook as
// written is.
TEST(GridExport, CheckFindsWhatATempFolderFullCutOut)
{
    QTemporaryDir dir;
    DataGrid g;
    fillList(g, 1543);
    const QString good = dir.filePath(QStringLiteral("good.xlsx"));
    ASSERT_EQ(g.exportXlsx(good), QString());
    ASSERT_TRUE(xlsxIsWhole(good));
    const QList<QPair<QString, QByteArray>> members = membersOf(good);
    const char *sheetName = "xl/worksheets/sheet1.xml";
    const QByteArray sheet = zipEntry(good, sheetName);
    ASSERT_GT(sheet.size(), 100000);

    const auto withSheet = [&](const QByteArray &changed) {
        auto parts = members;
        for (auto &part : parts)
            if (part.first == QLatin1String(sheetName))
                part.second = changed;
        const QString path = dir.filePath(QStringLiteral("damaged.xlsx"));
        EXPECT_TRUE(writeZip(path, parts));
        return path;
    };
    // Rewritten unchanged, it is whole: the check is of the content.
    EXPECT_TRUE(xlsxIsWhole(withSheet(sheet)));

    for (const qsizetype end : {qsizetype(4096), qsizetype(8192), sheet.size() / 2, sheet.size() - 1}) {
        SCOPED_TRACE("cut at " + std::to_string(end));
        EXPECT_FALSE(xlsxIsWhole(withSheet(sheet.left(end))));
    }
    for (qsizetype from = 4096; from + 4096 < sheet.size(); from += 4096 * 7 + 613) {
        SCOPED_TRACE("4096 bytes missing at " + std::to_string(from));
        EXPECT_FALSE(xlsxIsWhole(withSheet(sheet.left(from) + sheet.mid(from + 4096))));
    }
    // From inside row 10's name to inside row 500's: the text joins well.
    const QByteArray inFirst = "十字沉头";
    const qsizetype from = sheet.indexOf(inFirst, sheet.indexOf("<row r=\"10\"")) + 3;
    const qsizetype to = sheet.indexOf(inFirst, sheet.indexOf("<row r=\"500\"")) + 3;
    ASSERT_GT(from, 3);
    ASSERT_GT(to, from);
    const QByteArray spliced = sheet.left(from) + sheet.mid(to);
    QXmlStreamReader xml(spliced);
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << "the splice is meant to be well formed";
    EXPECT_FALSE(xlsxIsWhole(withSheet(spliced)));

    // A member whose stored bytes were damaged fails its checksum.
    QByteArray zipped = bytesOf(good);
    const qsizetype at = zipped.size() / 3;
    zipped[at] = char(zipped.at(at) ^ 0x5a);
    const QString flipped = dir.filePath(QStringLiteral("flipped.xlsx"));
    writeFile(flipped, zipped);
    EXPECT_FALSE(xlsxIsWhole(flipped));
    EXPECT_FALSE(xlsxIsWhole(dir.filePath(QStringLiteral("missing.xlsx"))));
}
