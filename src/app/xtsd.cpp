/*
 * Shows a frameless panel of fixed size that closes once the current operator's password matches.
 * The constructor builds the controls once, while activate() must run before each showing, because
 * it fills in the name and picture and locks the dialog anew. The button and F5 both lead to
 * unlock(), which sets the flag that closeEvent() consults.
 */
#include "xtsd.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "messages.h"
#include "passwords.h"
#include "pictures.h"
#include "productinfo.h"
#include "runtime.h"

namespace {
constexpr int kWidth = 460;
constexpr int kHeight = 240;
}  // namespace

TF_Xtsd::TF_Xtsd(QWidget *parent) : KeyedDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Xtsd"));
    setFixedSize(kWidth, kHeight);

    // Created before its siblings, so the labels, the field and the button are stacked above the
    // picture.
    m_picture = new QLabel(this);
    m_picture->setGeometry(0, 0, kWidth, kHeight);
    m_picture->setScaledContents(true);

    auto *caption = new QLabel(QStringLiteral("系统已锁定"), this);
    QFont cf = caption->font();
    cf.setPixelSize(22);
    cf.setBold(true);
    caption->setFont(cf);
    caption->setStyleSheet(QStringLiteral("color: white;"));
    caption->setGeometry(24, 20, kWidth - 48, 34);

    auto *who = new QLabel(QStringLiteral("操作员："), this);
    who->setStyleSheet(QStringLiteral("color: white;"));
    who->setGeometry(24, 90, 80, 26);
    lAdmin = new QLabel(this);
    lAdmin->setObjectName(QStringLiteral("lAdmin"));
    QFont af = lAdmin->font();
    af.setBold(true);
    lAdmin->setFont(af);
    lAdmin->setStyleSheet(QStringLiteral("color: #0b2a8f; background: rgba(255,255,255,200); padding: 2px 6px;"));
    lAdmin->setGeometry(104, 90, 220, 26);

    auto *pwd = new QLabel(QStringLiteral("密  码："), this);
    pwd->setStyleSheet(QStringLiteral("color: white;"));
    pwd->setGeometry(24, 134, 80, 26);
    tpwd = new QLineEdit(this);
    tpwd->setObjectName(QStringLiteral("tpwd"));
    tpwd->setEchoMode(QLineEdit::Password);
    tpwd->setGeometry(104, 134, 220, 26);

    btnUnlock = new QPushButton(QStringLiteral("解    锁(F5)"), this);
    btnUnlock->setObjectName(QStringLiteral("btnUnlock"));
    btnUnlock->setAutoDefault(false);
    btnUnlock->setGeometry(kWidth - 150, kHeight - 56, 126, 32);
    connect(btnUnlock, &QPushButton::clicked, this, &TF_Xtsd::unlock);

    setF5Action([this] { unlock(); });
    // Enter and Esc must not reach a button or the dialog's own handling.
    keys().swallow(Qt::Key_Return);
    keys().swallow(Qt::Key_Escape);
    catchKeysInWholeDialog();
}

void TF_Xtsd::activate()
{
    // A dialog shown a second time would still hold true from the last unlock, and closeEvent()
    // would let it go without a password.
    m_unlocked = false;
    m_picture->setPixmap(pictures::banner(size(), QString(), false));
    lAdmin->setText(runtime().curOperatorName);
    tpwd->clear();
    tpwd->setFocus();
    // Centres on the whole screen: at 1920x1080 from 0,0 the centres are 959,539 and 229,119, so
    // the top left corner lands at 730,420.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TF_Xtsd::unlock()
{
    if (operatorPasswordMatches(runtime().curOperatorSn, tpwd->text())) {
        // Set before accept(), so that a close event raised while accepting is let through.
        m_unlocked = true;
        accept();
        return;
    }
    messages::notice(QStringLiteral("用户密码错误，请重新输入！"));
    tpwd->clear();
    tpwd->setFocus();
}

void TF_Xtsd::reject()
{
    // Esc and every other way of dismissing the lock do nothing.
}

void TF_Xtsd::closeEvent(QCloseEvent *event)
{
    if (m_unlocked)
        event->accept();
    else
        event->ignore();
}
