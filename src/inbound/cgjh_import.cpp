#include "cgjh_import.h"

#include "runtime.h"

TF_Cgjh_Import::TF_Cgjh_Import(QWidget *parent)
    : DocumentImportWizard(QStringLiteral("采购单据导入"), QStringLiteral("采购进货单模板.xlsx"), parent),
      m_import(documentKind(QStringLiteral("CJ")), QString())
{
}

void TF_Cgjh_Import::restartImport() { m_import = DocImport(documentKind(QStringLiteral("CJ")), runtime().curOperatorName); }

QString TF_Cgjh_Import::readSheet(const ImportSheet &sheet, const DocTarget &) { return m_import.setSheet(sheet); }

DocImportResult TF_Cgjh_Import::writeRows(const DocTarget &target, const ImportProgress &progress)
{
    return m_import.run(target, progress);
}

void importIntoEntryTab(QWidget *screen, EntryTab *entry)
{
    runEntryImport(keptImportWizard<TF_Cgjh_Import>(screen), entry);
}

// The wizard's meta-object lives with its code, not in the library's
// shared moc unit, so that a program using the wizard links without the
// rest of the library's screens.
#include "moc_cgjh_import.cpp"
