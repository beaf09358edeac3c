/*
 * Supplies the stocktaking's own parts of the import wizard: the explanation naming the warehouse,
 * the start of a run and the preview rows.
 */
#include "kcpd_import.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "dialoglayout.h"
#include "runtime.h"

TF_Kcpd_Import::TF_Kcpd_Import(QWidget *parent)
    : DocumentImportWizard(QStringLiteral("盘点数据导入"), QStringLiteral("库存盘点模板.xlsx"),
                           QStringLiteral("选择要导入的 数据"), parent),
      m_import(QString())
{
    // The last text breaks off at “当前的”; the row built below completes the sentence with the
    // warehouse name.
    explain({"      否则，会导致导入操作失败。", "      注：只能导入商品编号准确的信息",
             "2、只能导入当前盘点仓库中存在的商品信息，在导入之前请准确选择盘点仓库。当前的"});
    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("      盘点仓库是："), this));
    m_warehouse = boldLabel(this, QString());
    line->addWidget(m_warehouse);
    line->addStretch();
    explanation()->addLayout(line);
}

void TF_Kcpd_Import::activate(const DocTarget &target, const QString &warehouseName)
{
    // clearRows() builds the CountImport from m_operator, so the name has to be set before the new
    // run starts.
    m_operator = runtime().curOperatorName;
    m_warehouse->setText(warehouseName);
    restart(target);
}

QList<DocumentImportWizard::PreviewRow> TF_Kcpd_Import::previewRows() const
{
    QList<PreviewRow> out;
    for (const CountImportRow &row : m_import.rows())
        out.append(
            {row.status, {row.code, row.goodsName, row.unit, row.spec, row.cost.toString(), row.qtyCell, row.message}});
    return out;
}
