#pragma once
// What a tool adds to its closing notice about the rows it could not
// handle: a caption with their count, then the rows, the first twenty and
// how many there are.

#include <QString>
#include <QStringList>

// caption holds %1 for the count; nothing when there are no rows.
QString namedRowsNote(const QString &caption, const QStringList &rows);
