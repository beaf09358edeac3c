#include "xlsrecords.h"

#include <QFile>
#include <QList>

#include <cstring>
#include <iconv.h>

#include "excelreader.h"

namespace excel::detail {
namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kMaxRegular = 0xFFFFFFFA;

// A structure that cannot be followed: the file is damaged.
struct Malformed {};

quint16 u16(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        throw Malformed{};
    return quint16(uchar(b.at(at)) | (uchar(b.at(at + 1)) << 8));
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        throw Malformed{};
    return quint32(u16(b, at)) | (quint32(u16(b, at + 2)) << 16);
}

// The compound file that holds the workbook stream: sectors chained through
// the allocation table, small streams in the mini stream.
class CompoundFile {
public:
    explicit CompoundFile(QByteArray data) : m_data(std::move(data))
    {
        if (m_data.size() < 512 || !m_data.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
            throw Malformed{};
        const int shift = u16(m_data, 0x1E);
        if (shift != 9 && shift != 12)
            throw Malformed{};
        m_sectorSize = 1 << shift;
        if (u16(m_data, 0x20) != 6)  // mini sectors are 64 bytes
            throw Malformed{};
        m_miniCutoff = u32(m_data, 0x38);

        // The allocation table is made of the sectors listed in the header
        // and in the chain of extra list sectors.
        QList<quint32> fatSectors;
        const quint32 fatCount = u32(m_data, 0x2C);
        for (int i = 0; i < 109; ++i) {
            const quint32 entry = u32(m_data, 0x4C + 4 * i);
            if (quint32(fatSectors.size()) < fatCount)
                fatSectors.append(entry);
            else if (entry != 0xFFFFFFFF)  // the rest of the list is unused
                throw Malformed{};
        }
        quint32 difat = u32(m_data, 0x44);
        for (quint32 guard = 0; difat <= kMaxRegular && quint32(fatSectors.size()) < fatCount; ++guard) {
            if (guard > 100000)
                throw Malformed{};
            const QByteArray s = sector(difat);
            const int perSector = m_sectorSize / 4 - 1;
            for (int i = 0; i < perSector && quint32(fatSectors.size()) < fatCount; ++i)
                fatSectors.append(u32(s, 4 * i));
            difat = u32(s, 4 * perSector);
        }
        for (quint32 s : fatSectors) {
            const QByteArray bytes = sector(s);
            for (int i = 0; i < m_sectorSize / 4; ++i)
                m_fat.append(u32(bytes, 4 * i));
        }
        // Every entry is a sector of the file or one of the marks (free,
        // end of chain, allocation sector, list sector).
        const qint64 sectors = (m_data.size() - 1) / m_sectorSize;
        for (const quint32 next : std::as_const(m_fat))
            if (next == 0xFFFFFFFB || (next <= kMaxRegular && qint64(next) >= sectors))
                throw Malformed{};
        m_miniFat = toWords(chain(u32(m_data, 0x3C), m_fat, -1));
        m_directory = chain(u32(m_data, 0x30), m_fat, -1);
        if (m_directory.size() < 128)
            throw Malformed{};
        // A name is at most 31 characters and its terminating zero.
        for (qsizetype at = 0; at + 128 <= m_directory.size(); at += 128)
            if (m_directory[at + 0x42] != 0 && u16(m_directory, at + 0x40) > 64)
                throw Malformed{};
        // The root entry's stream is the mini stream.
        m_miniStream = chain(u32(m_directory, 0x74), m_fat, -1);
    }

    bool hasStream(const QString &name) const { return entry(name) >= 0; }

    // Where a byte of a stream stands in the file; -1 where it is none.
    qint64 fileOffset(const QString &name, qint64 at) const
    {
        const qsizetype e = entry(name);
        if (e < 0 || at < 0 || at >= qint64(u32(m_directory, e + 0x78)))
            return -1;
        const quint32 start = u32(m_directory, e + 0x74);
        if (u32(m_directory, e + 0x78) >= m_miniCutoff)
            return regularOffset(start, at);
        const quint32 mini = nth(start, m_miniFat, at / m_miniSectorSize);
        return regularOffset(u32(m_directory, 0x74), qint64(mini) * m_miniSectorSize + at % m_miniSectorSize);
    }

    // A stream of the root storage by name; empty when there is none.
    QByteArray stream(const QString &name) const
    {
        const qsizetype at = entry(name);
        if (at < 0)
            return QByteArray();
        const quint32 start = u32(m_directory, at + 0x74);
        const quint32 size = u32(m_directory, at + 0x78);
        if (size < m_miniCutoff)
            return chainMini(start, size);
        return chain(start, m_fat, size);
    }

private:
    // The directory position of a stream; -1 when there is none.
    qsizetype entry(const QString &name) const
    {
        for (qsizetype at = 0; at + 128 <= m_directory.size(); at += 128) {
            const int nameBytes = u16(m_directory, at + 0x40);
            if (m_directory[at + 0x42] != 2 || nameBytes < 2 || nameBytes > 64)
                continue;
            const QString entry = QString::fromUtf16(reinterpret_cast<const char16_t *>(m_directory.constData() + at),
                                                     nameBytes / 2 - 1);
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                return at;
        }
        return -1;
    }

    // The n-th sector of a chain.
    static quint32 nth(quint32 start, const QList<quint32> &table, qint64 n)
    {
        quint32 s = start;
        for (qint64 i = 0; i <= n; ++i) {
            if (s > kMaxRegular || s >= quint32(table.size()))
                throw Malformed{};
            if (i < n)
                s = table[s];
        }
        return s;
    }

    qint64 regularOffset(quint32 start, qint64 at) const
    {
        return (qint64(nth(start, m_fat, at / m_sectorSize)) + 1) * m_sectorSize + at % m_sectorSize;
    }

    QByteArray sector(quint32 index) const
    {
        const qint64 offset = (qint64(index) + 1) * m_sectorSize;
        if (offset + m_sectorSize > m_data.size())
            throw Malformed{};
        return m_data.mid(offset, m_sectorSize);
    }

    QByteArray chain(quint32 start, const QList<quint32> &table, qint64 size) const
    {
        QByteArray out;
        for (quint32 s = start, guard = 0; s != kEndOfChain; ++guard) {
            if (s > kMaxRegular || s >= quint32(table.size()) || guard > quint32(table.size()))
                throw Malformed{};
            out.append(sector(s));
            s = table[s];
        }
        if (size >= 0) {
            if (out.size() < size)
                throw Malformed{};
            out.truncate(size);
        }
        return out;
    }

    QByteArray chainMini(quint32 start, quint32 size) const
    {
        QByteArray out;
        for (quint32 s = start, guard = 0; s != kEndOfChain; ++guard) {
            if (s > kMaxRegular || s >= quint32(m_miniFat.size()) || guard > quint32(m_miniFat.size()))
                throw Malformed{};
            const qint64 offset = qint64(s) * m_miniSectorSize;
            if (offset + m_miniSectorSize > m_miniStream.size())
                throw Malformed{};
            out.append(m_miniStream.mid(offset, m_miniSectorSize));
            s = m_miniFat[s];
        }
        if (out.size() < qsizetype(size))
            throw Malformed{};
        out.truncate(size);
        return out;
    }

    static QList<quint32> toWords(const QByteArray &bytes)
    {
        QList<quint32> words;
        for (qsizetype i = 0; i + 4 <= bytes.size(); i += 4)
            words.append(u32(bytes, i));
        return words;
    }

    QByteArray m_data;
    int m_sectorSize = 512;
    int m_miniSectorSize = 64;
    quint32 m_miniCutoff = 4096;
    QList<quint32> m_fat;
    QList<quint32> m_miniFat;
    QByteArray m_directory;
    QByteArray m_miniStream;
};

struct Record {
    quint16 type = 0;
    QByteArray data;
};

// The BIFF records from a position of the workbook stream on.
class Records {
public:
    Records(const QByteArray &stream, qsizetype at) : m_stream(stream), m_at(at) {}
    bool next(Record &r)
    {
        if (m_at + 4 > m_stream.size())
            return false;
        r.type = u16(m_stream, m_at);
        const quint16 length = u16(m_stream, m_at + 2);
        if (m_at + 4 + length > m_stream.size())
            throw Malformed{};
        r.data = m_stream.mid(m_at + 4, length);
        m_at += 4 + length;
        return true;
    }
    // The next record of a sheet read from its BOF: an embedded chart is a
    // substream of its own, BOF to EOF, inside the sheet's records, and the
    // sheet ends with the EOF of its own level.
    bool nextOfSheet(Record &r)
    {
        while (next(r)) {
            if (r.type == 0x0809) {
                ++m_depth;
                continue;
            }
            if (r.type == 0x000A && --m_depth <= 0)
                return false;
            if (m_depth == 1)
                return true;
        }
        return false;
    }
    quint16 peekType() const { return m_at + 2 <= m_stream.size() ? u16(m_stream, m_at) : 0; }
    qsizetype position() const { return m_at; }

private:
    const QByteArray &m_stream;
    qsizetype m_at;
    int m_depth = 0;
};

// Characters of a BIFF8 string: one byte each (the low half of UTF-16) or
// two bytes each, as the option flags say.
QString characters(const QByteArray &bytes, qsizetype at, int count, bool wide)
{
    if (wide) {
        if (at + 2 * count > bytes.size())
            throw Malformed{};
        QString s(count, Qt::Uninitialized);
        for (int i = 0; i < count; ++i)
            s[i] = QChar(u16(bytes, at + 2 * i));
        return s;
    }
    if (at + count > bytes.size())
        throw Malformed{};
    return QString::fromLatin1(bytes.constData() + at, count);
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    default:
        return QStringLiteral("#N/A");
    }
}

// A record and the CONTINUE records after it, read as one run of bytes. The
// characters of a string may go on in the next part, which then starts with
// a byte of flags saying whether the rest has one or two bytes a character.
class Pieces {
public:
    explicit Pieces(QList<QByteArray> parts) : m_parts(std::move(parts)) {}

