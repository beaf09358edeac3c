/*
 * Builds the rows, labels and form frames that dialogs are put together from. The button rows all
 * come from splitButtons, and layOutEntryDialog is layOutForm with Enter set to move the focus.
 * The row functions return layouts without a parent, which the caller must add to its own.
 */
#include "dialoglayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "keyeddialog.h"
#include "keyfilter.h"

QHBoxLayout *leftButtons(std::initializer_list<QPushButton *> buttons) { return splitButtons(buttons, {}); }

QHBoxLayout *rightButtons(std::initializer_list<QPushButton *> buttons) { return splitButtons({}, buttons); }

// The stretch takes all spare width between the groups; with one list empty it pushes the other to
// the opposite edge.
QHBoxLayout *splitButtons(std::initializer_list<QPushButton *> left, std::initializer_list<QPushButton *> right)
{
    auto *row = new QHBoxLayout;
    for (QPushButton *b : left)
        row->addWidget(b);
    row->addStretch();
    for (QPushButton *b : right)
        row->addWidget(b);
    return row;
}

QLabel *boldLabel(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    // font() gives a copy, so the changed font has to be set back on the label.
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel *redLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: red"));
    return l;
}

void layOutForm(KeyedDialog *dialog, QLayout *body, QPushButton *save, QPushButton *exit,
                const std::function<void()> &onSave)
{
    // Installs itself as the dialog's layout, so the dialog must not have one yet; body becomes
    // its child.
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->addLayout(body);
    layout->addSpacing(10);
    layout->addLayout(rightButtons({save, exit}));
    // F5 and the button get the same function, so both ways of saving behave alike.
    dialog->setF5Action(onSave);
    QObject::connect(save, &QPushButton::clicked, dialog, onSave);
    QObject::connect(exit, &QPushButton::clicked, dialog, &QDialog::reject);
}

void layOutEntryDialog(KeyedDialog *dialog, QLayout *body, QPushButton *action, QPushButton *exit,
                       const std::function<void()> &onAction)
{
    layOutForm(dialog, body, action, exit, onAction);
    dialog->setEnterMovesFocus(true);
}

// Hands the new edit and button back through key and button, which must not be null. Connecting
// the button to a search is left to the caller.
QHBoxLayout *searchRow(QWidget *parent, const QString &label, QLineEdit **key, QPushButton **button,
                       const QString &buttonText)
{
    *key = new QLineEdit(parent);
    refuseForbiddenKeys(*key);
    *button = plainButton(buttonText, parent);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(label, parent));
    // Stretch 1 gives the edit the row's spare width.
    row->addWidget(*key, 1);
    row->addWidget(*button);
    return row;
}
