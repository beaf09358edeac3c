#include "kcpd_import.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dberror.h"
#include "dialoglayout.h"
#include "importprogress.h"
#include "messages.h"
#include "runtime.h"

TF_Kcpd_Import::TF_Kcpd_Import(QWidget *parent) : ImportWizard(parent), m_import(QString())
{
    setWindowTitle(QStringLiteral("盘点数据导入"));

    // ---- step one ----
    QWidget *one;
    QVBoxLayout *l1 = newPage(&one);
    auto *group1 = new QGroupBox(QStringLiteral("第一步：准备导入数据"), one);
    auto *g1 = new QVBoxLayout(group1);
    g1->addWidget(boldLabel(group1, QStringLiteral("操作说明：")));
    auto *line1 = new QHBoxLayout;
    line1->addWidget(new QLabel(QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和"), group1));
    line1->addWidget(templateLink(QStringLiteral("库存盘点模板.xlsx"), group1));
    line1->addWidget(new QLabel(QStringLiteral("中的数据格式一致。"), group1));
    line1->addStretch();
    g1->addLayout(line1);
    for (const char *text : {"      否则，会导致导入操作失败。", "      注：只能导入商品编号准确的信息",
                             "2、只能导入当前盘点仓库中存在的商品信息，在导入之前请准确选择盘点仓库。当前的"})
        g1->addWidget(new QLabel(QString::fromUtf8(text), group1));
    auto *line2 = new QHBoxLayout;
    line2->addWidget(new QLabel(QStringLiteral("      盘点仓库是："), group1));
    m_warehouse = boldLabel(group1, QString());
    line2->addWidget(m_warehouse);
    line2->addStretch();
    g1->addLayout(line2);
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
    auto *group2 = new QGroupBox(QStringLiteral("选择要导入的 数据"), two);
    auto *g2 = new QVBoxLayout(group2);
    g2->addLayout(importStatusLegend(group2));
    m_grid = new QTableWidget(0, 8, group2);
    m_grid->setHorizontalHeaderLabels({QString(), QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                                       QStringLiteral("单位"), QStringLiteral("规格型号"), QStringLiteral("单价"),
                                       QStringLiteral("数量"), QStringLiteral("提示信息")});
    const int widths[] = {28, 110, 180, 60, 100, 80, 80};
    for (int c = 0; c < 7; ++c)
        m_grid->setColumnWidth(c, widths[c]);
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
    connect(btnNext, &QPushButton::clicked, this, &TF_Kcpd_Import::showRows);
    connect(btnBack, &QPushButton::clicked, this, [this] { activate(m_target, m_warehouse->text()); });
    connect(btnImport, &QPushButton::clicked, this, &TF_Kcpd_Import::runImport);
    connect(cancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel2, &QPushButton::clicked, this, &QDialog::reject);
    keys().bind(Qt::Key_F2, [this] {
        if (currentPage() == m_stepOne)
            btnOpen->click();
    });
    keys().bind(Qt::Key_N, [this] {
        if (currentPage() == m_stepOne && btnNext->isEnabled())
            showRows();
    });
    keys().bind(Qt::Key_P, [this] {
        if (currentPage() == m_stepTwo)
            btnBack->click();
    });
    setF5Action([this] {
        if (currentPage() == m_stepTwo)
            runImport();
    });
    resize(860, 540);
}

void TF_Kcpd_Import::activate(const DocTarget &target, const QString &warehouseName)
{
    m_target = target;
    m_importedNumber.clear();
    m_import = CountImport(runtime().curOperatorName);
    m_warehouse->setText(warehouseName);
    m_grid->setRowCount(0);
    btnNext->setEnabled(false);
    showPage(m_stepOne);
}

bool TF_Kcpd_Import::openWorkbook(const QString &path)
{
    btnNext->setEnabled(false);
    const std::optional<ImportSheet> sheet = readImportWorkbook(path);
    if (!sheet)
        return false;
    try {
        if (const QString refusal = m_import.setSheet(*sheet, m_target.warehouse, m_target.number); !refusal.isEmpty()) {
            messages::notice(refusal);
            return false;
        }
    } catch (const DbError &e) {
        messages::notice(e.message());
        return false;
    }
    btnNext->setEnabled(true);
    return true;
}

void TF_Kcpd_Import::showRows()
{
    fillGrid();
    showPage(m_stepTwo);
}

void TF_Kcpd_Import::fillGrid()
{
    const QList<CountImportRow> &rows = m_import.rows();
    // Looked up once: a sheet may hold thousands of rows.
    const QIcon icons[] = {importStatusIcon(this, 0), importStatusIcon(this, 1), importStatusIcon(this, 2)};
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const CountImportRow &row = rows[r];
        auto *symbol = previewItem(QString());
        symbol->setIcon(icons[row.status]);
        m_grid->setItem(r, 0, symbol);
        m_grid->setItem(r, 1, previewItem(row.code));
        m_grid->setItem(r, 2, previewItem(row.goodsName));
        m_grid->setItem(r, 3, previewItem(row.unit));
        m_grid->setItem(r, 4, previewItem(row.spec));
        m_grid->setItem(r, 5, previewItem(row.cost.toString()));
        m_grid->setItem(r, 6, previewItem(row.qtyCell));
        auto *message = previewItem(row.message);
        if (!row.importable())
            message->setForeground(Qt::red);
        m_grid->setItem(r, 7, message);
    }
}

bool TF_Kcpd_Import::runImport()
{
    if (m_import.rowCount() == 0) {
        messages::notice(kImportNoDataText);
        return false;
    }
    CountImportResult result;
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
