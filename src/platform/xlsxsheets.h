#pragma once
// The table of an exported workbook, written row by row over as many
// worksheets as it needs: a worksheet holds at most kXlsxSheetRows rows, so
// the rows beyond go on in a further sheet under the same header. Every
// write is checked through check(); the first failure is kept, the rows
// after it are not written, and the workbook is never reported written.

#include <QString>
#include <functional>
#include <xlsxwriter.h>

// The rows of one .xlsx worksheet, its header rows included: Excel's
// 1,048,576, or fewer while a test holds an XlsxSheetRowsForTest.
int xlsxSheetRows();
class XlsxSheetRowsForTest {
public:
    explicit XlsxSheetRowsForTest(int rows);
    ~XlsxSheetRowsForTest();
    XlsxSheetRowsForTest(const XlsxSheetRowsForTest &) = delete;
    XlsxSheetRowsForTest &operator=(const XlsxSheetRowsForTest &) = delete;

private:
    int m_before;
};

class XlsxSheets {
public:
    // Writes the header rows of a new sheet (rows 0 to headerRows - 1, its
    // column widths, its frozen panes), through check().
    using Header = std::function<void(XlsxSheets &sheets, lxw_worksheet *sheet)>;

    // name: the first sheet's name (empty: the library's "Sheet1"); further
    // sheets take the same name followed by " (2)", " (3)", ...
    XlsxSheets(lxw_workbook *book, int headerRows, Header header, const QString &name = QString());

    // The row the next table row goes to, in sheet(): after the last one
    // written, or below the header of a further sheet when this one is
    // full. After a failure the rows written go nowhere (see failed()).
    lxw_row_t nextRow();
    lxw_worksheet *sheet() const { return m_sheet; }
    int sheetCount() const { return m_sheets; }

    // Keeps the first failure; true when the write went through.
    bool check(lxw_error error);
    bool failed() const { return m_error != LXW_NO_ERROR; }
    lxw_error error() const { return m_error; }

private:
    void addSheet();

    lxw_workbook *m_book;
    int m_headerRows;
    Header m_header;
    int m_sheetRows;
    QString m_name;
    lxw_worksheet *m_sheet = nullptr;
    int m_sheets = 0;
    int m_next = 0;  // the next row of the current sheet
    lxw_error m_error = LXW_NO_ERROR;
};

class WholeFile;

// A new workbook for the file, written beside it (wholefile.h) and put in
// its place by closeXlsxWorkbook once whole; null when it cannot be made
// (the file's errorText() says why). The library's temporary files go into
// the file's folder (xlsxTempFolder), where a failure to write them shows
// in the workbook read back, rather than into the system's, which may be
// full while the chosen folder is not.
lxw_workbook *newXlsxWorkbook(WholeFile &file, lxw_workbook_options *options = nullptr);
// Closes the workbook, reads it back (xlsxcheck.h) and puts it in its
// file's place; else says what went wrong with it, in the user's words,
// naming the file and, where the library's temporary files failed, their
// folder, and nothing is left of it (a file of that name keeps what it
// held). Empty when it was written. earlier: the first failure of the
// writes, if any.
QString closeXlsxWorkbook(lxw_workbook *book, WholeFile &file, lxw_error earlier = LXW_NO_ERROR);
// The folder of the library's temporary files for a workbook written to
// the file: the file's own, or the one a test names.
QString xlsxTempFolder(const WholeFile &file);
class XlsxTempFolderForTest {
public:
    explicit XlsxTempFolderForTest(const QString &folder);
    ~XlsxTempFolderForTest();
    XlsxTempFolderForTest(const XlsxTempFolderForTest &) = delete;
    XlsxTempFolderForTest &operator=(const XlsxTempFolderForTest &) = delete;
};

// Closes a workbook that is not to be kept (stopped, or its rows could not
// be read): nothing is left of it.
void discardXlsxWorkbook(lxw_workbook *book, WholeFile &file);
