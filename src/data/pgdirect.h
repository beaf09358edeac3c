#pragma once
// Statements sent to the database server through libpq itself, on the Qt
// driver's own connection, for the few routines that move many rows in one
// go (the ledger replay). The driver hands every value over as text inside
// a QVariant and pastes parameters into the statement as literals; here
// numbers travel in the server's binary form both ways, which costs the
// server and the program a fraction of the text's parsing and printing.

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

#include "decimal.h"

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace db {

// The server's type numbers (pg_type.oid) of the values the program reads
// or sends in other than text form.
namespace pgtype {
inline constexpr unsigned kBool = 16;
inline constexpr unsigned kBytea = 17;
inline constexpr unsigned kInt8 = 20;
inline constexpr unsigned kInt2 = 21;
inline constexpr unsigned kInt4 = 23;
inline constexpr unsigned kRegproc = 24;
inline constexpr unsigned kText = 25;
inline constexpr unsigned kOid = 26;
inline constexpr unsigned kXid = 28;
inline constexpr unsigned kCid = 29;
inline constexpr unsigned kFloat4 = 700;
inline constexpr unsigned kFloat8 = 701;
inline constexpr unsigned kInt8Array = 1016;
inline constexpr unsigned kNumericArray = 1231;
inline constexpr unsigned kTextArray = 1009;
inline constexpr unsigned kDate = 1082;
inline constexpr unsigned kTime = 1083;
inline constexpr unsigned kTimestamp = 1114;
inline constexpr unsigned kTimestampTz = 1184;
inline constexpr unsigned kTimeTz = 1266;
inline constexpr unsigned kNumeric = 1700;
}  // namespace pgtype

// The driver's own connection of an open server connection, or null.
PGconn *pgConnection(const QSqlDatabase &database);

// One parameter of a statement: a bound value as text (QVariant, converted
// as the statement helpers convert it), or a binary value of a server type.
struct PgParam {
    QByteArray value;
    bool isNull = false;
    bool binary = false;
    unsigned type = 0;  // the server's type of a binary value; 0: as the statement says
    static PgParam text(const QVariant &value);
    static PgParam binaryValue(QByteArray value, unsigned type);
};

struct PgResultFree {
    void operator()(PGresult *r) const;
};
using PgResultPtr = std::unique_ptr<PGresult, PgResultFree>;

// Runs sql (parameters marked "?") on the server connection with results in
// binary form. Failures throw as the statement helpers throw: DbError with
// the text the user reads, ConnectionLostError when the connection broke.
PgResultPtr pgExec(const QSqlDatabase &database, const QString &sql, const std::vector<PgParam> &params);

// pgExec in two halves, for work of the program while the server runs the
// statement: pgSend sends it, pgReceive waits for its result (sql only
// names it in a failure). In between, pgTakeIn takes in what the server has
// sent so far, without waiting, so that it never waits for the program to
// read; pgDiscard drops a result that is no longer wanted (on a way out by
// an exception), so that the connection can take the next statement.
void pgSend(const QSqlDatabase &database, const QString &sql, const std::vector<PgParam> &params);
PgResultPtr pgReceive(const QSqlDatabase &database, const QString &sql);
void pgTakeIn(const QSqlDatabase &database);
void pgDiscard(const QSqlDatabase &database);

// Runs sql with the server's settings given ("enable_sort=off") in force for
// it alone, in one round trip (libpq's pipeline mode): outside a
// transaction made for the pipeline's own transaction, all in one
// statement; inside one, each set before it and reset after it. Where any
// of them fails, the settings go back with the failed transaction (the
// statements' own, or one open on the connection, which can then only be
// rolled back): they never outlive the statement. Without settings, sql
// alone. Its rows come as text, as the driver reads them (pgselect.h).
// Throws as pgExec does. A leading statement of one value with its
// parameters, where given, runs first in the same round trip (outside a
// transaction in the settings' statement), and its result, that value
// first, goes to *leadingResult.
// Kept: outside a transaction, each statement of the round trip is kept
// prepared on the connection (pgkept.h) and still planned for its values.
enum class PgStatements { Unnamed, Kept };
PgResultPtr pgExecWithSettings(const QSqlDatabase &database, const QStringList &settings, const QString &sql,
                               const std::vector<PgParam> &params, const QString &leading = {},
                               PgResultPtr *leadingResult = nullptr, const std::vector<PgParam> &leadingParams = {},
                               PgStatements use = PgStatements::Unnamed);

// The statement that sets a setting ("name=value") on the connection, and
// the one that puts it back to the session's own value.
QString pgSetStatement(const QString &setting);
QString pgResetStatement(const QString &setting);

// The number of rows a statement changed.
qint64 pgChangedRows(const PGresult *result);

// Binary forms of the server's types, as results hold them and parameters
// take them.
Decimal pgNumeric(const char *bytes, int length);

// A one-dimensional array of numbers (numeric[]) or keys (bigint[]) in the
// server's binary form, built element by element.
class PgBinaryArray {
public:
    enum Kind { Numeric, BigInt, Text };
    explicit PgBinaryArray(Kind kind);
    void append(const Decimal &value);
    void append(qint64 value);
    void append(QByteArrayView utf8);
    int size() const { return m_count; }
    // The parameter of the whole array; the array starts empty again.
    PgParam take();
    void clear();

private:
    char *room(int bytes);
    Kind m_kind;
    QByteArray m_elements;
    qsizetype m_used = 0;
    int m_count = 0;
};

}  // namespace db
