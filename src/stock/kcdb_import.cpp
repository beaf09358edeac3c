#include "kcdb_import.h"

#include "runtime.h"

TF_Kcdb_Import::TF_Kcdb_Import(QWidget *parent)
    : DocumentImportWizard(QStringLiteral("库存调拨单导入"), QStringLiteral("库存调拨单模板.xlsx"), parent)
{
    setObjectName(QStringLiteral("TF_Kcdb_Import"));
}

void TF_Kcdb_Import::restartImport() { m_import = TransferImport(runtime().curOperatorName); }

QString TF_Kcdb_Import::readSheet(const ImportSheet &sheet, const DocTarget &target)
{
    return m_import.setSheet(sheet, target);
}

DocImportResult TF_Kcdb_Import::writeRows(const DocTarget &target, const ImportProgress &progress)
{
    return m_import.run(target, progress);
}
