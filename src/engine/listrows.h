#pragma once
// The rows behind the shared drop-down lists and pick lists: a master
// table read whole (or through a condition) in a given order. The widgets
// fill themselves from these; no widget runs the statements.
//
// Table, column and order names are written by the program. A condition is
// a "where ..." clause of the program with '?' placeholders; its values come
// in params.

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

// One item of a keyed list: the text shown and the row's code.
struct KeyedRow {
    QString text;
    QString key;
};

// The column's values of every row, trimmed, in the order given.
QStringList trimmedColumnValues(const QString &table, const QString &column, const QString &order);

// Display column and key column of every row of the condition (empty: all
// rows), in the order given.
QList<KeyedRow> keyedRows(const QString &table, const QString &displayColumn, const QString &keyColumn,
                          const QString &condition, const QString &order, const QVariantList &params = {});

// The account sets of the account-set list that are not forbidden, the
// default set first, then by the order column.
QList<KeyedRow> accountSetRows(const QString &table, const QString &displayColumn, const QString &orderColumn,
                               const QString &keyColumn);

// Every row of the table in the given order, for a pick list grid to load.
QSqlQuery openLookupRows(const QString &table, const QString &order);
