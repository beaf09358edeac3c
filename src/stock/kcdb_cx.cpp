/*
 * Collects the conditions of an advanced query in one dialog class with two modes. The constructor
 * builds the fields of the mode, activate() refills them before a showing, and confirm() stores
 * the choice and reports it through runtime().subDialogMode. The choice and the overflow flag are
 * shared by both modes: call setOverflow() before activate(), and read lastChoice() before another
 * dialog is confirmed.
 */
#include "kcdb_cx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "combos.h"
#include "dialoglayout.h"
#include "runtime.h"
#include "screens.h"

namespace {
// Replaced as a whole by confirm() and untouched when the dialog is left; lastChoice() hands out a
// reference to it, so a held reference changes with the next confirmation.
AdvancedQueryChoice g_choice;
bool g_overflow = false;

// The "all" entry has the key "-1", which becomes an empty key, meaning no restriction; a key such
// as "3" is passed on as it is.
QString keyOf(const QComboBox *box)
{
    const QString key = currentComboKey(box);
    return key == QLatin1String("-1") ? QString() : key;
}
}  // namespace

AdvancedQueryDialog::AdvancedQueryDialog(Mode mode, QWidget *parent) : KeyedDialog(parent), m_mode(mode)
{
    setObjectName(mode == Mode::Transfer ? QStringLiteral("TF_Kcdb_Cx") : QStringLiteral("TF_Bsby_Cx"));
    setWindowTitle(mode == Mode::Transfer ? QStringLiteral("库存调拨高级查询") : QStringLiteral("库存报损查询"));
    auto *grid = new QGridLayout;
    lblWarehouse = new QLabel(mode == Mode::Transfer ? QStringLiteral("调出仓库：") : QStringLiteral("报损仓库："), this);
    comOut = new QComboBox(this);
    comOut->setObjectName(QStringLiteral("comCkOut"));
    grid->addWidget(lblWarehouse, 0, 0);
    grid->addWidget(comOut, 0, 1);
    // Next free row: a transfer fills rows 0 to 2 with three combos, the other mode rows 0 and 1
    // with combos and row 2 with the check box.
    int row = 1;
    if (mode == Mode::Transfer) {
        comIn = new QComboBox(this);
        comIn->setObjectName(QStringLiteral("comCkIn"));
        grid->addWidget(new QLabel(QStringLiteral("调入仓库："), this), row, 0);
        grid->addWidget(comIn, row++, 1);
    }
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    grid->addWidget(new QLabel(QStringLiteral("经 办 人："), this), row, 0);
    grid->addWidget(comUser, row++, 1);
    if (mode == Mode::LossOverflow) {
        chkPd = new QCheckBox(QStringLiteral("只查询盘点报损商品"), this);
        chkPd->setObjectName(QStringLiteral("chkPd"));
        grid->addWidget(chkPd, row++, 1);
    }
    // comIn is null outside the transfer mode, hence the test here and in the other loops.
    for (QComboBox *box : {comOut, comIn, comUser})
        if (box)
            box->setMinimumWidth(180);
    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addLayout(rightButtons({btnOk, btnExit}));
    connect(btnOk, &QPushButton::clicked, this, &AdvancedQueryDialog::confirm);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    setF5Action([this] { confirm(); });
}

void AdvancedQueryDialog::activate()
{
    // The dialog is kept while the flag may change between showings, so the texts set by the
    // constructor are renewed each time.
    if (m_mode == Mode::LossOverflow) {
        setWindowTitle(g_overflow ? QStringLiteral("库存报溢查询") : QStringLiteral("库存报损查询"));
        lblWarehouse->setText(g_overflow ? QStringLiteral("报溢仓库：") : QStringLiteral("报损仓库："));
        chkPd->setText(g_overflow ? QStringLiteral("只查询盘点报溢商品") : QStringLiteral("只查询盘点报损商品"));
        // Overflows are not told apart by a stocktaking's note: nothing to ask.
        chkPd->setVisible(!g_overflow);
    }
    for (QComboBox *box : {comOut, comIn})
        if (box) {
            fillWarehouseCombo(box, QStringLiteral("所有仓库"));
            // With an empty list there is no first entry, so nothing is selected.
            box->setCurrentIndex(box->count() > 0 ? 0 : -1);
        }
    fillKeyedComboBoxWhereAll(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("所有经办人"),
                              QStringLiteral("where u_jy=0 and u_kc<>0 and u_name<>'' and u_name is not null"),
                              QStringLiteral("id"), QStringLiteral("u_sn"));
    comUser->setCurrentIndex(0);
    comOut->setFocus();
}

void AdvancedQueryDialog::confirm()
{
    // Each mode lacks one widget: without comIn the second warehouse is empty, without chkPd the
    // flag is false. This is stored before accept(), since the caller reads it once exec()
    // returns.
    g_choice = {keyOf(comOut), comIn ? keyOf(comIn) : QString(), keyOf(comUser), chkPd && chkPd->isChecked()};
    runtime().subDialogMode = QStringLiteral("1");
    accept();
}

const AdvancedQueryChoice &AdvancedQueryDialog::lastChoice() { return g_choice; }

void AdvancedQueryDialog::setOverflow(bool overflow) { g_overflow = overflow; }

void registerAdvancedQueryDialogs()
{
    screens::registerScreen(QStringLiteral("TF_Kcdb_Cx"), screens::entryOf<TF_Kcdb_Cx>());
    screens::registerScreen(QStringLiteral("TF_Bsby_Cx"), screens::entryOf<TF_Bsby_Cx>());
}
