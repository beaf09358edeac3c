#pragma once
// A list whose order ends in a unique key, read a page at a time from where
// the last page ended: each page starts just after the last row read (its
// values of the order's columns), never by skipping the rows before it, so
// reading a long list to its end is linear where an index gives the order.
// The same index read backwards gives the last page at once, and a page far
// from the start is read from the nearest row known around it.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "changemark.h"
#include "docqueries.h"
#include "pagestart.h"

struct KeyedStatement {
    // A select of the rows without an order; it ends in its where clause.
    SqlStatement rows;
    // The order's columns as the statement names them ("b.ck_name"); the
    // last ones make every row's values unique. All ascending.
    QStringList order;
    // The same columns' names in the result ("ck_name"), in that order.
    QStringList keyFields;
    // The leading columns of the order that the statement's own conditions
    // hold to one value: ordered by, so that the order is an index's own,
    // but left out of the row comparison. The server seeks a row
    // comparison only from the index column after those bound by equality;
    // one that begins with such a column is checked row by row from the
    // start of the held value instead.
    int heldColumns = 0;
    // Some row holds a NULL in a key column, which has no place in a row
    // comparison (and sorts first on one database, last on the other):
    // every page is read by its offset instead.
    bool byOffset = false;
    // The order is exactly that of one index that the conditions seek (the
    // card of one goods item): each page is read in that index's order
    // whatever the server's statistics say (openIndexOrderedSelect).
    bool indexOrdered = false;
    // How the list's change mark is read where a narrower one than the
    // database's serves (ledgermark.h): the rows of one goods item.
    ChangeMarkRead mark;
};

// The whole list in its order.
SqlStatement keyedList(const KeyedStatement &statement);

// At most limit rows after the row whose key values are given (the first
// page when there are none), or from offset on (the rows read so far) when
// the statement is read by offset or a key value is NULL.
SqlStatement keyedPage(const KeyedStatement &statement, const QVariantList &after, int offset, int limit);

// At most limit rows from the start given: forward in the list's order,
// backward in the reverse order (each column descending, which reverses
// the order on either database, NULLs included).
SqlStatement keyedPageAt(const KeyedStatement &statement, const PageStart &start, int limit);
