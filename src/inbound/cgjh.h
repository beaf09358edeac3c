#pragma once
// The purchase receipt screen (CJ): the document frame with the supplier
// panel, the barcode panel, new goods and the import on the entry tab, the
// whole-receipt return on the query tab, and its own picker, line dialog,
// approval dialog and header editor.

#include "documentscreen.h"

class TF_Cgjh : public DocumentScreen {
    Q_OBJECT
public:
    explicit TF_Cgjh(QWidget *owner = nullptr);

    // TF_Cgjh_Add and TF_Cgjh_Sele.
    QString openPicker(const DocTarget &target, bool pending) override;
    bool openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId) override;
    // TF_Cgjh_Check and TF_ModiDateJh.
    bool hasApprovalDialog() const override { return true; }
    void openApprovalDialog(const QString &number) override;
    QString openHeaderEditor(const QString &number) override;
    PartnerField *makePartnerField(QWidget *parent) override;

protected:
    void addEntryCommands(EntryTab *entry) override;
};
