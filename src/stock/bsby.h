#pragma once
// The loss and overflow screen (BS, BY): the document frame serving both
// kinds. The kind combo of the entry tab ("单据类型：") chooses the kind
// entered, the pending tab lists both, the query tab one at a time. One
// picker and one line dialog class serve both kinds, an instance of each
// per kind. The date change of a pending document is TF_ModiDate's.
//
// The advanced query "高级查询" opens the dialog registered as TF_Bsby_Cx
// (kcdb_cx.h; the button is disabled while none is) in the mode of the
// kind the query tab lists; confirmed, its choice narrows the query tab.

#include <array>

#include "documentscreen.h"
#include "goodspicker.h"
#include "linedialog.h"

// TF_Bsby_Sele ("商品信息(商品报损)"): quantity and note of a line; the unit
// cost is the warehouse's when the goods item is picked and stays as
// stored afterwards, the amount follows the quantity.
class TF_Bsby_Sele : public LineDialog {
    Q_OBJECT
public:
    TF_Bsby_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent = nullptr);

protected:
    bool fillKindFields(const std::optional<LineRow> &stored) override;
    QString checkValues(LineValues &values) override;

private:
    std::optional<Decimal> m_storedPrice;
};

// TF_Bsby_Add ("增加商品(商品报损)"): the goods with a stock row in the
// document's warehouse; no default quantity, no repeat question.
class TF_Bsby_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Bsby_Add(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                QWidget *parent = nullptr);

protected:
    QList<GridColumn> goodsColumns(bool second) const override;
    QList<GridColumn> basketColumns() const override;
    bool hasDefaultQty() const override { return false; }
    QString closeQuestion() const override { return chosenGoodsQuestion(); }
};

class TF_Bsby : public DocumentScreen {
    Q_OBJECT
public:
    explicit TF_Bsby(QWidget *owner = nullptr);

    QString openPicker(const DocTarget &target, bool pending) override;
    bool openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId) override;
    QString openHeaderEditor(const QString &number) override;
    // The kind combo "商品报损" / "商品报溢".
    PartnerField *makePartnerField(QWidget *parent) override;
    // "高级查询".
    void advancedQuery();

protected:
    void addQueryCommands(QueryTab *query) override;

private:
    // The index among the screen's kinds of a document number.
    int kindIndexOf(const QString &number) const;
    LineDialog *lineDialog(int index);

    std::array<GoodsPicker *, 2> m_pickers{};
    std::array<LineDialog *, 2> m_lineDialogs{};
    QDialog *m_advanced = nullptr;
};

// Registers TF_Bsby for the main window's command.
void registerBsbyScreen();
