#include "excelreader.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <cmath>
#include <freexl.h>
#include <memory>
#include <optional>
#include <zip.h>

#include "datamodule.h"
#include "numberformat.h"
#include "xlsrecords.h"

namespace excel {

namespace {

QString cannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("无法读取Excel文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
}

[[noreturn]] void fail(const QString &path, const QString &reason) { throw ExcelError(cannotRead(path, reason)); }

// The letters of a column as the spreadsheet names it: "A" for 0.
QString columnName(int column)
{
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

QString tooWideText(int first, int last, int lastRow)
{
    return QStringLiteral("工作表中有内容的列从%1列到%2列，共%3列，超过了导入能读取的%4列（最右边的内容在单元格%5）。"
                          "请删除表格以外多余的内容，或只把要导入的表格复制到一个新的工作簿中，再导入。")
        .arg(columnName(first), columnName(last))
        .arg(last - first + 1)
        .arg(kMaxColumns)
        .arg(cellReference(lastRow, last));
}

}  // namespace

// Collects the cells of a sheet as they are read (in any order, with gaps)
// and turns them into the header and the data rows. Only cells holding a
// value are kept, so a row with a cell far to the right costs its cells;
// and a sheet is refused as soon as its cells span more columns than are
// read, before the rest of it is.
struct SheetBuilder {
    explicit SheetBuilder(const QString &path) : path(path) {}

    QString path;
    QMap<int, TextRow> cells;          // row -> its cells
    QMap<int, QList<int>> uncomputed;  // row -> columns of formulas without a result

    // Whether the rows read so far pass a row limit: the caption row and one
    // data row beyond it are enough to know that the sheet holds too many.
    bool passes(int rowLimit)
    {
        if (rowLimit > 0 && cells.size() > rowLimit + 1)
            beyondRowLimit = true;
        return beyondRowLimit;
    }
    bool beyondRowLimit = false;

    // A sheet not read: its declared rows, first to last (counted from 0),
    // leave room for more data rows below a caption row than the limit.
    static std::optional<Sheet> declaredBeyond(const QString &name, qint64 firstRow, qint64 lastRow, int rowLimit)
    {
        if (rowLimit <= 0 || lastRow - firstRow <= rowLimit)
            return std::nullopt;
        Sheet sheet;
        sheet.m_name = name;
        sheet.m_beyondRowLimit = true;
        sheet.m_declaredLastRow = int(std::min<qint64>(lastRow + 1, INT_MAX));
        return sheet;
    }

    void set(int row, int column, const QString &text)
    {
        if (row < 0 || column < 0 || text.isEmpty())
            return;
        widen(row, column);
        cells[row].set(column, text);
    }

    // A cell whose text is known later (a shared string, read after the
    // sheet): it holds its place in its row until then.
    void setPending(int row, int column) { set(row, column, pendingText()); }

    // A formula cell whose result the file does not hold: it reads empty but
    // counts as a cell of its row and column.
    void setUncomputed(int row, int column)
    {
        if (row < 0 || column < 0)
            return;
        widen(row, column);
        cells[row];
        uncomputed[row].append(column);
    }

    // Puts a text in place of what a cell holds; an empty text empties it.
    void replace(int row, int column, const QString &text)
    {
        if (!text.isEmpty()) {
            set(row, column, text);
            return;
        }
        auto it = cells.find(row);
        if (it == cells.end())
            return;
        it->set(column, QString());
        if (it->isEmpty() && !uncomputed.contains(row))
            cells.erase(it);
    }

    Sheet build(const QString &name) const
    {
        Sheet sheet;
        sheet.m_name = name;
        sheet.m_beyondRowLimit = beyondRowLimit;
        // The columns held once the shared strings are in (an empty one
        // leaves its cell empty).
        int first = INT_MAX, last = -1;
        const auto span = [&](int column) {
            first = std::min(first, column);
            last = std::max(last, column);
        };
        for (const TextRow &row : cells)
            if (!row.isEmpty()) {
                span(row.cells().first().column);
                span(row.cells().last().column);
            }
        for (const QList<int> &columns : uncomputed)
            for (int column : columns)
                span(column);
        if (last < 0)
            return sheet;
        bool captionsRead = false;
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            const QList<int> formulas = uncomputed.value(it.key());
            // A row whose cells all turned out empty holds nothing.
            if (it->isEmpty() && formulas.isEmpty())
                continue;
            if (!captionsRead) {
                captionsRead = true;
                sheet.m_captionRow = it.key() + 1;
                for (int c = first; c <= last; ++c) {
                    QString caption = it->value(c).trimmed();
                    // An empty caption gets the provider's name for it: F
                    // and the position within the used columns.
                    if (caption.isEmpty())
                        caption = QStringLiteral("F%1").arg(c - first + 1);
                    sheet.m_captions.append(caption);
                }
                continue;
            }
            const int dataRow = int(sheet.m_rows.size());
            sheet.m_rows.append(first > 0 ? it->shiftedLeft(first) : *it);
            sheet.m_rowNumbers.append(it.key() + 1);
            for (int c : formulas)
                sheet.m_uncomputed.insert({dataRow, c - first}, cellReference(it.key(), c));
        }
        return sheet;
    }

private:
    static const QString &pendingText()
    {
        static const QString text = QStringLiteral("\u0001");
        return text;
    }

