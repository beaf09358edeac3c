#pragma once
// TF_Cgjh_Import ("采购单据导入"): goods lines of a purchase receipt from an
// Excel workbook into the entry tab's draft. Step one opens the workbook,
// step two shows every row with its status; "导入(F5)" writes the rows that
// can be imported as draft lines and closes. Created on first use and kept;
// the entry tab calls activate() with its draft before exec() and shows the
// number that importedNumber() gives afterwards.

#include "docimport.h"
#include "docimportwizard.h"

class EntryTab;

// Q_OBJECT for findChild: the screen keeps its one wizard of this class.
class TF_Cgjh_Import : public DocumentImportWizard {
    Q_OBJECT
public:
    explicit TF_Cgjh_Import(QWidget *parent = nullptr);

    // A new run for the entry tab's draft: step one, nothing read.
    void activate(const DocTarget &target) { restart(target); }

    DocImport &import() { return m_import; }

protected:
    void clearRows() override;
    Outcome readRows(const ImportSheet &sheet) override { return m_import.setSheet(sheet); }
    int rowCount() const override { return m_import.rowCount(); }
    QList<PreviewRow> previewRows() const override;
    ImportRunResult writeRows(const WorkProgress &progress) override { return m_import.run(target(), progress); }

private:
    DocImport m_import;
};

// "单据导入" of the entry tab: the wizard that the screen keeps, opened on
// the entry tab's draft; afterwards the tab shows the number the lines went
// under, with its lines.
void importIntoEntryTab(QWidget *screen, EntryTab *entry);
