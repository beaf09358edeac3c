#pragma once
// TF_Cgjh_Import ("采购单据导入"): goods lines of a purchase receipt from an
// Excel workbook into the entry tab's draft. Step one opens the workbook,
// step two shows every row with its status; "导入(F5)" writes the rows that
// can be imported as draft lines and closes. Created on first use and kept;
// the entry tab calls activate() with its draft before exec() and shows the
// number that importedNumber() gives afterwards.

#include "docimport.h"
#include "importwizard.h"

class EntryTab;
class QLabel;
class QTableWidget;

class TF_Cgjh_Import : public ImportWizard {
    Q_OBJECT
public:
    explicit TF_Cgjh_Import(QWidget *parent = nullptr);

    // A new run for the entry tab's draft: step one, nothing read.
    void activate(const DocTarget &target);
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

    DocImport &import() { return m_import; }
    QTableWidget *grid() const { return m_grid; }

    QPushButton *btnOpen;
    QPushButton *btnNext;
    QPushButton *btnBack;
    QPushButton *btnImport;

private:
    void fillGrid();

    DocImport m_import;
    DocTarget m_target;
    QString m_importedNumber;
    QTableWidget *m_grid;
    int m_stepOne;
    int m_stepTwo;
};

// "单据导入" of the entry tab: the wizard that the screen keeps, opened on
// the entry tab's draft; afterwards the tab shows the number the lines went
// under, with its lines.
void importIntoEntryTab(QWidget *screen, EntryTab *entry);
