#pragma once
// The customer return screen (XT): the document frame with the customer
// panel, goods picked only once a customer is chosen, and its own picker,
// line dialog, approval dialog and header editor. No stock check, no
// settlement choice (the rest is booked to the customer's account), no
// gifts, kits, barcode, import or print on save.

#include "documentscreen.h"

class TF_Xsth : public DocumentScreen {
    Q_OBJECT
public:
    explicit TF_Xsth(QWidget *owner = nullptr);

    // TF_Xsth_Add with TF_Xsth_Sele.
    QString openPicker(const DocTarget &target, bool pending) override;
    bool openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId) override;
    // TF_Xsth_Check and TF_ModiDateXs in its mode "xsth".
    bool hasApprovalDialog() const override { return true; }
    void openApprovalDialog(const QString &number) override;
    QString openHeaderEditor(const QString &number) override;
    PartnerField *makePartnerField(QWidget *parent) override;
};
