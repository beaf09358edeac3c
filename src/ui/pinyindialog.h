#pragma once
// The dialog that changes the pinyin code of one entry: the entry's name
// as a label and the code (at most 20 characters, key filter on), with
// "保存(F5)" and "退出(Esc)". The goods list and the partner lists use it;
// what a save stores is the list's.

#include "keyeddialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class PinyinCodeDialog : public KeyedDialog {
    Q_OBJECT
public:
    // caption "简码修改", nameLabel "商品名称："
    PinyinCodeDialog(const QString &caption, const QString &nameLabel, QWidget *parent = nullptr);
    // The name and code of the entry; the code selected.
    void showEntry(const QString &name, const QString &jm);

    QLabel *lblName;
    QLineEdit *tjm;
    QPushButton *btnSave;
    QPushButton *btnExit;

protected:
    // Saves; closes with accept() by default.
    virtual void save();
};