    void widen(int row, int column)
    {
        m_first = std::min(m_first, column);
        if (column > m_last) {
            m_last = column;
            m_lastRow = row;
        }
        if (m_last - m_first + 1 > kMaxColumns)
            fail(path, tooWideText(m_first, m_last, m_lastRow));
    }

    int m_first = INT_MAX;
    int m_last = -1;
    int m_lastRow = -1;
};

int Sheet::columnOf(const QString &caption) const
{
    const int exact = int(m_captions.indexOf(caption));
    if (exact >= 0)
        return exact;
    const QString key = caption.trimmed();
    for (int i = 0; i < m_captions.size(); ++i)
        if (m_captions[i].compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString Sheet::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_captions.size())
        return QString();
    return m_rows[row].value(column);
}

QString cellReference(int row, int column) { return columnName(column) + QString::number(row + 1); }

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        return QStringLiteral("0");
    // Fifteen significant digits in scientific form, then the decimal point
    // put where the exponent says.
    const QString sci = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = sci.indexOf(QLatin1Char('e'));
    const QString digits = sci.left(e).remove(QLatin1Char('.'));
    const int exponent = sci.mid(e + 1).toInt();
    QString whole, fraction;
    if (exponent >= 0) {
        whole = digits.left(exponent + 1);
        while (whole.size() < exponent + 1)
            whole.append(QLatin1Char('0'));
        fraction = digits.mid(exponent + 1);
    } else {
        whole = QStringLiteral("0");
        fraction = QString(-exponent - 1, QLatin1Char('0')) + digits;
    }
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString text = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    if (value < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

namespace {

const QString kNotWorkbook = QStringLiteral("文件不是有效的Excel工作簿。");
const QString kDamaged = QStringLiteral("工作簿的内容已损坏。");

// ---------------------------------------------------------------- xlsx

// Control characters are escaped in the XML parts as _xHHHH_.
QString unescapeOoxml(QString text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// Column index of a cell reference such as "AB12" (0 for A); -1 when the
// reference holds no letters.
int columnOfReference(QStringView ref, int *row)
{
    int column = 0, letters = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i, ++letters)
        column = column * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    if (row) {
        bool ok = false;
        const int r = ref.mid(i).toInt(&ok);
        *row = ok ? r - 1 : -1;
    }
    return letters ? column - 1 : -1;
}

// What one workbook may unpack to. A real workbook's parts compress a few
// to a few dozen times; a part built to unpack to gigabytes (a zip bomb)
// is refused before it takes the memory and the time, by the sizes the
// package declares and again by what actually comes out, since the
// declared sizes may lie.
constexpr qint64 kMaxPartBytes = 256ll << 20;      // one part
constexpr qint64 kMaxWorkbookBytes = 512ll << 20;  // the parts read, together
constexpr qint64 kMaxRatio = 200;                  // unpacked to packed, of a part
constexpr qint64 kRatioCheckedFrom = 8ll << 20;    // small parts may compress better

QString oversizedText(const QString &part)
{
    return QStringLiteral("工作簿中的“%1”解压后超出了能读取的范围（一个部分最多%2 MB，整个工作簿最多%3 MB，"
                          "压缩比最多%4倍），文件可能已损坏或是恶意构造的，不能读取。")
        .arg(part)
        .arg(kMaxPartBytes >> 20)
        .arg(kMaxWorkbookBytes >> 20)
        .arg(kMaxRatio);
}

class Package {
public:
    explicit Package(const QString &path) : m_path(path)
    {
        int error = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!m_zip)
            fail(path, kNotWorkbook);
    }
    ~Package() { zip_discard(m_zip); }
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    bool has(const QString &part) const
    {
        return zip_name_locate(m_zip, part.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }

    // The unpacked size the package declares for a part (0 when unknown).
    qint64 declaredSize(const QString &part) const
    {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(m_zip, part.toUtf8().constData(), ZIP_FL_NOCASE, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return 0;
        return qint64(qMin<zip_uint64_t>(st.size, zip_uint64_t(kMaxWorkbookBytes)));
    }

    QByteArray read(const QString &part) const
    {
        PartReader reader(*this, part);
        QByteArray data;
        char buffer[65536];
        qint64 n;
        while ((n = reader.read(buffer, sizeof buffer)) > 0)
            data.append(buffer, qsizetype(n));
        reader.finish();
        return data;
    }

    // A part read as it is parsed, so that a large sheet is never held
    // whole; reading stops (an error of the device) as soon as the part
    // unpacks beyond the limits. finish() throws what stopped it.
    class PartReader : public QIODevice {
    public:
        PartReader(const Package &package, const QString &part) : m_package(package), m_part(part)
        {
            const zip_int64_t index = zip_name_locate(package.m_zip, part.toUtf8().constData(), ZIP_FL_NOCASE);
            if (index < 0)
                fail(package.m_path, kNotWorkbook);
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(package.m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
                fail(package.m_path, kDamaged);
            m_declared = qint64(qMin<zip_uint64_t>(st.size, zip_uint64_t(kMaxWorkbookBytes) + 1));
            m_packed = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
            if (beyondLimits(m_declared))
                fail(package.m_path, oversizedText(part));
            m_file = zip_fopen_index(package.m_zip, zip_uint64_t(index), 0);
            if (!m_file)
                fail(package.m_path, kDamaged);
            open(QIODevice::ReadOnly);
        }
        ~PartReader() override
        {
            if (m_file)
                zip_fclose(m_file);
        }
        bool isSequential() const override { return true; }
        qint64 unpacked() const { return m_unpacked; }

        // Throws when the part could not be read to its end.
        void finish() const
        {
            if (m_oversized)
                fail(m_package.m_path, oversizedText(m_part));
            if (m_damaged)
                fail(m_package.m_path, kDamaged);
        }

    protected:
        qint64 readData(char *data, qint64 maxSize) override
        {
            if (m_oversized || m_damaged || !m_file)
                return -1;
            const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
            if (n < 0) {
                m_damaged = true;
                return -1;
            }
            m_unpacked += n;
            m_package.m_unpacked += n;
            // A part that gives more than it declared is not what it says.
            if (m_unpacked > m_declared || beyondLimits(m_unpacked)) {
                m_oversized = true;
                return -1;
            }
            return n;
        }
        qint64 writeData(const char *, qint64) override { return -1; }

    private:
        bool beyondLimits(qint64 size) const
        {
            return size > kMaxPartBytes || m_package.m_unpacked + size - m_unpacked > kMaxWorkbookBytes ||
                   (size > kRatioCheckedFrom && m_packed > 0 && size / m_packed > kMaxRatio);
        }

        const Package &m_package;
        QString m_part;
        zip_file_t *m_file = nullptr;
        qint64 m_declared = 0;
        qint64 m_packed = 0;
        qint64 m_unpacked = 0;
        bool m_oversized = false;
        bool m_damaged = false;
    };

    // The relationships of a part: id -> (type, resolved part name).
    QHash<QString, QPair<QString, QString>> relationships(const QString &part) const
    {
        const QString dir = part.contains(QLatin1Char('/')) ? part.left(part.lastIndexOf(QLatin1Char('/')) + 1)
                                                            : QString();
        const QString relsPart = dir + QStringLiteral("_rels/") + part.mid(dir.size()) + QStringLiteral(".rels");
        QHash<QString, QPair<QString, QString>> result;
        if (!has(relsPart))
            return result;
        QXmlStreamReader xml(read(relsPart));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                const auto a = xml.attributes();
                if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                    continue;
                QString target = a.value(QLatin1String("Target")).toString();
                target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QDir::cleanPath(dir + target);
                result.insert(a.value(QLatin1String("Id")).toString(),
                              {a.value(QLatin1String("Type")).toString(), target});
            }
        }
        if (xml.hasError())
            fail(m_path, kDamaged);
        return result;
    }

    const QString &path() const { return m_path; }

private:
    QString m_path;
    zip_t *m_zip = nullptr;
    mutable qint64 m_unpacked = 0;  // of every part read so far
};

struct XlsxSheetRef {
    QString name;
    QString part;
};

struct Workbook {
    QList<XlsxSheetRef> sheets;
    QString sharedStringsPart;
    QString stylesPart;
    bool date1904 = false;
};

Workbook readWorkbook(const Package &package)
{
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    const auto rootRels = package.relationships(QString());
    for (const auto &rel : rootRels)
        if (rel.first.endsWith(QLatin1String("/officeDocument")))
            workbookPart = rel.second;
    if (!package.has(workbookPart))
        fail(package.path(), kNotWorkbook);

    Workbook book;
    const auto rels = package.relationships(workbookPart);
    for (const auto &rel : rels) {
        if (rel.first.endsWith(QLatin1String("/sharedStrings")))
            book.sharedStringsPart = rel.second;
        else if (rel.first.endsWith(QLatin1String("/styles")))
            book.stylesPart = rel.second;
    }
    QXmlStreamReader xml(package.read(workbookPart));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("workbookPr")) {
            const auto v = a.value(QLatin1String("date1904"));
            book.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            QString id;
            for (const auto &attr : a)
                if (attr.name() == QLatin1String("id"))  // r:id, whatever the prefix
                    id = attr.value().toString();
            // Chart sheets, dialog sheets and macro sheets hold no table:
            // the sheets of a workbook are its worksheets in tab order.
            const auto rel = rels.value(id);
            if (!rel.second.isEmpty() && rel.first.endsWith(QLatin1String("/worksheet")))
                book.sheets.append({a.value(QLatin1String("name")).toString(), rel.second});
        }
    }
    if (xml.hasError())
        fail(package.path(), kDamaged);
    return book;
}

// The progress of reading a sheet: kilobytes unpacked of the parts it
// reads. A callback answering false stops the reading.
class ReadingProgress {
public:
    ReadingProgress(const Package &package, const std::function<bool(int, int)> &callback)
        : m_package(package), m_callback(callback)
    {
    }
    void plan(const QString &part)
    {
        if (m_callback && !part.isEmpty())
            m_total += m_package.declaredSize(part);
    }
    void begin(const Package::PartReader &reader) { m_reader = &reader; }
    void step()
    {
        if (!m_callback || !m_reader)
            return;
        const int done = int((m_base + m_reader->unpacked()) >> 10);
        if (done == m_lastDone)
            return;
        m_lastDone = done;
        if (!m_callback(qMin(done, int(m_total >> 10)), int(m_total >> 10)))
            throw ReadingStopped(
                QStringLiteral("已停止读取Excel文件“%1”。").arg(QDir::toNativeSeparators(m_package.path())));
    }
    void end()
    {
        if (m_reader)
            m_base += m_reader->unpacked();
        m_reader = nullptr;
    }

private:
    const Package &m_package;
    const std::function<bool(int, int)> &m_callback;
    const Package::PartReader *m_reader = nullptr;
    qint64 m_total = 0;
    qint64 m_base = 0;
    int m_lastDone = -1;
};

// The text of a string item: its runs joined, phonetic hints left out.
QString readStringItem(QXmlStreamReader &xml)
{
    const QString end = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && !phonetic)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return unescapeOoxml(text);
}

