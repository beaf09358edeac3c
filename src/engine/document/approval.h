#pragma once
// Approving one pending document of any kind.

#include <QString>
#include <optional>

#include "decimal.h"
#include "outcome.h"
#include "kindrules.h"

// What the approval dialog hands to the approval.
struct ApprovalValues {
    // The paid amount as entered; none while it is hidden from the
    // operator: paid then stays as saved and nothing is balanced.
    std::optional<Decimal> paid;
    int settlementMode = 1;  // 0 "按实付款结算", 1 "余款记入应付帐"
    QString note;            // as typed (approvalNote makes the stored form)
};

// The note an approval stores: the first 100 characters of the trimmed
// text, made safe.
QString approvalNote(const QString &typed);

// The one approval routine of every kind. In one transaction: where the
// kind repairs a shared number (approval.repairsSharedNumber), the headers carrying
// the number sorted out first (fixDuplicateDjh); the kind's approval check
// again (a document approved or locked meanwhile by another workstation is
// refused), and a paid amount (the dialog's, else the stored one) longer
// than the kind's field takes (approvalPaidRefusal); the header set approved by the operator on the day only while
// it is still pending (the update must change exactly one row); the
// dialog's values when given (KindRules::applyApprovalValues: note, paid,
// settlement, balancing); then the kind's posting. Refused (nothing
// written) by any of these. The questions of checkApproval are
// the screen's to ask before.
Outcome approveDocument(const DocumentKind &k, const KindRules &rules, const QString &number,
                        const QString &operatorName, const QString &day, const ApprovalValues *values = nullptr);
