#pragma once
// The goods picker of the document frame: the goods list of the kind (tab
// "商品清单") or of one category (tab "商品列表"), a search over the loaded
// rows, several rows at once, and the basket of picked goods that "确定(F5)"
// copies into the document (the entry tab's draft under the claimed number,
// or a pending document). The kind's list, price rule and copy come from its
// rules; the line dialog is the kind's.
//
// Created on first use and kept; run() empties the basket, loads the lists
// and shows the picker modally.

#include <QString>
#include <optional>

#include "decimal.h"
#include "gridcolumn.h"
#include "keyeddialog.h"
#include "kindrules.h"
#include "screenconfig.h"

class CategoryTree;
class CurrencyEdit;
class DataGrid;
class LineDialog;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

class GoodsPicker : public KeyedDialog {
    Q_OBJECT
public:
    GoodsPicker(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                QWidget *parent = nullptr);

    // Picks for the entry tab's draft (pending false) or for the pending
    // document target.number. Returns the number the lines went under, empty
    // when nothing was copied.
    QString run(const DocTarget &target, bool pending);

    // The goods list of the shown tab.
    DataGrid *shownGoodsGrid() const;

    QLabel *lblSearchHint;  // step one: how to find and choose goods
    QLabel *lblSearch;
    QLineEdit *tkey;
    CurrencyEdit *tsl;
    QCheckBox *chkPartner;
    QPushButton *btnNewGoods;
    QPushButton *btnSele;
    QTabWidget *tabs;
    DataGrid *gridGoods1;
    CategoryTree *tree;
    DataGrid *gridGoods2;
    QGroupBox *basketGroup;
    DataGrid *gridBasket;
    QPushButton *btnModi;
    QPushButton *btnDel;
    QPushButton *btnOk;
    QPushButton *btnCancel;

public slots:
    // "加入所选商品" (F8, Enter in a list, the list menu): several selected
    // rows with the default quantity, one through the line dialog.
    void addSelected();
    // A double-click with cs_tmzdsc on: the focused goods item at once.
    void addFocused();
    // "修改(F9)", "删除(Del)", "删除全部(&Z)".
    void modifyRow();
    void deleteRow();
    void deleteAll();
    // "确定(F5)".
    void confirm();
    // "添加新商品".
    void addNewGoods();
    // "取消(Esc)", Esc, closing the window: with a basket the question
    // whether to copy it first (Yes, No, Cancel keeps the picker open).
    void reject() override;
    // Reloads the list of the shown tab.
    void reloadGoods();
    // What the list of the shown tab asks of the kind's rules.
    PickerQuery goodsQuery() const;
    // The search over the shown list.
    void search();

protected:
    // The goods lists' columns (second: the category tab); by default code,
    // name, unit, size, colour, the cost (with costPriceRight) and
    // the stock, with the row count in the footer.
    virtual QList<GridColumn> goodsColumns(bool second) const;
    // The basket's columns: name, unit, price (with costPriceRight),
    // quantity, amount (hidden), note, with sums and the row count.
    virtual QList<GridColumn> basketColumns() const;
    // Whether the key filters the list only on Enter (cs_hcj by default),
    // and the label above the key that says so.
    virtual bool searchesOnEnter() const;
    virtual QString searchLabel() const;
    // The basket's width at the picker's present width.
    virtual int basketWidth() const;
    // The check box text of the partner filter; empty: no such filter.
    virtual QString partnerFilterText() const { return {}; }
    // A goods item created from the picker ("添加新商品"): its code, empty
    // when none was saved. Without it the button is hidden.
    virtual bool canAddGoods() const { return false; }
    virtual QString createGoods() { return {}; }
    // Whether several goods take the typed default quantity (else 1 each).
    // A goods item picked again follows the kind's entry.pickRepeat.
    virtual bool hasDefaultQty() const { return true; }
    // The question when the picker closes with a basket (Yes copies it,
    // No empties it, Cancel stays).
    virtual QString closeQuestion() const;
    // The question of the pickers that name what is unsaved: the chosen goods.
    static QString chosenGoodsQuestion();
    // A kind's own refusal of the focused goods item before its line
    // dialog opens (shown by the kind); true lets it through.
    virtual bool mayPick(const QString &) { return true; }
    // The field that names a row of the goods lists: the goods code, or a
    // kind's own key (a return lists source lines by their id). With a key
    // of its own, a row added through the line dialog passes its key as the
    // dialog's id.
    virtual QString rowKey() const { return QStringLiteral("g_sn"); }
    // Rows (their rowKey values) put in the basket without the line dialog:
    // several selected rows, or a double-click with cs_tmzdsc on. By default
    // the goods with the default quantity.
    virtual void stageRows(const QStringList &keys) { addWithDefaultQty(keys); }
    // A kind's own button under "加入所选商品".
    void addListButton(QPushButton *button);
    // The document being picked for, and whether it is a pending one.
    const DocTarget &target() const { return m_target; }
    bool picksForPending() const { return m_pending; }
    // Lines went under the number outside the basket: the picker closes as
    // by "取消(Esc)" (a basket still holding rows is asked about) and run()
    // returns the number.
    void closeWithLines(const QString &number);
    void reloadBasket();

    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    const KindRules &rules() const { return m_rules; }

    bool addWithDefaultQty(const QStringList &goods);
    // The typed default quantity (1 without the field); none, after its
    // refusal, when it is not a number above 0.
    std::optional<Decimal> defaultQty();
    // The goods with the quantity: those short in the warehouse are asked
    // about or refused once for the action, those picked before follow the
    // kind's entry.pickRepeat, the rest are staged.
    void addGoods(const QStringList &goods, const Decimal &qty);

private:
    void activate();
    void selectFirstLeaf();
    // The basket's copy into the document; false when refused.
    bool copyBasket();

    const KindRules &m_rules;
    const DocumentScreenConfig &m_config;
    LineDialog *m_lineDialog;
    QLabel *m_qtyLabel = nullptr;
    QVBoxLayout *m_leftLayout = nullptr;
    QList<QLabel *> m_newGoodsStep;  // the step that points to the new-goods button
    QList<QLabel *> m_multiStep;     // the step that tells how to choose several goods
    DocTarget m_target;
    bool m_pending = false;
    QString m_copiedNumber;
    bool m_loading = false;
    bool m_columnsSet = false;
    QString m_sortField;
    bool m_sortDesc = false;
};
