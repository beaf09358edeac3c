/*
 * Builds the password dialog and passes the typed texts to changeOperatorPassword, whose outcome
 * decides what is said and whether the dialog closes. The constructor leaves the operator's name
 * blank, so activate() has to run before the operator uses the dialog. The button and F5 both end
 * in modify(); leaving by the exit button or Escape changes nothing.
 */
#include "pwdmodi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "keyfilter.h"
#include "messages.h"
#include "passwords.h"
#include "runtime.h"

TF_PwdModi::TF_PwdModi(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_PwdModi"));
    setWindowTitle(QStringLiteral("修改密码"));

    aname = new QLabel(this);
    aname->setObjectName(QStringLiteral("aname"));
    QFont f = aname->font();
    f.setBold(true);
    aname->setFont(f);
    auto passwordEdit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setEchoMode(QLineEdit::Password);
        // Typed or pasted text is cut at 16 characters, in the current password's field too.
        e->setMaxLength(16);
        e->setMinimumWidth(200);
        return e;
    };
    tOldPwd = passwordEdit("tOldPwd");
    tnewpwd = passwordEdit("tnewpwd");
    tnewpwd2 = passwordEdit("tnewpwd2");
    // The key filter is put on the two new-password fields only, not on the current password's.
    refuseForbiddenKeys(tnewpwd);
    refuseForbiddenKeys(tnewpwd2);

    btnModi = new QPushButton(QStringLiteral("修改(F5)"), this);
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    for (QPushButton *b : {btnModi, btnExit}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Return in a field
        // could then click one.
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
    }

    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(10);
    grid->addWidget(new QLabel(QStringLiteral("操  作  员："), this), 0, 0, Qt::AlignRight);
    grid->addWidget(aname, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("当前密码："), this), 1, 0, Qt::AlignRight);
    grid->addWidget(tOldPwd, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("新 密  码："), this), 2, 0, Qt::AlignRight);
    grid->addWidget(tnewpwd, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("再次输入新密码："), this), 3, 0, Qt::AlignRight);
    grid->addWidget(tnewpwd2, 3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnModi);
    buttons->addWidget(btnExit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addLayout(buttons);

    connect(btnModi, &QPushButton::clicked, this, &TF_PwdModi::modify);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);

    setF5Action([this] { modify(); });
    // Enter goes on to the next field also with a modifier held, and never
    // presses a button.
    keys().bind(Qt::Key_Return, [this] { focusNextChild(); });
    keys().bind(Qt::Key_Escape, [this] { reject(); });
    catchKeysInWholeDialog();
}

// Reads the name from runtime() again and drops whatever was typed before, so one dialog object
// can serve another operator after a re-login.
void TF_PwdModi::activate()
{
    aname->setText(runtime().curOperatorName);
    tOldPwd->clear();
    tnewpwd->clear();
    tnewpwd2->clear();
    tOldPwd->setFocus();
}

// On a refusal its message is shown and the dialog stays open with the three fields as typed, so
// one of them can be corrected and sent again.
void TF_PwdModi::modify()
{
    // The operator is found by code: a renamed operator still changes his
    // own password.
    const Outcome changed = changeOperatorPassword(runtime().curOperatorSn, tOldPwd->text(), tnewpwd->text(),
                                                   tnewpwd2->text());
    messages::notice(changed.ok() ? kPasswordChangedText : changed.message());
    if (changed.ok())
        accept();
}
