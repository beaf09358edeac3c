/*
 * Leads a new user through five pages: choosing the use, company details, clearing data, basic
 * data and opening stock. The constructor builds the widgets once; activate() then sets the texts
 * and default choices and opens page one. forward() does the work of the current page and moves on
 * only when that succeeded, while back() only changes the page. Both go through showPanel(), which
 * keeps the step list, the buttons and the page in line. Company details and clearing are written
 * as their page is left, not at the end.
 */
#include "guide.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "dberror.h"
#include "dialoglayout.h"
#include "guideops.h"
#include "messages.h"
#include "productinfo.h"
#include "runtime.h"
#include "screens.h"

namespace {

QLabel *note(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: #b03a00; font-weight: bold;"));
    return l;
}

// Returns the page and, through the last argument, its layout with the note already at the top.
// The caller adds its own rows below and puts the page into the stack itself.
QWidget *page(QWidget *parent, const QString &noteText, QVBoxLayout **layout)
{
    auto *w = new QWidget(parent);
    *layout = new QVBoxLayout(w);
    (*layout)->addWidget(note(noteText, w));
    (*layout)->addSpacing(8);
    return w;
}

}  // namespace

TF_Guide::TF_Guide(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Guide"));
    setWindowTitle(QStringLiteral("使用向导"));
    resize(760, 470);

    heading = new QLabel(this);
    QFont hf = heading->font();
    hf.setPointSize(hf.pointSize() + 5);
    hf.setBold(true);
    heading->setFont(hf);
    footer = new QLabel(this);
    footer->setWordWrap(true);

    auto *stepBox = new QFrame(this);
    stepBox->setFrameShape(QFrame::StyledPanel);
    auto *stepLayout = new QVBoxLayout(stepBox);
    // These labels must stay in the order in which the pages are added to the stack: showPanel()
    // uses one index for both.
    for (const QString &s :
         {QStringLiteral("第一步：使用方式"), QStringLiteral("第二步：单位信息"), QStringLiteral("第三步：清理数据"),
          QStringLiteral("第四步：基本信息"), QStringLiteral("第五步：建立库存")}) {
        auto *l = new QLabel(s, stepBox);
        steps << l;
        stepLayout->addWidget(l);
    }
    stepLayout->addStretch();

    panels = new QStackedWidget(this);
    QVBoxLayout *v = nullptr;

    // 1: the use
    QWidget *p1 = page(panels, QStringLiteral("注：第一步，选择使用方式"), &v);
    rData = new QRadioButton(QStringLiteral("我要使用软件自带的数据来熟悉它的功能"), p1);
    rUse = new QRadioButton(QStringLiteral("我要正式使用本系统，并进行系统初始化"), p1);
    auto *g1 = new QButtonGroup(p1);
    g1->addButton(rData);
    g1->addButton(rUse);
    v->addWidget(rData);
    v->addWidget(rUse);
    v->addStretch();
    panels->addWidget(p1);

    // 2: the company
    QWidget *p2 = page(panels, QStringLiteral("注：第二步，填写用户信息(用户可以不填写)！"), &v);
    auto *form = new QFormLayout;
    tname = new QLineEdit(p2);
    tjc = new QLineEdit(p2);
    ttele = new QLineEdit(p2);
    taddress = new QLineEdit(p2);
    // The limits hold for typing and also for the stored values that forward() fills in, since
    // setText() cuts a longer text.
    tname->setMaxLength(kCompanyNameMax);
    tjc->setMaxLength(kCompanyShortNameMax);
    ttele->setMaxLength(kCompanyTeleMax);
    taddress->setMaxLength(kCompanyAddressMax);
    form->addRow(QStringLiteral("公司全名："), tname);
    form->addRow(QStringLiteral("公司简称："), tjc);
    form->addRow(QStringLiteral("联系电话："), ttele);
    form->addRow(QStringLiteral("联系地址："), taddress);
    v->addLayout(form);
    v->addStretch();
    panels->addWidget(p2);

    // 3: clearing
    QWidget *p3 = page(panels, QStringLiteral("注：第三步，清除当前数据库中的数据！"), &v);
    auto *warn = new QLabel(QStringLiteral("清除的数据将无法恢复，清除之前请先"), p3);
    backupLink = new QLabel(QStringLiteral("<a href=\"backup\">对数据库进行备份</a>"), p3);
    auto *warnRow = new QHBoxLayout;
    warnRow->addWidget(warn);
    warnRow->addWidget(backupLink);
    warnRow->addStretch();
    v->addLayout(warnRow);
    rClear1 = new QRadioButton(QStringLiteral("我要清除所有数据，然后重新录入。仅保留admin用户，且密码设置为空。"), p3);
    rClear2 = new QRadioButton(QStringLiteral("我准备保留商品基本信息(不包括库存信息)和操作员信息，其它的都清除。"), p3);
    rClear3 = new QRadioButton(QStringLiteral("我需要保留供货商、客户、操作员信息，其它的都清除。"), p3);
    rClear4 = new QRadioButton(QStringLiteral("跳出该步骤，不清除任何数据。"), p3);
    auto *g3 = new QButtonGroup(p3);
    for (QRadioButton *r : {rClear1, rClear2, rClear3, rClear4}) {
        g3->addButton(r);
        v->addWidget(r);
    }
    rClear1->setChecked(true);
    v->addStretch();
    panels->addWidget(p3);
    // The link's target only makes the label clickable; the handler ignores it and opens the
    // backup screen.
    connect(backupLink, &QLabel::linkActivated, this, [] { screens::show(QStringLiteral("TF_Backup2")); });

    // 4: basic data
    QWidget *p4 = page(panels, QStringLiteral("注：第四步，设置基础数据(请根据按钮上面的数字序号进行设置)！"), &v);
    auto *grid = new QGridLayout;
    const QList<QPair<QString, QString>> basics = {
        {QStringLiteral("TF_Admin"), QStringLiteral("（1）设置操作员")},
        {QStringLiteral("TF_Ghsgl"), QStringLiteral("（2）设置供货商信息")},
        {QStringLiteral("TF_Khgl"), QStringLiteral("（3）设置客户信息")},
        {QStringLiteral("TF_Spxxgl"), QStringLiteral("（4）设置商品信息")},
        {QStringLiteral("TF_Xtcs"), QStringLiteral("（5）系统参数设置")},
    };
    // Two buttons to a row: i = 3 lands in row 1, column 1, and i = 4 in row 2, column 0.
    for (int i = 0; i < basics.size(); ++i) {
        QPushButton *b = plainButton(basics[i].second, p4);
        b->setMinimumHeight(34);
        grid->addWidget(b, i / 2, i % 2);
        // Captured by value, because the list of basics is local and gone by the time a button is
        // clicked.
        const QString screen = basics[i].first;
        connect(b, &QPushButton::clicked, this, [screen] { screens::show(screen); });
        basicButtons << qMakePair(screen, b);
    }
    v->addLayout(grid);
    v->addStretch();
    panels->addWidget(p4);

    // 5: the end
    QWidget *p5 = page(panels, QStringLiteral("注：第五步，建立库存！"), &v);
    auto *last = new QLabel(QStringLiteral("基础信息设置完成后，请通过“采购入库”或“库存盘点”录入商品的期初库存，"
                                           "审核后即建立起库存，然后就可以正式使用本系统了。"),
                            p5);
    last->setWordWrap(true);
    v->addWidget(last);
    v->addStretch();
    panels->addWidget(p5);

    btnPrev = plainButton(QStringLiteral("上一步"), this);
    btnOK1 = plainButton(QStringLiteral("确定"), this);
    btnCancel = plainButton(QStringLiteral("取消(Esc)"), this);
    QHBoxLayout *buttons = rightButtons({btnPrev, btnOK1, btnCancel});

    auto *middle = new QHBoxLayout;
    middle->addWidget(stepBox);
    middle->addWidget(panels, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(middle, 1);
    layout->addWidget(footer);
    layout->addLayout(buttons);

    // One connection covers both choices: the group is exclusive, so checking rUse unchecks rData
    // and toggles it. It is made after btnOK1 exists, since captionForward() writes to that
    // button.
    connect(rData, &QRadioButton::toggled, this, &TF_Guide::captionForward);
    connect(btnOK1, &QPushButton::clicked, this, &TF_Guide::forward);
    connect(btnPrev, &QPushButton::clicked, this, &TF_Guide::back);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Puts the dialog back to its start. The company fields are not reset here, because forward()
// loads them again when page one is left.
void TF_Guide::activate()
{
    const QString title = productInfo().titleWord;
    heading->setText(QStringLiteral("欢迎使用") + title + QStringLiteral("进销存管理系统"));
    footer->setText(QStringLiteral("注：本向导适用于刚接触") + title +
                    QStringLiteral("软件的用户。目的在于为用户展现软件的设置及使用顺序。"));
    rData->setChecked(true);
    rClear1->setChecked(true);
    // Asked again at each activation, so a button is enabled only while its screen is registered.
    for (const auto &[screen, button] : basicButtons)
        button->setEnabled(screens::isRegistered(screen));
    const bool canBackUp = screens::isRegistered(QStringLiteral("TF_Backup2"));
    // Without the anchor tag the text neither looks like a link nor sends linkActivated.
    backupLink->setEnabled(canBackUp);
    backupLink->setText(canBackUp ? QStringLiteral("<a href=\"backup\">对数据库进行备份</a>")
                                  : QStringLiteral("对数据库进行备份"));
    showPanel(1);
}

// Pages count from 1 and the stack from 0; this and showPanel() do the conversion.
int TF_Guide::panel() const { return panels->currentIndex() + 1; }

void TF_Guide::showPanel(int number)
{
    panels->setCurrentIndex(number - 1);
    // For page 3 the first three steps are enabled, only the third is bold, and the last two stay
    // grey.
    for (int i = 0; i < steps.size(); ++i) {
        QFont f = steps[i]->font();
        f.setBold(i == number - 1);
        steps[i]->setFont(f);
        steps[i]->setEnabled(i <= number - 1);
    }
    btnPrev->setVisible(number > 1);
    // Needed here because changing the page does not toggle rData, the other trigger for the
    // caption.
    captionForward();
}

void TF_Guide::captionForward()
{
    const int n = panel();
    // With rData checked the button closes the wizard from page one, so it must not read as a step
    // forward.
    if (n == 1)
        btnOK1->setText(rData->isChecked() ? QStringLiteral("确定") : QStringLiteral("下一步"));
    else
        btnOK1->setText(n == 5 ? QStringLiteral("完成") : QStringLiteral("下一步"));
}

// Undoes nothing: saved company details stay saved and cleared data stays cleared.
void TF_Guide::back()
{
    if (panel() > 1)
        showPanel(panel() - 1);
}

void TF_Guide::forward()
{
    switch (panel()) {
    case 1: {
        if (rData->isChecked()) {
            accept();
            return;
        }
        // Read on every move from page one to page two, so edits that were not saved are replaced
        // by the stored details.
        const CompanyFields c = readCompany();
        tname->setText(c.name);
        tjc->setText(c.shortName);
        ttele->setText(c.tele);
        taddress->setText(c.address);
        showPanel(2);
        return;
    }
    case 2:
        try {
            // The page changes only when saveCompany() returns true. On false or a DbError page
            // two stays open with what was typed.
            if (guide::saveCompany({tname->text(), tjc->text(), ttele->text(), taddress->text()}))
                showPanel(3);
        } catch (const DbError &e) {
            messages::notice(e.message());
        }
        return;
    case 3: {
        // The buttons are exclusive, so the order of the tests does not matter; the last case
        // stands for rClear4.
        const guide::Clearing clearing = rClear1->isChecked()   ? guide::Clearing::Everything
                                         : rClear2->isChecked() ? guide::Clearing::KeepGoods
                                         : rClear3->isChecked() ? guide::Clearing::KeepPartners
                                                                : guide::Clearing::Nothing;
        // Asked for Nothing too, and runClearing() is called with it as well. Declining keeps page
        // three open with nothing done.
        if (!messages::ask(guide::clearingQuestion(clearing)))
            return;
        try {
            guide::runClearing(clearing);
        } catch (const DbError &e) {
            // Nothing was cleared (one transaction); the step stays open.
            messages::notice(e.message());
            return;
        }
        // Every operator but admin is gone: once the wizard closes, the
        // main window asks for a new login.
        if (clearing == guide::Clearing::Everything)
            runtime().reloginRequired = QStringLiteral("1");
        // From here on cancelling does not take the clearing back, and reloginRequired stays set
        // if it was set above.
        showPanel(4);
        return;
    }
    case 4:
        showPanel(5);
        return;
    // Page five: there is nothing left to save, so the button just closes the dialog as accepted.
    default:
        accept();
    }
}
