/*
 * Builds the two pages of the import wizard and takes a run through them. A run starts with
 * restart, which empties what an earlier one left; openWorkbook then reads the sheet and alone
 * enables the Next button, showRows fills the preview grid, and runImport writes and closes. The
 * frame holds no rows itself: it reaches them through the kind's virtuals (clearRows, readRows,
 * previewRows, rowCount, writeRows). What a run leaves for the caller is m_importedNumber, empty
 * unless lines were imported.
 */
#include "docimportwizard.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dberror.h"
#include "entrytab.h"
#include "dialoglayout.h"
#include "messages.h"

DocumentImportWizard::DocumentImportWizard(const QString &caption, const QString &templateFile,
                                           const QString &rowsCaption, QWidget *parent)
    : ImportWizard(parent)
{
    setWindowTitle(caption);

    // ---- step one ----
    QWidget *one;
    QVBoxLayout *l1 = newPage(&one);
    auto *group1 = new QGroupBox(QStringLiteral("第一步：准备导入数据"), one);
    auto *g1 = new QVBoxLayout(group1);
    g1->addWidget(boldLabel(group1, QStringLiteral("操作说明：")));
    auto *line1 = new QHBoxLayout;
    line1->addWidget(new QLabel(QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和"), group1));
    line1->addWidget(templateLink(templateFile, group1));
    line1->addWidget(new QLabel(QStringLiteral("中的数据格式一致。"), group1));
    line1->addStretch();
    g1->addLayout(line1);
    // Left empty here and placed above the stretch, so that the lines explain adds later still
    // land under the template line.
    m_explanation = new QVBoxLayout;
    g1->addLayout(m_explanation);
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
    auto *group2 = new QGroupBox(rowsCaption, two);
    auto *g2 = new QVBoxLayout(group2);
    g2->addLayout(importStatusLegend(group2));
    // The code and the figures whole, the texts sharing the rest by these
    // widths.
    const QList<GridColumn> columns{previewColumn(QString(), 28, GridFit::Whole),
                                    previewColumn(QStringLiteral("商品编号"), 110, GridFit::Whole),
                                    previewColumn(QStringLiteral("商品名称"), 180, GridFit::Share),
                                    previewColumn(QStringLiteral("单位"), 60, GridFit::Share),
                                    previewColumn(QStringLiteral("规格型号"), 100, GridFit::Share),
                                    previewColumn(QStringLiteral("单价"), 80, GridFit::Whole),
                                    previewColumn(QStringLiteral("数量"), 80, GridFit::Whole),
                                    previewColumn(QStringLiteral("提示信息"), 200, GridFit::Share)};
    m_grid = previewTable(columns, group2);
    g2->addWidget(m_grid, 1);
    l2->addWidget(group2, 1);
    btnBack = plainButton(QStringLiteral("上一步(&P)"), two);
    btnImport = plainButton(QStringLiteral("导入(F5)"), two);
    auto *cancel2 = plainButton(QStringLiteral("取消(Esc)"), two);
    l2->addLayout(rightButtons({btnBack, btnImport, cancel2}));
    m_stepTwo = addPage(two);

    // An empty path means no file was chosen; what was read before, and the state of the Next
    // button, then stay as they are.
    connect(btnOpen, &QPushButton::clicked, this, [this] {
        const QString path = chooseWorkbook();
        if (!path.isEmpty())
            openWorkbook(path);
    });
    connect(btnNext, &QPushButton::clicked, this, &DocumentImportWizard::showRows);
    // Going back starts the run again for the same draft: the rows are cleared and the Next button
    // is disabled, so the workbook must be opened again. restart gets a reference to m_target
    // itself, so its first assignment copies the member onto itself.
    connect(btnBack, &QPushButton::clicked, this, [this] { restart(m_target); });
    connect(btnImport, &QPushButton::clicked, this, &DocumentImportWizard::runImport);
    connect(cancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(cancel2, &QPushButton::clicked, this, &QDialog::reject);
    // The keys belong to the whole dialog while each button belongs to one page, hence the page
    // check in each handler.
    keys().bind(Qt::Key_F2, [this] {
        if (currentPage() == m_stepOne)
            btnOpen->click();
    });
    // showRows is called directly, so the handler must ask for isEnabled itself; F2 and P go
    // through click(), which does nothing on a disabled button.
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

// The wizard object outlives a run, so everything a run leaves is dropped here. Without clearing
// the number, a run that is cancelled would hand importIntoEntry the number of the run before.
void DocumentImportWizard::restart(const DocTarget &target)
{
    m_target = target;
    m_importedNumber.clear();
    clearRows();
    m_grid->setRowCount(0);
    btnNext->setEnabled(false);
    showPage(m_stepOne);
}

bool DocumentImportWizard::openWorkbook(const QString &path)
{
    // Disabled before reading, so that a failed second file cannot lead on to step two by way of
    // the first file's success.
    btnNext->setEnabled(false);
    const std::optional<ImportSheet> sheet = readImportWorkbook(path, this, kMaxDocumentLines);
    if (!sheet)
        return false;
    // A refusal arrives as an Outcome and a database failure as a DbError; both end as a notice
    // with the Next button still disabled. Other exceptions pass through.
    try {
        if (const Outcome read = readRows(*sheet); !read.ok()) {
            messages::notice(read.message());
            return false;
        }
    } catch (const DbError &e) {
        messages::notice(e.message());
        return false;
    }
    btnNext->setEnabled(true);
    return true;
}

// Fills column 0 with the status symbol and the cells from column 1 on. The seven cells of
// goodsLinePreview thus take columns 1 to 7, matching the eight columns set up in the constructor;
// a kind with its own preview must keep that order.
void DocumentImportWizard::showRows()
{
    const QList<PreviewRow> rows = previewRows();
    // Looked up once: a sheet may hold thousands of rows.
    const QIcon icons[] = {importStatusIcon(this, 0), importStatusIcon(this, 1), importStatusIcon(this, 2)};
    // The rows must exist before setItem is called, and setting the count also drops surplus rows
    // of an earlier preview.
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const PreviewRow &row = rows[r];
        auto *symbol = previewItem(QString());
        // The bound keeps the index inside the three icons: a status of -1 takes icon 0, one of 5
        // takes icon 2.
        symbol->setIcon(icons[qBound(0, row.status, 2)]);
        m_grid->setItem(r, 0, symbol);
        for (int c = 0; c < row.cells.size(); ++c) {
            auto *item = previewItem(row.cells[c]);
            // The last cell is the note; it turns red for status 2 only. With seven cells that is
            // c = 6, shown in column 7.
            if (c == row.cells.size() - 1 && row.status == 2)
                item->setForeground(Qt::red);
            m_grid->setItem(r, c + 1, item);
        }
    }
    showPage(m_stepTwo);
}

// An empty result from runRows keeps the wizard open with its preview. Otherwise it closes, even
// when no row was imported; the number then stays empty, and showImportedNumber only reloads the
// draft's lines.
bool DocumentImportWizard::runImport()
{
    const auto result = runRows(rowCount(), [this](const WorkProgress &progress) { return writeRows(progress); });
    if (!result)
        return false;
    if (result->imported > 0)
        m_importedNumber = result->number;
    m_grid->setRowCount(0);
    accept();
    return true;
}

// Each row gives seven cells in the order of the grid's columns after the symbol. A row without a
// goods name shows the name cell of the sheet instead, so the user can still recognise it. The
// price is a fixed "0", not a figure from the sheet.
QList<DocumentImportWizard::PreviewRow> DocumentImportWizard::goodsLinePreview(const QList<DocImportRow> &rows)
{
    QList<PreviewRow> out;
    out.reserve(rows.size());
    for (const DocImportRow &row : rows)
        out.append({int(row.status),
                    {row.code, row.goodsName.isEmpty() ? row.nameCell : row.goodsName, row.unit, row.spec,
                     QStringLiteral("0"), row.qtyCell, row.message}});
    return out;
}

// An empty number covers both a cancelled wizard and a run without imported lines; the tab then
// keeps its number and reloads.
void showImportedNumber(const QString &number, EntryTab *entry)
{
    if (!number.isEmpty())
        entry->showNumber(number);
    else
        entry->reloadLines();
}

// Labels are appended in call order, so several calls build one text. The strings are narrow
// literals and are read as UTF-8.
void DocumentImportWizard::explain(std::initializer_list<const char *> lines)
{
    for (const char *text : lines)
        m_explanation->addWidget(new QLabel(QString::fromUtf8(text), this));
}

// The first line continues a sentence ("否则", otherwise), so the kind's own lines must be added
// through explain before this is called.
void DocumentImportWizard::explainSteps()
{
    explain({"      否则，会导致导入操作失败。",
             "2、点击“打开文件”按钮，浏览打开整理好的Excel数据文件，点击“下一步”按钮，进入下个", "      操作步骤的面板。",
             "3、在该面板上，每行数据第一列的符号，将标示出哪些数据记录可以导入，哪些是有问题的。",
             "      此时，用户可以点击“上一步”按钮，返回本面板重新编辑数据文件，或者点击“导入”按钮",
             "      导入正确的数据记录。", "4、导入操作完成。点击“完成”按钮，结束当前导入操作。"});
}
