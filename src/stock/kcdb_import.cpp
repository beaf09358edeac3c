#include "kcdb_import.h"

#include <QTableWidget>
#include <QVBoxLayout>

#include "runtime.h"

TF_Kcdb_Import::TF_Kcdb_Import(QWidget *parent)
    : DocumentImportWizard(QStringLiteral("库存调拨单导入"), QStringLiteral("库存调拨单模板.xlsx"),
                           QStringLiteral("选择要导入的 商品"), parent),
      m_import(QString())
{
    setObjectName(QStringLiteral("TF_Kcdb_Import"));
    explainSteps();
    // The lines are priced when written; the sheet has no price.
    grid()->setColumnHidden(5, true);
}

void TF_Kcdb_Import::clearRows() { m_import = TransferImport(runtime().curOperatorName); }
