/*
 * Lets an operator pick an account set, a name and a password, and moves the program onto that set
 * when they fit. activate() fills the list of sets and calls chooseSet(), which opens the chosen
 * one on a separate login connection and lists its operators. login() then goes in a fixed order:
 * password check, session claim, completeLogin(). The enabled state of btnOK is the gate for all
 * of this, and done() closes the login connection on the way out.
 */
#include "login.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QTimer>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "combos.h"
#include "datamodule.h"
#include "loginlogic.h"
#include "messages.h"
#include "passwords.h"
#include "pictures.h"
#include "productinfo.h"
#include "runtime.h"
#include "upgradedtransfers.h"

// Returns a reference to the one stored function, so assigning to it replaces the wait for later
// calls.
std::function<void(std::chrono::milliseconds)> &loginWait()
{
    static std::function<void(std::chrono::milliseconds)> wait = [](std::chrono::milliseconds ms) {
        // A local event loop keeps the window painting during the wait, which a plain sleep would
        // not.
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    return wait;
}

TF_Login::TF_Login(QWidget *parent)
    : KeyedDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("F_Login"));

    m_picture = new QLabel(this);
    m_picture->setFixedSize(200, 250);

    comZt = new QComboBox(this);
    comZt->setObjectName(QStringLiteral("comZt"));
    comAdmin = new QComboBox(this);
    comAdmin->setObjectName(QStringLiteral("comAdmin"));
    tpwd = new QLineEdit(this);
    tpwd->setObjectName(QStringLiteral("tpwd"));
    tpwd->setEchoMode(QLineEdit::Password);
    tpwd->setMaxLength(16);
    lMsg = new QLabel(this);
    lMsg->setObjectName(QStringLiteral("lMsg"));
    lMsg->setStyleSheet(QStringLiteral("color: red;"));
    lMsg->setWordWrap(true);
    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnOK, btnCancel}) {
        // Qt makes push buttons in a dialog auto-default, so Enter could press Cancel when it has
        // the focus; here Enter is bound to login().
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
    }

    auto *logo = new QLabel(QStringLiteral("操作员登录"), this);
    QFont lf = logo->font();
    lf.setPixelSize(20);
    lf.setBold(true);
    logo->setFont(lf);
    logo->setStyleSheet(QStringLiteral("color: #1d5c99;"));

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(12);
    fields->addWidget(new QLabel(QStringLiteral("帐套名称："), this), 0, 0);
    fields->addWidget(comZt, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("用户名称："), this), 1, 0);
    fields->addWidget(comAdmin, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("用户密码："), this), 2, 0);
    fields->addWidget(tpwd, 2, 1);
    fields->addWidget(lMsg, 3, 1);
    fields->setColumnMinimumWidth(1, 220);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *right = new QVBoxLayout;
    right->addWidget(logo);
    right->addSpacing(8);
    right->addLayout(fields);
    right->addStretch();
    right->addLayout(buttons);

    auto *main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 16, 16);
    main->setSpacing(16);
    main->addWidget(m_picture);
    auto *rightBox = new QVBoxLayout;
    rightBox->setContentsMargins(0, 16, 0, 0);
    rightBox->addLayout(right);
    main->addLayout(rightBox);

    connect(btnOK, &QPushButton::clicked, this, &TF_Login::login);
    connect(btnCancel, &QPushButton::clicked, this, &TF_Login::cancel);
    connect(comZt, &QComboBox::currentIndexChanged, this, [this] {
        // Filling the list changes its index too; without the flag, sets would be opened while the
        // list is still being built.
        if (!m_filling)
            chooseSet();
    });
    connect(comAdmin, &QComboBox::currentIndexChanged, this, [this] { chooseOperator(); });

    // Enter logs in from any field, the operator's list too.
    setF5Action([this] { login(); });
    keys().bind(Qt::Key_Return, [this] { login(); });
    keys().bind(Qt::Key_Escape, [this] { cancel(); });
    catchKeysInWholeDialog();
}

void TF_Login::activate()
{
    const QString title = productInfo().titleWord + QStringLiteral("仓库管理系统 ---- 操作员登录");
    setWindowTitle(title);
    m_picture->setPixmap(pictures::banner(m_picture->size(), productInfo().titleWord + QStringLiteral("仓库管理系统")));
    btnOK->setEnabled(true);
    m_loggedIn = false;
    m_fatal.clear();

    m_filling = true;
    lMsg->clear();
    try {
        connectZtDatabase();
        fillZtComboBox(comZt, QStringLiteral("jxc_xtzt"), QStringLiteral("zt_name"), QStringLiteral("zt_sn"),
                       QStringLiteral("zt_dbname"));
        closeZtDatabase();
    } catch (const DbError &) {
        closeZtDatabase();
        comZt->clear();
    }
    if (comZt->count() > 0) {
        comZt->setCurrentIndex(0);
        // Called directly because the index change above is ignored while m_filling is set, and Qt
        // sends no signal at all when the index is already 0.
        chooseSet();
    } else {
        comAdmin->clear();
        showProblem(QStringLiteral("帐套列表无法打开，不能登录！"));
    }
    m_filling = false;
    m_accepted.clear();
}

