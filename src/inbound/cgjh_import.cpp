#include "cgjh_import.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dberror.h"
#include "dialoglayout.h"
#include "entrytab.h"
#include "importprogress.h"
#include "messages.h"
#include "runtime.h"


TF_Cgjh_Import::TF_Cgjh_Import(QWidget *parent)
    : ImportWizard(parent), m_import(documentKind(QStringLiteral("CJ")), QString())
{
    setWindowTitle(QStringLiteral("采购单据导入"));

    // ---- step one ----
    QWidget *one;
    QVBoxLayout *l1 = newPage(&one);
    auto *group1 = new QGroupBox(QStringLiteral("第一步：准备导入数据"), one);
    auto *g1 = new QVBoxLayout(group1);
    g1->addWidget(boldLabel(group1, QStringLiteral("操作说明：")));
    auto *line1 = new QHBoxLayout;
    line1->addWidget(new QLabel(QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和"), group1));
    line1->addWidget(templateLink(QStringLiteral("采购进货单模板.xlsx"), group1));
    line1->addWidget(new QLabel(QStringLiteral("中的数据格式一致。"), group1));
    line1->addStretch();
    g1->addLayout(line1);
    for (const char *text : {"      否则，会导致导入操作失败。",
                             "2、点击“打开文件”按钮，浏览打开整理好的Excel数据文件，点击“下一步”按钮，进入下个",
                             "      操作步骤的面板。",
                             "3、在该面板上，每行数据第一列的符号，将标示出哪些数据记录可以导入，哪些是有问题的。",
                             "      此时，用户可以点击“上一步”按钮，返回本面板重新编辑数据文件，或者点击“导入”按钮",
                             "      导入正确的数据记录。", "4、导入操作完成。点击“完成”按钮，结束当前导入操作。"})
        g1->addWidget(new QLabel(QString::fromUtf8(text), group1));
    g1->addStretch();
    l1->addWidget(group1, 1);
    btnOpen = plainButton(QStringLiteral("打开文件(F2)"), one);
    btnNext = plainButton(QStringLiteral("下一步(&N)"), one);
    auto *cancel1 = plainButton(QStringLiteral("取消(Esc)"), one);
    l1->addLayout(rightButtons({btnOpen, btnNext, cancel1}));
    m_stepOne = addPage(one);

    // ---- step two ----
    QWidget *two;
    QVBoxLayout *l2 = newPage(&two);
    auto *group2 = new QGroupBox(QStringLiteral("选择要导入的 商品"), two);
    auto *g2 = new QVBoxLayout(group2);
    g2->addLayout(importStatusLegend(group2));
    m_grid = new QTableWidget(0, 8, group2);
    m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                                       QStringLiteral("单位"), QStringLiteral("规格型号"), QStringLiteral("单价"),
                                       QStringLiteral("数量"), QStringLiteral("提示信息")});
    m_grid->setColumnHidden(5, true);
    m_grid->setColumnWidth(0, 28);
    m_grid->setColumnWidth(1, 110);
    m_grid->setColumnWidth(2, 180);
    m_grid->setColumnWidth(3, 60);
    m_grid->setColumnWidth(4, 100);
    m_grid->setColumnWidth(6, 80);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    g2->addWidget(m_grid, 1);
    l2->addWidget(group2, 1);
    btnBack = plainButton(QStringLiteral("上一步(&P)"), two);
    btnImport = plainButton(QStringLiteral("导入(F5)"), two);
    auto *cancel2 = plainButton(QStringLiteral("取消(Esc)"), two);
    l2->addLayout(rightButtons({btnBack, btnImport, cancel2}));
    m_stepTwo = addPage(two);

    connect(btnOpen, &QPushButton::clicked, this, [this] {
        const QString path = chooseWorkbook();
        if (!path.isEmpty())
            openWorkbook(path);
    });
    connect(btnNext, &QPushButton::clicked, this, &TF_Cgjh_Import::showRows);
    connect(btnBack, &QPushButton::clicked, this, [this] { activate(m_target); });
    connect(btnImport, &QPushButton::clicked, this, &TF_Cgjh_Import::runImport);
    connect(cancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel2, &QPushButton::clicked, this, &QDialog::reject);
    keys().bind(Qt::Key_F2, [this] {
        if (currentPage() == m_stepOne)
            btnOpen->click();
    });
    setF5Action([this] {
        if (currentPage() == m_stepTwo)
            runImport();
    });
    resize(860, 540);
}

void TF_Cgjh_Import::activate(const DocTarget &target)
{
    m_target = target;
    m_importedNumber.clear();
    m_import = DocImport(documentKind(QStringLiteral("CJ")), runtime().curOperatorName);
    m_grid->setRowCount(0);
    btnNext->setEnabled(false);
    showPage(m_stepOne);
}

bool TF_Cgjh_Import::openWorkbook(const QString &path)
{
    btnNext->setEnabled(false);
    const std::optional<ImportSheet> sheet = readImportWorkbook(path);
    if (!sheet)
        return false;
    if (const QString refusal = m_import.setSheet(*sheet); !refusal.isEmpty()) {
        messages::notice(refusal);
        return false;
    }
    btnNext->setEnabled(true);
    return true;
}

void TF_Cgjh_Import::showRows()
{
    fillGrid();
    showPage(m_stepTwo);
}

void TF_Cgjh_Import::fillGrid()
{
    const QList<DocImportRow> &rows = m_import.rows();
    // Looked up once: a sheet may hold thousands of rows.
    const QIcon icons[] = {importStatusIcon(this, 0), importStatusIcon(this, 1), importStatusIcon(this, 2)};
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const DocImportRow &row = rows[r];
        auto *symbol = previewItem(QString());
        symbol->setIcon(icons[int(row.status)]);
        m_grid->setItem(r, 0, symbol);
        m_grid->setItem(r, 1, previewItem(row.code));
        m_grid->setItem(r, 2, previewItem(row.goodsName.isEmpty() ? row.nameCell : row.goodsName));
        m_grid->setItem(r, 3, previewItem(row.unit));
        m_grid->setItem(r, 4, previewItem(row.spec));
        m_grid->setItem(r, 5, previewItem(QStringLiteral("0")));
        m_grid->setItem(r, 6, previewItem(row.qtyCell));
        auto *message = previewItem(row.message);
        if (!row.importable())
            message->setForeground(Qt::red);
        m_grid->setItem(r, 7, message);
    }
}

bool TF_Cgjh_Import::runImport()
{
    if (m_import.rowCount() == 0) {
        messages::notice(kImportNoDataText);
        return false;
    }
    DocImportResult result;
    try {
        ImportProgressDialog progress(this);
        result = m_import.run(m_target, progress.callback());
    } catch (const DbError &e) {
        messages::notice(e.message());
        return false;
    }
    if (result.stopped) {
        // The rows stay for another try.
        messages::notice(result.message);
        return false;
    }
    if (result.imported > 0)
        m_importedNumber = result.number;
    messages::notice(result.message);
    m_grid->setRowCount(0);
    accept();
    return true;
}

void importIntoEntryTab(QWidget *screen, EntryTab *entry)
{
    auto *d = screen->findChild<TF_Cgjh_Import *>(QString(), Qt::FindDirectChildrenOnly);
    if (!d)
        d = new TF_Cgjh_Import(screen);
    d->activate(entry->target());
    d->exec();
    if (!d->importedNumber().isEmpty())
        entry->showNumber(d->importedNumber());
}

// The wizard's meta-object lives with its code, not in the library's
// shared moc unit, so that a program using the wizard links without the
// rest of the library's screens.
#include "moc_cgjh_import.cpp"
