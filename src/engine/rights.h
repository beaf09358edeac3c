#pragma once
#include <QString>

// Whether the logged-in operator's role grants the right at the 1-based
// position of the module's right string.
bool hasRight(const QString &module, int position);
// The same for a role.
bool roleHasRight(const QString &roleSn, const QString &module, int position);
// The same for a named operator's role.
bool userHasRight(const QString &module, int position, const QString &operatorName);

// Appends a line to the operation log with the current time and operator.
// A text longer than the column is cut to fit: the log never fails the
// action it records.
void writeLog(const QString &text);
// The same for a named operator.
void writeLogAs(const QString &operatorName, const QString &text);
