#pragma once
// The purchase return screen (CT): the document frame with the supplier
// panel, goods picked only once a supplier is chosen, stock checks on save
// and approval, and the whole-receipt return: opened with a receipt in
// returnSourceDjh, its activation copies the receipt into a new return.

#include "documentscreen.h"

class TF_Cgth : public DocumentScreen {
    Q_OBJECT
public:
    explicit TF_Cgth(QWidget *owner = nullptr);

    // The frame's reset, then the whole-receipt return of the receipt in
    // returnSourceDjh (cleared afterwards).
    void activate();

    // TF_Cgth_Add and TF_Cgth_Sele.
    QString openPicker(const DocTarget &target, bool pending) override;
    bool openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId) override;
    // TF_Cgth_Check and TF_ModiDateJh in its mode "cgth".
    bool hasApprovalDialog() const override { return true; }
    void openApprovalDialog(const QString &number) override;
    QString openHeaderEditor(const QString &number) override;
    PartnerField *makePartnerField(QWidget *parent) override;

private:
    void takeWholeReceipt(const QString &receipt);
};
