#include "spxs_import.h"

#include <QLabel>
#include <QVBoxLayout>

#include "runtime.h"

TF_Spxs_Import::TF_Spxs_Import(QWidget *parent)
    : DocumentImportWizard(QStringLiteral("销售单数据导入"), QStringLiteral("商品销售单模板.xlsx"),
                           QStringLiteral("选择要导入的商品"), parent),
      m_import(QString())
{
    setObjectName(QStringLiteral("TF_Spxs_Import"));
    for (const char *text :
         {"      否则，会导致导入操作失败。",
          "2、点击“打开文件”按钮，浏览打开整理好的Excel数据文件，点击“下一步”按钮，进入下个", "      操作步骤的面板。",
          "3、在该面板上，每行数据第一列的符号，将标示出哪些数据记录可以导入，哪些是有问题的。",
          "      此时，用户可以点击“上一步”按钮，返回本面板重新编辑数据文件，或者点击“导入”按钮",
          "      导入正确的数据记录。", "4、导入操作完成。点击“完成”按钮，结束当前导入操作。"})
        explanation()->addWidget(new QLabel(QString::fromUtf8(text), this));
}

void TF_Spxs_Import::clearRows() { m_import = SaleImport(runtime().curOperatorName); }

QList<DocumentImportWizard::PreviewRow> TF_Spxs_Import::previewRows() const
{
    QList<DocImportRow> lines;
    for (const SaleImportRow &r : m_import.rows())
        lines << r.line;
    QList<PreviewRow> out = goodsLinePreview(lines);
    // The sheet's price stands where the shared preview puts none.
    for (int i = 0; i < out.size(); ++i)
        out[i].cells[4] = m_import.rows()[i].priceCell;
    return out;
}