// A cell holding a shared string, by its index: the strings are read after
// the sheet, and only those the sheet uses are kept.
struct SharedCell {
    int row;
    int column;
    int index;
};

// The shared strings a sheet uses, found by following the part's markup
// byte by byte (comments, CDATA sections, processing instructions, quoted
// attribute values) without parsing the items in between; the items wanted
// are parsed by the XML reader in batches, under the part's own root
// element so that its namespace prefixes hold. A part of many short strings
// is thereby read at the speed of its unpacking. Answers false, having read
// no more than its prolog, for a part it does not follow (not UTF-8, or
// with a document type declaration): the XML reader alone reads that one.
class SharedStringsScan {
public:
    SharedStringsScan(const Package &package, Package::PartReader &reader, ReadingProgress &progress,
                      const QList<int> &wanted, QHash<int, QString> &texts)
        : m_package(package), m_reader(reader), m_progress(progress), m_wanted(wanted), m_texts(texts)
    {
    }

    bool run()
    {
        m_next = m_wanted.cbegin();
        if (!ensure(4))
            damaged();
        if (m_buffer.startsWith("\xEF\xBB\xBF"))
            m_pos = 3;
        else if (m_buffer.startsWith("\xFE\xFF") || m_buffer.startsWith("\xFF\xFE") || m_buffer.at(0) == '\0' ||
                 m_buffer.at(1) == '\0')
            return false;
        while (m_next != m_wanted.cend()) {
            const qsizetype lt = find("<", m_pos);
            if (lt < 0)
                damaged();  // the part ended before the strings wanted
            m_pos = lt;
            ensure(m_pos + 9);
            const QByteArrayView at = QByteArrayView(m_buffer).sliced(m_pos);
            if (at.startsWith("<!--")) {
                m_pos = past("-->", m_pos + 4);
            } else if (at.startsWith("<![CDATA[")) {
                m_pos = past("]]>", m_pos + 9);
            } else if (at.startsWith("<?")) {
                // The encoding is named at the head of the declaration.
                const QByteArray head = m_buffer.mid(m_pos, 256);
                const qsizetype end = past("?>", m_pos + 2);
                if (m_rootName.isEmpty() && !utf8Declaration(head.left(head.indexOf("?>"))))
                    return false;
                m_pos = end;
            } else if (at.startsWith("<!")) {
                if (m_rootName.isEmpty())
                    return false;
                damaged();
            } else {
                tag();
            }
        }
        parseBatch();
        return true;
    }

private:
    [[noreturn]] void damaged()
    {
        m_reader.finish();  // a part beyond the limits says so first
        fail(m_package.path(), kDamaged);
    }

