#pragma once
// The cancel command of the document screens, one for every kind: it checks,
// asks the logged-in operator, then cancels, showing every refusal and
// question through the message layer. True when the approval was
// cancelled.

#include <QString>
#include <functional>

#include "checkresult.h"
#include "outcome.h"

// confirm false asks no confirmation (a command that asked once for many
// documents).
bool unapproveDocument(const QString &number, bool confirm = true);

// The same flow for a check made elsewhere (a kind's own rules): the
// refusal is shown, or the questions are asked, then cancel() runs; its
// refusal is shown. True when it went through.
bool unapproveChecked(const CheckResult &check, const std::function<Outcome()> &cancel);
