#pragma once
// A select read on the server through libpq itself, its rows handed over as
// a query of the driver's would hand them (the same value types, numbers as
// text): one round trip, where the driver prepares the statement, runs it
// and later drops it in three. For a read that must run under settings of
// its own (indexorder.h), which then go with it in that one round trip.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "pgdirect.h"

typedef struct pg_result PGresult;

namespace db {

// Runs sql on the server connection with its parameters ('?' marks) bound,
// under the settings given for it alone (pgExecWithSettings); its rows are
// read whole. Where leading is given, that statement of one value (with its
// leadingParams) runs first in the same round trip and its value goes to
// *leadingValue as text: what is to be read together with the rows (the
// database's change mark, changemark.h) costs no round trip of its own.
// Throws DbError, ConnectionLostError when the connection broke.
// use: whether the statements are kept prepared (pgExecWithSettings).
QSqlQuery pgSelect(const QSqlDatabase &database, const QString &sql, const QVariantList &params,
                   const QStringList &settings = {}, const QString &leading = {}, QString *leadingValue = nullptr,
                   const QVariantList &leadingParams = {}, PgStatements use = PgStatements::Unnamed);

// The rows of a query that pgSelect returned, to be read in place
// (ColumnReader); null for any other query.
const PGresult *pgSelectedRows(const QSqlQuery &query);
// A cell of such rows as the query reads it: the value type the driver
// gives the server's type (numbers of the numeric type as text under the
// precision policy given), null as a null of that type.
QVariant pgSelectedValue(const PGresult *rows, int row, int column, QSql::NumericalPrecisionPolicy policy);

}  // namespace db
