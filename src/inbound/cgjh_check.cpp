/*
 * Opens the approval dialog for receipts; debug builds assert the kind.
 */
#include "cgjh_check.h"

TF_Cgjh_Check::TF_Cgjh_Check(const KindRules &rules, QWidget *parent) : ApprovalDialog(rules, {}, parent)
{
    Q_ASSERT(QLatin1String(rules.kind().prefix) == QLatin1String("CJ"));
}