    // The record at hand and the CONTINUE records that follow it.
    static Pieces gather(const Record &first, Records &records)
    {
        QList<QByteArray> parts{first.data};
        Record r;
        while (records.peekType() == 0x003C && records.next(r))
            parts.append(r.data);
        return Pieces(parts);
    }

    quint8 byte()
    {
        while (m_at >= m_parts[m_part].size()) {
            if (m_part + 1 >= m_parts.size())
                throw Malformed{};
            ++m_part;
            m_at = 0;
        }
        return quint8(m_parts[m_part][m_at++]);
    }
    quint16 word() { return quint16(byte() | (byte() << 8)); }
    quint32 dword() { return quint32(word()) | (quint32(word()) << 16); }
    void skip(qint64 count)
    {
        for (; count > 0; --count)
            byte();
    }

    QString characters(int count, bool wide)
    {
        QString text;
        while (count > 0) {
            if (m_at >= m_parts[m_part].size()) {
                if (m_part + 1 >= m_parts.size())
                    throw Malformed{};
                ++m_part;
                m_at = 0;
                wide = byte() & 0x01;
            }
            const QByteArray &part = m_parts[m_part];
            const int available = int(wide ? (part.size() - m_at) / 2 : part.size() - m_at);
            if (available <= 0)
                throw Malformed{};
            const int take = std::min(count, available);
            text += excel::detail::characters(part, m_at, take, wide);
            m_at += wide ? 2 * take : take;
            count -= take;
        }
        return text;
    }

