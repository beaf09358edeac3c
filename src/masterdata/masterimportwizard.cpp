/*
 * Leads the user through an Excel import of goods, suppliers or customers, page by page. m_import
 * holds the sheet, the field mapping and the preview rows; the grids mirror it, and the user's
 * ticks are written back to it. Goods pass through introduction, category, mapping and preview,
 * while suppliers and customers start at the mapping. openWorkbook() fills the mapping,
 * showPreview() builds the rows from it, and runImport() stores them and redraws their states.
 * activate() must run before each showing to reset what the last one left.
 */
#include "masterimportwizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QIcon>
#include <QStyle>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "categorytree.h"
#include "combos.h"
#include "dberror.h"
#include "dialoglayout.h"
#include "excelreader.h"
#include "workprogressdialog.h"
#include "messages.h"
#include "programfolder.h"

namespace {

QTableWidgetItem *checkItem(bool checked)
{
    auto *item = new QTableWidgetItem;
    // Without ItemIsEditable the user can change the tick but cannot type into the cell.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

}  // namespace

// ---- MasterImportWizard ----------------------------------------------------

MasterImportWizard::MasterImportWizard(MasterImportTarget target, QWidget *parent)
    : ImportWizard(parent), m_import(target)
{
    setWindowTitle(target == MasterImportTarget::Goods      ? QStringLiteral("导入商品信息")
                   : target == MasterImportTarget::Supplier ? QStringLiteral("导入供货商信息")
                                                            : QStringLiteral("导入客户数据"));
    // The first two pages exist only for goods, and so do the category tree, the warehouse box and
    // the options for numbering and unique names. Code that touches these widgets must run for
    // goods only, as they are never created for the other targets.
    if (goods()) {
        buildIntroPage();
        buildCategoryPage();
    }
    buildMappingPage();
    buildPreviewPage();
    resize(760, 560);
}

QString MasterImportWizard::noun() const
{
    return m_import.target() == MasterImportTarget::Goods      ? QStringLiteral("商品")
           : m_import.target() == MasterImportTarget::Supplier ? QStringLiteral("供货商")
                                                               : QStringLiteral("客户");
}

void MasterImportWizard::buildIntroPage()
{
    QWidget *page;
    QVBoxLayout *l = newPage(&page);
    l->addWidget(boldLabel(page, QStringLiteral("商品信息导入功能使用说明")));
    auto *text = new QLabel(QStringLiteral(
                                "1、按照软件提供的Excel模板的格式编辑要导入的Excel文件，第一行为标题信息。\n\n"
                                "2、选择商品要导入的类别，每次只能导入一个类别的商品。\n\n"
                                "3、打开编辑好的Excel文件，设置Excel文件的字段与数据库字段的对应关系。\n\n"
                                "4、选择要导入的商品，点击“导入”按钮导入数据，右边一列显示每条记录的导入状态。"),
                            page);
    text->setWordWrap(true);
    l->addWidget(text);
    l->addWidget(templateLink(QStringLiteral("商品信息模板.xlsx"), page));
    l->addStretch();
    btnStart = plainButton(QStringLiteral("准备开始"), page);
    QPushButton *start = btnStart;
    auto *cancel = plainButton(QStringLiteral("取消"), page);
    l->addLayout(rightButtons({start, cancel}));
    // This handler uses the tree and the button that buildCategoryPage() makes later. That works
    // because it runs on a click, when the constructor has long finished.
    connect(start, &QPushButton::clicked, this, [this] {
        m_tree->reload();
        // The first category without subcategories.
        btnCategoryNext->setEnabled(false);
        // Next was switched off above, so it stays off when no category qualifies. The search ends
        // at the first match, whether or not chooseCategory() accepts it.
        for (const GoodsClassRow &row : m_tree->rows()) {
            // A root never qualifies, even without children. With a root of key 1, key 2 under it
            // and key 3 under 2, the root is passed over, 2 is the pid of 3 and is passed over
            // too, and 3 is chosen.
            bool parent = row.isRoot();
            for (const GoodsClassRow &other : m_tree->rows())
                parent = parent || other.pid == row.key;
            if (!parent) {
                chooseCategory(row.key);
                break;
            }
        }
        showPage(m_categoryPage);
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_introPage = addPage(page);
}

void MasterImportWizard::buildCategoryPage()
{
    QWidget *page;
    QVBoxLayout *l = newPage(&page);
    l->addWidget(boldLabel(page, QStringLiteral("第一步：选择导入类别")));
    m_tree = new CategoryTree(page);
    l->addWidget(m_tree, 1);
    auto *chosen = new QHBoxLayout;
    chosen->addWidget(new QLabel(QStringLiteral("所选类别："), page));
    m_className = boldLabel(page);
    chosen->addWidget(m_className, 1);
    l->addLayout(chosen);
    l->addWidget(redLabel(QStringLiteral("说明：每次只能导入一个类别的商品。"), page));
    auto *back = plainButton(QStringLiteral("上一步"), page);
    auto *cancel = plainButton(QStringLiteral("取消"), page);
    btnCategoryNext = plainButton(QStringLiteral("下一步"), page);
    l->addLayout(rightButtons({back, cancel, btnCategoryNext}));
    connect(m_tree, &CategoryTree::classClicked, this, [this] { onCategoryClicked(); });
    connect(back, &QPushButton::clicked, this, [this] { showPage(m_introPage); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Going on from the category page drops any workbook opened before, so the file must be opened
    // again after a change of category. Next on the mapping page stays off until openWorkbook()
    // has succeeded.
    connect(btnCategoryNext, &QPushButton::clicked, this, [this] {
        m_import.setSheet({});
        m_mappingTitle->setText(QStringLiteral("第二步：请选择要导入的字段"));
        fillMappingGrid();
        btnMapNext->setEnabled(false);
        showPage(m_mappingPage);
    });
    m_categoryPage = addPage(page);
}

// Puts the row through the same test as a click, so true means that a category fit for import is
// now chosen. False means that the key could not be selected or that the category was refused.
// Needs a goods wizard, because the tree exists only there.
bool MasterImportWizard::chooseCategory(int key)
{
    if (!m_tree->selectKey(key))
        return false;
    onCategoryClicked();
    return btnCategoryNext->isEnabled();
}

void MasterImportWizard::onCategoryClicked()
{
    const GoodsClassRow row = m_tree->current();
    // Goods may go only into a category at the end of a branch: a root, a category that is the pid
    // of another row, or one without an sn is refused.
    bool parent = row.isRoot();
    for (const GoodsClassRow &other : m_tree->rows())
        parent = parent || other.pid == row.key;
    if (parent || row.sn.isEmpty()) {
        // The class fields and the name shown keep the last accepted category; the disabled button
        // is what stops the user from going on with them.
        btnCategoryNext->setEnabled(false);
        return;
    }
    m_classSn = row.sn;
    m_classCid = QString::number(row.cid);
    m_className->setText(row.name);
    btnCategoryNext->setEnabled(true);
}

void MasterImportWizard::buildMappingPage()
{
    QWidget *page;
    QVBoxLayout *l = newPage(&page);
    m_mappingTitle = boldLabel(page, QStringLiteral("请选择要导入的字段"));
    l->addWidget(m_mappingTitle);
    if (!goods()) {
        l->addWidget(redLabel(QStringLiteral("Excel表格的第一行为标题信息,即导入数据的项目名称"), page));
        l->addWidget(templateLink(m_import.target() == MasterImportTarget::Supplier ? QStringLiteral("供货商模板.xlsx")
                                                                                    : QStringLiteral("客户模板.xlsx"),
                                  page));
    }
    // The column order is fixed: 0 holds the tick, 1 the Excel heading and 2 the field box.
    // fillMappingGrid(), updateMappingRow() and the handler for ticks address the columns by these
    // numbers.
    m_mappingGrid = previewTable({previewColumn(QStringLiteral("导入"), 48, GridFit::Whole),
                                  previewColumn(QStringLiteral("Excel文件的字段"), 260, GridFit::Share),
                                  previewColumn(QStringLiteral("数据库的字段"), 200, GridFit::Share)},
                                 page);
    l->addWidget(m_mappingGrid, 1);
    btnOpen = plainButton(QStringLiteral("打开文件"), page);
    btnMapNext = plainButton(QStringLiteral("下一步"), page);
    auto *cancel = plainButton(QStringLiteral("取消"), page);
    if (goods()) {
        m_autoNumber = new QCheckBox(QStringLiteral("自动编号"), page);
        m_autoNumber->setChecked(true);
        auto *back = plainButton(QStringLiteral("上一步"), page);
        QHBoxLayout *row = rightButtons({btnOpen, back, btnMapNext, cancel});
        row->insertWidget(0, m_autoNumber);
        l->addLayout(row);
        connect(back, &QPushButton::clicked, this, [this] { showPage(m_categoryPage); });
    } else {
        l->addLayout(rightButtons({btnOpen, btnMapNext, cancel}));
    }
    connect(btnOpen, &QPushButton::clicked, this, [this] {
        const QString path = chooseWorkbook();
        if (!path.isEmpty())
            openWorkbook(path);
    });
    connect(btnMapNext, &QPushButton::clicked, this, &MasterImportWizard::showPreview);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // itemChanged also fires when the program sets an item, so m_filling keeps the wizard's own
    // updates from being taken for the user's ticks. The row is redrawn afterwards because the
    // tick decides whether its field box can be used.
    connect(m_mappingGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling || item->column() != 0)
            return;
        m_import.setTicked(item->row(), item->checkState() == Qt::Checked);
        updateMappingRow(item->row());
    });
    m_mappingPage = addPage(page);
}

void MasterImportWizard::fillMappingGrid()
{
    // Held for the whole rebuild, since each setItem() and each tick set below would otherwise
    // reach the itemChanged handler while the grid is half filled.
    m_filling = true;
    const QList<QPair<QString, QString>> fields = m_import.catalogue();
    const QList<ImportMappingRow> &mapping = m_import.mapping();
    m_mappingGrid->setRowCount(int(mapping.size()));
    for (int r = 0; r < mapping.size(); ++r) {
        m_mappingGrid->setItem(r, 0, checkItem(mapping[r].ticked));
        m_mappingGrid->setItem(r, 1, previewItem(mapping[r].caption));
        auto *box = new QComboBox(m_mappingGrid);
        // The blank first entry lets the user take a field away again, and it gives
        // updateMappingRow() a place to fall back to at index 0.
        box->addItem(QString(), QString());
        for (const auto &[id, caption] : fields)
            box->addItem(caption, id);
        // activated comes only from a choice by the user, not from setCurrentIndex(), so
        // updateMappingRow() can set the box without calling this again. The captured r stays
        // right because grid row r always stands for mapping entry r.
        connect(box, &QComboBox::activated, this, [this, r, box] {
            m_import.setField(r, box->currentData().toString());
            updateMappingRow(r);
        });
        m_mappingGrid->setCellWidget(r, 2, box);
        updateMappingRow(r);
    }
    m_filling = false;
}

void MasterImportWizard::updateMappingRow(int row)
{
    const ImportMappingRow &m = m_import.mapping().at(row);
    // The old value is put back at the end instead of false. When fillMappingGrid() calls this in
    // its loop, the flag therefore stays set for the remaining rows.
    const bool filling = std::exchange(m_filling, true);
    if (QTableWidgetItem *tick = m_mappingGrid->item(row, 0))
        tick->setCheckState(m.ticked ? Qt::Checked : Qt::Unchecked);
    if (auto *box = qobject_cast<QComboBox *>(m_mappingGrid->cellWidget(row, 2))) {
        // findData() gives -1 for a field that is not in the list, and qMax(0, -1) then selects
        // the blank entry at index 0.
        box->setCurrentIndex(qMax(0, box->findData(m.field)));
        // A column gets its field only while it is ticked.
        box->setEnabled(m.ticked);
    }
    m_filling = filling;
}

// Returns true only when the sheet has been taken over. Both refusals return before setSheet(), so
// a failed attempt leaves the workbook opened earlier, its mapping and the Next button as they
// were.
bool MasterImportWizard::openWorkbook(const QString &path)
{
    const std::optional<ImportSheet> sheet = readImportWorkbook(path, this, kMaxMasterImportRows);
    // Nothing is reported here when no sheet comes back; the wizard just stays on the mapping
    // page.
    if (!sheet)
        return false;
    if (const QString tooMany = m_import.tooManyRowsText(*sheet); !tooMany.isEmpty()) {
        messages::notice(tooMany);
        return false;
    }
    // The sheet must be set before the title and the grid are refreshed, because both are read
    // from m_import.
    m_import.setSheet(*sheet);
    m_mappingTitle->setText(m_import.mappingCaption());
    fillMappingGrid();
    btnMapNext->setEnabled(true);
    return true;
}

void MasterImportWizard::buildPreviewPage()
{
    QWidget *page;
    QVBoxLayout *l = newPage(&page);
    m_previewTitle = boldLabel(page, QStringLiteral("选择要导入的 ") + (goods() ? QStringLiteral("商品资料") : noun()));
    l->addWidget(m_previewTitle);
    if (!goods())
        l->addWidget(redLabel(QStringLiteral("说明：不能导入重复的") + noun() + QStringLiteral("名称"), page));
    // The row's code and name lead, so that what gives way is the end of a
    // long name.
    m_previewGrid = previewTable({previewColumn(QStringLiteral("导入"), 48, GridFit::Whole),
                                  previewColumn(QString(), 28, GridFit::Whole),
                                  previewColumn(goods() ? QStringLiteral("商品编号") : noun() + QStringLiteral("名称"),
                                                320, GridFit::Share),
                                  previewColumn(QStringLiteral("导入状态"), 200, GridFit::Share)},
                                 page);
    l->addWidget(m_previewGrid, 1);
    m_selectAll = new QCheckBox(QStringLiteral("全选"), page);
    m_selectAll->setChecked(true);
    auto *back = plainButton(QStringLiteral("上一步"), page);
    btnImport = plainButton(QStringLiteral("导入"), page);
    auto *cancel = plainButton(QStringLiteral("取消"), page);
    // Only goods have the row of options. Their select-all box has no handler of its own:
    // showPreview() reads it, so a change takes effect when the preview is next built.
    if (goods()) {
        auto *options = new QHBoxLayout;
        options->addWidget(new QLabel(QStringLiteral("导入仓库："), page));
        m_warehouse = new QComboBox(page);
        m_warehouse->setMinimumWidth(160);
        options->addWidget(m_warehouse);
        options->addSpacing(16);
        options->addWidget(m_selectAll);
        m_uniqueNames = new QCheckBox(QStringLiteral("商品名称不允许重复"), page);
        options->addWidget(m_uniqueNames);
        options->addStretch();
        l->addLayout(options);
        l->addLayout(rightButtons({back, btnImport, cancel}));
    } else {
        QHBoxLayout *row = rightButtons({back, btnImport, cancel});
        row->insertWidget(0, m_selectAll);
        l->addLayout(row);
        // Here the box selects or clears every row at once.
        connect(m_selectAll, &QCheckBox::toggled, this, [this](bool on) {
            m_import.selectAll(on);
            fillPreviewGrid();
            btnImport->setEnabled(on);
        });
    }
    connect(back, &QPushButton::clicked, this, [this] { showPage(m_mappingPage); });
    connect(btnImport, &QPushButton::clicked, this, &MasterImportWizard::runImport);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_previewGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Grid row and preview row share the same index, so the size test keeps a grid row without
        // a preview entry from reading past the end of the list.
        if (m_filling || item->column() != 0 || item->row() >= m_import.preview().size())
            return;
        m_import.preview()[item->row()].selected = item->checkState() == Qt::Checked;
    });
    m_previewPage = addPage(page);
}

void MasterImportWizard::fillPreviewGrid()
{
    // Without the flag, each setItem() in column 0 would be written back to the preview as if the
    // user had ticked it.
    m_filling = true;
    const QList<ImportPreviewRow> &rows = m_import.preview();
    // Looked up once: a preview may hold thousands of rows.
    const QIcon imported = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon failed = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon waiting = style()->standardIcon(QStyle::SP_ArrowRight);
    m_previewGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        // The grid is always drawn from the preview rows, so the same code shows a fresh preview
        // and the outcome of an import: a tick mark for stored rows, a red status and an error
        // icon for failed ones, and an arrow for the rest.
        const ImportPreviewRow &p = rows[r];
        m_previewGrid->setItem(r, 0, checkItem(p.selected));
        auto *state = previewItem(QString());
        state->setIcon(p.state == ImportRowState::Imported ? imported
                       : p.state == ImportRowState::Failed ? failed
                                                           : waiting);
        m_previewGrid->setItem(r, 1, state);
        m_previewGrid->setItem(r, 2, previewItem(p.text));
        auto *status = previewItem(p.status);
        if (p.state == ImportRowState::Failed)
            status->setForeground(Qt::red);
        m_previewGrid->setItem(r, 3, status);
    }
    m_filling = false;
}

