#pragma once
// The stock alarm TF_Kcbj ("库存报警"): the goods below their minimum stock
// over all warehouses, or the stock of one warehouse lowest first. It only
// reads; the main window opens it from the stock panel and once after a
// login when the alarm parameter asks for it.

#include <memory>

#include "keyeddialog.h"

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace report {
class Report;
}

class TF_Kcbj : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kcbj(QWidget *parent = nullptr);
    // Clears the key, refills the warehouses (the first one chosen), shows
    // the colour column as the parameter says and lists.
    void activate();
    // "查询(F2)": nothing while the operator has no warehouse.
    void search();
    // The list as printed: the rows shown.
    std::unique_ptr<report::Report> listReport() const;

    QLabel *picture;
    QLineEdit *tkey;
    QComboBox *comCk;
    QPushButton *btnSearch;
    QPushButton *btnPrint;
    QPushButton *btnExport;
    QPushButton *btnExit;
    DataGrid *grid;

private:
    void print();
};

void registerStockAlarmScreen();