    // Reads on until the buffer holds `size` bytes; false at the part's end.
    bool ensure(qsizetype size)
    {
        while (m_buffer.size() < size) {
            // What is behind the position (and not part of an item being
            // taken) is no longer needed.
            const qsizetype keep = m_itemStart >= 0 ? m_itemStart : m_pos;
            if (keep > (1 << 20)) {
                m_buffer.remove(0, keep);
                m_pos -= keep;
                if (m_itemStart >= 0)
                    m_itemStart = 0;
                size -= keep;
                continue;
            }
            char chunk[65536];
            const qint64 n = m_reader.read(chunk, sizeof chunk);
            if (n <= 0)
                return false;
            m_buffer.append(chunk, qsizetype(n));
            m_progress.step();
        }
        return true;
    }

    // Where a text occurs from a position on, reading on as needed; -1 when
    // the part ends first. What lies before it is passed over (and dropped
    // from the buffer unless it belongs to an item being taken).
    qsizetype find(const char *text, qsizetype from)
    {
        const qsizetype length = qsizetype(std::strlen(text));
        m_pos = from;
        for (;;) {
            const qsizetype i = m_buffer.indexOf(text, m_pos);
            if (i >= 0)
                return i;
            m_pos = std::max(m_pos, m_buffer.size() - length + 1);
            if (!ensure(m_buffer.size() + 1))
                return -1;
        }
    }

