#include "pgdirect.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QtEndian>
#include <libpq-fe.h>

#include "dberror.h"
#include "dberrortext.h"
#include "dialect.h"
#include "transaction.h"

namespace db {

namespace {
// The server's type numbers (pg_type.oid) that the binary forms here use.
constexpr unsigned kInt8 = 20;
constexpr unsigned kNumeric = 1700;
constexpr unsigned kInt8Array = 1016;
constexpr unsigned kNumericArray = 1231;

// Numeric signs of the binary form; anything else is NaN or an infinity.
constexpr quint16 kPositive = 0x0000;
constexpr quint16 kNegative = 0x4000;

// "?" marks as the server's "$1", "$2", ...; quoted text and names are
// left alone.
QByteArray numberedMarks(const QString &sql)
{
    QByteArray out;
    const QByteArray in = sql.toUtf8();
    out.reserve(in.size() + 16);
    int n = 0;
    char quote = 0;
    for (const char c : in) {
        if (quote) {
            if (c == quote)
                quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$';
            out += QByteArray::number(++n);
        } else {
            out += c;
        }
    }
    return out;
}

void appendBig16(QByteArray &out, quint16 v)
{
    const quint16 be = qToBigEndian(v);
    out.append(reinterpret_cast<const char *>(&be), 2);
}

void appendBig32(QByteArray &out, quint32 v)
{
    const quint32 be = qToBigEndian(v);
    out.append(reinterpret_cast<const char *>(&be), 4);
}

constexpr __int128 pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}
}  // namespace

PGconn *pgConnection(const QSqlDatabase &d)
{
    if (!d.isValid() || !d.driver())
        return nullptr;
    const QVariant handle = d.driver()->handle();
    // The driver names the type by the struct behind libpq's typedef.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

PgParam PgParam::text(const QVariant &value)
{
    const QVariant v = boundValue(value, Dialect::Postgres);
    PgParam p;
    p.isNull = !v.isValid() || v.isNull();
    if (!p.isNull)
        p.value = v.toString().toUtf8();
    return p;
}

PgParam PgParam::binaryValue(QByteArray value, unsigned type)
{
    PgParam p;
    p.value = std::move(value);
    p.binary = true;
    p.type = type;
    return p;
}

void PgResultFree::operator()(PGresult *r) const { PQclear(r); }

PgResultPtr pgExec(const QSqlDatabase &database, const QString &sql, const std::vector<PgParam> &params)
{
    PGconn *conn = pgConnection(database);
    if (!conn)
        throw DbError(QStringLiteral("no server connection for: ") + sql);
    const QByteArray text = numberedMarks(sql);
    std::vector<const char *> values(params.size());
    std::vector<int> lengths(params.size()), formats(params.size());
    std::vector<unsigned> types(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        values[i] = params[i].isNull ? nullptr : params[i].value.constData();
        lengths[i] = int(params[i].value.size());
        formats[i] = params[i].binary ? 1 : 0;
        types[i] = params[i].type;
    }
    PgResultPtr result(PQexecParams(conn, text.constData(), int(params.size()), types.data(), values.data(),
                                    lengths.data(), formats.data(), 1));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
        return result;
    const QString state = result ? QString::fromLatin1(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE)) : QString();
    if (PQstatus(conn) != CONNECTION_OK || state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
        state == QLatin1String("57P02") || state == QLatin1String("57P03"))
        throw ConnectionLostError(connectionLostText(Transaction::activeOn(database.driver())));
    const QString message = QString::fromUtf8(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn));
    throw DbError(describeDbError(QSqlError(QString(), message, QSqlError::StatementError, state), sql));
}

qint64 pgChangedRows(const PGresult *result) { return QByteArray(PQcmdTuples(const_cast<PGresult *>(result))).toLongLong(); }

