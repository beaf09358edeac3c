#include "xlsxsheets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "wholefile.h"

namespace {
int g_sheetRows = LXW_ROW_MAX;
}  // namespace

int xlsxSheetRows() { return g_sheetRows; }

XlsxSheetRowsForTest::XlsxSheetRowsForTest(int rows) : m_before(g_sheetRows) { g_sheetRows = rows; }

XlsxSheetRowsForTest::~XlsxSheetRowsForTest() { g_sheetRows = m_before; }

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
    const QString name = m_name.isEmpty() ? QString() : m_name.left(31 - suffix.size()) + suffix;
    const QByteArray utf8 = name.toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(m_book, name.isEmpty() ? nullptr : utf8.constData());
    if (!sheet && !name.isEmpty())  // a name the library refuses
        sheet = workbook_add_worksheet(m_book, nullptr);
    if (!sheet) {
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return;
    }
    m_sheet = sheet;
    m_next = m_headerRows;
    if (m_header)
        m_header(*this, m_sheet);
}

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
    return error == LXW_NO_ERROR;
}

namespace {

QString reasonOf(lxw_error error)
{
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("文件无法创建，请检查文件夹是否存在、是否允许写入");
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("临时文件无法创建");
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

}  // namespace

lxw_workbook *newXlsxWorkbook(WholeFile &file, lxw_workbook_options *options)
{
    if (!file.openByName())
        return nullptr;
    lxw_workbook_options none = {};
    return workbook_new_opt(QFile::encodeName(file.partPath()).constData(), options ? options : &none);
}

void discardXlsxWorkbook(lxw_workbook *book, WholeFile &file)
{
    workbook_close(book);
    file.discard();
}

QString closeXlsxWorkbook(lxw_workbook *book, WholeFile &file, lxw_error earlier)
{
    const lxw_error closing = workbook_close(book);
    const lxw_error error = earlier != LXW_NO_ERROR ? earlier : closing;
    if (error != LXW_NO_ERROR) {
        file.discard();
        return QStringLiteral("不能写入文件：%1（%2）").arg(QDir::toNativeSeparators(file.target()), reasonOf(error));
    }
    return file.commit() ? QString() : file.errorText();
}
