#include "gridrows.h"

#include <algorithm>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <optional>
#include <vector>

namespace {
// A field turns plain once it has met this many distinct values and they
// are more than a quarter of its rows: codes would then save little.
constexpr int kPlainAfter = 4096;
// A field whose first rows are all different (codes, names, numbers of a
// goods list) turns plain at once: a dictionary of it would only grow.
constexpr int kUniqueAfter = 1024;
// The rows a field keeps as they came before it chooses its way.
constexpr int kStagedRows = kUniqueAfter;

// The tag of a value's type in the bytes of a cell and in a dictionary
// key; 0 for a type kept only as it is.
char tagOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 'n';
    switch (v.typeId()) {
    case QMetaType::QString:
        return 's';
    case QMetaType::LongLong:
        return 'l';
    case QMetaType::Int:
        return 'i';
    case QMetaType::Bool:
        return 'b';
    default:
        return 0;
    }
}

template <class T>
void appendRaw(QByteArray &out, T value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

template <class T>
T readRaw(const char *p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

void appendVarint(QByteArray &out, qint64 value)
{
    quint64 u = (quint64(value) << 1) ^ quint64(value >> 63);  // small magnitudes, few bytes
    while (u >= 0x80) {
        out.append(char(u | 0x80));
        u >>= 7;
    }
    out.append(char(u));
}

qint64 readVarint(const char *p)
{
    quint64 u = 0;
    for (int shift = 0;; shift += 7) {
        const quint8 b = quint8(*p++);
        u |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80))
            break;
    }
    return qint64(u >> 1) ^ -qint64(u & 1);
}

// The millionths of a text that is exactly their millionthsText; none for
// any other text. The text is checked for that form as it is read (an
// optional minus, at most twelve digits without leading zeros, at most six
// decimals without trailing zeros, no minus before zero), so that the texts
// of a long list are told apart without making any text.
std::optional<qint64> millionthsOf(const QString &text)
{
    const qsizetype n = text.size();
    if (n == 0 || n > 20)
        return std::nullopt;
    const char16_t *c = reinterpret_cast<const char16_t *>(text.utf16());
    qsizetype i = 0;
    const bool negative = c[0] == u'-';
    if (negative)
        ++i;
    const qsizetype wholeStart = i;
    qint64 units = 0;
    while (i < n && c[i] >= u'0' && c[i] <= u'9') {
        units = units * 10 + (c[i] - u'0');
        ++i;
    }
    const qsizetype whole = i - wholeStart;
    if (whole == 0 || whole > 12 || (whole > 1 && c[wholeStart] == u'0'))
        return std::nullopt;
    int decimals = 0;
    if (i < n) {
        if (c[i] != u'.')
            return std::nullopt;
        ++i;
        while (i < n && c[i] >= u'0' && c[i] <= u'9' && decimals < 6) {
            units = units * 10 + (c[i] - u'0');
            ++decimals;
            ++i;
        }
        if (i < n || decimals == 0 || c[n - 1] == u'0')
            return std::nullopt;
    }
    for (int d = decimals; d < 6; ++d)
        units *= 10;
    if (negative && units == 0)
        return std::nullopt;
    return negative ? -units : units;
}

// A text's characters: one byte each where they all fit (codes, numbers,
// Latin names), else two (Chinese names take two rather than UTF-8's
// three). Either way a copy, no conversion.
void appendText(QByteArray &out, const QString &text)
{
    const qsizetype n = text.size();
    const char16_t *c = reinterpret_cast<const char16_t *>(text.utf16());
    bool narrow = true;
    for (qsizetype i = 0; i < n && narrow; ++i)
        narrow = c[i] < 0x100;
    const qsizetype at = out.size();
    if (narrow) {
        out.resize(at + 1 + n);
        char *p = out.data() + at;
        *p++ = 'a';
        for (qsizetype i = 0; i < n; ++i)
            p[i] = char(c[i]);
    } else {
        out.resize(at + 1 + n * 2);
        char *p = out.data() + at;
        *p++ = 'u';
        std::memcpy(p, c, size_t(n) * 2);
    }
}