    // A string with a 16-bit length, its flags, and the formatting runs and
    // phonetic data that the flags announce (skipped).
    QString unicodeString()
    {
        const quint16 length = word();
        const quint8 flags = byte();
        const quint16 runs = (flags & 0x08) ? word() : 0;
        const quint32 extra = (flags & 0x04) ? dword() : 0;
        QString text = characters(length, flags & 0x01);
        skip(4 * qint64(runs));
        skip(extra);
        return text;
    }

private:
    QList<QByteArray> m_parts;
    qsizetype m_part = 0;
    qsizetype m_at = 0;
};

// The text result of a formula: the STRING record after the formula (past a
// shared-formula, array or table record that may stand between).
QString stringResult(Records &records)
{
    Record r;
    while (records.peekType() == 0x04BC || records.peekType() == 0x0221 || records.peekType() == 0x0236)
        records.next(r);
    if (records.peekType() != 0x0207 || !records.next(r))
        return QString();
    return Pieces::gather(r, records).unicodeString();
}

double rkValue(quint32 rk)
{
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

double doubleAt(const QByteArray &data, qsizetype at)
{
    const quint64 bits = quint64(u32(data, at)) | (quint64(u32(data, at + 4)) << 32);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

XlsBook::XlsBook(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_content = Content::NotCompound;
        return;
    }
    std::optional<CompoundFile> compound;
    try {
        compound.emplace(file.readAll());
    } catch (const Malformed &) {
        m_content = Content::NotCompound;
        return;
    }
    try {
        if (compound->hasStream(QStringLiteral("EncryptedPackage")) &&
            compound->hasStream(QStringLiteral("EncryptionInfo"))) {
            m_content = Content::EncryptedPackage;
            return;
        }
        QString streamName = QStringLiteral("Workbook");
        m_stream = compound->stream(streamName);
        // Excel 5.0/95 keeps its workbook in a "Book" stream.
        if (m_stream.isEmpty())
            m_stream = compound->stream(streamName = QStringLiteral("Book"));
        if (m_stream.isEmpty()) {
            m_content = Content::Other;
            return;
        }
        m_content = Content::Workbook;
        m_fileOffset = [&](qint64 at) { return compound->fileOffset(streamName, at); };
        readGlobals();
        m_fileOffset = {};
    } catch (const Malformed &) {
        m_content = Content::Damaged;
        m_sheets.clear();
        m_truerDimensions.clear();
    }
    m_fileOffset = {};
}

void XlsBook::readGlobals()
{
    QHash<int, QString> formats;
    QList<int> xfFormats;
    Records globals(m_stream, 0);
    Record r;
    bool first = true;
    while (globals.next(r) && r.type != 0x000A) {
        if (first) {
            // The globals start with a BIFF8 BOF, or a BIFF5 one.
            if (r.type == 0x0809 && u16(r.data, 0) == 0x0500 && u16(r.data, 2) == 0x0005) {
                readOlderGlobals();
                return;
            }
            if (r.type != 0x0809 || u16(r.data, 0) != 0x0600 || u16(r.data, 2) != 0x0005) {
                m_content = Content::Other;
                return;
            }
            first = false;
            continue;
        }
        switch (r.type) {
        case 0x002F:  // FILEPASS: every record after it is encrypted
            m_content = Content::Encrypted;
            return;
        case 0x0022:  // DATEMODE
            m_date1904 = u16(r.data, 0) == 1;
            break;
        case 0x041E: {  // FORMAT
            Pieces p({r.data});
            const int id = p.word();
            formats.insert(id, p.unicodeString());
            break;
        }
        case 0x00E0:  // XF
            xfFormats.append(u16(r.data, 2));
            break;
        case 0x0085: {  // BOUNDSHEET
            if (r.data.size() < 8)
                throw Malformed{};
            XlsSheetEntry sheet;
            sheet.offset = u32(r.data, 0);
            sheet.worksheet = quint8(r.data[5]) == 0x00;
            sheet.name = characters(r.data, 8, quint8(r.data[6]), r.data[7] & 0x01);
            m_sheets.append(sheet);
            break;
        }
        case 0x00FC: {  // SST
            Pieces p = Pieces::gather(r, globals);
            p.skip(4);
            const quint32 unique = p.dword();
            for (quint32 i = 0; i < unique; ++i)
                m_strings.append(p.unicodeString());
            break;
        }
        default:
            break;
        }
    }
    // The records must follow one another to the end of the stream, and each
    // sheet must start with its BOF: a length gone wrong anywhere makes
    // every later record garbage (and freexl is not given such a stream).
    while (globals.next(r)) {
    }
    for (auto &sheet : m_sheets)
        readDimensions(sheet, false);
    for (const int id : xfFormats)
        m_xfShown.append(formats.contains(id) ? customFormat(formats.value(id)) : builtinFormat(id));
}

// An Excel 5.0/95 workbook (BIFF5): freexl reads its cells. Read here are
// its sheets, their names in the workbook's code page, and the sizes their
// DIMENSION records declare, so that a sheet declaring more than is worth
// the memory is refused before freexl takes it.
void XlsBook::readOlderGlobals()
{
    m_content = Content::Other;
    int codePage = 1252;
    QList<QByteArray> names;
    Records globals(m_stream, 0);
    Record r;
    globals.next(r);  // its BOF
    while (globals.next(r) && r.type != 0x000A) {
        if (r.type == 0x0042) {  // CODEPAGE
            codePage = u16(r.data, 0);
        } else if (r.type == 0x0085) {  // BOUNDSHEET: the name in bytes of the code page
            if (r.data.size() < 7 || 7 + quint8(r.data[6]) > r.data.size())
                throw Malformed{};
            XlsSheetEntry sheet;
            sheet.offset = u32(r.data, 0);
            sheet.worksheet = quint8(r.data[5]) == 0x00;
            names.append(r.data.mid(7, quint8(r.data[6])));
            m_sheets.append(sheet);
        }
    }
    while (globals.next(r)) {
    }
    for (int i = 0; i < m_sheets.size(); ++i) {
        XlsSheetEntry &sheet = m_sheets[i];
        sheet.name = codePageText(names[i], codePage);
        readDimensions(sheet, true);
    }
}

// As freexl converts them: through iconv, by the code page's name.
QString XlsBook::codePageText(const QByteArray &bytes, int codePage)
{
    QByteArray name = "CP" + QByteArray::number(codePage);
    if (codePage == 367)
        name = "ASCII";
    else if (codePage == 10000 || codePage == 32768)
        name = "MACINTOSH";
    else if (codePage == 32769)
        name = "CP1252";
    iconv_t convert = iconv_open("UTF-8", name.constData());
    if (convert == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QByteArray in = bytes;
    QByteArray out(bytes.size() * 4 + 4, Qt::Uninitialized);
    char *from = in.data();
    char *to = out.data();
    size_t left = size_t(in.size()), room = size_t(out.size());
    const bool converted = iconv(convert, &from, &left, &to, &room) != size_t(-1);
    iconv_close(convert);
    if (!converted)
        return QString::fromLatin1(bytes);
    return QString::fromUtf8(out.constData(), out.size() - qsizetype(room));
}

// The DIMENSION record stands among the first records of a sheet, ahead
// of its cells: the size the reader would take memory for is known before
// a cell is read. Excel 5.0/95 counts its rows in 16 bits. Every sheet,
// of whatever kind, starts with its BOF, else the stream is damaged.
void XlsBook::readDimensions(XlsSheetEntry &sheet, bool older)
{
    if (sheet.offset < 0 || sheet.offset + 4 > m_stream.size() || u16(m_stream, sheet.offset) != 0x0809)
        throw Malformed{};
    if (!sheet.worksheet)
        return;
    Records records(m_stream, sheet.offset);
    Record r;
    records.next(r);  // its BOF
    // It comes before the first ROW record and the sheet's window.
    for (qsizetype at = records.position();
         records.next(r) && r.type != 0x0809 && r.type != 0x000A && r.type != 0x0208 && r.type != 0x023E;
         at = records.position()) {
        if (r.type == 0x0200) {
            const int rowBytes = older ? 2 : 4;
            if (r.data.size() < 2 * rowBytes + 4)
                throw Malformed{};
            const auto row = [&r, older](int at) { return older ? quint32(u16(r.data, at)) : u32(r.data, at); };
            sheet.firstRow = row(0);
            sheet.endRow = row(rowBytes);
            sheet.firstColumn = u16(r.data, 2 * rowBytes);
            sheet.endColumn = u16(r.data, 2 * rowBytes + 2);
            sheet.dimensionAt = at + 4;
            break;
        }
    }
    if (sheet.dimensionAt < 0 || !m_fileOffset)
        return;
    // What the cells use: a declared size below it is raised, in the
    // entry and in the file freexl is given.
    quint32 rows = 0;
    quint16 columns = 0;
    usedSize(sheet, &rows, &columns);
    if (rows <= sheet.endRow && columns <= sheet.endColumn)
        return;
    sheet.endRow = std::max(sheet.endRow, rows);
    sheet.endColumn = std::max(sheet.endColumn, columns);
    const int rowBytes = older ? 2 : 4;
    if (older && sheet.endRow > 0xFFFF)
        throw Malformed{};
    const auto patch = [this](qint64 at, quint32 value, int size) {
        for (int i = 0; i < size; ++i) {
            const qint64 file = m_fileOffset(at + i);
            if (file < 0)
                throw Malformed{};
            m_truerDimensions.append({file, QByteArray(1, char((value >> (8 * i)) & 0xFF))});
        }
    };
    patch(sheet.dimensionAt + rowBytes, sheet.endRow, rowBytes);
    patch(sheet.dimensionAt + 2 * rowBytes + 2, sheet.endColumn, 2);
}

void XlsBook::usedSize(const XlsSheetEntry &sheet, quint32 *rows, quint16 *columns) const
{
    Records records(m_stream, sheet.offset);
    Record r;
    while (records.nextOfSheet(r)) {
        if (r.data.size() < 4)
            continue;
        switch (r.type) {
        case 0x0006:  // FORMULA
        case 0x00D6:  // RSTRING
        case 0x0204:  // LABEL
        case 0x00FD:  // LABELSST
        case 0x0205:  // BOOLERR
        case 0x0203:  // NUMBER
        case 0x027E:  // RK
        case 0x0201:  // BLANK
            *rows = std::max(*rows, quint32(u16(r.data, 0)) + 1);
            *columns = std::max<quint16>(*columns, quint16(std::min(0xFFFF, u16(r.data, 2) + 1)));
            break;
        case 0x00BD:  // MULRK: its last column closes it
        case 0x00BE:  // MULBLANK
            *rows = std::max(*rows, quint32(u16(r.data, 0)) + 1);
            *columns = std::max<quint16>(*columns, quint16(std::min(0xFFFF, u16(r.data, r.data.size() - 2) + 1)));
            break;
        default:
            break;
        }
    }
}

QByteArray XlsBook::fileWithTrueDimensions(const QString &path) const
{
    if (m_truerDimensions.isEmpty())
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = file.readAll();
    for (const auto &[at, value] : m_truerDimensions) {
        if (at + value.size() > bytes.size())
            return QByteArray();
        bytes.replace(at, value.size(), value);
    }
    return bytes;
}

QString XlsBook::numberText(double value, int xf) const
{
    return numberCellText(value, m_xfShown.value(xf, Shown::Number), m_date1904);
}

std::optional<QHash<QPair<int, int>, XlsCell>> XlsBook::cells(int sheet) const
{
    QHash<QPair<int, int>, XlsCell> cells;
    if (sheet < 0 || sheet >= m_sheets.size())
        return cells;
    const qint64 offset = m_sheets[sheet].offset;
    if (offset < 0 || offset >= m_stream.size())
        return std::nullopt;
    auto isBoolean = [this](int xf) { return m_xfShown.value(xf, Shown::Number) == Shown::Boolean; };
    try {
        Records records(m_stream, offset);
        Record r;
        while (records.nextOfSheet(r)) {
            const auto at = [&r]() { return QPair<int, int>(u16(r.data, 0), u16(r.data, 2)); };
            switch (r.type) {
            case 0x0006: {  // FORMULA: the result of its last calculation
                const QPair<int, int> cell = at();
                const int xf = u16(r.data, 4);
                if (r.data.size() < 14)
                    throw Malformed{};
                if (quint8(r.data[12]) == 0xFF && quint8(r.data[13]) == 0xFF) {
                    switch (quint8(r.data[6])) {
                    case 0:
                        cells.insert(cell, {stringResult(records), true});
                        break;
                    case 1:
                        cells.insert(cell, {booleanText(r.data[8] != 0), true});
                        break;
                    case 2:
                        cells.insert(cell, {errorText(quint8(r.data[8])), true});
                        break;
                    default:
                        cells.insert(cell, {QString(), true});
                        break;  // an empty text
                    }
                } else {
                    cells.insert(cell, {numberText(doubleAt(r.data, 6), xf), true});
                }
                break;
            }
            case 0x00D6: {  // RSTRING: a text in several formats
                Pieces p = Pieces::gather(r, records);
                p.skip(6);
                const quint16 length = p.word();
                const quint8 flags = p.byte();
                cells.insert(at(), {p.characters(length, flags & 0x01), true});
                break;
            }
            case 0x0204: {  // LABEL
                Pieces p = Pieces::gather(r, records);
                p.skip(6);
                cells.insert(at(), {p.unicodeString(), false});
                break;
            }
            case 0x00FD: {  // LABELSST
                const quint32 index = u32(r.data, 6);
                if (index >= quint32(m_strings.size()))
                    throw Malformed{};
                cells.insert(at(), {m_strings[index], false});
                break;
            }
            case 0x0205:  // BOOLERR
                if (r.data.size() < 8)
                    throw Malformed{};
                cells.insert(at(), {r.data[7] ? errorText(quint8(r.data[6])) : booleanText(r.data[6] != 0), true});
                break;
            case 0x0203:  // NUMBER in a truth-value format
                if (isBoolean(u16(r.data, 4)))
                    cells.insert(at(), {booleanText(doubleAt(r.data, 6) != 0), true});
                break;
            case 0x027E:  // RK
                if (isBoolean(u16(r.data, 4)))
                    cells.insert(at(), {booleanText(rkValue(u32(r.data, 6)) != 0), true});
                break;
            case 0x00BD: {  // MULRK: one row, consecutive columns
                const int row = u16(r.data, 0);
                const int firstColumn = u16(r.data, 2);
                const qsizetype count = (r.data.size() - 6) / 6;
                for (qsizetype i = 0; i < count; ++i)
                    if (isBoolean(u16(r.data, 4 + 6 * i)))
                        cells.insert({row, firstColumn + int(i)},
                                     {booleanText(rkValue(u32(r.data, 6 + 6 * i)) != 0), true});
                break;
            }
            default:
                break;
            }
        }
    } catch (const Malformed &) {
        return std::nullopt;
    }
    return cells;
}

}  // namespace excel::detail
