#pragma once
// Opening stock: the screen TF_Qcjz ("库存商品期初建帐") with the goods in
// stock of the chosen warehouse on the left and the goods to book on the
// right, the dialog TF_Qcjz_Add that books or changes one item and
// TF_Qcjz_Pl ("批量建账") that books a class or all goods. Each is created
// on first use and kept; the opener calls activate() before every exec().

#include <QString>

#include "keyeddialog.h"

class CategoryTree;
class CurrencyEdit;
class DataGrid;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TF_Qcjz;

class TF_Qcjz_Add : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Qcjz_Add(TF_Qcjz *screen);
    // btnFlag "1" books the goods item, "2" changes its booking.
    void activate(const QString &btnFlag, const QString &code, const QString &name, const QString &unit,
                  const QString &quantity);

    QString btnFlag;
    QString oldSl;
    QString OldCbj;
    QLabel *lblCode;
    QLabel *lblName;
    QLabel *lblUnit;
    QLabel *lblWarehouse;
    CurrencyEdit *tsl;
    CurrencyEdit *tcbj;
    QPushButton *btnOk;
    QPushButton *btnExit;

    void saveValue();

private:
    TF_Qcjz *m_screen;
    QString m_code;
};

class TF_Qcjz_Pl : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Qcjz_Pl(TF_Qcjz *screen);
    // The class of the goods item in curGoodsSn, the screen's warehouse,
    // quantity 1.
    void activate();

    QLabel *lblClass;
    QComboBox *cbRange;
    QLabel *lblWarehouse;
    CurrencyEdit *tsl;
    QPushButton *btnOk;
    QPushButton *btnExit;

    void qcjz();

private:
    TF_Qcjz *m_screen;
    QString m_classSn;
};

class TF_Qcjz : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Qcjz(QWidget *parent = nullptr);
    void activate();
    // Without a warehouse the screen closes at once and the warehouse
    // list is shown instead.
    int exec() override;

    QComboBox *cbCk;
    QLineEdit *tkcKey;
    QPushButton *btnFind;
    QPushButton *btnExit;
    DataGrid *gridKc;
    QAction *actShowClass;
    QAction *actDelete;
    QAction *actShowAll;

    QLineEdit *tkey;
    QPushButton *btnAdd;
    QPushButton *btnPl;
    QTabWidget *tabs;
    DataGrid *gridGoods1;
    CategoryTree *tree;
    DataGrid *gridGoods2;

    QString warehouseSn() const;
    QString warehouseName() const;
    // The goods list of the shown tab.
    DataGrid *shownGoodsGrid() const;
    bool noWarehouse() const { return m_noWarehouse; }

    TF_Qcjz_Add *addDialog();
    TF_Qcjz_Pl *batchDialog();

public slots:
    void seleGoods();
    void reloadGoods();
    void bookGoods();
    void changeBooking();
    void deleteBooking();
    void batchBooking();
    void searchStock();
    void searchGoods();

private:
    QString m_loading = QStringLiteral("0");
    bool m_noWarehouse = false;
    QString m_stockSort;
    bool m_stockDesc = false;
    QString m_goodsSort;
    bool m_goodsDesc = false;
    TF_Qcjz_Add *m_add = nullptr;
    TF_Qcjz_Pl *m_batch = nullptr;
};

// The opening-stock screen, created on first use and kept for the run.
TF_Qcjz *openingStockScreen(QWidget *owner);
