#pragma once
// What a check before an operation says: refused (the text is shown as a
// notice, nothing is asked), or the questions to ask in order. The screen
// shows the one or asks the others, and calls the routine that writes only
// after the last answer.

#include <QString>
#include <QStringList>

#include "outcome.h"

struct CheckResult {
    Outcome outcome;        // refused: the operation stops
    QStringList questions;  // asked in order (Yes/No); a No stops it

    static CheckResult refused(const QString &text) { return {Outcome::refused(text), {}}; }
    static CheckResult refusedIf(const QString &refusal) { return {Outcome::refusedIf(refusal), {}}; }
};
