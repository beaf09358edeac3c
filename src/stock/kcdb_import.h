#pragma once
// TF_Kcdb_Import ("库存调拨单导入"): transfer lines from an Excel workbook
// into the entry tab's draft, through the document import wizard
// (docimportwizard.h) with the transfer's import (transferimport.h): the
// rows are checked against the goods and the issuing warehouse's stock,
// and the lines are priced as the picker prices them.

#include "docimportwizard.h"
#include "transferimport.h"

class TF_Kcdb_Import : public DocumentImportWizard {
    Q_OBJECT
public:
    explicit TF_Kcdb_Import(QWidget *parent = nullptr);

    TransferImport &import() { return m_import; }

protected:
    void restartImport() override;
    QString readSheet(const ImportSheet &sheet, const DocTarget &target) override;
    const QList<DocImportRow> &importRows() const override { return m_import.rows(); }
    DocImportResult writeRows(const DocTarget &target, const ImportProgress &progress) override;

private:
    TransferImport m_import;
};
