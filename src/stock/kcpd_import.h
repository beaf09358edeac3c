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
#include "docimportwizard.h"

class QLabel;

// Q_OBJECT for findChild: the screen keeps its one wizard of this class.
class TF_Kcpd_Import : public DocumentImportWizard {
    Q_OBJECT
public:
    explicit TF_Kcpd_Import(QWidget *parent = nullptr);

    // A new run for the draft (its warehouse key in target.warehouse):
    // step one, nothing read.
    void activate(const DocTarget &target, const QString &warehouseName);

    const CountImport &import() const { return m_import; }
    QLabel *warehouseLabel() const { return m_warehouse; }

protected:
    void clearRows() override { m_import = CountImport(m_operator); }
    Outcome readRows(const ImportSheet &sheet) override
    {
        return m_import.setSheet(sheet, target().warehouse, target().number);
    }
    int rowCount() const override { return m_import.rowCount(); }
    QList<PreviewRow> previewRows() const override;
    ImportRunResult writeRows(const WorkProgress &progress) override { return m_import.run(target(), progress); }

private:
    QString m_operator;
    CountImport m_import;
    QLabel *m_warehouse;
};
