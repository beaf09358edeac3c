#include "dialoglayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "keyeddialog.h"

QHBoxLayout *leftButtons(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    for (QPushButton *b : buttons)
        row->addWidget(b);
    row->addStretch();
    return row;
}

QHBoxLayout *rightButtons(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

QLabel *boldLabel(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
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
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->addLayout(body);
    layout->addSpacing(10);
    layout->addLayout(rightButtons({save, exit}));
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
