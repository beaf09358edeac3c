/*
 * Runs a select through libpq and wraps the finished result so that it reads like a query of the
 * Qt driver's. pgSelect turns the parameters into text, has pgExecWithSettings run the statements,
 * and hands the rows to a ResultRows object inside a QSqlQuery. Moving through that query only
 * changes a row index, and each cell is converted from the server's text when it is asked for. The
 * same conversion serves callers that take the raw rows from pgSelectedRows and read cells by row
 * and column.
 */
#include "pgselect.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>
#include <cstdlib>
#include <libpq-fe.h>
#include <vector>

#include "pgdirect.h"

// The handle of a result, as the driver hands out its own.
Q_DECLARE_OPAQUE_POINTER(PGresult *)

namespace db {

namespace {
using namespace pgtype;

// The value type the driver gives a column of the server's type.
QMetaType valueType(Oid type)
{
    switch (type) {
    case kBool:
        return QMetaType::fromType<bool>();
    case kInt8:
        return QMetaType::fromType<qlonglong>();
    case kInt2:
    case kInt4:
    case kRegproc:
    case kOid:
    case kXid:
    case kCid:
        return QMetaType::fromType<int>();
    case kNumeric:
    case kFloat4:
    case kFloat8:
        return QMetaType::fromType<double>();
    case kDate:
        return QMetaType::fromType<QDate>();
    case kTime:
    case kTimeTz:
        return QMetaType::fromType<QTime>();
    case kTimestamp:
    case kTimestampTz:
        return QMetaType::fromType<QDateTime>();
    case kBytea:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

// Numbers of the server's numeric type as their exact text where the
// connection keeps them exact (it always does: see openServerConnection);
// floating point ones as doubles.
QVariant number(Oid type, const char *value, QSql::NumericalPrecisionPolicy policy)
{
    // The policy matters for numeric columns only: "12.75" stays that text under HighPrecision,
    // becomes 12 under either integer policy, since the cast cuts the fraction off, and 12.75 as a
    // double otherwise.
    if (type == kNumeric && policy == QSql::HighPrecision)
        return QString::fromLatin1(value);
    bool ok = false;
    const double d = QByteArray::fromRawData(value, qstrlen(value)).toDouble(&ok);
    if (!ok)
        return QVariant();
    if (type == kNumeric && policy == QSql::LowPrecisionInt64)
        return qlonglong(d);
    if (type == kNumeric && policy == QSql::LowPrecisionInt32)
        return int(d);
    return d;
}

// The rows of one result, read as the driver reads its own: the program
// reads them through QSqlQuery and db::columnValue like any other.
class ResultRows : public QSqlResult {
public:
    ResultRows(const QSqlDriver *driver, PgResultPtr result, const QString &sql)
        : QSqlResult(driver), m_result(std::move(result)), m_rows(PQntuples(m_result.get()))
    {
        // QSqlQuery steps only through a result that is active and a select, and its first next()
        // fetches row 0 only from the position before the first row.
        setQuery(sql);
        setSelect(true);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
    }

    const PGresult *rows() const { return m_result.get(); }

    // As the driver's: db::columnValue asks the server's type of a column.
    QVariant handle() const override { return QVariant::fromValue(m_result.get()); }

protected:
    QVariant data(int field) override
    {
        if (!valid(field))
            return QVariant();
        return pgSelectedValue(m_result.get(), at(), field, numericalPrecisionPolicy());
    }

    bool isNull(int field) override { return !valid(field) || PQgetisnull(m_result.get(), at(), field); }
    // Its rows are read once; it is never run again.
    bool reset(const QString &) override { return false; }

    // A row out of range leaves the position as it was. With no rows, fetchLast asks for row -1
    // and is refused here too.
    bool fetch(int row) override
    {
        if (row < 0 || row >= m_rows)
            return false;
        setAt(row);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(m_rows - 1); }
    int size() override { return m_rows; }
    int numRowsAffected() override { return -1; }

    QSqlRecord record() const override
    {
        QSqlRecord r;
        if (!m_result)
            return r;
        for (int i = 0; i < PQnfields(m_result.get()); ++i)
            r.append(QSqlField(QString::fromUtf8(PQfname(m_result.get(), i)), valueType(PQftype(m_result.get(), i))));
        return r;
    }

    // Finished: the rows go.
    void detachFromResultSet() override
    {
        // From here on valid() refuses each cell and record() is empty, so a row pointer taken
        // earlier from rows() must not be used after the query is finished.
        m_result.reset();
        m_rows = 0;
    }

private:
    bool valid(int field) const
    {
        // libpq is asked for a cell only once the result, row and field are known to exist; before
        // the first fetch at() is negative, and the cell reads as an invalid QVariant.
        return m_result && at() >= 0 && at() < m_rows && field >= 0 && field < PQnfields(m_result.get());
    }

    // Must stay declared before m_rows: members are initialised in this order, and the row count
    // is taken from the result already moved in here.
    PgResultPtr m_result;
    int m_rows;
};
}  // namespace

// Row and column must lie within the result, as they are not checked here; ResultRows::data checks
// them before it calls.
QVariant pgSelectedValue(const PGresult *rows, int row, int column, QSql::NumericalPrecisionPolicy policy)
{
    const Oid type = PQftype(rows, column);
    const QMetaType metaType = valueType(type);
    // Asked before the value is read, because libpq returns an empty string for a null, which
    // could not be told from an empty text.
    if (PQgetisnull(rows, row, column))
        return QVariant(metaType, nullptr);
    const char *value = PQgetvalue(rows, row, column);
    switch (metaType.id()) {
    case QMetaType::Bool:
        return value[0] == 't';
    case QMetaType::LongLong:
        // The sign decides the variant's type: "-5" comes back as a qlonglong, "7" as a
        // qulonglong, while a null of the column is typed qlonglong.
        if (value[0] == '-')
            return QByteArray::fromRawData(value, qstrlen(value)).toLongLong();
        return QByteArray::fromRawData(value, qstrlen(value)).toULongLong();
    case QMetaType::Int:
        return std::atoi(value);
    case QMetaType::Double:
        return number(type, value, policy);
    case QMetaType::QDate:
        // Text that is not an ISO date gives an invalid QDate; times and timestamps below behave
        // alike.
        return QDate::fromString(QString::fromLatin1(value), Qt::ISODate);
    case QMetaType::QTime:
        return QTime::fromString(QString::fromLatin1(value), Qt::ISODate);
    case QMetaType::QDateTime:
        return QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
    case QMetaType::QByteArray: {
        size_t length = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(value), &length);
        // The unescaped bytes are libpq's own allocation, so they are copied before PQfreemem
        // releases them. The length comes from the call, as the data may contain zero bytes.
        const QByteArray array(reinterpret_cast<const char *>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return array;
    }
    default:
        return QString::fromUtf8(value, PQgetlength(rows, row, column));
    }
}

const PGresult *pgSelectedRows(const QSqlQuery &query)
{
    // The cast fails for a result of another class, which gives the null that tells callers to
    // read through the query instead.
    const auto *rows = dynamic_cast<const ResultRows *>(query.result());
    return rows ? rows->rows() : nullptr;
}

QSqlQuery pgSelect(const QSqlDatabase &database, const QString &sql, const QVariantList &params,
                   const QStringList &settings, const QString &leading, QString *leadingValue,
                   const QVariantList &leadingParams, PgStatements use)
{
    const auto bind = [](const QVariantList &values) {
        std::vector<PgParam> bound;
        bound.reserve(values.size());
        for (const QVariant &p : values)
            bound.push_back(PgParam::text(p));
        return bound;
    };
    PgResultPtr first;
    PgResultPtr rows =
        pgExecWithSettings(database, settings, sql, bind(params), leading, &first, bind(leadingParams), use);
    // The leading statement's first cell; no row, or a null in it, gives an empty string, so the
    // caller's variable never keeps an old value.
    if (leadingValue) {
        *leadingValue = first && PQntuples(first.get()) > 0 && PQnfields(first.get()) > 0
                            ? QString::fromUtf8(PQgetvalue(first.get(), 0, 0))
                            : QString();
    }
    // The query takes ownership of the ResultRows, and with it of the rows, which live as long as
    // the query or a copy of it holds them.
    return QSqlQuery(new ResultRows(database.driver(), std::move(rows), sql));
}

}  // namespace db
