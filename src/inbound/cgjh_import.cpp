#include "cgjh_import.h"

#include <QTableWidget>
#include <QVBoxLayout>

#include "entrytab.h"
#include "runtime.h"

TF_Cgjh_Import::TF_Cgjh_Import(QWidget *parent)
    : DocumentImportWizard(QStringLiteral("采购单据导入"), QStringLiteral("采购进货单模板.xlsx"),
                           QStringLiteral("选择要导入的 商品"), parent),
      m_import(documentKind(QStringLiteral("CJ")), QString())
{
    explainSteps();
    // The sheet has no price: the lines come at 0.
    grid()->setColumnHidden(5, true);
}

void TF_Cgjh_Import::clearRows()
{
    m_import = DocImport(documentKind(QStringLiteral("CJ")), runtime().curOperatorName);
}

QList<DocumentImportWizard::PreviewRow> TF_Cgjh_Import::previewRows() const
{
    return goodsLinePreview(m_import.rows());
}

void importIntoEntryTab(QWidget *screen, EntryTab *entry)
{
    importIntoEntry<TF_Cgjh_Import>(screen, entry, entry->target());
}

// The wizard's meta-object lives with its code, not in the library's
// shared moc unit, so that a program using the wizard links without the
// rest of the library's screens.
#include "moc_cgjh_import.cpp"
