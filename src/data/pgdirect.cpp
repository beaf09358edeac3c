#include "pgdirect.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QtEndian>
#include <libpq-fe.h>

#include "dberror.h"
#include "dberrortext.h"
#include "dialect.h"
#include "pgkept.h"
#include "transaction.h"

namespace db {

namespace {
using namespace pgtype;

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

namespace {
PGconn *connectionFor(const QSqlDatabase &database, const QString &sql)
{
    PGconn *conn = pgConnection(database);
    if (!conn)
        throw DbError(QStringLiteral("no server connection for: ") + sql);
    return conn;
}

// A failed statement (result null or an error) as the statement helpers
// report it.
[[noreturn]] void failed(const QSqlDatabase &database, PGconn *conn, const PGresult *result, const QString &sql)
{
    const QString state = result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    if (PQstatus(conn) != CONNECTION_OK || state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
        state == QLatin1String("57P02") || state == QLatin1String("57P03"))
        throw ConnectionLostError(connectionLostText(Transaction::activeOn(database.driver())));
    const QString message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
    throw DbError(describeDbError(QSqlError(QString(), message, QSqlError::StatementError, state), sql));
}

bool succeeded(const PGresult *result)
{
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
}
}  // namespace

namespace {
// The parameters of a statement as libpq takes them.
struct ParamArrays {
    explicit ParamArrays(const std::vector<PgParam> &params)
        : count(int(params.size())), values(params.size()), lengths(params.size()), formats(params.size()),
          types(params.size())
    {
        for (size_t i = 0; i < params.size(); ++i) {
            values[i] = params[i].isNull ? nullptr : params[i].value.constData();
            lengths[i] = int(params[i].value.size());
            formats[i] = params[i].binary ? 1 : 0;
            types[i] = params[i].type;
        }
    }
    int count;
    std::vector<const char *> values;
    std::vector<int> lengths, formats;
    std::vector<unsigned> types;
};

// Sends one statement with its parameters; its results in binary form or
// as text.
bool sendParams(PGconn *conn, const QString &sql, const std::vector<PgParam> &params, bool binaryResults)
{
    const QByteArray text = numberedMarks(sql);
    const ParamArrays p(params);
    return PQsendQueryParams(conn, text.constData(), p.count, p.types.data(), p.values.data(), p.lengths.data(),
                             p.formats.data(), binaryResults ? 1 : 0);
}
}  // namespace

void pgSend(const QSqlDatabase &database, const QString &sql, const std::vector<PgParam> &params)
{
    PGconn *conn = connectionFor(database, sql);
    if (!sendParams(conn, sql, params, true))
        failed(database, conn, nullptr, sql);
}

PgResultPtr pgReceive(const QSqlDatabase &database, const QString &sql)
{
    PGconn *conn = connectionFor(database, sql);
    // The statement's result, or its first failure; then the end.
    PgResultPtr result;
    while (PGresult *r = PQgetResult(conn)) {
        if (!result || succeeded(result.get()))
            result.reset(r);
        else
            PQclear(r);
    }
    if (!succeeded(result.get()))
        failed(database, conn, result.get(), sql);
    return result;
}

void pgTakeIn(const QSqlDatabase &database)
{
    if (PGconn *conn = pgConnection(database)) {
        // Errors show in pgReceive.
        if (PQconsumeInput(conn))
            PQisBusy(conn);
    }
}

void pgDiscard(const QSqlDatabase &database)
{
    if (PGconn *conn = pgConnection(database))
        while (PGresult *r = PQgetResult(conn))
            PQclear(r);
}

PgResultPtr pgExec(const QSqlDatabase &database, const QString &sql, const std::vector<PgParam> &params)
{
    pgSend(database, sql, params);
    return pgReceive(database, sql);
}

namespace {
// Whether a failure says that the server lacks a statement the connection
// keeps (pgkept.h), or that one no longer fits the tables it reads.
bool keptStatementStale(const PGresult *failure)
{
    const char *state = PQresultErrorField(failure, PG_DIAG_SQLSTATE);
    return state && (qstrcmp(state, "26000") == 0 || qstrcmp(state, "0A000") == 0);
}

// Sends a statement kept prepared (pgkept.h): prepared first where the
// server does not hold it yet. Returns whether it went, and in *prepared
// whether a prepare went before it, whose result comes first.
bool sendKept(PGconn *conn, const KeptStatement &kept, const QString &sql, const std::vector<PgParam> &params,
              bool *prepared)
{
    const ParamArrays p(params);
    *prepared = false;
    if (!kept.prepared) {
        if (!PQsendPrepare(conn, kept.name.constData(), numberedMarks(sql).constData(), p.count, p.types.data()))
            return false;
        *prepared = true;
    }
    return PQsendQueryPrepared(conn, kept.name.constData(), p.count, p.values.data(), p.lengths.data(),
                               p.formats.data(), 0);
}

PgResultPtr execWithSettings(const QSqlDatabase &database, const QStringList &settings, const QString &sql,
                             const std::vector<PgParam> &params, const QString &leading, PgResultPtr *leadingResult,
                             const std::vector<PgParam> &leadingParams, PgStatements use, bool mayRetry)
{
    PGconn *conn = connectionFor(database, sql);
    const bool ownTransaction = PQtransactionStatus(conn) == PQTRANS_IDLE;
    // Kept statements only in a transaction of their own, which a failure
    // of one leaves as it found the connection, so that it can run again.
    const bool keep = use == PgStatements::Kept && ownTransaction;
    if (settings.isEmpty() && leading.isEmpty() && !keep) {
        if (!sendParams(conn, sql, params, false))
            failed(database, conn, nullptr, sql);
        return pgReceive(database, sql);
    }
    // Each statement of the pipeline, in the order sent, and the
    // parameters of the first.
    QStringList statements;
    std::vector<PgParam> firstParams = leadingParams;
    // Outside a transaction the pipeline is one of its own, up to its end:
    // the settings are made for that transaction alone (set_config's third
    // argument), in one statement with the leading one, and end with it,
    // without a statement to reset each. Inside a transaction open on the
    // connection they would outlive the statement: each is set before it
    // and reset after it.
    QStringList allSettings = settings;
    // A kept statement is planned for its values at each run all the
    // same, as an unnamed one is.
    if (keep)
        allSettings << QStringLiteral("plan_cache_mode=force_custom_plan");
    if (ownTransaction) {
        QStringList values;
        if (!leading.isEmpty())
            values << QLatin1Char('(') + leading + QLatin1Char(')');
        for (const QString &s : allSettings) {
            values << QStringLiteral("set_config(?,?,true)");
            firstParams.push_back(PgParam::text(s.section(QLatin1Char('='), 0, 0)));
            firstParams.push_back(PgParam::text(s.section(QLatin1Char('='), 1)));
        }
        if (!values.isEmpty())
            statements << QStringLiteral("select ") + values.join(QLatin1Char(','));
    } else {
        if (!leading.isEmpty())
            statements << leading;
        for (const QString &s : allSettings)
            statements << pgSetStatement(s);
    }
    const int selectAt = int(statements.size());
    statements << sql;
    if (!ownTransaction) {
        for (const QString &s : allSettings)
            statements << pgResetStatement(s);
    }
    if (!PQenterPipelineMode(conn))
        failed(database, conn, nullptr, sql);
    const auto paramsOf = [&](int at) -> const std::vector<PgParam> & {
        static const std::vector<PgParam> none;
        return at == selectAt ? params : at == 0 ? firstParams : none;
    };
    // What went, in its order: each statement, after its prepare where it
    // is kept and the server does not hold it yet.
    struct Sent {
        int statement;
        bool prepare;
    };
    std::vector<Sent> sent;
    for (int i = 0; i < statements.size(); ++i) {
        const KeptStatement kept = keep ? keptStatement(conn, statements.at(i)) : KeptStatement{};
        bool prepared = false;
        const bool went = kept.name.isEmpty() ? sendParams(conn, statements.at(i), paramsOf(i), false)
                                              : sendKept(conn, kept, statements.at(i), paramsOf(i), &prepared);
        if (prepared)
            sent.push_back({i, true});
        if (!went)
            break;
        sent.push_back({i, false});
    }
    // The pipeline ends even where a statement could not be sent, and
    // every result is taken up to its end before a failure is told: the
    // connection leaves pipeline mode as it came, ready for the driver's
    // next statement.
    const bool ended = PQpipelineSync(conn);
    PgResultPtr result;
    PgResultPtr leadingTaken;
    PgResultPtr failure;
    QString failedStatement;
    for (size_t k = 0; ended && k < sent.size() && PQstatus(conn) == CONNECTION_OK; ++k) {
        const int i = sent[k].statement;
        while (PGresult *r = PQgetResult(conn)) {
            PgResultPtr taken(r);
            if (PQresultStatus(r) == PGRES_FATAL_ERROR && !failure) {
                failure = std::move(taken);
                failedStatement = statements.at(i);
            } else if (sent[k].prepare) {
                if (PQresultStatus(r) == PGRES_COMMAND_OK)
                    keptPrepared(conn, statements.at(i));
            } else if (i == selectAt && PQresultStatus(r) == PGRES_TUPLES_OK) {
                result = std::move(taken);
            } else if (i == 0 && !leading.isEmpty() && PQresultStatus(r) == PGRES_TUPLES_OK) {
                leadingTaken = std::move(taken);
            }
        }
    }
    bool left = false;
    if (ended && PQstatus(conn) == CONNECTION_OK) {
        const PgResultPtr sync(PQgetResult(conn));
        left = sync && PQresultStatus(sync.get()) == PGRES_PIPELINE_SYNC && PQexitPipelineMode(conn);
    }
    if (failure && keep && left && mayRetry && keptStatementStale(failure.get())) {
        // Its own transaction ended with the failure: once more, every
        // statement prepared anew.
        forgetKept(conn);
        return execWithSettings(database, settings, sql, params, leading, leadingResult, leadingParams, use, false);
    }
    if (failure)
        failed(database, conn, failure.get(), failedStatement);
    if (!left || !result || (!leading.isEmpty() && !leadingTaken))
        failed(database, conn, nullptr, sql);
    if (leadingResult)
        *leadingResult = std::move(leadingTaken);
    return result;
}
}  // namespace

PgResultPtr pgExecWithSettings(const QSqlDatabase &database, const QStringList &settings, const QString &sql,
                               const std::vector<PgParam> &params, const QString &leading, PgResultPtr *leadingResult,
                               const std::vector<PgParam> &leadingParams, PgStatements use)
{
    return execWithSettings(database, settings, sql, params, leading, leadingResult, leadingParams, use, true);
}

QString pgSetStatement(const QString &setting) { return QStringLiteral("set ") + setting; }

QString pgResetStatement(const QString &setting)
{
    return QStringLiteral("reset ") + setting.section(QLatin1Char('='), 0, 0);
}

qint64 pgChangedRows(const PGresult *result)
{
    return QByteArray(PQcmdTuples(const_cast<PGresult *>(result))).toLongLong();
}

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
            units += __int128(d) * decimalPow10(4 * e + 6);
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
    const QString text = (sign == kNegative ? QStringLiteral("-") : QString()) +
                         (whole.isEmpty() ? QStringLiteral("0") : whole) + QLatin1Char('.') + fraction;
    return Decimal::fromString(text);
}

namespace {
// The binary form of a number into out, which has room for it (at most 8
// bytes of header and 12 digits); returns its length.
int writePgNumeric(char *out, const Decimal &value)
{
    // Base-10000 digits of the value times 10^8, least significant first:
    // the first is worth 10000^-2. The magnitude is split once into parts of
    // 16 decimal places, whose digits come by 64-bit arithmetic: a division
    // of 128-bit numbers costs as much as the rest of the element.
    constexpr quint64 kPart = 10000000000000000ull;  // 10^16
    unsigned __int128 a = value.units() < 0 ? -(unsigned __int128)value.units() : (unsigned __int128)value.units();
    a *= 100;
    quint64 parts[3];
    int nparts = 0;
    while (a >= kPart) {
        parts[nparts++] = quint64(a % kPart);
        a /= kPart;
    }
    parts[nparts++] = quint64(a);
    quint16 digits[12];
    int n = 0;
    for (int p = 0; p < nparts; ++p) {
        quint64 v = parts[p];
        // The parts below the top one have all their four digits.
        for (int i = 0; i < 4 && (v > 0 || p + 1 < nparts); ++i) {
            digits[n++] = quint16(v % 10000);
            v /= 10000;
        }
    }
    while (n > 0 && digits[n - 1] == 0)
        --n;
    int low = 0;
    while (low < n && digits[low] == 0)
        ++low;
    const int ndigits = n - low;
    const quint16 header[4] = {qToBigEndian(quint16(ndigits)), qToBigEndian(quint16(qint16(ndigits == 0 ? 0 : n - 3))),
                               qToBigEndian(value.units() < 0 ? kNegative : kPositive),
                               qToBigEndian(quint16(Decimal::kScale))};
    memcpy(out, header, sizeof header);
    char *p = out + sizeof header;
    for (int i = n - 1; i >= low; --i, p += 2) {
        const quint16 be = qToBigEndian(digits[i]);
        memcpy(p, &be, 2);
    }
    return int(p - out);
}

// The room of one element: its length, the header, twelve digits.
constexpr int kElementRoom = 4 + 8 + 2 * 12;
// The header of a one-dimensional array, before its elements.
constexpr int kArrayHeader = 20;

// The server's type of an element of the kind, and of its array.
struct ArrayTypes {
    unsigned element;
    unsigned array;
};
ArrayTypes arrayTypes(PgBinaryArray::Kind kind)
{
    switch (kind) {
    case PgBinaryArray::Numeric:
        return {kNumeric, kNumericArray};
    case PgBinaryArray::Text:
        return {kText, kTextArray};
    case PgBinaryArray::BigInt:
        break;
    }
    return {kInt8, kInt8Array};
}
}  // namespace

PgBinaryArray::PgBinaryArray(Kind kind) : m_kind(kind) { clear(); }

char *PgBinaryArray::room(int bytes)
{
    // Grown by doubling and written in place: the byte array's own append
    // costs several times the encoding of an element.
    if (m_used + bytes > m_elements.size())
        m_elements.resize(qMax(2 * m_elements.size(), m_used + bytes));
    return m_elements.data() + m_used;
}

void PgBinaryArray::append(const Decimal &value)
{
    Q_ASSERT(m_kind == Numeric);
    char *out = room(kElementRoom);
    const int length = writePgNumeric(out + 4, value);
    const quint32 be = qToBigEndian(quint32(length));
    memcpy(out, &be, 4);
    m_used += 4 + length;
    ++m_count;
}

void PgBinaryArray::append(qint64 value)
{
    Q_ASSERT(m_kind == BigInt);
    char *out = room(12);
    const quint32 length = qToBigEndian(quint32(8));
    const quint64 be = qToBigEndian(quint64(value));
    memcpy(out, &length, 4);
    memcpy(out + 4, &be, 8);
    m_used += 12;
    ++m_count;
}

void PgBinaryArray::append(QByteArrayView utf8)
{
    Q_ASSERT(m_kind == Text);
    char *out = room(int(4 + utf8.size()));
    const quint32 length = qToBigEndian(quint32(utf8.size()));
    memcpy(out, &length, 4);
    memcpy(out + 4, utf8.data(), size_t(utf8.size()));
    m_used += 4 + utf8.size();
    ++m_count;
}

void PgBinaryArray::clear()
{
    // Room for the header at the front, written when the array is taken.
    m_elements = QByteArray(kArrayHeader, '\0');
    m_used = kArrayHeader;
    m_count = 0;
}

PgParam PgBinaryArray::take()
{
    // One dimension, no NULLs, the element type, the length and the lower
    // bound, then the elements; an empty array has no dimension.
    QByteArray out = std::move(m_elements);
    out.truncate(m_used);
    const ArrayTypes types = arrayTypes(m_kind);
    quint32 header[5] = {qToBigEndian(quint32(m_count == 0 ? 0 : 1)), 0, qToBigEndian(quint32(types.element)),
                         qToBigEndian(quint32(m_count)), qToBigEndian(quint32(1))};
    memcpy(out.data(), header, kArrayHeader);
    if (m_count == 0)
        out.truncate(12);
    clear();
    return PgParam::binaryValue(std::move(out), types.array);
}

}  // namespace db
