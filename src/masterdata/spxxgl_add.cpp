/*
 * Builds and runs the goods entry form in two variants, adding and modifying, over one shared
 * base. The base constructor creates the widgets and their wiring once; activate() then has to run
 * before each exec(), because it fills the lists, loads or clears the fields and hands shared
 * runtime values down to the sub-dialogs. Saving collects the fields through input(), checks them
 * and passes them on together with the chosen picture. Components are edited directly under the
 * owner code that bomOwner() supplies, which while adding is a scratch code of the operator.
 * Accepting and rejecting both end in done(), which drops an unsaved photo and puts the runtime
 * values back.
 */
#include "spxxgl_add.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "bomops.h"
#include "categorytree.h"
#include "classtreecommands.h"
#include "combos.h"
#include "datagrid.h"
#include "datamodule.h"
#include "dialect.h"
#include "dialoglayout.h"
#include "displayformats_widgets.h"
#include "goodsclassops.h"
#include "goodscodes.h"
#include "goodspictures.h"
#include "keyfilter.h"
#include "lookups.h"
#include "lookuplists.h"
#include "messages.h"
#include "params.h"
#include "pinyin.h"
#include "runtime.h"
#include "screenformats.h"
#include "spxxgl_pic.h"
#include "spxxgl_plimport.h"
#include "spxxgl_sele.h"
#include "textsafety.h"

