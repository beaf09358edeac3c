#pragma once
// Approving one pending document of any kind.

#include <QString>

#include "kindrules.h"

// In one transaction: the kind's approval check again (a document approved
// or locked meanwhile by another workstation is refused), the header set
// approved by the operator on the day only while it is still pending (the
// update must change exactly one row), then the kind's posting. Returns an
// empty text or the refusal; nothing is written then. The questions of
// checkApproval are the screen's to ask before.
QString approveDocument(const DocumentKind &k, const KindRules &rules, const QString &number,
                        const QString &operatorName, const QString &day);
