/*
 * Looks up the last computed results of the formula cells of one sheet in a BIFF8 .xls file,
 * working on the raw bytes. xlsFormulaResults loads the file into a CompoundFile, which joins the
 * scattered sectors of the workbook stream. Records then walks that stream twice: through the
 * globals to find the sheet's offset, and from that offset through the sheet. stringResult shares
 * the second walk's position and moves it past the text it reads. Reads that would leave their
 * buffer throw Malformed, which xlsFormulaResults turns into an empty result.
 */
#include "xlsformulas.h"

#include <QFile>
#include <QList>

#include <cstring>

#include "excelreader.h"

namespace excel::detail {
namespace {

// Sector numbers above kMaxRegular are markers, not positions in the file; of these only
// kEndOfChain ends a chain properly.
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kMaxRegular = 0xFFFFFFFA;

// A value that could not be read: the whole lookup gives up quietly.
struct Malformed {};

quint16 u16(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        throw Malformed{};
    // The casts to uchar keep a byte of 0x80 or more from being sign-extended into the high half.
    // Low byte first: 01 02 reads as 0x0201.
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
        // The sector size is stored as a power of two: 9 gives 512 bytes, 12 gives 4096.
        const int shift = u16(m_data, 0x1E);
        if (shift != 9 && shift != 12)
            throw Malformed{};
        m_sectorSize = 1 << shift;
        m_miniSectorSize = 1 << u16(m_data, 0x20);
        m_miniCutoff = u32(m_data, 0x38);

        // The allocation table is made of the sectors listed in the header
        // and in the chain of extra list sectors.
        QList<quint32> fatSectors;
        const quint32 fatCount = u32(m_data, 0x2C);
        // The header has room for 109 table sectors. With 512-byte sectors each one maps 128
        // sectors, so about 7 MB is covered before the extra list sectors are needed.
        for (int i = 0; i < 109 && quint32(fatSectors.size()) < fatCount; ++i)
            fatSectors.append(u32(m_data, 0x4C + 4 * i));
        quint32 difat = u32(m_data, 0x44);
        // A marker in place of a sector number ends the list as well as reaching fatCount does.
        // The guard stops a list that links back to itself while fatCount is huge.
        for (quint32 guard = 0; difat <= kMaxRegular && quint32(fatSectors.size()) < fatCount; ++guard) {
            if (guard > 100000)
                throw Malformed{};
            const QByteArray s = sector(difat);
            // The last word of a list sector links to the next one, so a 512-byte sector lists 127
            // table sectors, not 128.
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
        // The order matters from here: chain() needs the complete m_fat, and the mini stream's
        // start is found in the directory. A file without small streams has an end marker as
        // start, which gives empty data.
        m_miniFat = toWords(chain(u32(m_data, 0x3C), m_fat, -1));
        m_directory = chain(u32(m_data, 0x30), m_fat, -1);
        if (m_directory.size() < 128)
            throw Malformed{};
        // The root entry's stream is the mini stream.
        m_miniStream = chain(u32(m_directory, 0x74), m_fat, -1);
    }

    // A stream of the root storage by name; empty when there is none.
    QByteArray stream(const QString &name) const
    {
        for (qsizetype at = 0; at + 128 <= m_directory.size(); at += 128) {
            // The length counts bytes including the terminating zero: "Workbook" is stored as 18,
            // and 18 / 2 - 1 gives its 8 characters. Entries of a type other than 2 are not
            // streams and are passed over.
            const int nameBytes = u16(m_directory, at + 0x40);
            if (m_directory[at + 0x42] != 2 || nameBytes < 2 || nameBytes > 64)
                continue;
            const QString entry = QString::fromUtf16(reinterpret_cast<const char16_t *>(m_directory.constData() + at), nameBytes / 2 - 1);
            if (entry.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const quint32 start = u32(m_directory, at + 0x74);
            const quint32 size = u32(m_directory, at + 0x78);
            // The size alone decides where the data lies, and start counts in different units
            // accordingly. With a cutoff of 4096, a stream of 4095 bytes is in the mini stream and
            // one of 4096 in regular sectors.
            if (size < m_miniCutoff)
                return chainMini(start, size);
            return chain(start, m_fat, size);
        }
        return QByteArray();
    }

private:
    QByteArray sector(quint32 index) const
    {
        // The header takes up the first sector's place, so sector 0 begins at byte 512 when
        // sectors are 512 bytes.
        const qint64 offset = (qint64(index) + 1) * m_sectorSize;
        if (offset + m_sectorSize > m_data.size())
            throw Malformed{};
        return m_data.mid(offset, m_sectorSize);
    }

    // Joins the sectors linked from start on. A negative size keeps them whole; otherwise the
    // padding is cut off, so 5000 bytes held in ten 512-byte sectors are trimmed from 5120. A
    // chain that is too short is malformed.
    QByteArray chain(quint32 start, const QList<quint32> &table, qint64 size) const
    {
        QByteArray out;
        for (quint32 s = start, guard = 0; s != kEndOfChain; ++guard) {
            // A chain without a loop cannot have more links than the table has entries, so a
            // higher count means it runs in a circle.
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
            // Mini sectors count from the start of the mini stream with no header to skip: number
            // 3 of 64 bytes begins at byte 192.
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
        // Fewer than four bytes left is the normal end of the stream; a record whose stated length
        // runs past the end is malformed.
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
    quint16 peekType() const { return m_at + 2 <= m_stream.size() ? u16(m_stream, m_at) : 0; }

private:
    // Held by reference, so the stream must outlive this object.
    const QByteArray &m_stream;
    qsizetype m_at;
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

// The text result of a formula: the STRING record that follows it, possibly
// continued in CONTINUE records, each of which starts with its own flags.
QString stringResult(Records &records)
{
    Record r;
    if (records.peekType() != 0x0207 || !records.next(r))
        return QString();
    // Counts characters, not bytes, over all the parts together. For example, 5 characters may
    // begin with 3 single bytes here, leaving 2 for a CONTINUE record that stores them in two
    // bytes each.
    int remaining = u16(r.data, 0);
    bool wide = r.data.size() > 2 && (r.data[2] & 0x01);
    QString text;
    qsizetype at = 3;
    QByteArray part = r.data;
    while (true) {
        const int available = int(wide ? (part.size() - at) / 2 : part.size() - at);
        const int take = std::min(remaining, std::max(available, 0));
        text += characters(part, at, take, wide);
        remaining -= take;
        // When no CONTINUE record follows, the text gathered so far is returned even if characters
        // are still due.
        if (remaining <= 0 || records.peekType() != 0x003C || !records.next(r))
            break;
        part = r.data;
        if (part.isEmpty())
            break;
        wide = part[0] & 0x01;
        // A CONTINUE record has only the flags byte before its characters, while the STRING record
        // has the count and the flags, three bytes.
        at = 1;
    }
    return text;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
    }
}

}  // namespace

QHash<QPair<int, int>, QString> xlsFormulaResults(const QString &path, const QString &sheetName)
{
    QHash<QPair<int, int>, QString> results;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return results;
    try {
        const CompoundFile compound(file.readAll());
        const QByteArray book = compound.stream(QStringLiteral("Workbook"));
        if (book.isEmpty())
            return results;  // BIFF5 and older keep a "Book" stream; not read here

        // The sheet list of the globals: name -> offset of the sheet's BOF.
        qint64 sheetAt = -1;
        Records globals(book, 0);
        Record r;
        while (globals.next(r) && r.type != 0x000A) {
            if (r.type == 0x0809 && u16(r.data, 0) != 0x0600)
                return results;  // not BIFF8
            if (r.type == 0x0085 && r.data.size() >= 8) {
                const int length = quint8(r.data[6]);
                const QString name = characters(r.data, 8, length, r.data[7] & 0x01);
                if (name == sheetName)
                    sheetAt = u32(r.data, 0);
            }
        }
        if (sheetAt < 0 || sheetAt >= book.size())
            return results;

        Records sheet(book, sheetAt);
        while (sheet.next(r) && r.type != 0x000A) {
            if (r.type != 0x0006 || r.data.size() < 20)
                continue;
            const QPair<int, int> cell(u16(r.data, 0), u16(r.data, 2));
            const QByteArray value = r.data.mid(6, 8);
            // Two 0xFF bytes at the top mark a result that is not a number; read as a double they
            // would be a NaN, so no ordinary number is mistaken for one. The first byte then tells
            // the kind, and the third holds the truth value or error code.
            if (quint8(value[6]) == 0xFF && quint8(value[7]) == 0xFF) {
                switch (quint8(value[0])) {
                // Reads on in the same walk, so the loop continues after the text's records.
                case 0: results.insert(cell, stringResult(sheet)); break;
                case 1: results.insert(cell, value[2] ? QStringLiteral("TRUE") : QStringLiteral("FALSE")); break;
                case 2: results.insert(cell, errorText(quint8(value[2]))); break;
                default: break;  // an empty text
                }
            } else {
                // The eight bytes are put together low word first and copied as a bit pattern:
                // 0x4029000000000000 becomes 12.5.
                const quint64 bits = quint64(u32(value, 0)) | (quint64(u32(value, 4)) << 32);
                double number;
                std::memcpy(&number, &bits, sizeof number);
                results.insert(cell, numberText(number));
            }
        }
    } catch (const Malformed &) {
        // Results collected before the fault are dropped too, so the caller gets the whole sheet's
        // results or none.
        return {};
    }
    return results;
}

}  // namespace excel::detail
