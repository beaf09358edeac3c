#pragma once
// The stock query: on its first tab the current stock of every goods item
// in one warehouse or over all of them, sorted by the database, with the
// footer totals of the same filtered rows and the rows below their minimum
// stock in red; on its second tab the stock of one warehouse as it stood
// at the end of a chosen day. It writes nothing.

#include <memory>

#include "keyeddialog.h"
#include "stockquery.h"

class CategoryPanel;
class CategoryTree;
class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TF_Kccx_Jj;
namespace report {
class Report;
}

class TF_Kccx : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Kccx(QWidget *parent = nullptr);
    ~TF_Kccx() override;

    // Before every showing: the warehouses, the layout, the buttons by
    // right and role, the formats, and the current stock of all categories.
    void activate();

    void runCurrentQuery();
    void runAtDateQuery();
    CurrentStockFilter currentFilter() const;
    StockAtDateFilter atDateFilter() const;
    const StockSort &sort() const { return m_sort; }
    // Chooses a category of the tree as the panel's "确定" does.
    void chooseCategory();
    std::unique_ptr<report::Report> stockReport() const;

    QTabWidget *tabs = nullptr;
    DataGrid *grid = nullptr;
    DataGrid *grid2 = nullptr;
    QComboBox *comCk = nullptr;
    QComboBox *comCk2 = nullptr;
    QLineEdit *editClass = nullptr;
    QLineEdit *editClass2 = nullptr;
    QLineEdit *editKey = nullptr;
    QLineEdit *editKey2 = nullptr;
    QDateEdit *dateTo = nullptr;
    QCheckBox *chkHideZero = nullptr;
    QCheckBox *chkDisabled = nullptr;
    QPushButton *btnDetail = nullptr;
    QPushButton *btnCheck = nullptr;
    QPushButton *btnPrint = nullptr;
    CategoryPanel *classPanel = nullptr;
    // "修改均价": the average cost change, for the built-in role as the
    // stock check.
    QPushButton *btnAverage = nullptr;
    CategoryTree *tree = nullptr;

private:
    QWidget *buildCurrentTab();
    QWidget *buildAtDateTab();
    void applyFormats();
    void onSortRequested(const QString &field, Qt::SortOrder order);
    void showTotals(const StockTotals &totals);
    void showAtDateTotals(const StockTotals &totals);
    QString categoryCode() const;
    void openStockCard();
    void printList();
    void exportGrid(DataGrid *g);
    void copyField(const QString &field);
    void changeAverage();

    StockSort m_sort;
    // While the screen fills its combos and boxes, their changes run no query.
    bool m_refreshing = false;
    TF_Kccx_Jj *m_averageDialog = nullptr;
};

void registerStockQueryScreen();
