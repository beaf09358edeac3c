/*
 * Builds the button rows shared by the administration list screens and entry dialogs, with the
 * given dialog as parent of the buttons. Leaving and saving are connected here, while the caller
 * connects the list actions and adds the returned row to its own layout.
 */
#include "listbuttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "dialoglayout.h"
#include "keyeddialog.h"

ListButtons makeListButtons(QDialog *screen)
{
    ListButtons b;
    b.add = plainButton(QStringLiteral("增加"), screen);
    b.modify = plainButton(QStringLiteral("修改"), screen);
    b.remove = plainButton(QStringLiteral("删除"), screen);
    b.exit = plainButton(QStringLiteral("退出"), screen);
    b.row = splitButtons({b.add, b.modify, b.remove}, {b.exit});
    QObject::connect(b.exit, &QPushButton::clicked, screen, &QDialog::reject);
    return b;
}

ConfirmButtons makeConfirmButtons(KeyedDialog *dialog, const std::function<void()> &save)
{
    ConfirmButtons b;
    b.ok = plainButton(QStringLiteral("确定(F5)"), dialog);
    b.cancel = plainButton(QStringLiteral("取消(Esc)"), dialog);
    b.row = rightButtons({b.ok, b.cancel});
    dialog->setF5Action(save);
    // The dialog is the context object, so this connection ends with it.
    QObject::connect(b.ok, &QPushButton::clicked, dialog, save);
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return b;
}
