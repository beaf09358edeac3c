#pragma once
// The records of a binary (.xls, BIFF8) workbook that freexl does not give:
// the kind of each sheet, the password protection, the results of formula
// cells, rich-text cells (as Gnumeric writes a cell that is partly bold),
// truth values and error values, each cell's number format. The reader
// takes freexl's cells and puts these in. Of an older (Excel 5.0/95, BIFF5)
// workbook, only its sheets and their declared sizes.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "numberformat.h"

namespace excel::detail {

struct XlsSheetEntry {
    QString name;
    bool worksheet = true;  // false: a chart sheet, macro sheet or module
    qint64 offset = -1;     // where its records start in the workbook stream
    // The rows and columns its DIMENSION record declares: from the first
    // used to one past the last used, counted from 0 (all 0 without one).
    quint32 firstRow = 0, endRow = 0;
    quint16 firstColumn = 0, endColumn = 0;
    // Where that record's data stands in the workbook stream (-1: none).
    qint64 dimensionAt = -1;
};

struct XlsCell {
    QString text;
    // A formula result, rich text, truth value or error that freexl reads as
    // empty or as a bare number; a plain text only fills a cell that freexl
    // left empty.
    bool overrides = false;
};

class XlsBook {
public:
    enum class Content {
        Workbook,          // a BIFF8 workbook stream
        Encrypted,         // the workbook stream is encrypted (a password to open)
        EncryptedPackage,  // an encrypted .xlsx package inside a compound file
        Other,             // an older BIFF version or no workbook stream: freexl alone reads the cells
        NotCompound,       // no compound file that can be followed: no workbook
        Damaged,           // a workbook stream whose records cannot be followed
    };

    explicit XlsBook(const QString &path);

    Content content() const { return m_content; }
    // Every sheet in tab order: of a BIFF8 workbook (Content::Workbook), or
    // of a BIFF5 one (Content::Other, whose cells freexl alone reads) with
    // its name and declared size only.
    const QList<XlsSheetEntry> &sheets() const { return m_sheets; }
    // The cells of a sheet of sheets(); nothing when its records are damaged.
    std::optional<QHash<QPair<int, int>, XlsCell>> cells(int sheet) const;
    // Excel writes and reads sheets whose DIMENSION record declares fewer
    // rows or columns than their cells use; freexl refuses them. Such a
    // sheet's declared size (sheets()) is raised to what its cells use, and
    // this is the file with its records saying so (empty where every sheet
    // declares what it uses).
    QByteArray fileWithTrueDimensions(const QString &path) const;

private:
    void readGlobals();
    void readOlderGlobals();
    void readDimensions(XlsSheetEntry &sheet, bool older);
    // The rows and columns the sheet's cells use, one past the last.
    void usedSize(const XlsSheetEntry &sheet, quint32 *rows, quint16 *columns) const;
    static QString codePageText(const QByteArray &bytes, int codePage);
    QString numberText(double value, int xf) const;

    Content m_content = Content::Other;
    QByteArray m_stream;
    QList<XlsSheetEntry> m_sheets;
    QStringList m_strings;  // the shared strings
    QList<Shown> m_xfShown;
    bool m_date1904 = false;
    // Bytes of the file to write over where a DIMENSION understates a sheet.
    QList<QPair<qint64, QByteArray>> m_truerDimensions;
    std::function<qint64(qint64)> m_fileOffset;  // of a byte of the stream, while reading
};

}  // namespace excel::detail