void TF_Login::showProblem(const QString &text)
{
    lMsg->setText(text);
    // This stops F5 and Enter as well, since login() tests the button. Choosing a set that opens
    // turns it on again.
    btnOK->setEnabled(false);
}

void TF_Login::chooseSet()
{
    QString why;
    if (!openLoginSet(currentComboKey(comZt), &why)) {
        // Reported here and the window stays open: another set can be
        // chosen, or the login cancelled.
        comAdmin->clear();
        tpwd->clear();
        // Has to come after the operator list is cleared: that drops the index to -1 and runs
        // chooseOperator(), which wipes lMsg.
        showProblem(QStringLiteral("帐套“") + comZt->currentText() + QStringLiteral("”的数据库无法打开！"));
        return;
    }
    btnOK->setEnabled(true);
    {
        // The inner scope ends the use of the login connection as soon as the list is filled.
        db::UseConnection side(kLoginConnection);
        fillCxComboBox(comAdmin, QStringLiteral("jxc_admin"), QStringLiteral("a_name"), QString(), QStringLiteral("0"),
                       QStringLiteral("id"));
    }
    lMsg->clear();
    if (comAdmin->count() > 0)
        comAdmin->setCurrentIndex(0);  // chooses the operator
    tpwd->clear();
    tpwd->setFocus();
}

void TF_Login::chooseOperator()
{
    lMsg->clear();
    // An emptied list reports index -1, and there is no name to look up then.
    if (comAdmin->currentIndex() < 0)
        return;
    if (operatorHasEmptyPassword(comAdmin->currentText()))
        lMsg->setText(QStringLiteral("初始密码为空"));
}

void TF_Login::login()
{
    // The keys call this method directly, so a disabled button alone would not hold them back.
    if (!btnOK->isEnabled())
        return;
    // Several rows may share a trimmed name; the first by id whose password fits is taken, and an
    // empty result means none did.
    const std::optional<LoginOperator> op = checkLogin(comAdmin->currentText(), tpwd->text());
    // Each wrong password of an operator in a row waits longer before it
    // is said, so that passwords cannot be tried quickly.
    const QString who = currentComboKey(comZt) + QLatin1Char('/') + comAdmin->currentText();
    if (!op) {
        btnOK->setEnabled(false);
        // Events still run during the wait, so the whole window is disabled to keep input out;
        // btnOK, off as well, makes login() return at once if it is called meanwhile.
        setEnabled(false);
        loginWait()(passwords::loginDelays().failed(who));
        setEnabled(true);
        btnOK->setEnabled(true);
        messages::notice(QStringLiteral("用户密码不正确，请重新输入！"));
        tpwd->clear();
        tpwd->setFocus();
        return;
    }
    btnOK->setEnabled(false);
    const QString dbName = currentComboKey(comZt);
    try {
        // Claimed before completeLogin() so that a refusal leaves the main connection and the
        // current operator as they were.
        if (const Outcome claimed = claimLoginSession(*op, dbName, comZt->currentText()); !claimed.ok()) {
            // The window stays: another operator may log in.
            btnOK->setEnabled(true);
            messages::notice(claimed.message());
            tpwd->clear();
            tpwd->setFocus();
            return;
        }
        // A text here means the system parameters were refused after the main connection had
        // already moved to the new set. The window still closes as logged in, so the opener has to
        // read fatalMessage().
        m_fatal = completeLogin(*op, dbName, comZt->currentText());
    } catch (const DbOpenError &) {
        // btnOK stays off here, unlike in the general handler below: another set has to be chosen
        // before a new try.
        showProblem(QStringLiteral("帐套“") + comZt->currentText() + QStringLiteral("”的数据库无法打开！"));
        return;
    } catch (...) {
        // Reported by the application's handler; the login may be tried
        // again.
        btnOK->setEnabled(true);
        throw;
    }
    // The failure count is cleared only once the login is complete, not when the password fits.
    passwords::loginDelays().succeeded(who);
    // A set an older release wrote has its transfers brought into
    // agreement before any work is done in it.
    if (m_fatal.isEmpty())
        repairUpgradedTransfersShown(this);
    m_loggedIn = true;
    m_accepted = QStringLiteral("1");
    done(QDialog::Accepted);
}

void TF_Login::cancel()
{
    // In a re-login the program already has an operator to go back to, so Cancel may close the
    // window; at the first login the flag stays empty.
    if (runtime().lineDialogMode == QLatin1String("hb"))
        m_accepted = QStringLiteral("1");
    done(QDialog::Rejected);
}

// QDialog calls reject() by itself for Escape, so it is sent the same way as the Cancel button.
void TF_Login::reject() { cancel(); }

void TF_Login::done(int result)
{
    // Placed here because login, Cancel and the close box all end in done(), so none leaves the
    // login connection open.
    closeLoginSet();
    QDialog::done(result);
}

void TF_Login::closeEvent(QCloseEvent *event)
{
    // The close box is no Cancel: without a login the program ends, also
    // during a re-login.
    event->accept();
    done(QDialog::Rejected);
}
