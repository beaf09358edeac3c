#pragma once
// A customer's quotes: the list TF_Khbj ("客户报价--" and the customer's
// name) with a goods panel to choose the item of a new quote, and the
// quote dialog TF_Khbj_Sele ("添加报价" / "修改报价"). The customer comes in
// curKhSn, the goods item of the quote being edited in curGoodsSn, the mode
// ("add", "modi") in lineDialogMode. Created on first use and kept.

#include <QString>

#include "keyeddialog.h"

class CurrencyEdit;
class DataGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TF_Khbj_Sele : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Khbj_Sele(QWidget *parent = nullptr);
    // The goods item of curGoodsSn; in mode "modi" the quote's id, price
    // and note.
    void activate(const QString &customer, qint64 quoteId = 0, const QString &price = {}, const QString &note = {});

    QLabel *lblSn;
    QLabel *lblName;
    QLabel *lblModel;
    QLabel *lblUnit;
    QLabel *lblMaker;
    QLabel *lblColour;
    QLabel *lblStock;
    QLabel *lblNote;
    CurrencyEdit *tbj;
    QLineEdit *tnote;
    QPushButton *btnOk;
    QPushButton *btnExit;

public slots:
    void save();

private:
    QString m_customer;
    QString m_goods;
    qint64 m_quoteId = 0;
};

class TF_Khbj : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Khbj(QWidget *parent = nullptr);
    // The quotes of the customer in curKhSn.
    void activate(const QString &customerName);

    QPushButton *btnAdd;
    QPushButton *btnModify;
    QPushButton *btnDelete;
    QPushButton *btnExport;
    QPushButton *btnExit;
    QLineEdit *tGoods;
    QPushButton *btnGoods;
    DataGrid *grid;
    QGroupBox *goodsPanel;
    DataGrid *goodsGrid;
    QPushButton *btnGoodsOk;
    QPushButton *btnGoodsExit;

    TF_Khbj_Sele *quoteDialog();

public slots:
    void showGoods();
    void pickGoods();
    void modifyQuote();
    void deleteQuote();
    void exportQuotes();

private:
    void reload();
    void applyFormats();
    QString m_customer;
    TF_Khbj_Sele *m_sele = nullptr;
};
