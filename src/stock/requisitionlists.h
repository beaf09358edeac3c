#pragma once
// The extra tabs of the department screens: the requisition's line query
// "综合查询" and the return screen's "待退回单据查询" (approved requisitions
// with goods still to return, their lines, "整单退回" and "取消退回"). Both
// have the date range with its presets, the key and the department.

#include <QWidget>

#include "bmly_rules.h"

class DataGrid;
class DocumentScreen;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class RequisitionListTab : public QWidget {
    Q_OBJECT
public:
    // returnable: the return screen's tab; otherwise the line query.
    RequisitionListTab(DocumentScreen *screen, bool returnable);

    // Entering the tab: the range from the first of the month to today,
    // key emptied, departments refilled, searched.
    void enter();
    // "查询(F2)".
    void search();
    // The requisition selected in the returnable list (empty for none).
    QString selectedRequisition() const;

    QDateEdit *dateFrom;
    QDateEdit *dateTo;
    QLineEdit *tkey;
    QComboBox *comDept;
    QPushButton *btnSearch;
    DataGrid *grid;
    DataGrid *lines = nullptr;  // the returnable requisition's lines
    QPushButton *btnView;
    QPushButton *btnPrint;
    QPushButton *btnExport;
    QPushButton *btnWhole = nullptr;     // "整单退回"
    QPushButton *btnConsumed = nullptr;  // "取消退回"
    QPushButton *btnExit = nullptr;      // "退出" (returnable tab)

signals:
    // "整单退回" put the rest of a requisition on the entry tab.
    void wholeReturned(const QString &number, const QString &requisition);

private:
    RequisitionFilter filter() const;
    void showLines();
    void viewDocument();
    void print();
    void wholeReturn();
    void declareConsumed();

    DocumentScreen *m_screen;
    bool m_returnable;
};