// A cell as bytes: its tag, then its value. Texts that are numbers
// ("12.5") are kept as their millionths, whole numbers in as few bytes as
// they need.
void encode(QByteArray &out, char tag, const QVariant &v)
{
    if (tag == 's') {
        const QString &text = *static_cast<const QString *>(v.constData());
        if (const auto units = millionthsOf(text)) {
            out.append('d');
            appendVarint(out, *units);
        } else {
            appendText(out, text);
        }
        return;
    }
    out.append(tag);
    switch (tag) {
    case 'l':
        appendVarint(out, v.toLongLong());
        break;
    case 'i':
        appendRaw(out, v.toInt());
        break;
    case 'b':
        out.append(v.toBool() ? '1' : '0');
        break;
    default:
        break;
    }
}

QVariant decode(const char *p, qsizetype size)
{
    if (size <= 0)
        return QVariant();
    switch (p[0]) {
    case 'a':
        return QString::fromLatin1(p + 1, size - 1);
    case 'u': {
        QString text((size - 1) / 2, Qt::Uninitialized);
        std::memcpy(text.data(), p + 1, size_t(text.size()) * 2);
        return text;
    }
    case 'd':
        return millionthsText(readVarint(p + 1));
    case 'l':
        return qlonglong(readVarint(p + 1));
    case 'i':
        return readRaw<int>(p + 1);
    case 'b':
        return p[1] == '1';
    default:
        return QVariant();
    }
}

QString keyOf(char tag, const QVariant &v)
{
    if (tag == 'n')
        return QStringLiteral("n");
    return QLatin1Char(tag) + v.toString();
}

// Whether the values differ one from another as a field's dictionary tells
// them apart (texts by their text, whole numbers by their value, the rest
// by type and text), judged by their hashes: equal hashes are taken as a
// repeat, which only leaves the values to the dictionary. False where a
// value is of a type kept only as it is.
bool allDistinct(const QVector<QVariant> &cells)
{
    std::vector<size_t> hashes;
    hashes.reserve(size_t(cells.size()));
    bool nullMet = false;
    for (const QVariant &v : cells) {
        const char tag = tagOf(v);
        switch (tag) {
        case 0:
            return false;
        case 'n':
            if (nullMet)
                return false;
            nullMet = true;
            hashes.push_back(0);
            break;
        case 's':
            hashes.push_back(quickTextHash(*static_cast<const QString *>(v.constData()), size_t('s')));
            break;
        case 'l':
            hashes.push_back(qHash(*static_cast<const qlonglong *>(v.constData()), size_t('l')));
            break;
        default:
            hashes.push_back(qHash(keyOf(tag, v), size_t(1)));
            break;
        }
    }
    std::sort(hashes.begin(), hashes.end());
    return std::adjacent_find(hashes.begin(), hashes.end()) == hashes.end();
}
}  // namespace

