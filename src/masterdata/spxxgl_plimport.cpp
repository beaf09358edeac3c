#include "spxxgl_plimport.h"

#include <QColor>
#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "datagrid.h"
#include "dialoglayout.h"
#include "excelreader.h"
#include "messages.h"
#include "programfolder.h"
#include "runtime.h"

namespace {

const QString kMark = QStringLiteral("●");

// The colour of a row's status mark: ready, warning, refused.
QColor statusColour(int status)
{
    switch (status) {
    case int(BomRowStatus::Ready):
        return QColor(0, 150, 0);
    case int(BomRowStatus::Warning):
        return QColor(230, 140, 0);
    default:
        return QColor(Qt::red);
    }
}

QLabel *legendMark(BomRowStatus status, QWidget *parent)
{
    auto *l = new QLabel(kMark, parent);
    l->setStyleSheet(QStringLiteral("color: %1").arg(statusColour(int(status)).name()));
    return l;
}

void setLinkColour(QLabel *link, const char *colour)
{
    link->setText(QStringLiteral("<a href=\"template\" style=\"color:%1\">软件提供的Excel模板</a>")
                      .arg(QLatin1String(colour)));
}

}  // namespace

QString bomTemplatePath() { return ProgramFolder::file(QStringLiteral("模板文件/配料模板.xlsx")); }

TF_Spxxgl_PlImport::TF_Spxxgl_PlImport(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Spxxgl_PlImport"));
    setWindowTitle(QStringLiteral("配料信息导入"));

    // Step one: the instructions and the file.
    stepOne = new QGroupBox(QStringLiteral("第一步：准备导入数据"), this);
    templateLink = new QLabel(stepOne);
    setLinkColour(templateLink, "blue");
    templateLink->setCursor(Qt::PointingHandCursor);
    templateLink->installEventFilter(this);
    auto *linkRow = new QHBoxLayout;
    linkRow->setSpacing(0);
    linkRow->addWidget(new QLabel(QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和"), stepOne));
    linkRow->addWidget(templateLink);
    linkRow->addWidget(new QLabel(QStringLiteral("中的数据格式一致。"), stepOne));
    linkRow->addStretch();
    auto *oneLayout = new QVBoxLayout(stepOne);
    oneLayout->addWidget(new QLabel(QStringLiteral("操作说明："), stepOne));
    oneLayout->addLayout(linkRow);
    oneLayout->addWidget(new QLabel(QStringLiteral("    否则，会导致导入操作失败。"), stepOne));
    oneLayout->addWidget(new QLabel(QStringLiteral("2、只读取工作簿的第一个工作表：第一列为配料的商品编号，第二列为配料数量。"),
                                    stepOne));
    oneLayout->addWidget(redLabel(QStringLiteral("注：只能导入商品编号准确的信息"), stepOne));
    oneLayout->addStretch();
    btnOpen = plainButton(QStringLiteral("打开文件(F2)"), stepOne);
    btnNext = plainButton(QStringLiteral("下一步(&N)"), stepOne);
    btnCancel1 = plainButton(QStringLiteral("取消(Esc)"), stepOne);
    oneLayout->addLayout(rightButtons({btnOpen, btnNext, btnCancel1}));

    // Step two: the preview.
    stepTwo = new QGroupBox(QStringLiteral("选择要导入的 商品"), this);
    auto *legend = new QHBoxLayout;
    legend->addWidget(legendMark(BomRowStatus::Ready, stepTwo));
    legend->addWidget(new QLabel(QStringLiteral("表示数据正确"), stepTwo));
    legend->addSpacing(16);
    legend->addWidget(legendMark(BomRowStatus::Warning, stepTwo));
    legend->addWidget(new QLabel(QStringLiteral("表示数据存在问题，但可导入"), stepTwo));
    legend->addSpacing(16);
    legend->addWidget(legendMark(BomRowStatus::Refused, stepTwo));
    legend->addWidget(new QLabel(QStringLiteral("表示不可导入"), stepTwo));
    legend->addSpacing(16);
    legend->addWidget(new QLabel(QStringLiteral("“提示信息”列有详细说明"), stepTwo));
    legend->addStretch();
    grid = new DataGrid(stepTwo);
    GridColumn mark = textColumn(QStringLiteral("zt"), QStringLiteral("状态"), 40);
    grid->setColumns({textColumn(QStringLiteral("xh"), QStringLiteral("序号"), 45), mark,
                      hiddenColumn(QStringLiteral("ts_dzl"), QString(), GridColumnType::Integer),
                      textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 110),
                      textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160),
                      textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 60),
                      textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 110),
                      textColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 80),
                      textColumn(QStringLiteral("ts_note"), QStringLiteral("提示信息"), 170)});
    grid->setSortMode(DataGrid::SortMode::None);
    grid->setCellColor([](const GridRecord &record, const QString &field) {
        const int status = record.value(QStringLiteral("ts_dzl")).toInt();
        if (field == QLatin1String("zt") || (field == QLatin1String("ts_note") && status != int(BomRowStatus::Ready)))
            return statusColour(status);
        return QColor();
    });
    btnBack = plainButton(QStringLiteral("上一步(&P)"), stepTwo);
    btnImport = plainButton(QStringLiteral("导入(F5)"), stepTwo);
    btnCancel2 = plainButton(QStringLiteral("取消(Esc)"), stepTwo);
    auto *twoLayout = new QVBoxLayout(stepTwo);
    twoLayout->addLayout(legend);
    twoLayout->addWidget(grid, 1);
    twoLayout->addLayout(rightButtons({btnBack, btnImport, btnCancel2}));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(stepOne);
    layout->addWidget(stepTwo, 1);

    keys().bind(Qt::Key_F2, [this] {
        if (stepOne->isVisible())
            openFile();
    });
    setF5Action([this] { importRows(); });
    connect(btnOpen, &QPushButton::clicked, this, &TF_Spxxgl_PlImport::openFile);
    connect(btnNext, &QPushButton::clicked, this, &TF_Spxxgl_PlImport::showPreview);
    connect(btnBack, &QPushButton::clicked, this, &TF_Spxxgl_PlImport::backToFile);
    connect(btnImport, &QPushButton::clicked, this, &TF_Spxxgl_PlImport::importRows);
    connect(btnCancel1, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnCancel2, &QPushButton::clicked, this, &QDialog::reject);
    connect(templateLink, &QLabel::linkActivated, this,
            [] { QDesktopServices::openUrl(QUrl::fromLocalFile(bomTemplatePath())); });
    resize(900, 480);
}