    // Just past the end of a construct; a construct left open is damage.
    qsizetype past(const char *end, qsizetype from)
    {
        const qsizetype i = find(end, from);
        if (i < 0)
            damaged();
        return i + qsizetype(std::strlen(end));
    }

    static bool utf8Declaration(QByteArrayView declaration)
    {
        static const QRegularExpression encoding(QStringLiteral(R"(encoding\s*=\s*["']([^"']*)["'])"));
        const auto m = encoding.match(QString::fromLatin1(declaration));
        return !m.hasMatch() || m.captured(1).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    }

    // A start or end tag at the position.
    void tag()
    {
        qsizetype end = m_pos + 1;
        char quote = 0;
        for (;; ++end) {
            if (end >= m_buffer.size()) {
                const qsizetype before = m_pos;
                if (!ensure(end + 1))
                    damaged();
                end -= before - m_pos;
            }
            const char c = m_buffer.at(end);
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        const bool closing = m_buffer.at(m_pos + 1) == '/';
        const bool empty = !closing && m_buffer.at(end - 1) == '/';
        qsizetype nameFrom = m_pos + (closing ? 2 : 1), nameTo = nameFrom;
        while (nameTo < end && !std::isspace(uchar(m_buffer.at(nameTo))) && m_buffer.at(nameTo) != '/')
            ++nameTo;
        const QByteArrayView name = QByteArrayView(m_buffer).sliced(nameFrom, nameTo - nameFrom);
        // The local name, after a namespace prefix.
        qsizetype local = name.size();
        while (local > 0 && name.at(local - 1) != ':')
            --local;
        const bool item = name.sliced(local) == QByteArrayView("si");
        const qsizetype from = m_pos;
        m_pos = end + 1;
        if (m_rootName.isEmpty()) {
            if (closing || empty)
                damaged();  // no strings at all
            m_rootTag = m_buffer.mid(from, m_pos - from);
            m_rootName = name.toByteArray();
            m_depth = 1;
            return;
        }
        if (closing) {
            if (--m_depth == 1 && item)
                endItem();
            if (m_depth == 0)
                damaged();  // the strings ended before the ones wanted
            return;
        }
        if (m_depth == 1 && item) {
            if (*m_next == m_item)
                m_itemStart = from;
            if (empty)
                endItem();
            else
                ++m_depth;
            return;
        }
        if (!empty)
            ++m_depth;
    }

    void endItem()
    {
        if (m_itemStart >= 0) {
            m_batch.append(QByteArrayView(m_buffer).sliced(m_itemStart, m_pos - m_itemStart));
            m_batchItems.append(m_item);
            m_itemStart = -1;
            ++m_next;
            if (m_batch.size() > (1 << 20))
                parseBatch();
        }
        ++m_item;
    }

    void parseBatch()
    {
        if (m_batchItems.isEmpty())
            return;
        QXmlStreamReader xml(m_rootTag + m_batch + "</" + m_rootName + ">");
        qsizetype taken = 0;
        int depth = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement())
                --depth;
            if (!xml.isStartElement())
                continue;
            if (++depth == 2 && xml.name() == QLatin1String("si") && taken < m_batchItems.size()) {
                m_texts.insert(m_batchItems[taken++], readStringItem(xml));
                --depth;
            }
        }
        if (xml.hasError() || taken != m_batchItems.size())
            damaged();
        m_batch.clear();
        m_batchItems.clear();
    }

    const Package &m_package;
    Package::PartReader &m_reader;
    ReadingProgress &m_progress;
    const QList<int> &m_wanted;
    QHash<int, QString> &m_texts;
    QList<int>::const_iterator m_next;

    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_itemStart = -1;  // of a wanted item being read
    QByteArray m_rootTag;
    QByteArray m_rootName;
    int m_depth = 0;
    int m_item = 0;  // the index of the next item
    QByteArray m_batch;
    QList<int> m_batchItems;
};

