#pragma once
// The sale's line dialogs. TF_Spxs_Sele ("商品信息(商品销售)"): the frame's
// line dialog with the discount rate, the discounted price, the price
// chooser and the sale's history; the total is quantity times price times
// rate, and a typed total sets the rate. TF_Spxs_Sele2 ("商品信息(商品赠送)"):
// quantity and note of a gift at price 0, tagged "(赠品)".

#include "linedialog.h"

class QToolButton;

inline const QString kGiftQtyRefusal = QStringLiteral("数量不能为0或负数，重新输入！");

class TF_Spxs_Sele : public LineDialog {
    Q_OBJECT
public:
    TF_Spxs_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent = nullptr);

    CurrencyEdit *trate;
    QLabel *lblDiscounted;
    QLabel *lblRateHint;
    QToolButton *btnPrice;

    // "..." beside the price: the price chooser.
    void choosePrice();

protected:
    QList<GridColumn> historyColumns() const override;
    bool fillKindFields(const std::optional<LineRow> &stored) override;
    // The rate above 0, before the quantity is read.
    QString checkKindFields() override;
    QString checkValues(LineValues &v) override;
    Decimal computedAmount(const Decimal &qty, const Decimal &price) const override;
    void amountTyped() override;
    // The stock of the warehouse, then the average cost against the
    // discounted price.
    CheckResult quantityShortage(const Decimal &qty, const DocTarget &target) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The discount rate, the gift tag and the unit cost written with the
    // line or the basket row.
    void setKindColumns(LineValues &v, const Decimal &rate, const QString &giftTag) const;

private:
    void showDiscounted();
};

class TF_Spxs_Sele2 : public TF_Spxs_Sele {
    Q_OBJECT
public:
    TF_Spxs_Sele2(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent = nullptr);

protected:
    bool fillKindFields(const std::optional<LineRow> &stored) override;
    // A gift of 0 or fewer is refused in one text.
    QString zeroQtyRefusal() const override { return kGiftQtyRefusal; }
    QString checkValues(LineValues &v) override;
    Decimal computedAmount(const Decimal &, const Decimal &) const override { return Decimal(); }
    void amountTyped() override {}
    CheckResult quantityShortage(const Decimal &qty, const DocTarget &target) const override;
};