Decimal pgNumeric(const char *bytes, int length)
{
    if (length < 8)
        return Decimal();
    const auto *p = reinterpret_cast<const uchar *>(bytes);
    const int ndigits = qFromBigEndian<quint16>(p);
    const int weight = qFromBigEndian<qint16>(p + 2);
    const quint16 sign = qFromBigEndian<quint16>(p + 4);
    if ((sign != kPositive && sign != kNegative) || length < 8 + 2 * ndigits)
        return Decimal();  // no number reads as 0
    // Base-10000 digits, the first of them worth 10000^weight. Six decimals
    // reach into the digit of weight -2, whose last two places are zero.
    __int128 units = 0;
    bool exact = weight <= 6;
    for (int i = 0; exact && i < ndigits; ++i) {
        const int d = qFromBigEndian<quint16>(p + 8 + 2 * i);
        const int e = weight - i;
        if (e >= -1)
            units += __int128(d) * pow10(4 * e + 6);
        else if (e == -2 && d % 100 == 0)
            units += d / 100;
        else
            exact = d == 0;
    }
    if (exact)
        return Decimal::fromUnits(sign == kNegative ? -units : units);
    // More decimals or digits than the type keeps: as the text would read.
    QString whole, fraction;
    for (int i = 0; i < ndigits; ++i) {
        const QString group = QStringLiteral("%1").arg(qFromBigEndian<quint16>(p + 8 + 2 * i), 4, 10, QLatin1Char('0'));
        (weight - i >= 0 ? whole : fraction) += group;
    }
    for (int e = weight - ndigits; e >= 0; --e)
        whole += QStringLiteral("0000");
    for (int e = -1; e > weight; --e)
        fraction.prepend(QStringLiteral("0000"));
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    const QString text = (sign == kNegative ? QStringLiteral("-") : QString()) + (whole.isEmpty() ? QStringLiteral("0") : whole) +
                         QLatin1Char('.') + fraction;
    return Decimal::fromString(text);
}

void appendPgNumeric(QByteArray &out, const Decimal &value)
{
    // Base-10000 digits of the value times 10^8, least significant first:
    // the first is worth 10000^-2.
    __int128 a = value.units() < 0 ? -value.units() : value.units();
    a *= 100;
    quint16 digits[12];
    int n = 0;
    while (a > 0) {
        digits[n++] = quint16(a % 10000);
        a /= 10000;
    }
    int low = 0;
    while (low < n && digits[low] == 0)
        ++low;
    const int ndigits = n - low;
    appendBig16(out, quint16(ndigits));
    appendBig16(out, quint16(qint16(ndigits == 0 ? 0 : n - 3)));
    appendBig16(out, value.units() < 0 ? kNegative : kPositive);
    appendBig16(out, Decimal::kScale);
    for (int i = n - 1; i >= low; --i)
        appendBig16(out, digits[i]);
}

void PgBinaryArray::append(const Decimal &value)
{
    Q_ASSERT(m_kind == Numeric);
    const qsizetype at = m_elements.size();
    appendBig32(m_elements, 0);
    appendPgNumeric(m_elements, value);
    const quint32 length = qToBigEndian(quint32(m_elements.size() - at - 4));
    memcpy(m_elements.data() + at, &length, 4);
    ++m_count;
}

void PgBinaryArray::append(qint64 value)
{
    Q_ASSERT(m_kind == BigInt);
    appendBig32(m_elements, 8);
    const quint64 be = qToBigEndian(quint64(value));
    m_elements.append(reinterpret_cast<const char *>(&be), 8);
    ++m_count;
}

void PgBinaryArray::clear()
{
    m_elements.clear();
    m_count = 0;
}

PgParam PgBinaryArray::take()
{
    // One dimension, no NULLs, the element type, the length and the lower
    // bound, then the elements.
    QByteArray out;
    out.reserve(20 + m_elements.size());
    appendBig32(out, m_count == 0 ? 0 : 1);
    appendBig32(out, 0);
    appendBig32(out, m_kind == Numeric ? kNumeric : kInt8);
    if (m_count > 0) {
        appendBig32(out, quint32(m_count));
        appendBig32(out, 1);
    }
    out += m_elements;
    clear();
    return PgParam::binaryValue(std::move(out), m_kind == Numeric ? kNumericArray : kInt8Array);
}

}  // namespace db
