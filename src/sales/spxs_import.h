#pragma once
// TF_Spxs_Import ("销售单数据导入"): sale lines from an Excel workbook into
// the entry tab's draft, through the document import wizard
// (docimportwizard.h) with the sale's import (saleimport.h): the rows are
// checked against the goods, priced and discounted as the sheet says, and
// costed at the draft's warehouse and date.

#include "docimportwizard.h"
#include "saleimport.h"

// Q_OBJECT for findChild: the screen keeps its one wizard of this class.
class TF_Spxs_Import : public DocumentImportWizard {
    Q_OBJECT
public:
    explicit TF_Spxs_Import(QWidget *parent = nullptr);

    // A new run for the entry tab's draft: step one, nothing read.
    void activate(const DocTarget &target) { restart(target); }

    SaleImport &import() { return m_import; }

protected:
    void clearRows() override;
    Outcome readRows(const ImportSheet &sheet) override { return m_import.setSheet(sheet, target()); }
    int rowCount() const override { return int(m_import.rows().size()); }
    QList<PreviewRow> previewRows() const override;
    DocImportResult writeRows(const WorkProgress &progress) override { return m_import.run(target(), progress); }

private:
    SaleImport m_import;
};
