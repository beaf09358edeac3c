/*
 * Spreads table rows over worksheets and carries a workbook from its part file to its final name.
 * A caller makes the workbook with newXlsxWorkbook, asks nextRow() before sheet() for each row,
 * since nextRow() may switch sheets, and hands error() to closeXlsxWorkbook. That function closes,
 * reads back and only then commits, and drops the part file when one of the steps before the
 * commit fails. The row limit and the temporary folder are file-wide values, which the two ForTest
 * classes change for as long as they live.
 */
#include "xlsxsheets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "wholefile.h"
#include "xlsxcheck.h"

namespace {
int g_sheetRows = LXW_ROW_MAX;
QString g_tempFolder;
}  // namespace

int xlsxSheetRows() { return g_sheetRows; }

XlsxSheetRowsForTest::XlsxSheetRowsForTest(int rows) : m_before(g_sheetRows) { g_sheetRows = rows; }

XlsxSheetRowsForTest::~XlsxSheetRowsForTest() { g_sheetRows = m_before; }

// The row limit is copied here, so a later change of it leaves a table already begun alone. The
// header callable already runs inside this constructor, for the first sheet.
XlsxSheets::XlsxSheets(lxw_workbook *book, int headerRows, Header header, const QString &name)
    : m_book(book), m_headerRows(headerRows), m_header(std::move(header)), m_sheetRows(xlsxSheetRows()), m_name(name)
{
    addSheet();
}

void XlsxSheets::addSheet()
{
    ++m_sheets;
    // Excel's names are at most 31 characters and unique.
    const QString suffix = m_sheets > 1 ? QStringLiteral(" (%1)").arg(m_sheets) : QString();
    // The suffix counts towards the 31: " (2)" takes 4 characters, so a name of 31 is cut to 27
    // before it is added.
    const QString name = m_name.isEmpty() ? QString() : m_name.left(31 - suffix.size()) + suffix;
    const QByteArray utf8 = name.toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(m_book, name.isEmpty() ? nullptr : utf8.constData());
    if (!sheet && !name.isEmpty())  // a name the library refuses
        sheet = workbook_add_worksheet(m_book, nullptr);
    // Without a new sheet the previous one stays current, or null if this was the first, and the
    // kept error makes failed() true.
    if (!sheet) {
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return;
    }
    // Sheet and row are set before the header callable runs, so sheet() already gives the new
    // sheet inside it.
    m_sheet = sheet;
    m_next = m_headerRows;
    if (m_header)
        m_header(*this, m_sheet);
}

// With a limit of 5 and 2 header rows, a sheet gives out rows 2, 3 and 4; the next call finds
// m_next at 5, adds a sheet and returns 2.
lxw_row_t XlsxSheets::nextRow()
{
    // A sheet too small for its header and one row would never end.
    if (!failed() && m_next >= m_sheetRows && m_sheetRows > m_headerRows)
        addSheet();
    if (m_next >= m_sheetRows)
        check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    return lxw_row_t(m_next++);
}

bool XlsxSheets::check(lxw_error error)
{
    if (error != LXW_NO_ERROR && m_error == LXW_NO_ERROR)
        m_error = error;
    // The result speaks of this write alone; failed() tells whether an earlier one went wrong.
    return error == LXW_NO_ERROR;
}

namespace {

QString reasonOf(lxw_error error, const QString &tempFolder)
{
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("文件无法创建，请检查文件夹是否存在、是否允许写入");
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("临时文件无法在文件夹“%1”中建立，请检查该文件夹是否允许写入、所在的磁盘是否已满")
            .arg(tempFolder);
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("内存不足");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("写入文件失败，磁盘可能已满");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("有单元格的文字超过了Excel允许的长度");
    default:
        return QString::fromUtf8(lxw_strerror(error));
    }
}

QString notWritten(const WholeFile &file, const QString &reason)
{
    QString text = QStringLiteral("不能写入文件：%1（%2）").arg(QDir::toNativeSeparators(file.target()), reason);
    // Looked up on disk, so the sentence appears only where a file stands under the target name.
    if (QFileInfo(file.target()).isFile())
        text += QStringLiteral("\n原有的同名文件没有改动。");
    return text;
}

}  // namespace

QString xlsxTempFolder(const WholeFile &file)
{
    return g_tempFolder.isEmpty() ? QFileInfo(file.target()).absolutePath() : g_tempFolder;
}

XlsxTempFolderForTest::XlsxTempFolderForTest(const QString &folder) { g_tempFolder = folder; }

XlsxTempFolderForTest::~XlsxTempFolderForTest() { g_tempFolder.clear(); }

lxw_workbook *newXlsxWorkbook(WholeFile &file, lxw_workbook_options *options)
{
    if (!file.openByName())
        return nullptr;
    // The options are copied so that setting tmpdir leaves the caller's struct unchanged; a tmpdir
    // the caller gave is replaced.
    lxw_workbook_options given = options ? *options : lxw_workbook_options{};
    // The library keeps its own copy of the folder's name.
    const QByteArray folder = QFile::encodeName(xlsxTempFolder(file));
    given.tmpdir = const_cast<char *>(folder.constData());
    return workbook_new_opt(QFile::encodeName(file.partPath()).constData(), &given);
}

void discardXlsxWorkbook(lxw_workbook *book, WholeFile &file)
{
    // Closing frees the workbook but also writes its file, so the part file is dropped afterwards.
    workbook_close(book);
    file.discard();
}

QString closeXlsxWorkbook(lxw_workbook *book, WholeFile &file, lxw_error earlier)
{
    const lxw_error closing = workbook_close(book);
    // The workbook is closed even after a failed write, because closing frees it; the earlier
    // error is then the one reported.
    const lxw_error error = earlier != LXW_NO_ERROR ? earlier : closing;
    const QString tempFolder = QDir::toNativeSeparators(xlsxTempFolder(file));
    if (error != LXW_NO_ERROR) {
        file.discard();
        return notWritten(file, reasonOf(error, tempFolder));
    }
    if (!file.finish()) {
        file.discard();
        return file.errorText();
    }
    // The library does not report a failed write of its temporary files: a
    // workbook closed without an error may still lack rows.
    if (!xlsxIsWhole(file.partPath())) {
        file.discard();
        return notWritten(file, QStringLiteral("工作簿的临时文件没有写全，文件夹“%1”所在的磁盘可能已满；"
                                               "请腾出磁盘空间或选择其他文件夹后重新导出")
                                    .arg(tempFolder));
    }
    return file.commit() ? QString() : file.errorText();
}
