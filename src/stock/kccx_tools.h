#pragma once
// The stock ledger tools behind the stock query: the stock check TF_kccx_Hd
// ("库存核对") lists the pairs whose stock differs from their ledger
// balance and opens the synchronisation TF_Kccx_Tb ("库存同步") and the
// recalculation TF_Kccx_Js ("重新计算结存数据"); the average-cost change
// TF_Kccx_Jj ("修改当前库存均价") sets one goods item's cost by hand. Each
// writing tool asks first, shows its progress over long work and runs in
// one transaction (stocktools.h); the dialogs are created on first use and
// kept.

#include <functional>

#include "keyeddialog.h"
#include "stocktools.h"

class CurrencyEdit;
class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TF_Kccx_Js;
class TF_Kccx_Tb;

class TF_kccx_Hd : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_kccx_Hd(QWidget *parent = nullptr);

    // Before every showing: the warehouses (the first chosen), an empty key
    // and the list.
    void activate();
    // "查询(F2)": the differences of the chosen warehouse and key.
    void search();
    StockCheckFilter filter() const;

    // The tool dialogs, once opened.
    TF_Kccx_Js *recalculation() const { return m_recalculation; }
    TF_Kccx_Tb *synchronisation() const { return m_synchronisation; }

    QComboBox *comCk = nullptr;
    QLineEdit *tkey = nullptr;
    QPushButton *btnSearch = nullptr;
    QPushButton *btnRecalc = nullptr;
    QPushButton *btnSync = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnExit = nullptr;
    DataGrid *grid = nullptr;

private:
    void openRecalculation();
    void openSynchronisation();

    TF_Kccx_Js *m_recalculation = nullptr;
    TF_Kccx_Tb *m_synchronisation = nullptr;
};

class TF_Kccx_Tb : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Tb(QWidget *parent = nullptr);

    // Before every showing: the differences to make agree, mode 0 chosen.
    void activate(const StockCheckFilter &filter);
    // "确定(F5)": asks, synchronises, lets the check list follow
    // (afterRun), tells that it is done and closes.
    void confirm();
    std::function<void()> afterRun;

    QComboBox *comMode = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnExit = nullptr;

private:
    StockCheckFilter m_filter;
};

class TF_Kccx_Js : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Js(QWidget *parent = nullptr);

    // Before every showing: the first day of the previous month, the first
    // warehouse entry.
    void activate();
    // "确定(F5)": asks, recalculates, tells that it is done and closes.
    void confirm();
    // Whether the last showing recalculated.
    bool ran() const { return m_ran; }

    QDateEdit *dateFrom = nullptr;
    QComboBox *comCk = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnExit = nullptr;

private:
    bool m_ran = false;
};

class TF_Kccx_Jj : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Jj(QWidget *parent = nullptr);

    // Before every showing: the goods item of the stock query's row, the
    // warehouse of its combo (key "-1" for all) and the current cost.
    void activate(const QString &goods, const QString &goodsName, const QString &warehouseKey,
                  const QString &warehouseName, const Decimal &cost);
    // "确定(F5)": a refused price is told and the dialog stays open.
    void confirm();

    QLabel *labGoods = nullptr;
    QLabel *labName = nullptr;
    QLabel *labWarehouse = nullptr;
    QLabel *labCost = nullptr;
    QLabel *labWarehouseKey = nullptr;  // hidden
    CurrencyEdit *editPrice = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnExit = nullptr;
};

void registerStockToolScreens();
