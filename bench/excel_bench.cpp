// Reading workbooks that are built to cost: a sheet with cells in column A
// and in the last column (XFD) on every row, one as wide as an import
// reads, a one-row sheet over a large part of short shared strings, and a
// goods list of the whole height a sheet can have (1,048,576 rows, as a
// spreadsheet program writes it) opened by the goods import, read or
// refused as the import reads it. Each is read in a process of its own, so
// that its peak memory is its own; prints "name: value" lines
// (milliseconds, megabytes of peak memory).
// usage: excel_bench [folder for the workbooks, default a temporary one]

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "excelreader.h"
#include "importwizard.h"
#include "masterimport.h"
#include "messages.h"
#include "processmemory.h"
#include "workbookfile.h"

#include <xlsxwriter.h>

namespace {

// Reads the workbook and prints the time and the peak memory under the
// name; a refusal counts as read (it is what the reading gives). As the
// goods import: the sheet the wizard reads, and its refusal of too many
// rows.
int readOne(const QString &path, const QString &name, bool goodsImport)
{
    QElapsedTimer timer;
    timer.start();
    QString outcome;
    if (goodsImport) {
        messages::Script script;
        const std::optional<ImportSheet> sheet = readImportWorkbook(path, nullptr, kMaxMasterImportRows);
        const QString refusal = sheet ? MasterImport(MasterImportTarget::Goods).tooManyRowsText(*sheet) : QString();
        outcome = !sheet ? script.lastText() : !refusal.isEmpty() ? refusal : QStringLiteral("%1 rows").arg(sheet->rowCount());
    } else {
        try {
            const excel::Sheet sheet = excel::readFirstSheet(path);
            outcome = QStringLiteral("%1 rows").arg(sheet.rowCount());
        } catch (const excel::ExcelError &e) {
            outcome = QStringLiteral("refused");
        }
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

// A goods list of every row a sheet has, written in constant memory.
bool writeFullHeight(const QString &path)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    const char *captions[] = {"商品编号", "商品名称", "单位", "期初库存"};
    for (lxw_col_t c = 0; c < 4; ++c)
        worksheet_write_string(sheet, 0, c, captions[c], nullptr);
    for (lxw_row_t r = 1; r < LXW_ROW_MAX; ++r) {
        worksheet_write_string(sheet, r, 0, QByteArray::number(100000 + r).constData(), nullptr);
        worksheet_write_string(sheet, r, 1, "螺丝刀", nullptr);
        worksheet_write_string(sheet, r, 2, "个", nullptr);
        worksheet_write_number(sheet, r, 3, r % 50, nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("--read"))
        return readOne(args[2], args[3], args.size() == 5);

    QTemporaryDir temporary;
    const QString folder = args.size() > 1 ? args[1] : temporary.path();
    struct Workbook {
        const char *name;
        std::function<bool(const QString &)> write;
        bool goodsImport = false;
    };
    const QList<Workbook> books{
        {"excel_wide_sheet", [](const QString &p) { return writeOneSheetWorkbook(p, farRows(9000, 16383)); }},
        {"excel_widest_read_sheet",
         [](const QString &p) { return writeOneSheetWorkbook(p, farRows(9000, excel::kMaxColumns - 1)); }},
        {"excel_shared_strings", [](const QString &p) { return writeSharedStrings(p, 10'000'000); }},
        {"goods_import_full_height", writeFullHeight, true},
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
        QStringList readArgs{QStringLiteral("--read"), path, QLatin1String(book.name)};
        if (book.goodsImport)
            readArgs << QStringLiteral("goods");
        reader.start(app.applicationFilePath(), readArgs);
        reader.waitForFinished(-1);
        std::fflush(stdout);
    }
    return 0;
}
