#pragma once
// The bill-of-materials line dialog TF_Spxxgl_Sele: the component's goods
// fields and its quantity per unit of the product, "添加配料" for a new
// component (quantity 1) or "修改配料" for one of the list. Created on first
// use and kept. The goods dialogs hand over the owner in dialogResult, the
// component in curGoodsSn and the mode ("add" or "modi") in lineDialogMode.

#include <QString>

#include "decimal.h"
#include "keyeddialog.h"

class CurrencyEdit;
class QLabel;
class QPushButton;

class TF_Spxxgl_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Sele(QWidget *parent = nullptr);

    // Shows the component of curGoodsSn; in mode "modi" the row of the
    // bill (its id and stored quantity). False after a notice when the
    // goods item is gone.
    bool activate(qint64 rowId = 0, const Decimal &rowQty = {});

    QLabel *lblCode;
    QLabel *lblName;
    QLabel *lblSpec;
    QLabel *lblUnit;
    QLabel *lblOrigin;
    QLabel *lblColour;
    QLabel *lblStock;
    QLabel *lblNote;
    CurrencyEdit *tsl;
    QPushButton *btnOk;
    QPushButton *btnExit;

public slots:
    // Adds or changes the component; a refusal is shown and the dialog
    // stays.
    void save();

private:
    bool m_modify = false;
    qint64 m_rowId = 0;
    QString m_owner;
    QString m_component;
};