namespace {

// Pass filtered as false when the field gets a validator of its own, as the minimum stock field
// does.
QLineEdit *lineEdit(QWidget *parent, int maxLength, bool filtered = true)
{
    auto *e = new QLineEdit(parent);
    e->setMaxLength(maxLength);
    if (filtered)
        refuseForbiddenKeys(e);
    return e;
}

// Without focus, these buttons stay out of the Enter and Tab order, and a click leaves the cursor
// in the field being edited.
QToolButton *smallButton(const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Reads the parameter afresh at each call, so a changed setting takes effect the next time a
// caller asks.
bool paramOn(const char *key) { return isTrue(runtime().param(QLatin1String(key))); }

// The warehouses the operator may use: all of them, or with cs_cgyh those
// whose access list holds his code.
void fillWarehouses(QComboBox *box)
{
    const Runtime &rt = runtime();
    // Role 100001 is exempt from the restriction. The comma appended to the operator code closes
    // it off: the search for operator 12 looks for "12," and so does not hit an entry "123,".
    if (rt.param(QStringLiteral("cs_cgyh")) == QLatin1String("1") && rt.curRoleSn != QLatin1String("100001"))
        fillKeyedComboBoxWhereAll(box, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QString(),
                                  QStringLiteral("where ") + db::likeMatch(QStringLiteral("ck_asn")),
                                  QStringLiteral("id"), QStringLiteral("ck_sn"),
                                  {likePattern(rt.curOperatorSn + QLatin1Char(','))});
    else
        fillKeyedStdComboBox(box, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("id"),
                             QStringLiteral("ck_sn"));
}

}  // namespace

// Builds the widgets for both modes. Here the mode decides just the window title and the name
// under which the lookup hand-back is registered; what else differs is done by the two subclasses.
GoodsEditDialog::GoodsEditDialog(Mode mode, QWidget *parent) : KeyedDialog(parent), m_mode(mode)
{
    setWindowTitle(mode == Mode::Add ? QStringLiteral("增加商品") : QStringLiteral("修改商品"));
    setEnterMovesFocus(true);
    // While the goods panel is shown F5 and Esc are its keys.
    setF5Action([this] {
        // Both conditions are needed: the goods panel can still be the stack's current page while
        // the whole group is hidden because the composite box was unticked, and F5 must then save.
        if (bomStack->currentWidget() == goodsPanel && bomGroup->isVisible())
            confirmGoodsPanel();
        else
            save();
    });
    // With the goods panel open, the first Esc goes back to the component grid and the next one
    // closes the dialog.
    keys().bind(Qt::Key_Escape, [this] {
        if (bomStack->currentWidget() == goodsPanel && bomGroup->isVisible())
            hideGoodsPanel();
        else
            reject();
    });

    auto *info = new QGroupBox(QStringLiteral("商品信息"), this);
    gc_name = new QLineEdit(info);
    gc_name->setReadOnly(true);
    gc_name->setFocusPolicy(Qt::NoFocus);
    gc_name->setToolTip(QStringLiteral("请点击红色按钮,选择商品分类!"));
    // The field takes neither typing nor focus; eventFilter() turns a mouse press on it into
    // opening the class panel.
    gc_name->installEventFilter(this);
    btnClass = smallButton(QStringLiteral("…"), info);
    btnClass->setStyleSheet(QStringLiteral("QToolButton { color: white; background-color: #d03030; font-weight: bold; }"));
    g_sn = lineEdit(info, 20);
    g_name = lineEdit(info, 50);
    chkAlert = new QCheckBox(QStringLiteral("重名提醒"), info);
    gg_name = lineEdit(info, 60);
    ComDw = new QComboBox(info);
    comColor = new QComboBox(info);
    btnColor = smallButton(QStringLiteral("…"), info);
    comHjxx = new QComboBox(info);
    btnHjxx = smallButton(QStringLiteral("…"), info);
    g_sccs = lineEdit(info, 60);
    g_zdkc = lineEdit(info, 6, false);
    // Zero to six digits, so the field may also be emptied while typing. The validator takes the
    // place of the key filter here.
    g_zdkc->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), g_zdkc));
    g_sptm = lineEdit(info, 64);
    comCk = new QComboBox(info);
    g_kc = new CurrencyEdit(info);
    g_bz = lineEdit(info, 100);
    chkZp = new QCheckBox(QStringLiteral("该商品可作为赠品"), info);
    chkTssp = new QCheckBox(QStringLiteral("该商品由其他配料组成"), info);
    for (QComboBox *box : {ComDw, comColor, comHjxx, comCk})
        box->setMinimumWidth(150);

    // The price fields are kept with the item but not shown.
    g_jj = new CurrencyEdit(this);
    g_sj = new CurrencyEdit(this);
    for (auto &e : g_sjLevel)
        e = new CurrencyEdit(this);
    g_pjjj = new CurrencyEdit(this);
    costTotal = new CurrencyEdit(this);
    // These edits belong to the dialog but to no layout, so without hide() they would appear
    // stacked in its top left corner. input() still reads them, which is how loaded prices travel
    // back when an item is modified.
    for (CurrencyEdit *e :
         {g_jj, g_sj, g_sjLevel[0], g_sjLevel[1], g_sjLevel[2], g_sjLevel[3], g_sjLevel[4], g_pjjj, costTotal})
        e->hide();

    auto *grid = new QGridLayout(info);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    auto label = [info](const QString &text) { return new QLabel(text, info); };
    // Puts a field and its companion in one grid cell; the field gets the spare width, and a null
    // companion leaves it alone in the row.
    auto withButton = [](QWidget *w, QWidget *b) {
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(w, 1);
        if (b)
            row->addWidget(b);
        return row;
    };
    // These captions are members because they must be hidden together with their fields, by
    // applyVisibility(), by activate() or by the modify dialog's constructor.
    lblColor = label(QStringLiteral("商品颜色："));
    lblHjxx = label(QStringLiteral("所在货架："));
    lblSccs = label(QStringLiteral("产品产地："));
    lblKc = label(QStringLiteral("期初库存："));
    lblCk = label(QStringLiteral("期初仓库："));
    grid->addWidget(label(QStringLiteral("所属类别：")), 0, 0);
    grid->addLayout(withButton(gc_name, btnClass), 0, 1);
    grid->addWidget(label(QStringLiteral("商品编号：")), 0, 2);
    grid->addWidget(g_sn, 0, 3);
    grid->addWidget(label(QStringLiteral("商品名称：")), 1, 0);
    grid->addLayout(withButton(g_name, chkAlert), 1, 1);
    grid->addWidget(label(QStringLiteral("规格型号：")), 1, 2);
    grid->addWidget(gg_name, 1, 3);
    grid->addWidget(label(QStringLiteral("单        位：")), 2, 0);
    grid->addWidget(ComDw, 2, 1);
    grid->addWidget(lblColor, 2, 2);
    grid->addLayout(withButton(comColor, btnColor), 2, 3);
    grid->addWidget(lblHjxx, 3, 0);
    grid->addLayout(withButton(comHjxx, btnHjxx), 3, 1);
    grid->addWidget(lblSccs, 3, 2);
    grid->addWidget(g_sccs, 3, 3);
    grid->addWidget(label(QStringLiteral("库存下限：")), 4, 0);
    grid->addWidget(g_zdkc, 4, 1);
    grid->addWidget(label(QStringLiteral("商品条码：")), 4, 2);
    grid->addWidget(g_sptm, 4, 3);
    // The opening stock row, which the modify dialog does not have.
    grid->addWidget(lblCk, 5, 0);
    grid->addWidget(comCk, 5, 1);
    grid->addWidget(lblKc, 5, 2);
    grid->addWidget(g_kc, 5, 3);
    grid->addWidget(label(QStringLiteral("备        注：")), 6, 0);
    grid->addWidget(g_bz, 6, 1, 1, 3);
    auto *checks = new QHBoxLayout;
    checks->addWidget(chkZp);
    checks->addSpacing(20);
    checks->addWidget(chkTssp);
    checks->addStretch();
    grid->addLayout(checks, 7, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Picture beside the fields.
    auto *pictureGroup = new QWidget(this);
    pictureBox = new QLabel(pictureGroup);
    pictureBox->setFrameShape(QFrame::StyledPanel);
    pictureBox->setAlignment(Qt::AlignCenter);
    pictureBox->setFixedSize(200, 180);
    tpic = new QLineEdit(pictureGroup);
    tpic->setMaxLength(100);
    tpic->setReadOnly(true);
    tpic->setFocusPolicy(Qt::NoFocus);
    btnPicture = new QToolButton(pictureGroup);
    btnPicture->setText(QStringLiteral("操作"));
    btnPicture->setPopupMode(QToolButton::InstantPopup);
    btnPicture->setFocusPolicy(Qt::NoFocus);
    auto *pictureMenu = new QMenu(btnPicture);
    actCamera = pictureMenu->addAction(QStringLiteral("拍照(&X)"));
    actBrowse = pictureMenu->addAction(QStringLiteral("浏览(&Y)"));
    actClear = pictureMenu->addAction(QStringLiteral("清除(&Z)"));
    btnPicture->setMenu(pictureMenu);
    auto *pictureLayout = new QVBoxLayout(pictureGroup);
    pictureLayout->setContentsMargins(0, 8, 0, 0);
    pictureLayout->addWidget(new QLabel(QStringLiteral("商品图片："), pictureGroup));
    pictureLayout->addWidget(pictureBox);
    auto *pictureRow = new QHBoxLayout;
    pictureRow->addWidget(tpic, 1);
    pictureRow->addWidget(btnPicture);
    pictureLayout->addLayout(pictureRow);
    pictureLayout->addStretch();

    // Bill of materials.
    bomGroup = new QGroupBox(QStringLiteral("配料信息"), this);
    tspbh = lineEdit(bomGroup, 32);
    btnBomPick = smallButton(QStringLiteral("…"), bomGroup);
    btnBomAdd = plainButton(QStringLiteral("添加"), bomGroup);
    btnBomModify = plainButton(QStringLiteral("修改"), bomGroup);
    btnBomDelete = plainButton(QStringLiteral("删除"), bomGroup);
    btnBomImport = plainButton(QStringLiteral("导入"), bomGroup);
    btnBomImport->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    btnBomCopy = plainButton(QStringLiteral("从现有成品复制"), bomGroup);
    auto *bomButtons = new QHBoxLayout;
    bomButtons->addWidget(new QLabel(QStringLiteral("商品编号："), bomGroup));
    bomButtons->addWidget(tspbh);
    bomButtons->addWidget(btnBomPick);
    for (QPushButton *b : {btnBomAdd, btnBomModify, btnBomDelete, btnBomImport, btnBomCopy})
        bomButtons->addWidget(b);
    bomButtons->addStretch();
    bomGrid = new DataGrid(bomGroup);
    GridColumn first = textColumn(QStringLiteral("pl_gsn"), QStringLiteral("配料编号"), 110);
    // The caption stands under the first column and the bare count under the second, so the two
    // footer cells read as one.
    first.footerText = QStringLiteral("记录数：");
    GridColumn second = textColumn(QStringLiteral("g_name"), QStringLiteral("配料名称"), 200);
    second.summary = GridSummary::Count;
    second.countLabel = QString();
    bomGrid->setColumns(
        {first, second, textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 70),
         textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 120),
         typedColumn(QStringLiteral("pl_sl"), QStringLiteral("数量"), GridColumnType::Quantity, 90, GridSummary::Sum)});
    // The goods panel: the goods to add, or the products to copy from.
    goodsPanel = new QWidget(bomGroup);
    goodsGrid = new DataGrid(goodsPanel);
    goodsGrid->setColumns({textColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 110),
                           textColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 200),
                           textColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 70),
                           textColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 120),
                           typedColumn(QStringLiteral("g_kc"), QStringLiteral("库存"), GridColumnType::Quantity, 90)});
    btnGoodsOk = plainButton(QStringLiteral("确定(F5)"), goodsPanel);
    btnGoodsExit = plainButton(QStringLiteral("退出(Esc)"), goodsPanel);
    auto *goodsLayout = new QVBoxLayout(goodsPanel);
    goodsLayout->setContentsMargins(0, 0, 0, 0);
    goodsPanelTitle = boldLabel(goodsPanel);
    goodsLayout->addWidget(goodsPanelTitle);
    goodsLayout->addWidget(goodsGrid, 1);
    goodsLayout->addLayout(rightButtons({btnGoodsOk, btnGoodsExit}));
    bomStack = new QStackedWidget(bomGroup);
    // The first page added becomes the current one, so the group opens on the component grid and
    // not on the goods panel.
    bomStack->addWidget(bomGrid);
    bomStack->addWidget(goodsPanel);
    bomStack->setMinimumHeight(200);
    auto *bomLayout = new QVBoxLayout(bomGroup);
    bomLayout->addLayout(bomButtons);
    bomLayout->addWidget(bomStack);
    bomGroup->hide();

    btnSave = plainButton(QStringLiteral("保存(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);

    auto *top = new QHBoxLayout;
    top->addWidget(info, 1);
    top->addWidget(pictureGroup);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(bomGroup, 1);
    layout->addLayout(buttons);

    // The class panel lies over the fields while a class is chosen.
    classPanel = new QFrame(this);
    classPanel->setFrameShape(QFrame::Panel);
    classPanel->setFrameShadow(QFrame::Raised);
    // The panel lies on top of sibling widgets; without its own background the fields beneath
    // would show through.
    classPanel->setAutoFillBackground(true);
    classTree = new CategoryTree(classPanel);
    auto *btnClassMenu = new QPushButton(QStringLiteral("操作"), classPanel);
    btnClassMenu->setAutoDefault(false);
    btnClassConfirm = plainButton(QStringLiteral("确认"), classPanel);
    btnClassExit = plainButton(QStringLiteral("退出"), classPanel);
    classCommands = new ClassTreeCommands(
        classTree, GoodsClassOrder::ById,
        {QStringLiteral("创建类别(&X)"), QStringLiteral("重命名(&Y)"), QStringLiteral("删除类别(&Z)")}, true, this);
    auto *classMenu = new QMenu(classPanel);
    classMenu->addAction(classCommands->actCreate);
    classMenu->addAction(classCommands->actDelete);
    classMenu->addAction(classCommands->actRename);
    // The same menu serves the button and the right click on the tree, so refreshing the actions
    // in aboutToShow covers both ways in.
    connect(classMenu, &QMenu::aboutToShow, classCommands, &ClassTreeCommands::updateActions);
    btnClassMenu->setMenu(classMenu);
    classTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in viewport coordinates, hence the mapping from the
    // viewport and not from the tree itself.
    connect(classTree, &QWidget::customContextMenuRequested, this,
            [classMenu, this](const QPoint &pos) { classMenu->popup(classTree->viewport()->mapToGlobal(pos)); });
    auto *panelButtons = new QHBoxLayout;
    panelButtons->addWidget(btnClassMenu);
    panelButtons->addStretch();
    panelButtons->addWidget(btnClassConfirm);
    panelButtons->addWidget(btnClassExit);
    auto *panelLayout = new QVBoxLayout(classPanel);
    panelLayout->addWidget(new QLabel(QStringLiteral("选择商品类别"), classPanel));
    panelLayout->addWidget(classTree, 1);
    panelLayout->addLayout(panelButtons);
    classPanel->hide();

    connect(btnClass, &QToolButton::clicked, this, &GoodsEditDialog::showClassPanel);
    connect(btnClassConfirm, &QPushButton::clicked, this, &GoodsEditDialog::chooseClass);
    connect(classTree, &CategoryTree::classDoubleClicked, this, &GoodsEditDialog::chooseClass);
    connect(btnClassExit, &QPushButton::clicked, classPanel, &QWidget::hide);
    connect(btnSave, &QPushButton::clicked, this, [this] { save(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // Follows setChecked() from code as well as clicks, but fires only when the state really
    // changes. That is why reset() and the modify dialog's activate() also set the group's
    // visibility directly.
    connect(chkTssp, &QCheckBox::toggled, bomGroup, &QWidget::setVisible);
    connect(btnBomAdd, &QPushButton::clicked, this, &GoodsEditDialog::pickComponent);
    connect(btnBomPick, &QToolButton::clicked, this, &GoodsEditDialog::pickComponent);
    connect(btnBomCopy, &QPushButton::clicked, this, &GoodsEditDialog::pickCopySource);
    connect(btnBomModify, &QPushButton::clicked, this, &GoodsEditDialog::modifyComponent);
    connect(bomGrid, &DataGrid::rowDoubleClicked, this, &GoodsEditDialog::modifyComponent);
    connect(btnBomDelete, &QPushButton::clicked, this, &GoodsEditDialog::deleteComponent);
    connect(btnBomImport, &QPushButton::clicked, this, &GoodsEditDialog::importComponents);
    connect(btnGoodsOk, &QPushButton::clicked, this, &GoodsEditDialog::confirmGoodsPanel);
    connect(goodsGrid, &DataGrid::rowDoubleClicked, this, &GoodsEditDialog::confirmGoodsPanel);
    connect(btnGoodsExit, &QPushButton::clicked, this, &GoodsEditDialog::hideGoodsPanel);
    // textEdited reports typing only, so the clear() calls in done() and reset() do not open the
    // panel. The first keystroke loads the goods and later ones narrow them; if the copy list is
    // already open, it stays and is filtered instead.
    connect(tspbh, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (bomStack->currentWidget() != goodsPanel)
            pickComponent();
        goodsGrid->setQuickFilter(text.trimmed(),
                                  {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn")});
    });
    connect(actCamera, &QAction::triggered, this, &GoodsEditDialog::takePhoto);
    connect(actBrowse, &QAction::triggered, this, &GoodsEditDialog::browsePicture);
    connect(actClear, &QAction::triggered, this, [this] { clearPicture(); });
    // The last entry is a command and not a unit. It is deselected before the lookup opens, so
    // that its text cannot reach input() as the item's unit when the user comes back without
    // choosing one.
    connect(ComDw, &QComboBox::activated, this, [this](int index) {
        if (ComDw->itemText(index) == kAddUnitItem) {
            ComDw->setCurrentIndex(-1);
            openLookup(LookupKind::Unit);
        }
    });
    // The old colour is deselected before the list opens; handBack() selects the new one once a
    // name comes back. The shelf button works the same way.
    connect(btnColor, &QToolButton::clicked, this, [this] {
        comColor->setCurrentIndex(-1);
        openLookup(LookupKind::Colour);
    });
    connect(btnHjxx, &QToolButton::clicked, this, [this] {
        comHjxx->setCurrentIndex(-1);
        openLookup(LookupKind::Shelf);
    });
    // The hand-back outlives no dialog: a dialog that is gone takes nothing.
    setLookupHandBack(mode == Mode::Add ? QStringLiteral("spxxgl_add") : QStringLiteral("spxxgl_modi"),
                      [self = QPointer<GoodsEditDialog>(this)](LookupKind kind, const QString &name) {
                          if (self)
                              self->handBack(kind, name);
                      });
    linkPrices();
    resize(900, 420);
}

// Releasing explicitly fixes the order. Left to the container's own destructor, the guards could
// be undone in another order and leave a stale value in a runtime field.
GoodsEditDialog::~GoodsEditDialog() { releaseHandDowns(); }

// Takes a plain snapshot without checking anything; save() does the checks. Fields hidden by a
// parameter are read too, so an item's stored colour, shelf or origin is kept when it is modified
// with those fields switched off.
GoodsInput GoodsEditDialog::input() const
{
    GoodsInput in;
    in.classSn = m_classSn;
    in.classCid = m_classCid;
    in.code = g_sn->text();
    in.name = g_name->text();
    in.spec = gg_name->text();
    in.unit = ComDw->currentText();
    in.colour = comColor->currentText();
    in.shelf = comHjxx->currentText();
    in.origin = g_sccs->text();
    in.note = g_bz->text();
    in.barcode = g_sptm->text();
    in.minStock = g_zdkc->text();
    // In the modify dialog this holds the loaded stock and not an opening quantity; save() there
    // compares it with the snapshot in m_loaded.
    in.openingQty = g_kc->value();
    in.purchasePrice = g_jj->value();
    in.salePrice = g_sj->value();
    for (int i = 0; i < 5; ++i)
        in.levelPrices[i] = g_sjLevel[i]->value();
    in.averageCost = g_pjjj->value();
    in.costTotal = costTotal->value();
    in.composite = chkTssp->isChecked();
    in.gift = chkZp->isChecked();
    return in;
}

void GoodsEditDialog::linkPrices()
{
    // Average cost and quantity give the cost total; a cost total with a
    // quantity gives the average cost.
    auto fromAverage = [this] {
        // m_linking stops the two handlers from answering each other. With quantity 3 and a typed
        // total of 10.00, the average becomes 3.33 at two decimals; without the flag that change
        // would rewrite the total to 9.99.
        if (m_linking)
            return;
        m_linking = true;
        costTotal->setValue(g_pjjj->value() * g_kc->value());
        m_linking = false;
    };
    connect(g_pjjj, &QLineEdit::textChanged, this, fromAverage);
    // A new quantity keeps the average and recomputes the total: at an average of 2.50, going from
    // 4 to 6 moves the total from 10.00 to 15.00.
    connect(g_kc, &QLineEdit::textChanged, this, fromAverage);
    connect(costTotal, &QLineEdit::textChanged, this, [this] {
        // A zero quantity cannot be divided by, and a zero total leaves the average as it is, so
        // clearing the total does not wipe the average cost.
        if (m_linking || costTotal->value().isZero() || g_kc->value().isZero())
            return;
        m_linking = true;
        g_pjjj->setValue(costTotal->value().dividedBy(g_kc->value(), runtime().amountDecimals));
        m_linking = false;
    });
}

void GoodsEditDialog::fillLists()
{
    for (LookupKind kind : {LookupKind::Unit, LookupKind::Colour, LookupKind::Shelf})
        fillList(kind);
}

// Whatever is neither unit nor colour maps to the shelf box.
QComboBox *GoodsEditDialog::listOf(LookupKind kind) const
{
    return kind == LookupKind::Unit ? ComDw : kind == LookupKind::Colour ? comColor : comHjxx;
}

void GoodsEditDialog::fillList(LookupKind kind)
{
    switch (kind) {
    case LookupKind::Unit:
        // The unit list alone carries the extra entry that opens the lookup; the handler on ComDw
        // recognises it by this same text.
        fillComboBox(ComDw, QStringLiteral("jxc_dw"), QStringLiteral("dw_name"), kAddUnitItem, QStringLiteral("0"),
                     QStringLiteral("id desc"));
        break;
    case LookupKind::Colour:
        fillComboBox(comColor, QStringLiteral("jxc_color"), QStringLiteral("color_name"), QString(),
                     QStringLiteral("0"), QStringLiteral("id desc"));
        break;
    case LookupKind::Shelf:
        fillComboBox(comHjxx, QStringLiteral("jxc_hjxx"), QStringLiteral("hj_name"), QString(), QStringLiteral("0"),
                     QStringLiteral("id"));
        break;
    }
}

// Runs at each activate(), because the dialogs are kept between uses and the parameters or decimal
// settings may have changed since the last showing.
void GoodsEditDialog::applyVisibility()
{
    comColor->setVisible(paramOn("cs_ys"));
    btnColor->setVisible(paramOn("cs_ys"));
    lblColor->setVisible(paramOn("cs_ys"));
    comHjxx->setVisible(paramOn("cs_huojia"));
    btnHjxx->setVisible(paramOn("cs_huojia"));
    lblHjxx->setVisible(paramOn("cs_huojia"));
    g_sccs->setVisible(paramOn("cs_chandi"));
    lblSccs->setVisible(paramOn("cs_chandi"));
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    // The hidden price edits are formatted too, since their values still take part in the linking
    // and in input().
    for (CurrencyEdit *e :
         {g_jj, g_sj, g_sjLevel[0], g_sjLevel[1], g_sjLevel[2], g_sjLevel[3], g_sjLevel[4], g_pjjj, costTotal})
        setAmountEditFormat(e, settings);
    setQtyEditFormat(g_kc, settings);
    g_kc->setEditMaxLength(7);
    bomGrid->setDecimals(settings.amountDecimals, settings.qtyDecimals);
    goodsGrid->setDecimals(settings.amountDecimals, settings.qtyDecimals);
}

// scratch tells the query whether owner is the staging code used while adding or the code of an
// existing item; reset() passes true, the modify dialog's activate() false.
void GoodsEditDialog::reloadBom(const QString &owner, bool scratch)
{
    QSqlQuery q = openBomRows(owner, scratch, runtime().curOperatorName);
    bomGrid->loadQuery(q);
    // Ends the active query once the grid has been loaded, so that no open result set is left
    // behind.
    q.finish();
}

TF_Spxxgl_Sele *GoodsEditDialog::lineDialog()
{
    // Created on first use and kept, with this dialog as parent and therefore as owner. Since old
    // contents survive, activate() has to run before each exec(). importDialog() and camera()
    // follow the same pattern.
    if (!m_sele)
        m_sele = new TF_Spxxgl_Sele(this);
    return m_sele;
}

TF_Spxxgl_PlImport *GoodsEditDialog::importDialog()
{
    if (!m_import)
        m_import = new TF_Spxxgl_PlImport(this);
    return m_import;
}

void GoodsEditDialog::pickComponent() { showGoodsPanel(false); }

void GoodsEditDialog::pickCopySource() { showGoodsPanel(true); }

// One panel serves two purposes; m_copyMode remembers which of them confirmGoodsPanel() has to
// carry out.
void GoodsEditDialog::showGoodsPanel(bool copy)
{
    m_copyMode = copy;
    goodsPanelTitle->setText(copy ? QStringLiteral("选择要复制其配料的成品：") : QStringLiteral("选择配料："));
    QSqlQuery q = copy ? openBomSources(bomOwner()) : openBomCandidates(bomOwner());
    goodsGrid->loadQuery(q);
    q.finish();
    bomStack->setCurrentWidget(goodsPanel);
}

void GoodsEditDialog::hideGoodsPanel()
{
    m_copyMode = false;
    bomStack->setCurrentWidget(bomGrid);
}

void GoodsEditDialog::confirmGoodsPanel()
{
    if (goodsGrid->isEmpty() || goodsGrid->currentRow() < 0)
        return;
    const QString chosen = goodsGrid->currentValue(QStringLiteral("g_sn")).toString();
    // Read before hideGoodsPanel(), which resets m_copyMode; read afterwards it would be false
    // each time, and a copy would turn into adding a single component.
    const bool copy = m_copyMode;
    hideGoodsPanel();
    if (copy) {
        copyBomComponents(bomOwner(), chosen, runtime().curOperatorName);
        reloadBom();
        return;
    }
    // The line dialog takes its owner, component and mode from the runtime. Each guard sets a
    // field and restores it when this method returns, so they must be named locals that live past
    // exec().
    ExchangeValue owner(&Runtime::dialogResult, bomOwner());
    ExchangeValue component(&Runtime::curGoodsSn, chosen);
    ExchangeValue mode(&Runtime::lineDialogMode, QStringLiteral("add"));
    TF_Spxxgl_Sele *dialog = lineDialog();
    // A false from activate() means the dialog must not be shown, and the short circuit then skips
    // exec(). The new row is found by its component code, because its id is not known here.
    if (dialog->activate() && dialog->exec() == QDialog::Accepted) {
        reloadBom();
        bomGrid->locate(QStringLiteral("pl_gsn"), chosen);
    }
}

void GoodsEditDialog::modifyComponent()
{
    if (bomGrid->isEmpty() || bomGrid->currentRow() < 0)
        return;
    const qint64 id = bomGrid->currentValue(QStringLiteral("id")).toLongLong();
    ExchangeValue owner(&Runtime::dialogResult, bomOwner());
    ExchangeValue component(&Runtime::curGoodsSn, bomGrid->currentValue(QStringLiteral("pl_gsn")).toString());
    ExchangeValue mode(&Runtime::lineDialogMode, QStringLiteral("modi"));
    TF_Spxxgl_Sele *dialog = lineDialog();
    if (dialog->activate(id, Decimal::fromVariant(bomGrid->currentValue(QStringLiteral("pl_sl")))) &&
        dialog->exec() == QDialog::Accepted) {
        reloadBom();
        // Reloading replaces the rows, so the edited one is selected again, by id, which the edit
        // does not depend on.
        bomGrid->locate(QStringLiteral("id"), id);
    }
}

void GoodsEditDialog::deleteComponent()
{
    if (bomGrid->isEmpty() || bomGrid->currentRow() < 0)
        return;
    if (!messages::ask(kBomDeleteQuestion))
        return;
    // Takes effect at once and is read back by reloadBom(); save() has no part in it.
    deleteBomComponent(bomGrid->currentValue(QStringLiteral("id")).toLongLong());
    reloadBom();
}

void GoodsEditDialog::importComponents()
{
    ExchangeValue owner(&Runtime::dialogResult, bomOwner());
    TF_Spxxgl_PlImport *dialog = importDialog();
    dialog->activate();
    dialog->exec();
    // Reloads whatever exec() returned, so that rows imported before the dialog was closed show up
    // in any case.
    reloadBom();
}

void GoodsEditDialog::setClass(const QString &sn, int cid, const QString &name)
{
    m_classSn = sn;
    m_classCid = cid;
    gc_name->setText(name);
}

// Selects text in the list, or nothing when it is empty. If the list lacks it, keepMissing
// decides: with true, a unit "box" since removed from the list is appended and selected, so that
// saving does not blank it; with false, the index becomes -1 and the box stays unselected.
void GoodsEditDialog::selectText(QComboBox *box, const QString &text, bool keepMissing)
{
    int index = text.isEmpty() ? -1 : box->findText(text);
    if (index < 0 && keepMissing && !text.isEmpty()) {
        box->addItem(text);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

void GoodsEditDialog::handBack(LookupKind kind, const QString &name)
{
    // Only the list the name came from: the other two keep what the user
    // chose in them.
    fillList(kind);
    // Comes after the refill, because a name just created in the lookup is not in the old list;
    // with keepMissing false, a name still not found leaves the box unselected.
    selectText(listOf(kind), name, false);
}

void GoodsEditDialog::openLookup(LookupKind kind)
{
    // The guard holds the caller's name just while openLookupList() runs. The chosen name does not
    // come back as a return value but through handBack().
    ExchangeValue caller(&Runtime::callerForm, callerWord());
    openLookupList(kind, this);
}

// Sets a runtime field for as long as the dialog is in use, where a local guard would end with the
// method. done() releases them, as must each path of activate() that refuses after handing down.
void GoodsEditDialog::handDown(QString Runtime::*field, const QString &value)
{
    m_handDowns.emplace_back(field, value);
}

void GoodsEditDialog::releaseHandDowns()
{
    // Last set, first put back: each guard restores what it found.
    while (!m_handDowns.empty())
        m_handDowns.pop_back();
}

void GoodsEditDialog::showClassPanel()
{
    // An item needs a class, so with an empty tree the whole dialog is closed and not just the
    // panel.
    if (classTree->nodeCount() == 0) {
        messages::notice(QStringLiteral("请添加商品类别！"));
        reject();
        return;
    }
    // Positioned at each showing, because resizeEvent() follows the window only while the panel is
    // visible. raise() then lifts it above the fields.
    placeClassPanel();
    classPanel->show();
    classPanel->raise();
    classTree->setFocus();
}

void GoodsEditDialog::chooseClass()
{
    // The root is no class an item can belong to; the panel stays open until a real one is picked.
    if (!classTree->hasCurrent() || classTree->current().isRoot())
        return;
    const GoodsClassRow row = classTree->current();
    setClass(row.sn, row.cid, row.name);
    // Must follow setClass(): in the add dialog this hook may propose a code, which it derives
    // from the class just stored.
    classChosen();
    classPanel->hide();
    g_sn->setFocus();
}

// Keeps a margin of 8 on each side and caps the width at 360. A window of 900 by 420 gives a panel
// of 360 by 404; a window 300 wide gives a panel 284 wide.
void GoodsEditDialog::placeClassPanel() { classPanel->setGeometry(8, 8, std::min(360, width() - 16), height() - 16); }

void GoodsEditDialog::resizeEvent(QResizeEvent *event)
{
    KeyedDialog::resizeEvent(event);
    if (classPanel->isVisible())
        placeClassPanel();
}

// Returning true consumes the press, so the line edit itself does not react to it; other events go
// on to the base class.
bool GoodsEditDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == gc_name && event->type() == QEvent::MouseButtonPress) {
        showClassPanel();
        return true;
    }
    return KeyedDialog::eventFilter(watched, event);
}

TF_Spxxgl_Pic *GoodsEditDialog::camera()
{
    if (!m_camera)
        m_camera = new TF_Spxxgl_Pic(this);
    return m_camera;
}

void GoodsEditDialog::takePhoto()
{
    // The photo waits under the work name until the item is saved.
    QFile::remove(pendingCameraPicturePath());
    // Drops the earlier choice before the camera opens, so leaving the camera without a shot means
    // that no new picture is chosen.
    clearPictureFields();
    ExchangeValue name(&Runtime::pictureName, QStringLiteral("jxc"));
    // The camera dialog returns its file through this field. Starting from empty keeps an older
    // path from being taken for a new photo, and the result must be read below while the guard
    // still holds.
    ExchangeValue captured(&Runtime::capturedPicFile, QString());
    TF_Spxxgl_Pic *c = camera();
    c->activate();
    c->exec();
    if (!runtime().capturedPicFile.isEmpty()) {
        m_pendingCamera = runtime().capturedPicFile;
        showPictureFile(pictureBox, m_pendingCamera);
    }
}

void GoodsEditDialog::browsePicture()
{
    QStringList patterns;
    // Builds the filter from what Qt can decode on this machine, for instance "*.bmp *.png", one
    // pattern per format separated by spaces.
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString path = QFileDialog::getOpenFileName(
        this, QString(), QString(), QStringLiteral("图片文件 (%1)").arg(patterns.join(QLatin1Char(' '))));
    if (path.isEmpty())
        return;
    // Checked before anything is dropped, so an unreadable file leaves the previous picture in
    // place.
    if (const QString problem = pictureReadProblem(path); !problem.isEmpty()) {
        messages::notice(problem);
        return;
    }
    // The picked file replaces a waiting photo; camera file and picked file are never both pending
    // after this.
    if (!m_pendingCamera.isEmpty())
        QFile::remove(m_pendingCamera);
    m_pendingCamera.clear();
    tpic->setText(path);
    showPictureFile(pictureBox, path);
}

// The flag is true for a camera photo and false for a file the user picked. An empty result means
// that neither was chosen.
PictureSource GoodsEditDialog::pictureSource() const
{
    if (!tpic->text().isEmpty())
        return {tpic->text(), false};
    if (!m_pendingCamera.isEmpty())
        return {m_pendingCamera, true};
    return {};
}

// Deletes just the camera's work file. A picked file belongs to the user, so only its path is
// forgotten.
void GoodsEditDialog::clearPictureFields()
{
    pictureBox->clear();
    tpic->clear();
    if (!m_pendingCamera.isEmpty())
        QFile::remove(m_pendingCamera);
    m_pendingCamera.clear();
}

void GoodsEditDialog::done(int result)
{
    classPanel->hide();
    hideGoodsPanel();
    tspbh->clear();
    // A photo that was not saved with an item is dropped.
    if (!m_pendingCamera.isEmpty())
        QFile::remove(m_pendingCamera);
    m_pendingCamera.clear();
    runtime().curGoodsSn.clear();
    // Put back before the base class ends the dialog, so the opener finds its own values again.
    // subDialogMode is not handed down this way, which lets the code that the add dialog leaves
    // there survive.
    releaseHandDowns();
    KeyedDialog::done(result);
}

// ---- add -------------------------------------------------------------------

TF_Spxxgl_Add::TF_Spxxgl_Add(QWidget *parent) : GoodsEditDialog(Mode::Add, parent)
{
    setObjectName(QStringLiteral("F_Spxxgl_Add"));
    // textEdited fires for typing only, so a name filled in by paste() does not overwrite the code
    // obtained there. With the parameter on, each keystroke in the name replaces the code, cut to
    // the 20 characters the field allows.
    connect(g_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (paramOn("cs_pyjm"))
            g_sn->setText(getPyjm(text.trimmed()).left(g_sn->maxLength()));
    });
}

bool TF_Spxxgl_Add::activate()
{
    Runtime &rt = runtime();
    // On entry this field may hold the id of an item to paste. It is read first, because the
    // hand-down below puts the scratch owner into the same field.
    const QString pasteSource = rt.dialogResult;
    releaseHandDowns();
    const bool forPurchase = rt.docContext == QLatin1String("cgjh");
    // With the quantity hidden, the zero that reset() puts there is what gets saved.
    g_kc->setVisible(!forPurchase);
    lblKc->setVisible(!forPurchase);
    rt.curGoodsSn.clear();
    // The new item has no code yet, so its components are staged under this owner until it is
    // saved.
    handDown(&Runtime::dialogResult, scratchGoodsOwner(rt.curOperatorName));
    tspbh->clear();
    classPanel->hide();
    handDown(&Runtime::callerForm, callerWord());
    chkZp->setChecked(false);
    m_savedCode.clear();

    classTree->reload(GoodsClassOrder::ById);
    if (classTree->nodeCount() == 0) {
        messages::notice(QStringLiteral("请添加商品类别！"));
        // After a refusal exec() does not run and done() is not reached, so the hand-downs must be
        // released here.
        releaseHandDowns();
        return false;
    }
    fillLists();
    // Index 1 is the second node; a tree with a single node has just index 0.
    classTree->selectNth(classTree->nodeCount() == 1 ? 0 : 1);
    // A class chosen before stays chosen while it exists.
    if (!classSn().isEmpty() && !goodsClassExists(classSn()))
        setClass({}, 0, {});
    reset();

    fillWarehouses(comCk);
    // The list can be empty even though warehouses exist, when the operator's access is restricted
    // and none of them lists him.
    if (comCk->count() == 0) {
        messages::notice(QStringLiteral("请添加仓库信息！"));
        releaseHandDowns();
        return false;
    }
    const int defaultIndex = comCk->findText(getDefaultCkName());
    // The default warehouse may be missing from a restricted list; the first entry then takes its
    // place.
    comCk->setCurrentIndex(defaultIndex >= 0 ? defaultIndex : 0);
    applyVisibility();

    bool number = false;
    pasteSource.toLongLong(&number);
    // dialogResult is shared between dialogs and may hold something other than an id, so the
    // context must match and the text must be a number. paste() gets a code by itself, which is
    // why the class hook runs only in the other branch.
    if (!pasteSource.isEmpty() && rt.docContext == QLatin1String("spxxgl") && number)
        paste(pasteSource);
    else if (!classSn().isEmpty())
        classChosen();
    g_sn->setFocus();
    return true;
}

QString TF_Spxxgl_Add::bomOwner() const { return scratchGoodsOwner(runtime().curOperatorName); }

// Leaves the chosen class alone, so that several items can be entered into it one after another.
void TF_Spxxgl_Add::reset()
{
    for (QLineEdit *e : {g_sn, g_name, gg_name, g_sccs, g_bz, g_sptm, tspbh})
        e->clear();
    comColor->setCurrentIndex(-1);
    comHjxx->setCurrentIndex(-1);
    ComDw->setCurrentIndex(-1);
    g_zdkc->setText(QStringLiteral("0"));
    for (CurrencyEdit *e :
         {g_jj, g_sj, g_sjLevel[0], g_sjLevel[1], g_sjLevel[2], g_sjLevel[3], g_sjLevel[4], g_pjjj, costTotal, g_kc})
        e->setValue(Decimal());
    chkTssp->setChecked(false);
    bomGroup->hide();
    clearPictureFields();
    // Components staged for an abandoned item are gone.
    const QString owner = scratchGoodsOwner(runtime().curOperatorName);
    // Dropped before the reload, so that the grid is read back without them.
    dropStagedComponents(owner);
    reloadBom(owner, true);
}

// Fills the form from an existing item but gives it a new code. Barcode, level prices, average
// cost, opening stock, components and picture are not taken over and stay as reset() left them.
void TF_Spxxgl_Add::paste(const QString &source)
{
    const std::optional<GoodsRecord> rec = readGoodsRecord(source.toLongLong());
    // An id without a record, or a record without a class name, leaves the form empty for normal
    // entry.
    if (!rec || rec->className.isEmpty())
        return;
    const GoodsInput &in = rec->input;
    setClass(in.classSn, in.classCid, rec->className);
    try {
        g_sn->setText(getNextGoodsSn(QString::number(in.classCid)));
    } catch (const DbError &) {
        // No code could be obtained for this class; the field is left empty for the user to fill.
        g_sn->clear();
    }
    g_name->setText(in.name);
    gg_name->setText(in.spec);
    // Unlike in the modify dialog, a unit, colour or shelf no longer in its list is left
    // unselected and not appended.
    selectText(ComDw, in.unit, false);
    selectText(comColor, in.colour, false);
    selectText(comHjxx, in.shelf, false);
    g_zdkc->setText(in.minStock.isEmpty() ? QStringLiteral("0") : in.minStock);
    g_jj->setValue(in.purchasePrice);
    g_sj->setValue(in.salePrice);
    g_sccs->setText(in.origin);
    g_bz->setText(in.note);
    // The record names the class by sn while the tree selects by key, so the row is looked up
    // first. The class panel then opens on the pasted item's class.
    for (const GoodsClassRow &r : classTree->rows())
        if (r.sn == in.classSn) {
            classTree->selectKey(r.key);
            break;
        }
}

void TF_Spxxgl_Add::proposeCode()
{
    if (classSn().isEmpty())
        return;
    try {
        g_sn->setText(getNextGoodsSn(QString::number(classCid())));
    } catch (const DbError &) {
        // No automatic code for this class: the user types one.
    }
}

// Called by chooseClass(), by activate() and after each saved item; without the parameter the code
// is left to the user.
void TF_Spxxgl_Add::classChosen()
{
    if (paramOn("cs_spbh"))
        proposeCode();
}

void TF_Spxxgl_Add::save()
{
    const GoodsInput in = input();
    // Refusals come before the question, so the user is asked about a duplicate name only when
    // nothing else stands in the way. The second argument is false for a new item and true when
    // modifying.
    if (const QString refusal = checkGoodsInput(in, false); !refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    if (goodsCodeTaken(in.code)) {
        messages::notice(kAddCodeTakenText);
        return;
    }
    // A duplicate code is refused outright, but a duplicate name only needs confirming, and the
    // lookup is skipped entirely while the box is unticked.
    if (chkAlert->isChecked() && goodsNameTaken(in.name) && !messages::ask(kAddNameTakenQuestion))
        return;
    const GoodsSaveResult r = addGoodsItem(in, currentComboKey(comCk), comCk->currentText(), pictureSource());
    // On failure the fields, the photo and the staged components all stay, so the user can correct
    // something and save again.
    if (!r.outcome.ok()) {
        messages::notice(r.outcome.message());
        return;
    }
    m_savedCode = r.code;
    // Forgotten before reset() or accept() runs, since both lead to code that deletes a file still
    // named here.
    m_pendingCamera.clear();  // stored with the item
    Runtime &rt = runtime();
    // The field works in both directions: the opener sets it to "cgjh" to ask for a single item
    // and finds the saved code in it afterwards. In other cases the dialog stays open for the next
    // item.
    if (rt.subDialogMode == QLatin1String("cgjh")) {
        rt.subDialogMode = r.code;
        accept();
        return;
    }
    // The next item: the same class again.
    reset();
    // Must follow reset(), which clears the code field that this may fill.
    classChosen();
    g_sn->setFocus();
}

void TF_Spxxgl_Add::clearPicture()
{
    // Asks only for a waiting camera photo, because clearing deletes that file; a picked file is
    // merely deselected.
    if (!m_pendingCamera.isEmpty() && QFile::exists(m_pendingCamera)) {
        if (!messages::ask(QStringLiteral("您确定要删除当前会员的照片吗？")))
            return;
    }
    clearPictureFields();
}

// ---- modify ----------------------------------------------------------------

TF_Spxxgl_Modi::TF_Spxxgl_Modi(QWidget *parent) : GoodsEditDialog(Mode::Modify, parent)
{
    setObjectName(QStringLiteral("F_Spxxgl_Modi"));
    // applyVisibility() does not touch these four, so they stay hidden for good. g_kc still
    // carries the item's stock for input().
    g_kc->hide();
    lblKc->hide();
    comCk->hide();
    lblCk->hide();
}

bool TF_Spxxgl_Modi::activate(qint64 id)
{
    const std::optional<GoodsRecord> rec = readGoodsRecord(id);
    // Tested before anything is changed, so a missing item leaves fields and runtime values
    // untouched.
    if (!rec) {
        messages::notice(QStringLiteral("商品信息不存在！"));
        return false;
    }
    releaseHandDowns();
    handDown(&Runtime::callerForm, callerWord());
    classPanel->hide();
    chkTssp->setChecked(false);
    fillLists();
    classTree->reload(GoodsClassOrder::ById);
    classTree->selectNth(1);
    applyVisibility();

    const GoodsInput &in = rec->input;
    m_id = id;
    // Kept apart from the code field, which the user may edit: until the item is saved, its
    // picture is still found under the old code.
    m_oldCode = in.code;
    m_savedCode.clear();
    setClass(in.classSn, in.classCid, rec->className);
    g_sn->setText(in.code);
    g_name->setText(in.name);
    gg_name->setText(in.spec);
    g_sptm->setText(in.barcode);
    selectText(ComDw, in.unit, true);
    selectText(comColor, in.colour, true);
    selectText(comHjxx, in.shelf, true);
    g_zdkc->setText(in.minStock.isEmpty() ? QStringLiteral("0") : in.minStock);
    g_sccs->setText(in.origin);
    g_bz->setText(in.note);
    g_jj->setValue(in.purchasePrice);
    g_sj->setValue(in.salePrice);
    for (int i = 0; i < 5; ++i)
        g_sjLevel[i]->setValue(in.levelPrices[i]);
    {
        // The stored values as they are, without the linking of the fields.
        const QSignalBlocker b1(g_kc), b2(g_pjjj), b3(costTotal);
        // With stock 3, a stored average of 3.30 and a stored total of 10.00, the linking would
        // answer the total by changing the average to 3.33 at two decimals.
        g_kc->setValue(rec->stock);
        g_pjjj->setValue(in.averageCost);
        costTotal->setValue(in.costTotal);
    }
    chkTssp->setChecked(in.composite);
    chkZp->setChecked(in.gift);
    bomGroup->setVisible(in.composite);

    clearPictureFields();
    // The code is free text and goes into a file name, so it is checked before a path is built
    // from it.
    if (isSafeGoodsFileName(in.code) && QFile::exists(goodsPicturePath(in.code)))
        showPictureFile(pictureBox, goodsPicturePath(in.code));
    handDown(&Runtime::dialogResult, in.code);
    reloadBom(in.code, false);
    // Taken from the fields and not from the record, after all of them are set. Any rounding by
    // the edits is then the same on both sides when save() compares.
    m_loaded = input();
    g_name->setFocus();
    return true;
}

void TF_Spxxgl_Modi::save()
{
    const GoodsInput in = input();
    if (const QString refusal = checkGoodsInput(in, true); !refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    // m_id leaves the item itself out of the search; otherwise keeping its own code would count as
    // taken. The name check below does the same.
    if (goodsCodeTaken(in.code, m_id)) {
        messages::notice(kModifyCodeTakenText);
        return;
    }
    if (chkAlert->isChecked() && goodsNameTaken(in.name, m_id) && !messages::ask(kModifyNameTakenQuestion))
        return;
    GoodsPostedChanges changes;
    // Compared with the snapshot from activate() and not with the database: stock loaded as 12 and
    // still 12 here gives false, even if the stored stock has moved to 9 meanwhile.
    changes.stock = in.openingQty != m_loaded.openingQty;
    changes.averageCost = in.averageCost != m_loaded.averageCost;
    changes.purchasePrice = in.purchasePrice != m_loaded.purchasePrice;
    const GoodsSaveResult r = modifyGoodsItem(m_id, in, changes, pictureSource());
    if (!r.outcome.ok()) {
        messages::notice(r.outcome.message());
        return;
    }
    m_savedCode = r.code;
    // Has to come before accept(), because done() deletes a photo that is still pending.
    m_pendingCamera.clear();
    accept();
}

void TF_Spxxgl_Modi::clearPicture()
{
    const bool stored = isSafeGoodsFileName(m_oldCode) && QFile::exists(goodsPicturePath(m_oldCode));
    if (stored) {
        if (!messages::ask(QStringLiteral("您确定要删除当前会员的照片吗？")))
            return;
        // The stored picture goes at once, without waiting for save(), so leaving the dialog with
        // Esc does not bring it back. Without a stored picture the pending choice is cleared
        // unasked.
        deleteGoodsPicture(m_oldCode);
    }
    clearPictureFields();
}
