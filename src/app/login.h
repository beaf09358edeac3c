#pragma once
#include "keyeddialog.h"

#include <chrono>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// How the login window waits after a wrong password, the window disabled
// meanwhile (passwords::LoginDelays says how long); tests record the waits.
std::function<void(std::chrono::milliseconds)> &loginWait();

// The login window: the account set, the operator and the password. Shown
// by the main window at its first showing and by the re-login command; the
// caller tells a re-login by lineDialogMode "hb".
class TF_Login : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Login(QWidget *parent = nullptr);

    // What the window does every time it is shown; the opener calls it
    // before exec().
    void activate();

    // "1" once the window may close without ending the program.
    QString acceptedFlag() const { return m_accepted; }
    // Whether the last showing ended with a successful login.
    bool loggedIn() const { return m_loggedIn; }
    // The message that ends the program, when the login's parameters were
    // refused.
    QString fatalMessage() const { return m_fatal; }

    QComboBox *comZt;
    QComboBox *comAdmin;
    QLineEdit *tpwd;
    QLabel *lMsg;
    QPushButton *btnOK;
    QPushButton *btnCancel;

public slots:
    void login();
    void cancel();
    void done(int result) override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void chooseSet();
    void chooseOperator();
    void showProblem(const QString &text);

    QLabel *m_picture;
    QString m_accepted;
    bool m_filling = false;
    bool m_loggedIn = false;
    QString m_fatal;
};
