/*
 * Runs the small dialogs of the goods list that change goods, classes and prices. Each is filled
 * by activate(), which must run before each showing because it replaces what the last use left in
 * the fields and members. The user's confirmation then goes to a data routine, except in the class
 * picker, which writes nothing itself and hands its choice back in the shared runtime() value
 * curGoodsSn. In the picker, the category move and the price dialog, a refused confirmation shows
 * a notice and leaves the dialog open. The batch delete stays open after its work so that the
 * result lines can be read.
 */
#include "spxxgl_dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QVBoxLayout>

#include "categorytree.h"
#include "dialoglayout.h"
#include "goodslistops.h"
#include "keyfilter.h"
#include "messages.h"
#include "runtime.h"

// ---- class picker ----------------------------------------------------------

TF_Spxxgl_Class::TF_Spxxgl_Class(QWidget *parent) : KeyedDialog(parent)
{
    setWindowTitle(QStringLiteral("修改商品类别"));
    resize(520, 460);
    auto *treeBox = new QGroupBox(QStringLiteral("选择商品类别"), this);
    tree = new CategoryTree(treeBox);
    (new QVBoxLayout(treeBox))->addWidget(tree);

    auto *confirmBox = new QGroupBox(QStringLiteral("确认信息"), this);
    lblCount = boldLabel(confirmBox);
    lblClass = boldLabel(confirmBox);
    auto *form = new QFormLayout(confirmBox);
    form->addRow(QStringLiteral("选择商品个数："), lblCount);
    form->addRow(QStringLiteral("选择商品类别："), lblClass);

    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *side = new QVBoxLayout;
    side->addWidget(confirmBox);
    side->addStretch();
    side->addLayout(rightButtons({btnOk, btnExit}));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(treeBox, 1);
    layout->addLayout(side, 1);

    // F5 and the button run the same confirm(), so the check for an empty choice holds for both.
    setF5Action([this] { confirm(); });
    connect(btnOk, &QPushButton::clicked, this, &TF_Spxxgl_Class::confirm);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // A click is only remembered here. It becomes the chosen class in confirm(), so leaving with
    // Esc or the exit button keeps chosenCode() empty.
    connect(tree, &CategoryTree::classChanged, this, [this](const GoodsClassRow &row) {
        lblClass->setText(row.name);
        m_clicked = row.sn;
    });
}

// curGoodsSn is used in both directions: it arrives holding the count as text and leaves holding a
// class code. It has to be shown before it is cleared, and clearing it keeps a cancelled dialog
// from handing the count back as if it were a class.
void TF_Spxxgl_Class::activate()
{
    lblCount->setText(runtime().curGoodsSn);
    lblClass->clear();
    m_clicked.clear();
    m_chosen.clear();
    runtime().curGoodsSn.clear();
    tree->reload(GoodsClassOrder::ByKey);
    tree->selectNth(0);
    // Cleared a second time because selecting the first class can run the classChanged handler,
    // which fills both the label and m_clicked. Without this, confirm() could accept a class that
    // the user never picked.
    lblClass->clear();
    m_clicked.clear();
}

void TF_Spxxgl_Class::confirm()
{
    if (m_clicked.isEmpty()) {
        messages::notice(QStringLiteral("请选择商品类别！"));
        return;
    }
    // Both ways out get the same code: chosenCode() reads the member, other code reads curGoodsSn.
    m_chosen = m_clicked;
    runtime().curGoodsSn = m_chosen;
    accept();
}

// ---- category move ---------------------------------------------------------

TF_Spxxgl_Move::TF_Spxxgl_Move(QWidget *parent) : KeyedDialog(parent)
{
    setWindowTitle(QStringLiteral("商品类别移动"));
    resize(460, 520);
    lblSource = boldLabel(this);
    lblSource->setStyleSheet(QStringLiteral("color: red"));
    comLb = new QComboBox(this);
    comLb->addItems(classMovePositionTexts());
    tree = new CategoryTree(this);
    lblTarget = boldLabel(this);
    lblTarget->setStyleSheet(QStringLiteral("color: blue"));
    btnMove = plainButton(QStringLiteral("确定移动"), this);
    btnCancel = plainButton(QStringLiteral("取消"), this);

    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("将商品类别："), lblSource);
    top->addRow(QStringLiteral("移动到下面选中类别的："), comLb);
    auto *bottom = new QFormLayout;
    bottom->addRow(QStringLiteral("所选类别："), lblTarget);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tree, 1);
    layout->addLayout(bottom);
    layout->addLayout(rightButtons({btnMove, btnCancel}));

    connect(btnMove, &QPushButton::clicked, this, &TF_Spxxgl_Move::move);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Keeps the whole row and not just its name, since move() needs the key of the target.
    connect(tree, &CategoryTree::classChanged, this, [this](const GoodsClassRow &row) {
        m_target = row;
        lblTarget->setText(row.name);
    });
}

