#pragma once
// The transfer screen (DB): the document frame with the receiving
// warehouse beside the issuing one, which the lines lock; its picker
// TF_Kcdb_Add and line dialog TF_Kcdb_Sele (quantities only: prices stay
// hidden and follow the valuation rule), the barcode panel, the import and
// export of the entry lines, the date change TF_ModiDate of a pending
// transfer and the advanced query TF_Kcdb_Cx of its query tab.

#include "documentscreen.h"
#include "goodspicker.h"
#include "linedialog.h"

// TF_Kcdb_Sele ("商品信息(库存调拨)"): the frame's line dialog, quantity only.
class TF_Kcdb_Sele : public LineDialog {
    Q_OBJECT
public:
    TF_Kcdb_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent = nullptr);

protected:
    bool fillKindFields(const std::optional<LineRow> &stored) override;
};

// TF_Kcdb_Add ("增加商品(库存调拨)"): every goods item with a stock row in the
// issuing warehouse, whatever its stock; a goods item already on the
// transfer is added again without asking.
class TF_Kcdb_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Kcdb_Add(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                QWidget *parent = nullptr);

protected:
    QList<GridColumn> goodsColumns(bool second) const override;
    QString closeQuestion() const override { return chosenGoodsQuestion(); }
};

class TF_Kcdb : public DocumentScreen {
    Q_OBJECT
public:
    explicit TF_Kcdb(QWidget *owner = nullptr);

    // Refused with "请添加仓库信息！" while there is no issuing warehouse.
    QString openPicker(const DocTarget &target, bool pending) override;
    bool openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId) override;
    // TF_ModiDate.
    QString openHeaderEditor(const QString &number) override;
    // The receiving warehouse.
    PartnerField *makePartnerField(QWidget *parent) override;

    // "从Excel导入库存调拨单(&E)" and "导出库存调拨单到Excel(&X)".
    void importLines();
    void exportLines();
    // "高级查询": TF_Kcdb_Cx, then the query tab narrowed to its choice.
    void advancedQuery();

protected:
    void addEntryCommands(EntryTab *entry) override;
    void addQueryCommands(QueryTab *query) override;
};

// Registers TF_Kcdb and the advanced query dialogs.
void registerTransferScreens();