// Gives the cells their shared strings. The strings part is read only as far
// as the last string used, and only the strings used are kept, however many
// the workbook holds.
void readSharedStrings(const Package &package, const QString &part, const QList<SharedCell> &cells,
                       SheetBuilder &builder, ReadingProgress &progress)
{
    if (cells.isEmpty())
        return;
    QList<int> wanted;
    wanted.reserve(cells.size());
    for (const SharedCell &cell : cells)
        wanted.append(cell.index);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    if (part.isEmpty() || !package.has(part))
        fail(package.path(), kDamaged);

    QHash<int, QString> texts;
    texts.reserve(wanted.size());
    bool scanned = false;
    {
        Package::PartReader reader(package, part);
        progress.begin(reader);
        scanned = SharedStringsScan(package, reader, progress, wanted, texts).run();
        reader.finish();
        if (scanned)
            progress.end();
    }
    if (!scanned) {
        Package::PartReader reader(package, part);
        progress.begin(reader);
        QXmlStreamReader xml(&reader);
        auto next = wanted.cbegin();
        int item = 0;
        while (next != wanted.cend() && !xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != QLatin1String("si"))
                continue;
            if (item == *next) {
                texts.insert(item, readStringItem(xml));
                ++next;
            } else {
                xml.skipCurrentElement();
            }
            ++item;
            progress.step();
        }
        reader.finish();
        // A cell naming a string the part does not hold is damage too.
        if (xml.hasError() || next != wanted.cend())
            fail(package.path(), kDamaged);
        progress.end();
    }
    for (const SharedCell &cell : cells)
        builder.replace(cell.row, cell.column, texts.value(cell.index));
}

// How each cell style (index of cellXfs) shows a number.
QList<detail::Shown> readStyles(const Package &package, const QString &part)
{
    QList<detail::Shown> kinds;
    if (part.isEmpty() || !package.has(part))
        return kinds;
    QHash<int, QString> customFormats;
    QXmlStreamReader xml(package.read(part));
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("numFmt")) {
                customFormats.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                     a.value(QLatin1String("formatCode")).toString());
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                kinds.append(customFormats.contains(id) ? detail::customFormat(customFormats.value(id))
                                                        : detail::builtinFormat(id));
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    if (xml.hasError())
        fail(package.path(), kDamaged);
    return kinds;
}

QString isoDateText(const QString &value)
{
    // Cells of type "d" hold ISO 8601 text.
    const QDateTime at = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!at.isValid()) {
        const QDate day = QDate::fromString(value, Qt::ISODate);
        return day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : value;
    }
    if (at.time() == QTime(0, 0))
        return at.date().toString(QStringLiteral("yyyy-MM-dd"));
    return at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

Sheet readXlsxSheet(const Package &package, const Workbook &book, int index, const ReadOptions &options)
{
    const XlsxSheetRef &ref = book.sheets[index];
    if (!package.has(ref.part))
        fail(package.path(), kDamaged);
    ReadingProgress progress(package, options.progress);
    progress.plan(ref.part);
    progress.plan(book.sharedStringsPart);
    const QList<detail::Shown> styles = readStyles(package, book.stylesPart);

    SheetBuilder builder(package.path());
    QList<SharedCell> sharedCells;
    Package::PartReader reader(package, ref.part);
    progress.begin(reader);
    QXmlStreamReader xml(&reader);
    int row = -1, nextColumn = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            const auto r = xml.attributes().value(QLatin1String("r"));
            row = r.isEmpty() ? row + 1 : r.toInt() - 1;
            nextColumn = 0;
            progress.step();
            if (builder.passes(options.rowLimit))
                break;
            continue;
        }
        if (xml.name() == QLatin1String("dimension") && row < 0) {
            // The used range ("A1:K500", or "A1" alone), written ahead of
            // the rows: a sheet that declares too many is refused before its
            // cells are read. A range that lies is caught by the rows read.
            const QString range = xml.attributes().value(QLatin1String("ref")).toString();
            const qsizetype colon = range.indexOf(QLatin1Char(':'));
            int first = -1, last = -1;
            columnOfReference(QStringView(range).left(colon < 0 ? range.size() : colon), &first);
            columnOfReference(QStringView(range).mid(colon < 0 ? 0 : colon + 1), &last);
            if (first >= 0 && last >= first)
                if (auto refused = SheetBuilder::declaredBeyond(ref.name, first, last, options.rowLimit))
                    return *refused;
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        // A row may be long: its cells report too.
        progress.step();
        const auto a = xml.attributes();
        int cellRow = row;
        int column = a.hasAttribute(QLatin1String("r")) ? columnOfReference(a.value(QLatin1String("r")), &cellRow)
                                                        : nextColumn;
        if (column < 0)
            column = nextColumn;
        if (cellRow < 0)
            cellRow = row;
        nextColumn = column + 1;
        const QString type = a.value(QLatin1String("t")).toString();
        const int style = a.value(QLatin1String("s")).toInt();

        QString value;
        bool hasValue = false;
        bool formula = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("v")) {
                value = xml.readElementText();
                hasValue = true;
            } else if (xml.name() == QLatin1String("is")) {
                value = readStringItem(xml);
                hasValue = true;
            } else if (xml.name() == QLatin1String("f")) {
                formula = true;
            }
        }
        // A formula's stored result may also be an empty <v> (programs that
        // write workbooks without computing them write one); only a text
        // result can be empty.
        if (formula && hasValue && value.isEmpty() && type != QLatin1String("str"))
            hasValue = false;
        if (!hasValue) {
            // Reading such a cell as empty would pass for a value the sheet
            // does not say (an opening stock of 0).
            if (formula)
                builder.setUncomputed(cellRow, column);
            continue;
        }

        QString text;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = value.toInt(&ok);
            if (!ok || i < 0)
                fail(package.path(), kDamaged);
            if (cellRow >= 0 && column >= 0) {
                builder.setPending(cellRow, column);
                sharedCells.append({cellRow, column, i});
            }
            continue;
        } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str") || type == QLatin1String("e")) {
            text = unescapeOoxml(value);
        } else if (type == QLatin1String("b")) {
            text = detail::booleanText(value.trimmed() == QLatin1String("1"));
        } else if (type == QLatin1String("d")) {
            text = isoDateText(value.trimmed());
        } else {
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            if (!ok)
                text = value;
            else
                text = detail::numberCellText(number, styles.value(style, detail::Shown::Number), book.date1904);
        }
        builder.set(cellRow, column, text);
    }
    reader.finish();
    if (xml.hasError())
        fail(package.path(), kDamaged);
    progress.end();
    readSharedStrings(package, book.sharedStringsPart, sharedCells, builder, progress);
    return builder.build(ref.name);
}

