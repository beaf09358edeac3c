#pragma once
// TF_Cgth_Check ("单据审核确认"): the purchase return's approval dialog,
// opened by the pending tab's "审核单据(&Z)" for the selected return. No
// settlement and no discount; without the cost right (the return screen
// clears it) no money is shown and the refund stays as saved.

#include "approvaldialog.h"

class TF_Cgth_Check : public ApprovalDialog {
    Q_OBJECT
public:
    explicit TF_Cgth_Check(const KindRules &rules, QWidget *parent = nullptr);
};
