#pragma once
// TF_Kcpd_Import ("盘点数据导入"): counted quantities of the stocktaking's
// warehouse from an Excel workbook (quantity, then goods code) into the
// entry tab's draft. Step one names the warehouse and opens the workbook,
// step two shows every row with its status and note; "导入(F5)" writes the
// rows that can be imported, with the book quantity and unit cost of the
// warehouse, and closes. Created on first use and kept; the screen calls
// activate() with its draft and warehouse name before exec() and shows the
// number that importedNumber() gives afterwards.

#include "countimport.h"
#include "importwizard.h"

class QLabel;
class QTableWidget;

// No Q_OBJECT: the class adds no signal or slot to its frame's.
class TF_Kcpd_Import : public ImportWizard {
public:
    explicit TF_Kcpd_Import(QWidget *parent = nullptr);

    // A new run for the draft (its warehouse key in target.warehouse):
    // step one, nothing read.
    void activate(const DocTarget &target, const QString &warehouseName);
    // "打开文件(F2)": reads and checks the rows; false (with the notice)
    // when the file cannot be read.
    bool openWorkbook(const QString &path);
    // "下一步(&N)".
    void showRows();
    // "导入(F5)": writes the rows and closes; false when there was nothing
    // to import (the notice shown, the wizard stays open).
    bool runImport();
    // The number the imported lines went under; empty when nothing was
    // imported in this run.
    QString importedNumber() const { return m_importedNumber; }

    const CountImport &import() const { return m_import; }
    QTableWidget *grid() const { return m_grid; }
    QLabel *warehouseLabel() const { return m_warehouse; }

    QPushButton *btnOpen;
    QPushButton *btnNext;
    QPushButton *btnBack;
    QPushButton *btnImport;

private:
    void fillGrid();

    CountImport m_import;
    DocTarget m_target;
    QString m_importedNumber;
    QLabel *m_warehouse;
    QTableWidget *m_grid;
    int m_stepOne;
    int m_stepTwo;
};
