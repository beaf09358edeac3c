/*
 * Runs the system clean-up as a two-step dialog: the first panel leads either to the start-up
 * wizard or on to the second panel, and the second panel deletes data. Both panels are built once
 * in the same window, and showPanel decides which one is visible. The deletion path offers a
 * backup, asks for confirmation and only then runs the clean-up. The dialog is accepted here only
 * after a completed clean-up; handing over to the wizard ends it as rejected.
 */
#include "sjql.h"

#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "backup.h"
#include "backupnotice.h"
#include "dialoglayout.h"
#include "dberror.h"
#include "messages.h"
#include "runtime.h"
#include "screens.h"
#include "settlement.h"

namespace {
QLabel *noteLabel(const QString &text, QWidget *parent)
{
    // A carriage return in a designed text breaks the line.
    auto *label = new QLabel(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')), parent);
    label->setWordWrap(true);
    return label;
}
}  // namespace

TF_Sjql::TF_Sjql(QWidget *parent)
    : KeyedDialog(parent),
      m_backup([](const QString &folder) { return backupAccountSet(folder); }),
      m_wizardRunner([](QDialog *d) { d->exec(); })
{
    setWindowTitle(QStringLiteral("软件数据清理(系统初始化)"));

    // Both panels have the same shape: notes, two radio buttons in a group box, more notes, then
    // the confirm and exit buttons. The widgets come back through the reference parameters, so
    // each call fills the members of its own panel.
    const auto choicePanel = [this](QRadioButton *&first, const QString &firstText, QRadioButton *&second,
                                    const QString &secondText, QPushButton *&ok, const QString &okText,
                                    QPushButton *&exit, const QList<QLabel *> &notesAbove,
                                    const QList<QLabel *> &notesBelow) {
        auto *panel = new QWidget(this);
        auto *group = new QGroupBox(QStringLiteral("操作方式选择"), panel);
        first = new QRadioButton(firstText, group);
        second = new QRadioButton(secondText, group);
        auto *choices = new QVBoxLayout(group);
        choices->addWidget(first);
        choices->addWidget(second);
        ok = plainButton(okText, panel);
        exit = plainButton(QStringLiteral("退出(Esc)"), panel);
        connect(exit, &QPushButton::clicked, this, &QDialog::reject);
        QHBoxLayout *buttons = rightButtons({ok, exit});
        auto *column = new QVBoxLayout(panel);
        // The notes were created as children of the dialog. Adding them to the panel's layout
        // makes them children of the panel, so they are hidden and shown with it.
        for (QLabel *note : notesAbove)
            column->addWidget(note);
        column->addWidget(group);
        for (QLabel *note : notesBelow)
            column->addWidget(note);
        column->addStretch(1);
        column->addLayout(buttons);
        return panel;
    };

    panel1 = choicePanel(rSele11, QStringLiteral("我对软件很熟悉，直接进入数据清理界面，手动处理。"), rSele12,
                         QStringLiteral("我对软件不是特别了解，打开使用向导按步骤进行。"), btnOk1,
                         QStringLiteral("确定(F5)"), btnExit1, {},
                         {noteLabel(QStringLiteral("说明："), this),
                          noteLabel(QStringLiteral("该功能用于对软件现有数据库进行清理维护。用户可以\r根据自己的实际情况，"
                                                   "选择上面不同的操作方式。"),
                                    this)});
    auto *note1 = noteLabel(QStringLiteral("1：系统初始化将删除所有营业数据；"), this);
    auto *note2 = noteLabel(QStringLiteral("2：数据删除后将不可恢复；"), this);
    note1->setStyleSheet(QStringLiteral("color: red"));
    note2->setStyleSheet(QStringLiteral("color: red"));
    panel2 = choicePanel(rSele21, QStringLiteral("保留基本信息"), rSele23,
                         QStringLiteral("删除所有数据(admin密码为空)"), btnOk2, QStringLiteral("确定(F6)"), btnExit2,
                         {noteLabel(QStringLiteral("提示："), this), note1, note2}, {});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel1);
    layout->addWidget(panel2);

    connect(btnOk1, &QPushButton::clicked, this, &TF_Sjql::confirmFirst);
    connect(btnOk2, &QPushButton::clicked, this, &TF_Sjql::confirmSecond);
    // F5 and F6 each act as their panel's button, whichever panel is shown.
    setF5Action([this] { confirmFirst(); });
    keys().bind(Qt::Key_F6, [this] { confirmSecond(); });
    catchKeysInWholeDialog();
    resize(460, 260);
    // Until this call neither panel is hidden and no choice is checked.
    activate();
}

// Preselects the milder choices, the wizard and keeping the basic data, so an earlier choice to
// delete everything does not carry over to the next showing.
void TF_Sjql::activate()
{
    rSele12->setChecked(true);
    rSele21->setChecked(true);
    showPanel(1);
}

void TF_Sjql::showPanel(int which)
{
    panel1->setVisible(which == 1);
    panel2->setVisible(which == 2);
}

// Any state other than a checked rSele11 leads to the wizard.
void TF_Sjql::confirmFirst()
{
    if (rSele11->isChecked()) {
        showPanel(2);
        return;
    }
    openWizard();
}

void TF_Sjql::openWizard()
{
    const screens::Entry *wizard = screens::find(QStringLiteral("TF_Guide"));
    if (!wizard) {
        // Without the wizard the clean-up by hand is the only way.
        showPanel(2);
        return;
    }
    // The wizard is created once and reused. It gets this dialog's parent, so that it is not a
    // child of the window about to be hidden; this dialog owns it only when there is no parent.
    if (!m_wizard)
        m_wizard = wizard->create(parentWidget() ? parentWidget() : this);
    if (wizard->activate)
        wizard->activate(m_wizard);
    // The wizard's own result is not looked at: this dialog ends as rejected either way, because
    // it has cleaned up nothing itself.
    hide();
    m_wizardRunner(m_wizard);
    reject();
}

void TF_Sjql::confirmSecond()
{
    // A no to the backup goes straight on to the confirmation. After a yes, an empty result from
    // backUpAndTell stops here with the panel still open, so the clean-up does not follow a backup
    // that was wanted but not made.
    if (messages::ask(QStringLiteral("系统初始化之前建议先备份数据库，现在是否备份数据库？")) &&
        backUpAndTell(m_backup, cleanupBackupName(runtime().curZtName, QDateTime::currentDateTime()),
                      QStringLiteral("备份成功！备份文件保存在"), QStringLiteral("数据清理"))
            .isEmpty())
        return;
    const CleanupChoice choice = rSele23->isChecked() ? CleanupChoice::DeleteAll : CleanupChoice::KeepBasicInfo;
    // A no here closes the whole dialog, unlike an unfinished backup, which leaves it open.
    if (!messages::ask(cleanupQuestion(pendingDocumentCount()))) {
        reject();
        return;
    }
    // On a database error the dialog stays open, and neither the login flag nor the completion
    // notice is reached.
    try {
        runCleanup(choice);
    } catch (const DbError &e) {
        messages::warning(e.message() + QStringLiteral("\r\n\r\n数据清理未完成，数据未作任何修改。"));
        return;
    }
    if (cleanupNeedsLogin(choice))
        runtime().reloginRequired = QStringLiteral("1");
    messages::notice(QStringLiteral("删除完成！"));
    accept();
}
