#include "checkprompt.h"

#include "messages.h"

bool passesCheck(const CheckResult &check)
{
    if (!check.refusal.isEmpty()) {
        messages::notice(check.refusal);
        return false;
    }
    for (const QString &q : check.questions)
        if (!messages::ask(q))
            return false;
    return true;
}