// ---------------------------------------------------------------- xls

const QString kProtected = QStringLiteral("工作簿受密码保护。请在Excel中打开它，取消密码后保存，再导入。");

class XlsFile {
public:
    explicit XlsFile(const QString &path) : m_path(path), m_book(path)
    {
        // An encrypted .xlsx is a compound file too; freexl would call it no
        // workbook, and an encrypted .xls damaged.
        switch (m_book.content()) {
        case detail::XlsBook::Content::Encrypted:
        case detail::XlsBook::Content::EncryptedPackage:
            fail(path, kProtected);
        case detail::XlsBook::Content::NotCompound:
            fail(path, kNotWorkbook);
        // Records that cannot be followed would lose the cells freexl does
        // not read; freexl is not given them either, as it may read past
        // the end of a record whose lengths do not fit.
        case detail::XlsBook::Content::Damaged:
            fail(path, kDamaged);
        case detail::XlsBook::Content::Workbook:
        case detail::XlsBook::Content::Other:
            break;
        }
    }
    ~XlsFile()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    XlsFile(const XlsFile &) = delete;
    XlsFile &operator=(const XlsFile &) = delete;

    // The worksheets in tab order (chart sheets and the like left out).
    QStringList sheetNames() const
    {
        QStringList names;
        if (m_book.content() == detail::XlsBook::Content::Workbook) {
            for (const auto &sheet : m_book.sheets())
                if (sheet.worksheet)
                    names.append(sheet.name);
            return names;
        }
        return freexlNames();
    }

    Sheet sheet(const QString &name, const ReadOptions &options = {}) const
    {
        int entry = -1;
        if (!m_book.sheets().isEmpty()) {
            entry = 0;
            while (entry < m_book.sheets().size() && m_book.sheets()[entry].name != name)
                ++entry;
            if (entry < m_book.sheets().size()) {
                const detail::XlsSheetEntry &declared = m_book.sheets()[entry];
                if (declared.endRow > 0)
                    if (auto refused = SheetBuilder::declaredBeyond(name, declared.firstRow, qint64(declared.endRow) - 1,
                                                                    options.rowLimit))
                        return *refused;
                checkDeclaredCells(declared);
            }
        }
        const void *book = handle();
        const int index = int(freexlNames().indexOf(name));
        if (index < 0 || freexl_select_active_worksheet(book, static_cast<unsigned short>(index)) != FREEXL_OK)
            fail(m_path, kDamaged);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(book, &rows, &columns) != FREEXL_OK)
            fail(m_path, kDamaged);
        SheetBuilder builder(m_path);
        for (unsigned int r = 0; r < rows; ++r) {
            if (options.progress && !options.progress(int(r), int(rows)))
                throw ReadingStopped(QStringLiteral("已停止读取Excel文件“%1”。").arg(QDir::toNativeSeparators(m_path)));
            if (builder.passes(options.rowLimit))
                break;
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(book, r, c, &value) != FREEXL_OK)
                    continue;
                builder.set(int(r), int(c), text(value));
            }
        }
        // freexl reads formula cells and rich-text cells as empty and truth
        // values as numbers; the records themselves give them.
        if (m_book.content() == detail::XlsBook::Content::Workbook) {
            const auto cells = m_book.cells(entry);
            if (!cells)
                fail(m_path, kDamaged);
            // Rows beyond a limit the reading stopped at stay out.
            const int lastRead = builder.beyondRowLimit ? builder.cells.lastKey() : INT_MAX;
            for (auto it = cells->cbegin(); it != cells->cend(); ++it) {
                const int row = it.key().first, column = it.key().second;
                if (row > lastRead)
                    continue;
                if (it->overrides || builder.cells.value(row).value(column).isEmpty())
                    builder.replace(row, column, it->text);
            }
        }
        return builder.build(name);
    }

