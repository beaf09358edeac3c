#pragma once
// Approving one pending document from a screen: the kind's checks (a
// refusal is shown, the questions are asked in order), then the approval
// in its own transaction, which checks again; its refusal is shown and the
// document stays pending. Nothing is written before the last answer.

#include <QString>

#include "kindrules.h"

struct ApprovalValues;

class ApprovalRunner {
public:
    ApprovalRunner(const DocumentKind &kind, const KindRules &rules);

    // True when the document is approved now.
    bool approve(const QString &number) const;
    // The same with the values of the kind's approval dialog, written in
    // the approval's transaction.
    bool approve(const QString &number, const ApprovalValues &values) const;

private:
    bool run(const QString &number, const ApprovalValues *values) const;

    const DocumentKind &m_kind;
    const KindRules &m_rules;
};
