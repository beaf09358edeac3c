#pragma once
// TF_ModiDateLy ("修改开单日期"): the header editor of the pending documents
// that carry a department: requisitions and department returns (mode
// "bmly") and production receipts and rework returns (mode "scrk"). It edits
// the date and with it the number, the department, the warehouse, the
// handler and the note. The opener's rules say the kind; those of the
// kinds that take stock out (LY, ST) check the goods against the chosen
// warehouse (KindRules::checkHeaderEdit). A combo left without a choice
// (a department, warehouse or handler no longer listed) is refused with
// its "请选择…" notice.

#include "headereditor.h"

// No Q_OBJECT: the class adds no signal or slot to its frame's.
class TF_ModiDateLy : public HeaderEditor {
public:
    // mode: the modiDateMode word of the opener ("bmly" or "scrk"); rules:
    // the opener's, of a kind of that mode.
    TF_ModiDateLy(const QString &mode, const KindRules &rules, QWidget *parent = nullptr);

    QString mode() const { return m_mode; }

private:
    QString m_mode;
};
