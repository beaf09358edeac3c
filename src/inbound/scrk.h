#pragma once
// The production receipt screen TF_Scrk ("生产入库", SC) and the rework
// return screen TF_Sctk ("次品返工", ST): the document frame with the
// department combo, quantities only (costs stay hidden), and the shared
// picker TF_Scrk_Add and line dialog TF_Scrk_Sele. The receipt has the
// barcode panel; the return has none.

#include "documentscreen.h"

class TF_Scrk : public DocumentScreen {
    Q_OBJECT
public:
    explicit TF_Scrk(QWidget *owner = nullptr);

    QString openPicker(const DocTarget &target, bool pending) override;
    bool openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId) override;
    // TF_ModiDateLy, the department kinds' header editor, in mode "scrk".
    QString openHeaderEditor(const QString &number) override;
    PartnerField *makePartnerField(QWidget *parent) override;

protected:
    // prefix "SC" or "ST".
    TF_Scrk(const QString &prefix, QWidget *owner);
};

class TF_Sctk : public TF_Scrk {
    Q_OBJECT
public:
    explicit TF_Sctk(QWidget *owner = nullptr);
};
