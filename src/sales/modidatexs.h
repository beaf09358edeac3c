#pragma once
// TF_ModiDateXs ("修改开单日期"): the header editor of pending sales (mode
// "spxs") and customer returns (mode "xsth"): date and with it the number,
// customer, warehouse and handler. A customer since forbidden stays the
// document's; a warehouse or handler no longer offered must be chosen anew
// (the save refuses without one), so a document is never moved silently.
// The kind's rules check its goods against the chosen warehouse.

#include "headereditor.h"

class TF_ModiDateXs : public HeaderEditor {
    Q_OBJECT
public:
    // mode: the modiDateMode word of the opener; rules: the opener's.
    TF_ModiDateXs(const QString &mode, const KindRules &rules, QWidget *parent = nullptr);

    QString mode() const { return m_mode; }

private:
    QString m_mode;
};

class DocumentScreen;

// The screen's editor of the pending document, kept as its child. Returns
// the document's number when saved, empty otherwise.
QString editPendingHeaderXs(DocumentScreen *screen, const QString &number);
