#pragma once
// The department requisition screen (LY) and the department return screen
// (LT): the document frame with the department combo, their pickers and
// line dialogs, the header editor TF_ModiDateLy, and their extra tabs
// (the requisition's line query; the return's returnable requisitions with
// "整单退回" and "取消退回"). The requisition has the barcode panel and the
// kit requisition "材料套料领用(F3)". The return's picker and line dialog
// (bmth_add.h) work on the requisition lines each return line gives back.

#include "documentscreen.h"
#include "goodspicker.h"
#include "linedialog.h"

class RequisitionListTab;

// TF_Bmly_Sele ("领用商品设置"): the frame's line dialog in the kind's words.
class TF_Bmly_Sele : public LineDialog {
    Q_OBJECT
public:
    TF_Bmly_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent = nullptr);
};

// TF_Bmly_Add ("领用商品添加"): the frame's picker over the goods in stock
// in the requisition's warehouse.
class TF_Bmly_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Bmly_Add(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                QWidget *parent = nullptr);
};

// What the two screens share: the department field, the dialogs, the
// header editor.
class DepartmentScreen : public DocumentScreen {
    Q_OBJECT
public:
    QString openPicker(const DocTarget &target, bool pending) override;
    bool openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId) override;
    // TF_ModiDateLy in mode "bmly".
    QString openHeaderEditor(const QString &number) override;
    PartnerField *makePartnerField(QWidget *parent) override;

protected:
    DepartmentScreen(const DocumentKind &kind, std::unique_ptr<KindRules> rules, DocumentScreenConfig config,
                     QWidget *owner);
    virtual GoodsPicker *makePicker(LineDialog *lineDialog) = 0;
    virtual LineDialog *makeLineDialog() = 0;
    // The extra tab's F2 and entering it.
    void addListTab(QTabWidget *tabs, RequisitionListTab *tab, const QString &caption);
    void keyPressEvent(QKeyEvent *event) override;
    RequisitionListTab *m_listTab = nullptr;

private:
    LineDialog *lineDialog();
};

class TF_Bmly : public DepartmentScreen {
    Q_OBJECT
public:
    explicit TF_Bmly(QWidget *owner = nullptr);
    // "材料套料领用(F3)": the kit chooser, then the kit's lines.
    void kitRequisition();

protected:
    GoodsPicker *makePicker(LineDialog *lineDialog) override;
    LineDialog *makeLineDialog() override;
    void addEntryCommands(EntryTab *entry) override;
    void addExtraTabs(QTabWidget *tabs) override;
    void keyPressEvent(QKeyEvent *event) override;
};

class TF_Bmth : public DepartmentScreen {
    Q_OBJECT
public:
    explicit TF_Bmth(QWidget *owner = nullptr);

protected:
    GoodsPicker *makePicker(LineDialog *lineDialog) override;
    LineDialog *makeLineDialog() override;
    void addEntryCommands(EntryTab *entry) override;
    void addExtraTabs(QTabWidget *tabs) override;
};

// Registers TF_Bmly and TF_Bmth for the main window's commands.
void registerStockScreens();
