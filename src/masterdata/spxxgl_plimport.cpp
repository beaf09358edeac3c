/*
 * Imports bill-of-materials rows from a workbook in two steps, a file page and a preview page.
 * activate() takes the owner of the rows from runtime().dialogResult, readFile() turns the sheet
 * into m_rows with a status for each row, showPreview() lists them, and importRows() writes them.
 * m_rows is the state the steps share: going back or reading another file empties it, so what is
 * written comes from the file read last. Nothing is written before the preview has been shown.
 */
#include "spxxgl_plimport.h"

#include <QColor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "datagrid.h"
#include "dberror.h"
#include "dialoglayout.h"
#include "workprogressdialog.h"
#include "messages.h"
#include "runtime.h"

namespace {

const QString kMark = QStringLiteral("●");

// The colour of a row's status mark: ready, warning, refused.
QColor statusColour(int status)
{
    switch (status) {
    // The status is compared as a number because the grid hands it back from a cell as an integer.
    // Any value other than ready or warning is drawn red, so an unknown status looks refused.
    case int(BomRowStatus::Ready):
        return QColor(0, 150, 0);
    case int(BomRowStatus::Warning):
        return QColor(230, 140, 0);
    default:
        return QColor(Qt::red);
    }
}

// Takes its colour from statusColour(), so the legend cannot differ from the marks in the grid.
// Ready, for example, gives the style "color: #009600".
QLabel *legendMark(BomRowStatus status, QWidget *parent)
{
    auto *l = new QLabel(kMark, parent);
    l->setStyleSheet(QStringLiteral("color: %1").arg(statusColour(int(status)).name()));
    return l;
}

// A page of the wizard: a group with its caption, its buttons below.
QVBoxLayout *groupOn(QWidget *page, QVBoxLayout *pageLayout, const QString &caption, QGroupBox **group)
{
    *group = new QGroupBox(caption, page);
    pageLayout->addWidget(*group, 1);
    return new QVBoxLayout(*group);
}

}  // namespace

TF_Spxxgl_PlImport::TF_Spxxgl_PlImport(QWidget *parent) : ImportWizard(parent)
{
    setObjectName(QStringLiteral("F_Spxxgl_PlImport"));
    setWindowTitle(QStringLiteral("配料信息导入"));

    // Step one: the instructions and the file.
    QWidget *page;
    // page, pageLayout and group are used again for the second page, so each page has to be
    // finished and added before newPage() is called for the next.
    QVBoxLayout *pageLayout = newPage(&page);
    QGroupBox *group;
    QVBoxLayout *one = groupOn(page, pageLayout, QStringLiteral("第一步：准备导入数据"), &group);
    auto *linkRow = new QHBoxLayout;
    linkRow->setSpacing(0);
    linkRow->addWidget(new QLabel(QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和"), group));
    linkRow->addWidget(templateLink(QStringLiteral("配料模板.xlsx"), group));
    linkRow->addWidget(new QLabel(QStringLiteral("中的数据格式一致。"), group));
    linkRow->addStretch();
    one->addWidget(new QLabel(QStringLiteral("操作说明："), group));
    one->addLayout(linkRow);
    one->addWidget(new QLabel(QStringLiteral("    否则，会导致导入操作失败。"), group));
    one->addWidget(
        new QLabel(QStringLiteral("2、只读取工作簿的第一个工作表：第一列为配料的商品编号，第二列为配料数量。"), group));
    one->addWidget(redLabel(QStringLiteral("注：只能导入商品编号准确的信息"), group));
    one->addStretch();
    btnOpen = plainButton(QStringLiteral("打开文件(F2)"), page);
    btnNext = plainButton(QStringLiteral("下一步(&N)"), page);
    QPushButton *cancel = plainButton(QStringLiteral("取消(Esc)"), page);
    pageLayout->addLayout(rightButtons({btnOpen, btnNext, cancel}));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_filePage = addPage(page);

    // Step two: the preview.
    pageLayout = newPage(&page);
    QVBoxLayout *two = groupOn(page, pageLayout, QStringLiteral("选择要导入的 商品"), &group);
    auto *legend = new QHBoxLayout;
    const std::pair<BomRowStatus, const char *> marks[] = {{BomRowStatus::Ready, "表示数据正确"},
                                                           {BomRowStatus::Warning, "表示数据存在问题，但可导入"},
                                                           {BomRowStatus::Refused, "表示不可导入"}};
    for (const auto &[status, text] : marks) {
        legend->addWidget(legendMark(status, group));
        legend->addWidget(new QLabel(QString::fromUtf8(text), group));
        legend->addSpacing(16);
    }
    legend->addWidget(new QLabel(QStringLiteral("“提示信息”列有详细说明"), group));
    legend->addStretch();
    grid = new DataGrid(group);
    // ts_dzl is hidden but needed: it carries the numeric status from which the cell colours are
    // chosen. The visible mark is the same character in every row.
    grid->setColumns({textColumn(QStringLiteral("xh"), QStringLiteral("序号"), 45),
                      textColumn(QStringLiteral("zt"), QStringLiteral("状态"), 40),
                      hiddenColumn(QStringLiteral("ts_dzl"), QString(), GridColumnType::Integer),
                      textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 110),
                      textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
                      textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 60),
                      textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 110),
                      textColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 80),
                      textColumn(QStringLiteral("ts_note"), QStringLiteral("提示信息"), 170)});
    // Rows stay in the order of the running number that showPreview() gives them.
    grid->setSortMode(DataGrid::SortMode::None);
    // The mark is coloured for every status, the note only for warnings and refusals. Other cells
    // get an invalid QColor, meaning no colour of their own.
    grid->setCellColor([](const GridRecord &record, const QString &field) {
        const int status = record.value(QStringLiteral("ts_dzl")).toInt();
        if (field == QLatin1String("zt") || (field == QLatin1String("ts_note") && status != int(BomRowStatus::Ready)))
            return statusColour(status);
        return QColor();
    });
    two->addLayout(legend);
    two->addWidget(grid, 1);
    btnBack = plainButton(QStringLiteral("上一步(&P)"), page);
    btnImport = plainButton(QStringLiteral("导入(F5)"), page);
    cancel = plainButton(QStringLiteral("取消(Esc)"), page);
    pageLayout->addLayout(rightButtons({btnBack, btnImport, cancel}));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_previewPage = addPage(page);

    // F2 works only on the file page; on the preview it would replace the rows behind a list that
    // still shows the old ones.
    keys().bind(Qt::Key_F2, [this] {
        if (currentPage() == m_filePage)
            openFile();
    });
    // F5 is bound for the whole wizard, so importRows() has to cope with being called from the
    // file page as well.
    setF5Action([this] { importRows(); });
    connect(btnOpen, &QPushButton::clicked, this, &TF_Spxxgl_PlImport::openFile);
    connect(btnNext, &QPushButton::clicked, this, &TF_Spxxgl_PlImport::showPreview);
    connect(btnBack, &QPushButton::clicked, this, &TF_Spxxgl_PlImport::backToFile);
    connect(btnImport, &QPushButton::clicked, this, &TF_Spxxgl_PlImport::importRows);
    resize(900, 480);
}

