#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The logged-in operator's password change.
class TF_PwdModi : public QDialog {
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
};