// Starts a new move: position back to the first entry, target back to the first class of the tree.
// m_moved is reset too, because the dialog is kept and would otherwise still report the success of
// an earlier move.
void TF_Spxxgl_Move::activate(const GoodsClassRow &source)
{
    m_source = source;
    m_moved = false;
    lblSource->setText(source.name);
    comLb->setCurrentIndex(0);
    tree->reload(GoodsClassOrder::ByKey);
    tree->selectNth(0);
    // The target is read straight from the tree, so it matches the selection even if selecting the
    // first class emitted no change.
    m_target = tree->current();
    lblTarget->setText(m_target.name);
}

// Passes the two class keys and the position to moveGoodsClass() and shows a notice for either
// outcome. On a refusal the dialog stays open with its choices, so another target or position can
// be tried.
void TF_Spxxgl_Move::move()
{
    // The combo index is cast directly to the enum, so the order of classMovePositionTexts() must
    // follow the values of ClassMovePosition.
    const auto position = static_cast<ClassMovePosition>(comLb->currentIndex());
    const Outcome moved = moveGoodsClass(m_source.key, m_target.key, position);
    messages::notice(moved.ok() ? kClassMovedText : moved.message());
    if (!moved.ok())
        return;
    m_moved = true;
    accept();
}

// ---- batch delete ----------------------------------------------------------