// The owner is read once at the start and used for both the preview and the import, so both
// concern the same bill of materials.
void TF_Spxxgl_PlImport::activate()
{
    m_owner = runtime().dialogResult;
    backToFile();
}

// Drops the rows as well as the list, so the next button stays disabled until a file has been read
// again.
void TF_Spxxgl_PlImport::backToFile()
{
    m_rows.clear();
    grid->clear();
    showPage(m_filePage);
    btnNext->setEnabled(false);
    btnOpen->setFocus();
}

void TF_Spxxgl_PlImport::openFile()
{
    const QString path = chooseWorkbook();
    // With an empty path nothing is touched, so a file read before remains ready for the next
    // step.
    if (!path.isEmpty())
        readFile(path);
}

// Empties the earlier rows first, so a failed read cannot leave the previous file's rows to be
// imported. The result is true only when the sheet was read and accepted; the wizard stays on the
// file page either way.
bool TF_Spxxgl_PlImport::readFile(const QString &path)
{
    m_rows.clear();
    btnNext->setEnabled(false);
    const std::optional<ImportSheet> sheet = readImportWorkbook(path, this, kMaxBomImportRows);
    if (!sheet)
        return false;
    // A sheet that is refused as a whole stops here with its reason; faults of single rows appear
    // later as their status and note.
    if (const QString refusal = bomSheetRefusal(*sheet); !refusal.isEmpty()) {
        messages::notice(refusal);
        return false;
    }
    m_rows = previewBomImport(m_owner, *sheet);
    btnNext->setEnabled(true);
    return true;
}

// Builds one record for each row, numbered from 1. The values are matched to the field names by
// position, so both lists must change together: the third value, the status, lands in ts_dzl.
void TF_Spxxgl_PlImport::showPreview()
{
    QList<QVariantList> records;
    int n = 0;
    for (const BomImportRow &r : m_rows)
        records.append({++n, kMark, int(r.status), r.code, r.name, r.unit, r.spec, r.qtyText, r.note});
    grid->setRecords({QStringLiteral("xh"), QStringLiteral("zt"), QStringLiteral("ts_dzl"), QStringLiteral("g_sn"),
                      QStringLiteral("g_name"), QStringLiteral("dw_name"), QStringLiteral("gg_name"),
                      QStringLiteral("ts_sl"), QStringLiteral("ts_note")},
                     records);
    showPage(m_previewPage);
    btnImport->setFocus();
}

// Called from the file page with rows loaded, it only opens the preview, so F5 pressed twice there
// first shows and then imports. Without rows it gives a notice on either page.
void TF_Spxxgl_PlImport::importRows()
{
    if (m_rows.isEmpty()) {
        messages::notice(kImportNoDataText);
        return;
    }
    // What is written is what the preview shows.
    if (currentPage() != m_previewPage) {
        showPreview();
        return;
    }
    BomImportResult result;
    try {
        // The progress window lives inside the try block, so it is gone before any notice appears,
        // whether the import returns or throws.
        WorkProgressDialog progress(this);
        result = importBomRows(m_owner, m_rows, runtime().curOperatorName, progress.callback());
    } catch (const DbError &e) {
        // After a database error the dialog keeps its rows and its preview, so the import can be
        // started again.
        messages::notice(e.message());
        return;
    }
    // The summary is shown for a stopped import too, before the choice between staying open and
    // closing.
    messages::notice(result.summary());
    if (result.stopped)
        return;  // the preview stays for another try
    accept();
}
