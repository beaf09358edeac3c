#pragma once
// Whether a database holds a complete account set: every declared table
// with every declared column. A restore checks a backup with it before it
// replaces anything.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace schema {

struct Shortfall {
    QStringList tables;   // declared tables the database lacks
    QStringList columns;  // "table.column": declared columns its tables lack
    bool none() const { return tables.isEmpty() && columns.isEmpty(); }
};

// Compares the tables of a database, each with its columns (names in any
// case), with the declarations. With columnsKnown false (a listing of
// tables only) the columns are not compared.
Shortfall accountSetShortfall(const QHash<QString, QStringList> &columnsByTable, bool columnsKnown = true);

}  // namespace schema
