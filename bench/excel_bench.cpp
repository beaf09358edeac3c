// Reading workbooks that are built to cost: a sheet with cells in column A
// and in the last column (XFD) on every row, one as wide as an import
// reads, and a one-row sheet over a large part of short shared strings.
// Each is read in a process of its own, so that its peak memory is its own;
// prints "name: value" lines (milliseconds, megabytes of peak memory).
// usage: excel_bench [folder for the workbooks, default a temporary one]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "excelreader.h"
#include "processmemory.h"
#include "workbookfile.h"

namespace {

// Reads the workbook and prints the time and the peak memory under the
// name; a refusal counts as read (it is what the reading gives).
int readOne(const QString &path, const QString &name)
{
    QElapsedTimer timer;
    timer.start();
    QString outcome;
    try {
        const excel::Sheet sheet = excel::readFirstSheet(path);
        outcome = QStringLiteral("%1 rows").arg(sheet.rowCount());
    } catch (const excel::ExcelError &e) {
        outcome = QStringLiteral("refused");
    }
    const qint64 ms = timer.elapsed();
    std::printf("%s_ms: %lld\n%s_rss_mb: %.1f\n", qPrintable(name), ms, qPrintable(name), processStatusMb("VmHWM:"));
    std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(outcome));
    return 0;
}

QString farRows(int rows, int farColumn)
{
    QString xml;
    for (int r = 1; r <= rows; ++r)
        xml += sheetRow(r, {numberCell(excel::cellReference(r - 1, 0), QString::number(r)),
                            numberCell(excel::cellReference(r - 1, farColumn), QString::number(r))});
    return xml;
}

// A one-row sheet over `count` shared strings of eight random letters.
bool writeSharedStrings(const QString &path, int count)
{
    if (!writeOneSheetWorkbook(path, sheetRow(1, {QStringLiteral(R"(<c r="A1" t="s"><v>0</v></c>)"),
                                                  QStringLiteral(R"(<c r="B1" t="s"><v>%1</v></c>)").arg(count - 1)})))
        return false;
    QByteArray strings = R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    strings.reserve(qsizetype(count) * 24 + 200);
    QRandomGenerator random(7);
    char text[8];
    for (int i = 0; i < count; ++i) {
        for (char &c : text)
            c = char('a' + random.bounded(26));
        strings += "<si><t>";
        strings.append(text, 8);
        strings += "</t></si>";
    }
    strings += "</sst>";
    static const QByteArray relations =
        R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Type="x/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), 0, &error);
    if (!zip)
        return false;
    zip_source_t *rels = zip_source_buffer(zip, relations.constData(), zip_uint64_t(relations.size()), 0);
    zip_source_t *sst = zip_source_buffer(zip, strings.constData(), zip_uint64_t(strings.size()), 0);
    if (zip_file_add(zip, "xl/_rels/workbook.xml.rels", rels, ZIP_FL_OVERWRITE) < 0 ||
        zip_file_add(zip, "xl/sharedStrings.xml", sst, 0) < 0) {
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--read"))
        return readOne(args[2], args[3]);

    QTemporaryDir temporary;
    const QString folder = args.size() > 1 ? args[1] : temporary.path();
    struct Workbook {
        const char *name;
        std::function<bool(const QString &)> write;
    };
    const QList<Workbook> books{
        {"excel_wide_sheet", [](const QString &p) { return writeOneSheetWorkbook(p, farRows(9000, 16383)); }},
        {"excel_widest_read_sheet",
         [](const QString &p) { return writeOneSheetWorkbook(p, farRows(9000, excel::kMaxColumns - 1)); }},
        {"excel_shared_strings", [](const QString &p) { return writeSharedStrings(p, 10'000'000); }},
    };
    for (const Workbook &book : books) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(book.name) + QStringLiteral(".xlsx");
        QFile::remove(path);
        if (!book.write(path)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
        std::fprintf(stderr, "%s: %lld KB\n", book.name, QFile(path).size() >> 10);
        QProcess reader;
        reader.setProcessChannelMode(QProcess::ForwardedChannels);
        reader.start(app.applicationFilePath(), {QStringLiteral("--read"), path, QLatin1String(book.name)});
        reader.waitForFinished(-1);
        std::fflush(stdout);
    }
    return 0;
}
