#pragma once
// A select whose order one index of its conditions gives exactly (a page of
// a long list read after its last row), read in that index's order
// whatever the server's statistics say. After a restore or a large import
// they are missing or out of date, and the server then expects a handful of
// rows where there are a million: a plan that sorts every row the
// conditions let through (a bitmap scan of the same index), or one that
// walks another index and sorts what it finds, looks as cheap as reading
// the first hundred rows in order, and takes seconds instead of a
// millisecond. On the server the statement is planned without a sort for
// its order (the planner's sort and incremental sort switched off for this
// statement alone); the index is then the only way, whatever the
// estimates. The settings go with the statement in its one round trip
// (db::pgSelect), and are undone where it fails. SQLite plans it as
// openReusedSelect does.

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "changemark.h"

// The server's settings under which such a select is planned ("name=value"):
// sorting switched off, for the statement (or walk, rowwalk.h) alone.
const QStringList &indexOrderSettings();

// Where changeMark is given, the database's mark (changemark.h) is taken
// with the rows, before them: on the server in the same round trip. What
// the rows show is then at that mark or later, so a change committed
// after they were read moves the next mark. markRead: a narrower mark than
// the database's (changemark.h), read the same way.
QSqlQuery openIndexOrderedSelect(const QString &sql, const QVariantList &params = {}, QString *changeMark = nullptr,
                                 const ChangeMarkRead &markRead = {});
