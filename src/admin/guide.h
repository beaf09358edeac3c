#pragma once
// The start-up wizard (使用向导): five steps through the first set-up of the
// logged-in account set. The screens it opens are the main window's kept
// ones; a button whose screen is not part of the program stays disabled.

#include "keyeddialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class TF_Guide : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Guide(QWidget *parent = nullptr);
    void activate();

    int panel() const;  // 1 to 5
    void forward();
    void back();

    QStackedWidget *panels;
    QLabel *heading;
    QLabel *footer;
    QList<QLabel *> steps;
    QPushButton *btnPrev;
    QPushButton *btnOK1;  // the forward button of every panel
    QPushButton *btnCancel;
    QRadioButton *rData;
    QRadioButton *rUse;
    QLineEdit *tname;
    QLineEdit *tjc;
    QLineEdit *ttele;
    QLineEdit *taddress;
    QLabel *backupLink;
    QRadioButton *rClear1;
    QRadioButton *rClear2;
    QRadioButton *rClear3;
    QRadioButton *rClear4;
    // The screens of step four, by screen class.
    QList<QPair<QString, QPushButton *>> basicButtons;

private:
    void showPanel(int number);
    void captionForward();
};
