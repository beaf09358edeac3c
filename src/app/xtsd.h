#pragma once
#include "keyeddialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The lock screen: the work stays hidden behind it until the logged-in
// operator's password is typed. Only F5 and the unlock button act; Esc and
// closing the window do nothing.
class TF_Xtsd : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Xtsd(QWidget *parent = nullptr);

    // At every showing: the operator's name, an empty password field.
    void activate();

    QLabel *lAdmin;
    QLineEdit *tpwd;
    QPushButton *btnUnlock;

public slots:
    void unlock();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_picture;
    bool m_unlocked = false;
};