QString millionthsText(qint64 units)
{
    // Written digit by digit into one buffer, from the last: a page of a
    // list turns thousands of numbers, where building the text of pieces
    // cost as much as reading the page.
    const quint64 magnitude = units < 0 ? 0 - quint64(units) : quint64(units);
    char buffer[24];
    char *const end = buffer + sizeof buffer;
    char *p = end;
    quint64 fraction = magnitude % 1000000;
    if (fraction != 0) {
        int places = 6;
        for (; fraction % 10 == 0; fraction /= 10)
            --places;
        for (; places > 0; --places, fraction /= 10)
            *--p = char('0' + fraction % 10);
        *--p = '.';
    }
    quint64 whole = magnitude / 1000000;
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (units < 0)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

size_t quickTextHash(QStringView text, size_t seed)
{
    // Eight bytes of characters at a time, each step mixed by a multiply,
    // then the whole mixed once more so that every bit of it tells.
    constexpr quint64 kMix = 0xbf58476d1ce4e5b9ull;
    const char *p = reinterpret_cast<const char *>(text.utf16());
    size_t n = size_t(text.size()) * 2;
    quint64 h = quint64(seed) ^ (quint64(n) * 0x9e3779b97f4a7c15ull);
    for (; n >= 8; p += 8, n -= 8) {
        h = (h ^ readRaw<quint64>(p)) * kMix;
        h ^= h >> 31;
    }
    if (n > 0) {
        quint64 tail = 0;
        std::memcpy(&tail, p, n);
        h = (h ^ tail) * kMix;
    }
    h ^= h >> 30;
    h *= kMix;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    h ^= h >> 31;
    return size_t(h);
}

void GridRows::reset(int fieldCount)
{
    m_fields = QList<Field>(fieldCount);
    m_size = 0;
}

void GridRows::append(const QVariantList &row)
{
    const qsizetype given = row.size();
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        appendTo(m_fields[i], i < given ? row.at(i) : QVariant(), m_size);
    ++m_size;
}

void GridRows::appendTo(Field &f, QVariant value, int row)
{
    if (f.staged) {
        if (f.cells.isEmpty())
            f.cells.reserve(kStagedRows / 8);
        f.cells.append(std::move(value));
        if (row + 1 >= kStagedRows)
            compact(f);
        return;
    }
    const char tag = tagOf(value);
    if (!f.variants && tag == 0)
        makeVariants(f, row);
    if (f.variants) {
        f.cells.append(value);
        return;
    }
    if (f.plain) {
        putPlain(f, tag, value);
        return;
    }
    putCode(f, codeFor(f, tag, value), row);
    const int rows = row + 1;
    if ((f.distinct.size() > kPlainAfter && f.distinct.size() * 4 > rows) ||
        (rows == kUniqueAfter && f.distinct.size() == rows))
        makePlain(f, rows);
}

quint32 GridRows::codeFor(Field &f, char tag, const QVariant &value)
{
    const quint32 next = quint32(f.distinct.size());
    const auto added = [&](quint32 code) {
        if (code == next)
            f.distinct.append(value);
        return code;
    };
    const auto codeIn = [&](auto &codes, const auto &key) {
        auto it = codes.constFind(key);
        if (it == codes.constEnd())
            it = codes.insert(key, next);
        return added(*it);
    };
    switch (tag) {
    case 's': {
        // The tag says what the value holds: read in place, not converted.
        const QString &text = *static_cast<const QString *>(value.constData());
        if (f.lastTag != 's' || text != *static_cast<const QString *>(f.distinct.at(f.lastCode).constData())) {
            auto it = f.textCodes.constFind(Text{text});
            if (it == f.textCodes.constEnd()) {
                // Keyed by the characters of the value kept, which live
                // as long as the dictionary does.
                f.distinct.append(value);
                it = f.textCodes.insert(Text{*static_cast<const QString *>(f.distinct.constLast().constData())}, next);
            }
            f.lastCode = *it;
            f.lastTag = 's';
        }
        return f.lastCode;
    }
    case 'l': {
        const qint64 n = *static_cast<const qlonglong *>(value.constData());
        if (f.lastTag != 'l' || n != f.lastLong) {
            f.lastCode = codeIn(f.longCodes, n);
            f.lastLong = n;
            f.lastTag = 'l';
        }
        return f.lastCode;
    }
    case 'n':
        if (!f.nullCode)
            f.nullCode = added(next);
        return *f.nullCode;
    default:
        f.lastTag = 0;
        return codeIn(f.codeOf, keyOf(tag, value));
    }
}

quint32 GridRows::codeAt(const Field &f, int row)
{
    const char *p = f.codes.constData() + qsizetype(row) * f.codeWidth;
    switch (f.codeWidth) {
    case 0:
        return 0;
    case 1:
        return quint8(*p);
    case 2:
        return readRaw<quint16>(p);
    default:
        return readRaw<quint32>(p);
    }
}

void GridRows::putCode(Field &f, quint32 code, int rows)
{
    // A field of one value so far keeps no codes at all.
    const int width = code == 0 ? 0 : code <= 0xff ? 1 : code <= 0xffff ? 2 : 4;
    if (width > f.codeWidth) {
        // Wider codes for every row so far.
        QByteArray wider;
        wider.reserve(qsizetype(rows) * width * 2);
        for (int r = 0; r < rows; ++r) {
            const quint32 c = codeAt(f, r);
            if (width == 1)
                wider.append(char(quint8(c)));
            else if (width == 2)
                appendRaw(wider, quint16(c));
            else
                appendRaw(wider, c);
        }
        f.codes = std::move(wider);
        f.codeWidth = width;
    }
    switch (f.codeWidth) {
    case 0:
        break;
    case 1:
        f.codes.append(char(quint8(code)));
        break;
    case 2:
        appendRaw(f.codes, quint16(code));
        break;
    default:
        appendRaw(f.codes, code);
        break;
    }
}

void GridRows::putPlain(Field &f, char tag, const QVariant &value)
{
    encode(f.bytes, tag, value);
    f.ends.append(quint32(f.bytes.size()));
}

void GridRows::makePlain(Field &f, int rows)
{
    f.ends.reserve(rows * 2);
    for (int r = 0; r < rows; ++r) {
        const QVariant &v = f.distinct.at(codeAt(f, r));
        putPlain(f, tagOf(v), v);
    }
    f.plain = true;
    f.distinct = {};
    f.textCodes = {};
    f.longCodes = {};
    f.codeOf = {};
    f.codes = {};
}

void GridRows::makePlain(Field &f, const QVector<QVariant> &cells)
{
    f.ends.reserve(cells.size() * 2);
    for (const QVariant &v : cells)
        putPlain(f, tagOf(v), v);
    f.plain = true;
}

void GridRows::compact(Field &f)
{
    const QVector<QVariant> cells = std::move(f.cells);
    f = Field{};
    f.staged = false;
    // Values all different (codes, names, amounts of a goods list) are kept
    // plain at once, where a dictionary would be made of them only to be
    // dropped again at the last of them.
    if (cells.size() == kUniqueAfter && allDistinct(cells)) {
        makePlain(f, cells);
        return;
    }
    for (int r = 0; r < cells.size(); ++r)
        appendTo(f, cells.at(r), r);
}

void GridRows::makeVariants(Field &f, int rows)
{
    QVector<QVariant> cells;
    cells.reserve(rows);
    for (int r = 0; r < rows; ++r)
        cells.append(decoded(f, r));
    f = Field{};
    f.staged = false;
    f.variants = true;
    f.cells = std::move(cells);
}

QVariant GridRows::decoded(const Field &f, int row)
{
    if (f.staged || f.variants)
        return f.cells.at(row);
    if (f.plain) {
        const quint32 begin = row > 0 ? f.ends.at(row - 1) : 0;
        return decode(f.bytes.constData() + begin, qsizetype(f.ends.at(row) - begin));
    }
    return f.distinct.at(codeAt(f, row));
}

QVariant GridRows::value(int row, int field) const
{
    if (row < 0 || row >= m_size || field < 0 || field >= m_fields.size())
        return QVariant();
    return decoded(m_fields.at(field), row);
}

void GridRows::truncate(int count)
{
    if (count >= m_size)
        return;
    for (Field &f : m_fields) {
        if (f.staged || f.variants) {
            f.cells.resize(count);
        } else if (f.plain) {
            f.bytes.truncate(count > 0 ? f.ends.at(count - 1) : 0);
            f.ends.resize(count);
        } else {
            f.codes.truncate(qsizetype(count) * f.codeWidth);
        }
    }
    m_size = count;
}

void GridRows::squeeze()
{
    for (Field &f : m_fields) {
        f.cells.squeeze();
        f.bytes.squeeze();
        f.ends.squeeze();
        f.codes.squeeze();
    }
}

void GridRows::returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
