#pragma once
#include <QSqlError>
#include <QString>

// The text of a failed statement as the user reads it. A value longer than
// its column is named with the column and its width; a writer that waited
// in vain for another workstation's write gets the busy text; a number
// beyond what the database holds the range refusal (numberrange.h); other
// errors keep the driver's own text behind a sentence that says what it
// is (dbFailureText).
QString describeDbError(const QSqlError &error, const QString &sql);

// The database's own text of an error behind the sentence that tells the
// user the operation failed; a text that is already in Chinese as it is.
QString dbFailureText(const QString &databaseText);

// Another workstation held the write lock for longer than a writer waits.
QString busyText();

// The connection to the server broke during an operation; inside a
// transaction nothing of the operation was kept.
QString connectionLostText(bool insideTransaction);
// The connection broke while the operation was being committed: the
// server may or may not have kept it.
QString connectionLostAtCommitText();

// The server of data/server.ini cannot be reached at its host and port.
QString serverUnreachableText(const QString &host, int port);
// The server is there but does not take connections yet (starting up,
// shutting down).
QString serverNotReadyText(const QString &host, int port);
// The server answered and refused to open the database.
QString serverRefusedText(const QString &host, int port, const QString &database, const QString &why);

// The name of the check that refuses text longer than a column's width.
QString widthCheckName(const QString &table, const QString &column);
