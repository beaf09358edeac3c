#pragma once
#include <QSqlError>
#include <QString>

// The text of a failed statement as the user reads it. A value longer than
// its column is named with the column and its width; other errors keep the
// driver's own text.
QString describeDbError(const QSqlError &error, const QString &sql);

// The name of the check that refuses text longer than a column's width.
QString widthCheckName(const QString &table, const QString &column);
