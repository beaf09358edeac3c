#pragma once
#include "keyeddialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The logged-in operator's password change.
class TF_PwdModi : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_PwdModi(QWidget *parent = nullptr);

    // At every showing: the operator's name, the three fields empty.
    void activate();

    QLabel *aname;
    QLineEdit *tOldPwd;
    QLineEdit *tnewpwd;
    QLineEdit *tnewpwd2;
    QPushButton *btnModi;
    QPushButton *btnExit;

public slots:
    void modify();
};
