#include "docimportwizard.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dberror.h"
#include "dialoglayout.h"
#include "entrytab.h"
#include "importprogress.h"
#include "messages.h"

namespace {

QTableWidgetItem *cellItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

}  // namespace

DocumentImportWizard::DocumentImportWizard(const QString &caption, const QString &templateFile, QWidget *parent)
    : ImportWizard(parent)
{
    setWindowTitle(caption);

    // ---- step one ----
    QWidget *one;
    QVBoxLayout *l1 = newPage(&one);
    QWidget *group1 = documentInstructions(one, templateFile);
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
    g2->addLayout(statusLegend(group2));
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
    connect(btnNext, &QPushButton::clicked, this, &DocumentImportWizard::showRows);
    connect(btnBack, &QPushButton::clicked, this, [this] { activate(m_target); });
    connect(btnImport, &QPushButton::clicked, this, &DocumentImportWizard::runImport);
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

void DocumentImportWizard::activate(const DocTarget &target)
{
    m_target = target;
    m_importedNumber.clear();
    restartImport();
    m_grid->setRowCount(0);
    btnNext->setEnabled(false);
    showPage(m_stepOne);
}

bool DocumentImportWizard::openWorkbook(const QString &path)
{
    btnNext->setEnabled(false);
    const std::optional<ImportSheet> sheet = readImportWorkbook(path);
    if (!sheet)
        return false;
    if (const QString refusal = readSheet(*sheet, m_target); !refusal.isEmpty()) {
        messages::notice(refusal);
        return false;
    }
    btnNext->setEnabled(true);
    return true;
}

void DocumentImportWizard::showRows()
{
    fillGrid();
    showPage(m_stepTwo);
}

void DocumentImportWizard::fillGrid()
{
    const QList<DocImportRow> &rows = importRows();
    // Looked up once: a sheet may hold thousands of rows.
    const QIcon icons[] = {statusIcon(0), statusIcon(1), statusIcon(2)};
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const DocImportRow &row = rows[r];
        auto *symbol = cellItem(QString());
        symbol->setIcon(icons[int(row.status)]);
        m_grid->setItem(r, 0, symbol);
        m_grid->setItem(r, 1, cellItem(row.code));
        m_grid->setItem(r, 2, cellItem(row.goodsName.isEmpty() ? row.nameCell : row.goodsName));
        m_grid->setItem(r, 3, cellItem(row.unit));
        m_grid->setItem(r, 4, cellItem(row.spec));
        m_grid->setItem(r, 5, cellItem(QStringLiteral("0")));
        m_grid->setItem(r, 6, cellItem(row.qtyCell));
        auto *message = cellItem(row.message);
        if (!row.importable())
            message->setForeground(Qt::red);
        m_grid->setItem(r, 7, message);
    }
}

bool DocumentImportWizard::runImport()
{
    if (importRows().isEmpty()) {
        messages::notice(kImportNoDataText);
        return false;
    }
    DocImportResult result;
    try {
        ImportProgressDialog progress(this);
        result = writeRows(m_target, progress.callback());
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

void runEntryImport(DocumentImportWizard *wizard, EntryTab *entry)
{
    wizard->activate(entry->target());
    wizard->exec();
    if (!wizard->importedNumber().isEmpty())
        entry->showNumber(wizard->importedNumber());
}
