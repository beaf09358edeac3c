#pragma once
// The advanced query of the transfer screen's and the loss and overflow
// screen's query tabs: one dialog in two modes. TF_Kcdb_Cx ("库存调拨高级查询")
// chooses an issuing warehouse, a receiving warehouse and a handler;
// TF_Bsby_Cx ("库存报损查询" / "库存报溢查询") a warehouse, a handler and
// whether only the losses or overflows of stocktakings are wanted. The
// dialog only collects the choice: confirmed, it sets subDialogMode "1"
// and keeps the choice (lastChoice()), and its screen narrows its lists.
// Each opening starts from the first items; "所有仓库" is offered to every
// operator (the lists keep an operator bound to his warehouses to them).
// Both are registered by class name, created on first use and kept.

#include "keyeddialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// A confirmed choice; empty keys for "所有仓库" and "所有经办人".
struct AdvancedQueryChoice {
    QString warehouse;        // the transfer's issuing warehouse, or the loss's / overflow's
    QString secondWarehouse;  // the transfer's receiving warehouse
    QString handler;
    bool stocktakingOnly = false;  // "只查询盘点报损商品" / "只查询盘点报溢商品"
};

class AdvancedQueryDialog : public KeyedDialog {
    Q_OBJECT
public:
    enum class Mode { Transfer, LossOverflow };
    AdvancedQueryDialog(Mode mode, QWidget *parent = nullptr);

    // Fills the combos and selects their first items; the check box keeps
    // its state.
    void activate();
    // "确定(F5)".
    void confirm();
    // The choice of the last confirmed dialog of either mode.
    static const AdvancedQueryChoice &lastChoice();
    // The loss and overflow screen says before the showing which of the
    // two its query tab lists (its kind combo's index 1: overflow).
    static void setOverflow(bool overflow);

    QLabel *lblWarehouse;
    QComboBox *comOut;
    QComboBox *comIn = nullptr;
    QComboBox *comUser;
    QCheckBox *chkPd = nullptr;
    QPushButton *btnOk;
    QPushButton *btnExit;

private:
    Mode m_mode;
};

class TF_Kcdb_Cx : public AdvancedQueryDialog {
    Q_OBJECT
public:
    explicit TF_Kcdb_Cx(QWidget *owner = nullptr) : AdvancedQueryDialog(Mode::Transfer, owner) {}
};

class TF_Bsby_Cx : public AdvancedQueryDialog {
    Q_OBJECT
public:
    explicit TF_Bsby_Cx(QWidget *owner = nullptr) : AdvancedQueryDialog(Mode::LossOverflow, owner) {}
};

// Registers TF_Kcdb_Cx and TF_Bsby_Cx by class name.
void registerAdvancedQueryDialogs();
