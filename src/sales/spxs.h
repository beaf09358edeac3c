#pragma once
// The sales screen (XS): the document frame with the customer panel, the
// barcode panel, gifts, the kit command and the import on the entry tab,
// and its own pickers, line dialogs, approval dialog and header editor.

#include "documentscreen.h"
#include "spxs_rules.h"

class TF_Spxs : public DocumentScreen {
    Q_OBJECT
public:
    explicit TF_Spxs(QWidget *owner = nullptr);

    // TF_Spxs_Add with TF_Spxs_Sele.
    QString openPicker(const DocTarget &target, bool pending) override;
    // The gift picker TF_Spxs_Add2 with TF_Spxs_Sele2.
    QString openGiftPicker(const DocTarget &target, bool pending);
    // TF_Spxs_Sele, or TF_Spxs_Sele2 for a gift line.
    bool openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId) override;
    // TF_Spxs_Check and TF_ModiDateXs.
    bool hasApprovalDialog() const override { return true; }
    void openApprovalDialog(const QString &number) override;
    QString openHeaderEditor(const QString &number) override;
    PartnerField *makePartnerField(QWidget *parent) override;

    // "添加赠品": the gift picker for the entry tab's draft.
    void addGifts();
    // "材料套料出库(F3)": the kit chooser, then the kit's lines.
    void issueKit();
    // "单据导入": sale lines of a workbook into the entry tab's draft.
    void importLines();

protected:
    void addEntryCommands(EntryTab *entry) override;
    // "添加赠品" for the selected pending sale.
    void addPendingCommands(PendingTab *pending) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    SpxsGiftRules m_giftRules;
};

// Registers the sales screens (TF_Spxs, TF_Xsth).
void registerSalesScreens();
