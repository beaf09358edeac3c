/*
 * Takes a pending document through its refusals and questions to the approval, stopping at the
 * first failure. Both approve() forms end in run(), where a null values pointer means that no
 * dialog values were given. The kind and rules are held by reference and must outlive the runner.
 */
#include "approvalrunner.h"

#include "actor.h"
#include "approval.h"
#include "checkprompt.h"
#include "messages.h"
#include "paidsettlement.h"
#include "workprogressdialog.h"

ApprovalRunner::ApprovalRunner(const DocumentKind &kind, const KindRules &rules) : m_kind(kind), m_rules(rules) {}

bool ApprovalRunner::approve(const QString &number) const { return run(number, nullptr); }

bool ApprovalRunner::approve(const QString &number, const ApprovalValues &values) const { return run(number, &values); }

bool ApprovalRunner::run(const QString &number, const ApprovalValues *values) const
{
    // Refused before any question is asked.
    if (const QString paid = approvalPaidRefusal(m_kind, number, values ? values->paid : std::nullopt);
        !paid.isEmpty()) {
        messages::notice(paid);
        return false;
    }
    if (!passesCheck(m_rules.checkApproval(number)))
        return false;
    const Actor actor = sessionActor();
    Outcome approved;
    {
        // The block limits the progress object to the approval itself, so it is gone before a
        // refusal is shown.
        const ReplayProgressShown progress;
        approved = approveDocument(m_kind, m_rules, number, actor.name, actor.date, values);
    }
    if (!approved.ok()) {
        messages::notice(approved.message());
        return false;
    }
    return true;
}
