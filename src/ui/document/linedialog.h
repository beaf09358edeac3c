#pragma once
// The line dialog of the document frame: quantity, unit price, amount and
// note of one line, for a goods item shown with its stock in the target's
// warehouse and its last lines in documents of the kind. Five modes
// (screenconfig.h): a draft line of the entry tab, a new draft line, a new
// basket row of the picker, a basket row, a line of a pending document.
// Every write goes through the document core (linewrites.h, basket.h).
//
// Created on first use and kept; open() sets lineDialogMode and curGoodsSn
// for as long as it is shown, fills the fields and shows it modally.

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "basket.h"
#include "gridcolumn.h"
#include "keyeddialog.h"
#include "kindrules.h"
#include "screenconfig.h"

class CurrencyEdit;
class DataGrid;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class LineDialog : public KeyedDialog {
    Q_OBJECT
public:
    LineDialog(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent = nullptr);

    // Shows the dialog for the mode; goods is the goods item of a new line,
    // id the line or basket row of an edit. True when it wrote.
    bool open(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 id);
    // The number a new draft line went under (the claim may change it).
    QString number() const { return m_number; }

    // The fields, for the screens' tests.
    QLabel *lblCode;
    QLabel *lblName;
    QLabel *lblSpec;
    QLabel *lblUnit;
    QLabel *lblColourCaption;
    QLabel *lblColour;
    QLabel *lblGoodsNote;
    QLabel *lblMaker;
    QLabel *lblStock;
    QLabel *lblLastPrice;
    CurrencyEdit *tsl;
    CurrencyEdit *tgpjjj;
    CurrencyEdit *tzje;
    QLineEdit *tnote;
    QLabel *lblNote;
    DataGrid *historyGrid;
    QPushButton *btnOk;
    QPushButton *btnExit;

public slots:
    // "确定(F5)".
    void confirm();

protected:
    // The history grid's columns; by default date, number, price, quantity
    // and amount of the kind's lines. Its money columns (isMoneyColumn) are
    // withheld by the frame without the kind's money right.
    virtual QList<GridColumn> historyColumns() const;
    // A kind's own fields and starting values, once the frame has filled
    // its own from the stored row (none for a new one); false, after its
    // notice, keeps the dialog closed.
    virtual bool fillKindFields(const std::optional<LineRow> &) { return true; }
    // A kind's own fields checked before the frame reads quantity and
    // price (a sale's discount rate); the refusal keeps the dialog open.
    virtual QString checkKindFields() { return {}; }
    // The refusal of a quantity the kind forbids; by default the screen's
    // (picker.zeroQtyText) or the frame's.
    virtual QString zeroQtyRefusal() const;
    // A kind's own checks of the typed values, after the frame's; it may
    // set values the kind takes from elsewhere (a return's source price).
    // A refusal keeps the dialog open.
    virtual QString checkValues(LineValues &) { return {}; }
    // The line a new basket row gives back; none by default.
    virtual BasketSource basketSource() const { return {}; }
    // What curGoodsSn holds while the dialog is shown: the goods item by
    // default.
    virtual QString chosenKey() const { return m_goods; }
    // The amount that the quantity and the price make; a sale's applies
    // its discount rate.
    virtual Decimal computedAmount(const Decimal &qty, const Decimal &price) const;
    // The operator typed an amount: by default the price follows it (a
    // sale's discount rate does instead).
    virtual void amountTyped();
    // The shortage check of the typed quantity: by default the kind's
    // (rules.checkShortage); a gift only ever asks. target: the dialog's
    // document, with the line being edited marked so it counts once.
    virtual CheckResult quantityShortage(const Decimal &qty, const DocTarget &target) const;
    // The amount again from the fields (a kind's own field changed).
    void recomputeAmount() { amountFromQtyAndPrice(); }
    // True while the activation fills the fields.
    bool loading() const { return m_loading; }

    const KindRules &rules() const { return m_rules; }
    LineDialogMode mode() const { return m_mode; }
    const DocTarget &target() const { return m_target; }
    const QString &goods() const { return m_goods; }
    // The line or basket row of an edit; a new row's key of the picker's
    // list when the list has one (GoodsPicker::rowKey), else 0.
    qint64 rowId() const { return m_id; }
    // The input panel (captions in column 0, fields in column 1) and its
    // captions, for a kind's own rows.
    QGridLayout *inputGrid() const { return m_input; }
    QLabel *qtyCaption() const { return m_qtyCaption; }
    QLabel *priceCaption() const { return m_priceCaption; }
    QLabel *amountCaption() const { return m_amountCaption; }
    QLabel *lastPriceCaption() const { return m_lastPriceCaption; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Fills the fields (the activation); false when the goods item or the
    // line is gone (after the notice).
    bool activate();
    void amountFromQtyAndPrice();
    void applyMoneyVisibility();
    // What a number field holds as the operator typed it, for lineInput.
    QString typedNumber(const CurrencyEdit *edit) const;
    // Shows the refusal of a typed value in the dialog's words and puts
    // the focus on the field to correct.
    void refuseInput(const QString &refusal);

    const KindRules &m_rules;
    const DocumentScreenConfig &m_config;
    LineDialogMode m_mode = LineDialogMode::EntryEdit;
    DocTarget m_target;
    QString m_goods;
    qint64 m_id = 0;
    QString m_number;
    bool m_loading = false;
    bool m_fromAmount = false;  // the price follows a typed amount
    bool m_wrote = false;
    // Number fields left holding no number (emptied, or a lone "-"): the
    // edit reads them as 0, but 确定 refuses them as typed.
    QSet<const CurrencyEdit *> m_leftNoNumber;
    QGridLayout *m_input = nullptr;
    QLabel *m_qtyCaption = nullptr;
    QLabel *m_priceCaption = nullptr;
    QLabel *m_amountCaption = nullptr;
    QLabel *m_lastPriceCaption = nullptr;
};
