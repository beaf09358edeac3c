#pragma once
// TF_Cgjh_Check ("单据审核确认"): the purchase receipt's approval dialog, opened
// by the pending tab's "单据审核" for the selected receipt. Without the cost
// right (the purchase receipt screen clears it) no money is shown and the
// receipt is approved with its paid amount as saved.

#include "approvaldialog.h"

class TF_Cgjh_Check : public ApprovalDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Check(const KindRules &rules, QWidget *parent = nullptr);
};
