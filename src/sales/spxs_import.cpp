/*
 * Fits the shared import wizard to sale lines, with a SaleImport doing the reading and writing.
 */
#include "spxs_import.h"

#include <QVBoxLayout>

#include "runtime.h"

TF_Spxs_Import::TF_Spxs_Import(QWidget *parent)
    : DocumentImportWizard(QStringLiteral("销售单数据导入"), QStringLiteral("商品销售单模板.xlsx"),
                           QStringLiteral("选择要导入的商品"), parent),
      m_import(QString())
{
    setObjectName(QStringLiteral("TF_Spxs_Import"));
    explainSteps();
}

// Assigning in place keeps a reference from import() valid.
void TF_Spxs_Import::clearRows() { m_import = SaleImport(runtime().curOperatorName); }

QList<DocumentImportWizard::PreviewRow> TF_Spxs_Import::previewRows() const
{
    QList<DocImportRow> lines;
    for (const SaleImportRow &r : m_import.rows())
        lines << r.line;
    // The loop below pairs preview and import rows by index, so goodsLinePreview() must keep their
    // number and order.
    QList<PreviewRow> out = goodsLinePreview(lines);
    // The sheet's price stands where the shared preview puts none.
    for (int i = 0; i < out.size(); ++i)
        out[i].cells[4] = m_import.rows()[i].priceCell;
    return out;
}
