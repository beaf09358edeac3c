/*
 * Shows a refusal and stops, or asks the questions in turn until one is declined.
 */
#include "checkprompt.h"

#include "messages.h"

bool passesCheck(const CheckResult &check)
{
    if (!check.outcome.ok()) {
        messages::notice(check.outcome.message());
        return false;
    }
    for (const QString &q : check.questions)
        if (!messages::ask(q))
            return false;
    return true;
}
