#pragma once
#include <QString>
#include <QStringList>

// The keys of jxc_xtcs copied into sysParams, in loading order.
const QStringList &loadedParamKeys();

// Fills the firm, parameter, derived and backup parts of the runtime record
// from the connected account set. Returns an empty text, or the message to
// show before the program must end (a parameters row the program does not
// accept).
QString loadSystemParams();

// False for "", "0" and "False"; true for anything else.
bool isTrue(const QString &text);

// 1-based position of the n-th occurrence of what in text; the last found
// when there are fewer; 0 when none or n < 1.
int nthPos(const QString &what, const QString &text, int n);