// Collects the choices spread over the category, mapping and preview pages. It is called for the
// preview and again for the import, so a warehouse or name rule changed on the preview page still
// counts when the import starts.
GoodsImportOptions MasterImportWizard::goodsOptions() const
{
    GoodsImportOptions o;
    // Suppliers and customers get the defaults, because the widgets read below do not exist for
    // them.
    if (!goods())
        return o;
    o.classSn = m_classSn;
    o.classCid = m_classCid;
    o.autoNumber = m_autoNumber->isChecked();
    o.uniqueNames = m_uniqueNames->isChecked();
    o.warehouseSn = currentComboKey(m_warehouse);
    o.warehouseName = m_warehouse->currentText();
    return o;
}

// Moves on to the preview only when it could be built. A missing name field or a database error is
// shown to the user, who stays on the mapping page with the mapping unchanged.
void MasterImportWizard::showPreview()
{
    if (const QString missing = m_import.missingNameText(); !missing.isEmpty()) {
        messages::notice(missing);
        return;
    }
    try {
        m_import.buildPreview(m_selectAll->isChecked(), goodsOptions());
    } catch (const DbError &e) {
        messages::notice(e.message());
        return;
    }
    m_previewTitle->setText(m_import.previewCaption());
    fillPreviewGrid();
    // For goods the button is always on. For suppliers and customers it follows the select-all
    // box, as in that box's handler.
    btnImport->setEnabled(goods() || m_selectAll->isChecked());
    showPage(m_previewPage);
}

