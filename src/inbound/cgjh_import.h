#pragma once
// TF_Cgjh_Import ("采购单据导入"): goods lines of a purchase receipt from an
// Excel workbook into the entry tab's draft, through the document import
// wizard (docimportwizard.h) with the receipt's import (docimport.h).

#include "docimport.h"
#include "docimportwizard.h"

class TF_Cgjh_Import : public DocumentImportWizard {
    Q_OBJECT
public:
    explicit TF_Cgjh_Import(QWidget *parent = nullptr);

    DocImport &import() { return m_import; }

protected:
    void restartImport() override;
    QString readSheet(const ImportSheet &sheet, const DocTarget &target) override;
    const QList<DocImportRow> &importRows() const override { return m_import.rows(); }
    DocImportResult writeRows(const DocTarget &target, const ImportProgress &progress) override;

private:
    DocImport m_import;
};

// "单据导入" of the entry tab: the wizard that the screen keeps, opened on
// the entry tab's draft; afterwards the tab shows the number the lines went
// under, with its lines.
void importIntoEntryTab(QWidget *screen, EntryTab *entry);
