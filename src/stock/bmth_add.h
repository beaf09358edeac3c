#pragma once
// The department return's picker TF_Bmth_Add ("退回商品添加") and line dialog
// TF_Bmth_Sele ("退回商品设置"). The picker lists the returnable lines of
// approved requisitions of the return's warehouse and department, one row
// per source line (keyed by its id); a basket row and a return line keep
// their source line. "整单退回" takes the whole rest of the focused row's
// requisition. The line dialog shows the source line with what is left of
// it and takes a quantity above 0 and not above that rest, at the source's
// price.

#include "goodspicker.h"
#include "linedialog.h"

class QLabel;

class TF_Bmth_Sele : public LineDialog {
    Q_OBJECT
public:
    TF_Bmth_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent = nullptr);

    QLabel *lblSourceNumber;  // "领用单号："
    QLabel *lblTaken;         // "领用数量："
    QLabel *lblReturned;      // "已退回数："

    // The source line shown (curGoodsSn while the dialog is open).
    qint64 sourceLine() const { return m_source; }

protected:
    bool fillKindFields(const std::optional<LineRow> &stored) override;
    QString checkValues(LineValues &v) override;
    BasketSource basketSource() const override;
    QString chosenKey() const override;

private:
    qint64 m_source = 0;
    QString m_sourceNumber;
};

class TF_Bmth_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Bmth_Add(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                QWidget *parent = nullptr);

    QPushButton *btnWhole;  // "整单退回"

public slots:
    // "整单退回": the rest of the focused row's requisition into the return.
    void wholeRequisition();

protected:
    QList<GridColumn> goodsColumns(bool second) const override;
    QString rowKey() const override { return QStringLiteral("id"); }
    // Several rows: each source line's whole rest, nothing asked.
    void stageRows(const QStringList &keys) override;
    bool hasDefaultQty() const override { return false; }
    void resizeEvent(QResizeEvent *event) override;
};
