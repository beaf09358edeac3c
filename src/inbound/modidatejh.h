#pragma once
// TF_ModiDateJh ("修改开单日期"): the header editor of pending purchase
// receipts (mode "cgjh") and purchase returns (mode "cgth"): date and with
// it the number, warehouse, supplier and handler. The return's rules check
// its goods against the chosen warehouse (KindRules::checkHeaderEdit).

#include "headereditor.h"

class TF_ModiDateJh : public HeaderEditor {
    Q_OBJECT
public:
    // mode: the modiDateMode word of the opener; rules: the opener's, of
    // the kind the mode names.
    TF_ModiDateJh(const QString &mode, const KindRules &rules, QWidget *parent = nullptr);

    QString mode() const { return m_mode; }

private:
    QString m_mode;
};

class DocumentScreen;

// The screen's editor of the pending document in the screen's header-edit
// mode (modiDateMode set while it is open): created on first use as a
// child of the screen and kept. Returns the document's number when saved
// (a new date gives a new one), empty otherwise.
QString editPendingHeaderJh(DocumentScreen *screen, const QString &number);
