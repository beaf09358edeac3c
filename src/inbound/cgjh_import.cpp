#include "cgjh_import.h"

#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "entrytab.h"
#include "runtime.h"

TF_Cgjh_Import::TF_Cgjh_Import(QWidget *parent)
    : DocumentImportWizard(QStringLiteral("采购单据导入"), QStringLiteral("采购进货单模板.xlsx"),
                           QStringLiteral("选择要导入的 商品"), parent),
      m_import(documentKind(QStringLiteral("CJ")), QString())
{
    for (const char *text :
         {"      否则，会导致导入操作失败。",
          "2、点击“打开文件”按钮，浏览打开整理好的Excel数据文件，点击“下一步”按钮，进入下个", "      操作步骤的面板。",
          "3、在该面板上，每行数据第一列的符号，将标示出哪些数据记录可以导入，哪些是有问题的。",
          "      此时，用户可以点击“上一步”按钮，返回本面板重新编辑数据文件，或者点击“导入”按钮",
          "      导入正确的数据记录。", "4、导入操作完成。点击“完成”按钮，结束当前导入操作。"})
        explanation()->addWidget(new QLabel(QString::fromUtf8(text), this));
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