private:
    // freexl, opened when first needed: a sheet refused on its declared
    // size is refused before freexl takes the memory for it.
    const void *handle() const
    {
        if (m_handle)
            return m_handle;
        // freexl keeps a place for every cell the first worksheet declares
        // as it opens the file.
        for (const auto &sheet : m_book.sheets())
            if (sheet.worksheet) {
                checkDeclaredCells(sheet);
                break;
            }
        // A sheet whose DIMENSION understates it is given to freexl as it
        // is, its records declaring what its cells use.
        QString opened = m_path;
        if (const QByteArray truer = m_book.fileWithTrueDimensions(m_path); !truer.isEmpty()) {
            m_truer = std::make_unique<QTemporaryFile>();
            if (m_truer->open() && m_truer->write(truer) == truer.size() && m_truer->flush())
                opened = m_truer->fileName();
        }
        if (freexl_open(QFile::encodeName(opened).constData(), &m_handle) != FREEXL_OK) {
            if (m_handle)
                freexl_close(m_handle);
            m_handle = nullptr;
            fail(m_path, kNotWorkbook);
        }
        unsigned int info = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
            fail(m_path, kProtected);
        return m_handle;
    }

    // freexl keeps a place for every cell of the declared rows and columns.
    void checkDeclaredCells(const detail::XlsSheetEntry &sheet) const
    {
        const qint64 cells = qint64(sheet.endRow) * sheet.endColumn;
        if (cells <= kMaxDeclaredCells)
            return;
        fail(m_path, QStringLiteral("工作表“%1”记录的范围是%2:%3，共%4行%5列，超出了能读取的范围（最多%6个单元格）。"
                                    "如果其中多是空行或空列，请在Excel中删除它们后保存，再导入。")
                         .arg(sheet.name, cellReference(0, 0),
                              cellReference(int(sheet.endRow) - 1, qMax(0, int(sheet.endColumn) - 1)))
                         .arg(sheet.endRow)
                         .arg(sheet.endColumn)
                         .arg(kMaxDeclaredCells));
    }

    QStringList freexlNames() const
    {
        unsigned int count = 0;
        const void *book = handle();
        if (freexl_get_info(book, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            fail(m_path, kDamaged);
        QStringList names;
        for (unsigned int i = 0; i < count; ++i) {
            const char *name = nullptr;
            if (freexl_get_worksheet_name(book, static_cast<unsigned short>(i), &name) != FREEXL_OK)
                fail(m_path, kDamaged);
            names.append(QString::fromUtf8(name));
        }
        return names;
    }

    static QString text(const FreeXL_CellValue &value)
    {
        switch (value.type) {
        case FREEXL_CELL_INT:
            return QString::number(value.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return numberText(value.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:      // already "YYYY-MM-DD"
        case FREEXL_CELL_DATETIME:  // "YYYY-MM-DD HH:MM:SS"
        case FREEXL_CELL_TIME:      // "HH:MM:SS"
            return value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
        default:
            return QString();
        }
    }

    QString m_path;
    detail::XlsBook m_book;
    mutable const void *m_handle = nullptr;
    mutable std::unique_ptr<QTemporaryFile> m_truer;
};

// ---------------------------------------------------------------- common

enum class Format { Xlsx, Xls };

Format formatOf(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw ExcelError(QStringLiteral("Excel文件“%1”不存在。").arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("文件无法打开。"));
    const QByteArray head = file.read(8);
    if (head.startsWith("PK\x03\x04"))
        return Format::Xlsx;
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return Format::Xls;
    fail(path, kNotWorkbook);
}

}  // namespace

QStringList sheetNames(const QString &path)
{
    if (formatOf(path) == Format::Xls)
        return XlsFile(path).sheetNames();
    const Package package(path);
    QStringList names;
    for (const auto &s : readWorkbook(package).sheets)
        names.append(s.name);
    return names;
}

Sheet readSheet(const QString &path, int index, const ReadOptions &options)
{
    const QString noSheet = QStringLiteral("工作簿中没有第%1个工作表。").arg(index + 1);
    if (formatOf(path) == Format::Xls) {
        const XlsFile file(path);
        const QStringList names = file.sheetNames();
        if (index < 0 || index >= names.size())
            fail(path, noSheet);
        return file.sheet(names[index], options);
    }
    const Package package(path);
    const Workbook book = readWorkbook(package);
    if (index < 0 || index >= book.sheets.size())
        fail(path, noSheet);
    return readXlsxSheet(package, book, index, options);
}

QStringList connectedSheetNames() { return sheetNames(excelConnection().path); }

Sheet readConnectedSheet() { return readFirstSheet(excelConnection().path); }

}  // namespace excel
