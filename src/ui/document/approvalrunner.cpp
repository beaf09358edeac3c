#include "approvalrunner.h"

#include "actor.h"
#include "approval.h"
#include "messages.h"

ApprovalRunner::ApprovalRunner(const DocumentKind &kind, const KindRules &rules) : m_kind(kind), m_rules(rules) {}

bool ApprovalRunner::approve(const QString &number) const { return run(number, nullptr); }

bool ApprovalRunner::approve(const QString &number, const ApprovalValues &values) const
{
    return run(number, &values);
}

bool ApprovalRunner::run(const QString &number, const ApprovalValues *values) const
{
    const CheckResult check = m_rules.checkApproval(number);
    if (!check.refusal.isEmpty()) {
        messages::notice(check.refusal);
        return false;
    }
    for (const QString &q : check.questions)
        if (!messages::ask(q))
            return false;
    const Actor actor = sessionActor();
    const QString refusal = approveDocument(m_kind, m_rules, number, actor.name, actor.date, values);
    if (!refusal.isEmpty()) {
        messages::notice(refusal);
        return false;
    }
    return true;
}
