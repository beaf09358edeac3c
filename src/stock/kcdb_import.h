#pragma once
// TF_Kcdb_Import ("库存调拨单导入"): transfer lines from an Excel workbook
// into the entry tab's draft, through the document import wizard
// (docimportwizard.h) with the transfer's import (transferimport.h): the
// rows are checked against the goods and the issuing warehouse's stock,
// and the lines are priced as the picker prices them.

#include "docimportwizard.h"
#include "transferimport.h"

// Q_OBJECT for findChild: the screen keeps its one wizard of this class.
class TF_Kcdb_Import : public DocumentImportWizard {
    Q_OBJECT
public:
    explicit TF_Kcdb_Import(QWidget *parent = nullptr);

    // A new run for the entry tab's draft: step one, nothing read.
    void activate(const DocTarget &target) { restart(target); }

    TransferImport &import() { return m_import; }

protected:
    void clearRows() override;
    Outcome readRows(const ImportSheet &sheet) override { return m_import.setSheet(sheet, target()); }
    int rowCount() const override { return int(m_import.rows().size()); }
    QList<PreviewRow> previewRows() const override { return goodsLinePreview(m_import.rows()); }
    DocImportResult writeRows(const WorkProgress &progress) override { return m_import.run(target(), progress); }

private:
    TransferImport m_import;
};