TF_Spxxgl_Dele::TF_Spxxgl_Dele(QWidget *parent) : KeyedDialog(parent)
{
    setWindowTitle(QStringLiteral("批量删除商品"));
    resize(560, 420);
    auto *confirmBox = new QGroupBox(QStringLiteral("确认信息"), this);
    lblCount = boldLabel(confirmBox);
    auto *confirmLayout = new QVBoxLayout(confirmBox);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("选择商品个数："), confirmBox));
    countRow->addWidget(lblCount, 1);
    confirmLayout->addLayout(countRow);
    for (const char *note :
         {"已经发生业务的商品不会删除，", "商品删除之后无法恢复，", "请确认无误后点击“确认删除”按钮。"}) {
        auto *l = new QLabel(QString::fromUtf8(note), confirmBox);
        l->setStyleSheet(QStringLiteral("color: red"));
        confirmLayout->addWidget(l);
    }
    auto *resultBox = new QGroupBox(QStringLiteral("删除结果提示"), this);
    result = new QTextEdit(resultBox);
    result->setReadOnly(true);
    (new QVBoxLayout(resultBox))->addWidget(result);

    btnDelete = plainButton(QStringLiteral("确认删除(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(confirmBox);
    layout->addWidget(resultBox, 1);
    layout->addLayout(rightButtons({btnDelete, btnExit}));

    setF5Action([this] { confirmDelete(); });
    connect(btnDelete, &QPushButton::clicked, this, &TF_Spxxgl_Dele::confirmDelete);
    // This button also empties curGoodsSn before closing, so the selection held there is not left
    // for the next reader.
    connect(btnExit, &QPushButton::clicked, this, [this] {
        runtime().curGoodsSn.clear();
        reject();
    });
}

// Takes the items for one run and resets the running total, so deletedCount() speaks only of the
// present showing.
void TF_Spxxgl_Dele::activate(const QList<GoodsToDelete> &items)
{
    m_items = items;
    m_deleted = 0;
    lblCount->setText(QString::number(items.size()));
    result->clear();
}

// Deletes the remembered items after a question and lists one result line after another. An empty
// list returns before the question, which is also what a second press meets once the items have
// been handled.
void TF_Spxxgl_Dele::confirmDelete()
{
    if (m_items.isEmpty() || !messages::ask(kBatchDeleteGoodsQuestion))
        return;
    result->clear();
    const BatchDeleteResult r = deleteGoodsBatch(m_items);
    // The items are handled; pressing again deletes nothing twice.
    m_items.clear();
    // Adds only what was really deleted: of 5 items with 2 kept back, deletedCount() grows by 3.
    m_deleted += r.deleted;
    for (const QString &line : r.lines)
        result->append(line);
    messages::notice(batchDeleteSummary(r.deleted));
}

// ---- pinyin code -----------------------------------------------------------

TF_Spxxgl_JmModi::TF_Spxxgl_JmModi(QWidget *parent)
    : PinyinCodeDialog(QStringLiteral("简码修改"), QStringLiteral("商品名称："), parent)
{
}

// The id is remembered beside the text shown, so that save() writes to the same item whose name
// the user sees.
void TF_Spxxgl_JmModi::activate(qint64 id, const QString &name, const QString &jm)
{
    m_id = id;
    showEntry(name, jm);
}

// Reads the code from the entry field of the base dialog, so what is stored is the text as edited,
// not the jm given to activate().
void TF_Spxxgl_JmModi::save()
{
    setGoodsPinyinCode(m_id, tjm->text());
    accept();
}

// ---- batch level prices ----------------------------------------------------

TF_Spxxgl_Pfj::TF_Spxxgl_Pfj(QWidget *parent) : KeyedDialog(parent)
{
    setWindowTitle(QStringLiteral("批量定义批发价"));
    lblClass = boldLabel(this);
    comJb = new QComboBox(this);
    comJb->addItems(levelPriceTexts());
    comJs = new QComboBox(this);
    comJs->addItems(levelPriceBaseTexts());
    tjgbl = new QLineEdit(this);
    // Limits typing to an optional minus, up to 9 digits and up to 4 decimals: "0.8500" fits,
    // "0.85001" does not. Every part is optional, so an empty field passes too and it is left to
    // applyLevelPrices() to judge the text.
    tjgbl->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,9}(\\.\\d{0,4})?")), tjgbl));
    tjgbl->setAlignment(Qt::AlignRight);
    tjgbl->setMaximumWidth(100);
    comFw = new QComboBox(this);
    comFw->addItems({QStringLiteral("当前类别"), QStringLiteral("全部商品")});
    btnSave = plainButton(QStringLiteral("保存(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);

    auto *formula = new QHBoxLayout;
    formula->addWidget(comJs);
    formula->addWidget(new QLabel(QStringLiteral("X "), this));
    formula->addWidget(tjgbl);
    formula->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("当前类别："), lblClass);
    form->addRow(QStringLiteral("批发价级别："), comJb);
    form->addRow(QStringLiteral("批发价="), formula);
    auto *hint = new QLabel(QStringLiteral("批发价=预设售价 X 0.xxxx 的格式"), this);
    hint->setStyleSheet(QStringLiteral("color: blue"));
    form->addRow(QString(), hint);
    form->addRow(QStringLiteral("批发价定义范围："), comFw);
    layOutForm(this, form, btnSave, btnExit, [this] { save(); });
}

// Sets the narrow choices again: first level, first base price and the current class only. A scope
// of all goods chosen last time therefore never carries over.
void TF_Spxxgl_Pfj::activate(const QString &className, const QString &classSn)
{
    comFw->setCurrentIndex(0);
    comJb->setCurrentIndex(0);
    comJs->setCurrentIndex(0);
    lblClass->setText(className);
    m_classSn = classSn;
    // A factor of 1 makes the level price equal to the chosen base price until the user changes
    // it.
    tjgbl->setText(QStringLiteral("1.0000"));
}

void TF_Spxxgl_Pfj::save()
{
    // Levels count from 1 while the combo counts from 0, so the first entry gives level 1. The
    // base price goes in as its plain index, which ties the order of levelPriceBaseTexts() to
    // applyLevelPrices(). The last argument is true only for the second scope entry, all goods.
    const Outcome outcome = applyLevelPrices(comJb->currentIndex() + 1, comJs->currentIndex(), tjgbl->text(), m_classSn,
                                             comFw->currentIndex() == 1);
    if (!outcome.ok()) {
        messages::notice(outcome.message());
        return;
    }
    accept();
}
