#pragma once
// The small layout pieces every dialog shares: a row of buttons to the
// right, bold and red labels, and the form above the save and exit buttons.

#include <QString>
#include <functional>
#include <initializer_list>

class KeyedDialog;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// The buttons side by side, then room to the right.
QHBoxLayout *leftButtons(std::initializer_list<QPushButton *> buttons);
// Room, then the buttons side by side.
QHBoxLayout *rightButtons(std::initializer_list<QPushButton *> buttons);
// The left buttons, room, then the right buttons.
QHBoxLayout *splitButtons(std::initializer_list<QPushButton *> left, std::initializer_list<QPushButton *> right);
QLabel *boldLabel(QWidget *parent, const QString &text = QString());
// The red hint and warning texts of the screens.
QLabel *redLabel(const QString &text, QWidget *parent);

// The body (a form) above the save and exit buttons; F5 and the save
// button run onSave, the exit button closes the dialog.
void layOutForm(KeyedDialog *dialog, QLayout *body, QPushButton *save, QPushButton *exit,
                const std::function<void()> &onSave);
// The same for an entry dialog, where Enter moves to the next field.
void layOutEntryDialog(KeyedDialog *dialog, QLayout *body, QPushButton *action, QPushButton *exit,
                       const std::function<void()> &onAction);

// "<label> [key edit] [button]" with the key filter on the edit.
QHBoxLayout *searchRow(QWidget *parent, const QString &label, QLineEdit **key, QPushButton **button,
                       const QString &buttonText);
