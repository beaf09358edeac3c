#pragma once
// What differs between the two databases, in one place. Statements are
// written so that they run on both (limit, ||, coalesce, case, substr,
// length, cast, insert ... on conflict); what cannot be written alike is
// asked of these helpers, which answer for the connection they are given
// (the current one by default).

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include "schema_decl.h"

class Decimal;

namespace db {

enum class Dialect { Sqlite, Postgres };

Dialect dialectOf(const QSqlDatabase &database);
Dialect currentDialect();

// The column type of a declared column. SQLite keeps the declared names
// (nvarchar, bit); the server has no nvarchar (every text is Unicode) and no
// 0/1 bit, so bits are smallint there.
QString columnType(schema::Type type, int width, Dialect dialect);

// The key column every table starts with: growing with each insert, never
// reused after a delete.
QString autoKeyDefinition(Dialect dialect);

// The check that refuses text longer than a column's width, named so that
// the error tells the column (SQLite keeps the declared width but does not
// enforce it). The server's varchar(n) would refuse such text by its type,
// in words that do not name the column: there the text columns are plain
// varchar, and the width is this check alone.
QString widthCheck(const QString &checkName, const QString &column, int width);

// Case-insensitive match of a pattern, as searches were on the original
// database: SQLite's like ignores the case of ASCII letters, the server's
// like does not, its ilike does. Patterns from likePattern() escape their
// signs with a backslash.
QString likeOperator(Dialect dialect = currentDialect());
// "<expression> like ? escape '\'" with the operator of the dialect.
QString likeMatch(const QString &expression, Dialect dialect = currentDialect());

// A condition that holds when the text expression is a non-empty run of the
// digits 0-9 (how numbered codes are told from codes typed by hand).
QString allDigits(const QString &expression, Dialect dialect = currentDialect());

// A number as text inside a statement (to join it with other text): the
// shortest form, "4.5" and "20", on both databases; the server's own text
// of a numeric(28,6) keeps all six places ("4.500000").
QString numberText(const QString &expression, Dialect dialect = currentDialect());

// A column as a condition reads it when its index would be the slow way
// in. SQLite plans a range by its indexes without knowing how many rows
// the range holds, so a range over most of a table would walk the index
// row by row, slower than reading the table; "+column" keeps the index
// out. The server plans ranges by its statistics: the column as it is.
QString withoutIndex(const QString &column, Dialect dialect = currentDialect());

// A text column as an order (and the row comparison of a page after the
// last row) names it where no index may give that order: the conditions
// bound the rows better through another index, and the few rows they find
// are sorted. The order and the comparison are the column's own: SQLite's
// "+column", the server's "column||''" (it has no unary plus for text).
// A condition names a column so where its index must stay out on the
// server as well, whatever the server's statistics say.
QString unorderedByIndex(const QString &textColumn, Dialect dialect = currentDialect());

// A left join of the one row of a table (with an id key) that an ordered
// selection picks first, as alias: the row of x that meets the condition
// and comes first in the order ("x.gl_kdrq desc,x.id desc"). Condition and
// order read the table as x and may refer to the outer rows; the row is
// picked through an index per outer row. The server joins it as a lateral
// subquery (one descent gives every column); SQLite, which has no lateral
// join, joins on the id the selection picks. columns: those of x the
// statement reads (the id among them); the server hands on only these,
// SQLite the row. outerKey, when the outer rows have one (their id): it
// tells the server that no two lookups repeat, which otherwise keeps a
// cache of them, all misses.
QString firstRowJoin(const QString &table, const QString &alias, const QString &condition, const QString &order,
                     const QString &columns, const QString &outerKey = QString(), Dialect dialect = currentDialect());

// Statements that begin a write transaction. SQLite takes the write lock of
// the file at once (begin immediate). The server takes a transaction-level
// advisory lock of the account set's database right after begin: writers of
// one account set run one after the other, as on SQLite, so "largest + 1"
// numbers and codes are issued once and the ledger's running columns are
// replayed by one writer at a time. The lock is released by commit or
// rollback. Read committed: every statement after the lock sees what the
// writer before committed.
QStringList beginWriteStatements(Dialect dialect);

// Savepoints: on the server a failed statement spoils the whole running
// transaction unless it ran inside a savepoint that is rolled back.
bool failedStatementSpoilsTransaction(Dialect dialect);

// Catalogue probes (tables only, not views).
bool tableExists(const QSqlDatabase &database, const QString &tableName);
bool columnExists(const QSqlDatabase &database, const QString &tableName, const QString &columnName);

// A query on the connection for reading rows. On SQLite it reads forward
// only (no copy of the result). The server's driver reads forward-only rows
// one at a time from the connection and loses them when another statement
// runs on it before the walk ends; the program walks rows while it writes
// (the ledger replay), so there the result is read whole first, except on
// a copy of a connection (ConnectionCopy), which nothing else interrupts.
QSqlQuery readQuery(const QSqlDatabase &database);

Dialect dialectOf(const QSqlQuery &query);

// A value as it is bound: bits and flags are stored as 0 and 1 on both
// databases, so booleans are bound as integers. A Decimal (toVariant) goes
// as decimalBound gives it.
QVariant boundValue(const QVariant &value, Dialect dialect);
// A Decimal as it is bound: to the server as its exact decimal text, which
// the server reads into the numeric parameter without loss; to SQLite as a
// number, so that its numeric columns keep holding numbers that sum and
// compare as numbers (a whole number as an integer, any other as a double).
// Throws DbError with the range refusal (numberrange.h) for a number that
// the database would not keep exactly.
QVariant decimalBound(const Decimal &value, Dialect dialect);

}  // namespace db