void TF_Spxxgl_PlImport::activate()
{
    m_owner = runtime().dialogResult;
    backToFile();
}

void TF_Spxxgl_PlImport::backToFile()
{
    m_rows.clear();
    grid->clear();
    stepTwo->hide();
    stepOne->show();
    btnNext->setEnabled(false);
    btnOpen->setFocus();
}

void TF_Spxxgl_PlImport::openFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("Excel 工作簿 (*.xlsx *.xls);;(*.xlsx);;(*.xls)"));
    if (!path.isEmpty())
        readFile(path);
}

bool TF_Spxxgl_PlImport::readFile(const QString &path)
{
    m_rows.clear();
    btnNext->setEnabled(false);
    excel::Sheet sheet;
    try {
        sheet = excel::readFirstSheet(path);
    } catch (const excel::ExcelError &e) {
        messages::notice(e.message());
        return false;
    }
    QList<BomSheetRow> cells;
    for (int r = 0; r < sheet.rowCount(); ++r)
        cells.append({sheet.cell(r, 0), sheet.cell(r, 1)});
    m_rows = previewBomImport(m_owner, cells);
    btnNext->setEnabled(true);
    return true;
}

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
    stepOne->hide();
    stepTwo->show();
    btnImport->setFocus();
}

void TF_Spxxgl_PlImport::importRows()
{
    if (m_rows.isEmpty()) {
        messages::notice(kBomImportEmptyText);
        return;
    }
    // What is written is what the preview shows.
    if (!stepTwo->isVisible()) {
        showPreview();
        return;
    }
    const BomImportResult result = importBomRows(m_owner, m_rows, runtime().curOperatorName);
    messages::notice(result.summary());
    accept();
}

bool TF_Spxxgl_PlImport::eventFilter(QObject *watched, QEvent *event)
{
    // The link is red under the mouse, blue otherwise.
    if (watched == templateLink) {
        if (event->type() == QEvent::Enter)
            setLinkColour(templateLink, "red");
        else if (event->type() == QEvent::Leave)
            setLinkColour(templateLink, "blue");
    }
    return KeyedDialog::eventFilter(watched, event);
}
