#pragma once
// The stocktaking screen (PD): the document frame without partner, dated
// today, whose entry tab starts empty at every opening; its lines carry the
// counted quantity beside the book quantity of the warehouse, its footer
// both totals. The entry tab imports counted quantities from a workbook
// (TF_Kcpd_Import), the pending tab re-dates through TF_ModiDate, the query
// tab has no summary view and cancels every document after the last
// stocktaking ("取消盘点之后的全部单据").

#include "documentscreen.h"
#include "goodspicker.h"
#include "linedialog.h"

class CurrencyEdit;

// TF_Kcpd_Sele ("盘点商品设置"): one goods item with its current stock of
// the warehouse and the counted quantity "盘点数量：", which starts at the
// book quantity for a new row. 0 is a count, below 0 is refused. The
// value of the difference follows the count; no money is shown.
class TF_Kcpd_Sele : public LineDialog {
    Q_OBJECT
public:
    TF_Kcpd_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent = nullptr);

protected:
    // A new row of a goods item already in the basket or on the stocktaking
    // is refused; the book quantity the count is measured against.
    bool fillKindFields(const std::optional<LineRow> &stored) override;
    QString checkValues(LineValues &v) override;

private:
    Decimal m_book;
};

// TF_Kcpd_Add ("盘点商品添加"): the goods with a stock row in the counted
// warehouse, whatever their stock, each staged with its book quantity as
// the first count. A goods item already picked or on the stocktaking is
// refused with one notice for the action.
class TF_Kcpd_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Kcpd_Add(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                QWidget *parent = nullptr);

protected:
    QList<GridColumn> goodsColumns(bool second) const override;
    QList<GridColumn> basketColumns() const override;
    void stageRows(const QStringList &keys) override;
    bool hasDefaultQty() const override { return false; }
};

class TF_Kcpd : public DocumentScreen {
    Q_OBJECT
public:
    explicit TF_Kcpd(QWidget *owner = nullptr);

    QString openPicker(const DocTarget &target, bool pending) override;
    bool openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId) override;
    // TF_ModiDate.
    QString openHeaderEditor(const QString &number) override;
    // "库存数量：" and "盘点数量：" of every line under the shown number.
    void entryLinesChanged() override;

    // "盘点数据导入": the workbook's counts into the entry tab's draft.
    void importCounts();

    CurrencyEdit *bookTotal() const { return m_bookTotal; }
    CurrencyEdit *countedTotal() const { return m_countedTotal; }

protected:
    void addEntryCommands(EntryTab *entry) override;
    void addQueryCommands(QueryTab *query) override;

private:
    CurrencyEdit *m_bookTotal = nullptr;
    CurrencyEdit *m_countedTotal = nullptr;
};

// Registers TF_Kcpd for the main window's stocktaking command.
void registerStocktakingScreen();