// Returns true when at least one row was stored. The checks that need no database come first, so
// an empty preview or a missing warehouse stops the import before any row is handled.
bool MasterImportWizard::runImport()
{
    if (m_import.preview().isEmpty()) {
        // An empty preview can have two causes, so the message about a missing name field goes
        // before the general one about missing data.
        const QString missing = m_import.missingNameText();
        messages::notice(missing.isEmpty() ? kImportNoDataText : missing);
        return false;
    }
    if (goods() && currentComboKey(m_warehouse).isEmpty()) {
        messages::notice(QStringLiteral("请添加仓库信息！"));
        return false;
    }
    // Declared outside the try block because the summary is still needed after the progress dialog
    // is gone. That dialog ends with the block, also when an error is thrown, so it never covers
    // the notice that follows.
    MasterImportSummary s;
    try {
        WorkProgressDialog progress(this);
        s = m_import.run(goodsOptions(), progress.callback());
    } catch (const DbError &e) {
        messages::notice(e.message());
        return false;
    }
    fillPreviewGrid();
    // Remembers a success across several imports in one showing: after a run with 12 rows and a
    // second with none it is still true. Only activate() resets it.
    m_importedSomething = m_importedSomething || s.imported > 0;
    messages::notice(s.message());
    return s.imported > 0;
}

// Resets the wizard for a new showing. The options for numbering, unique names and select-all are
// not touched here, so they keep their last settings.
void MasterImportWizard::activate()
{
    // The sheet is dropped before the grids are filled, since both are drawn from m_import.
    m_import.setSheet({});
    m_importedSomething = false;
    fillMappingGrid();
    fillPreviewGrid();
    m_mappingTitle->setText(goods() ? QStringLiteral("第二步：请选择要导入的字段")
                                    : QStringLiteral("请选择要导入的字段"));
    btnMapNext->setEnabled(false);
    if (goods()) {
        // Refilled at each opening, so warehouses added since the last one can be chosen. The
        // first is preselected; with none there is no key, and runImport() asks the user to add a
        // warehouse.
        fillWarehouseCombo(m_warehouse);
        if (m_warehouse->count() > 0)
            m_warehouse->setCurrentIndex(0);
        showPage(m_introPage);
    } else {
        showPage(m_mappingPage);
    }
}
