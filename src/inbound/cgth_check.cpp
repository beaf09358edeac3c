/*
 * Opens the approval dialog for returns; debug builds assert the kind.
 */
#include "cgth_check.h"

TF_Cgth_Check::TF_Cgth_Check(const KindRules &rules, QWidget *parent) : ApprovalDialog(rules, {}, parent)
{
    Q_ASSERT(QLatin1String(rules.kind().prefix) == QLatin1String("CT"));
}
