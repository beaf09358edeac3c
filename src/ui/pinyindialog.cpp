/*
 * Lays out the name label and the code edit, and routes saving to the virtual save(). The
 * constructor leaves both fields empty; showEntry() fills them.
 */
#include "pinyindialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialoglayout.h"
#include "keyfilter.h"

PinyinCodeDialog::PinyinCodeDialog(const QString &caption, const QString &nameLabel, QWidget *parent)
    : KeyedDialog(parent)
{
    setWindowTitle(caption);
    lblName = boldLabel(this);
    tjm = new QLineEdit(this);
    tjm->setMaxLength(20);
    tjm->setMinimumWidth(220);
    refuseForbiddenKeys(tjm);
    btnSave = plainButton(QStringLiteral("保存(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *form = new QFormLayout;
    form->addRow(nameLabel, lblName);
    form->addRow(QStringLiteral("简        码："), tjm);
    layOutForm(this, form, btnSave, btnExit, [this] { save(); });
}

void PinyinCodeDialog::showEntry(const QString &name, const QString &jm)
{
    lblName->setText(name);
    tjm->setText(jm);
    tjm->setFocus();
    // With the whole code selected, the first character typed replaces it.
    tjm->selectAll();
}

// An override that stores the code must call accept() itself to close the dialog.
void PinyinCodeDialog::save() { accept(); }
