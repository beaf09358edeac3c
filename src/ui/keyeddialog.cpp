/*
 * Offers each key press to the KeyRouter first and leaves to QDialog only what the router does not
 * take.
 */
#include "keyeddialog.h"

#include <QKeyEvent>
#include <QPushButton>

KeyedDialog::KeyedDialog(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags), m_keys(new KeyRouter(this))
{
    setModal(true);
}

void KeyedDialog::setF5Action(std::function<void()> action)
{
    // An empty action removes the binding, since calling an empty std::function would throw.
    if (action)
        m_keys->bind(Qt::Key_F5, std::move(action));
    else
        m_keys->unbind(Qt::Key_F5);
}

void KeyedDialog::setEnterMovesFocus(bool on)
{
    if (on)
        m_keys->bind(
            Qt::Key_Return, [this] { focusNextChild(); }, KeyRouter::PlainKey);
    else
        m_keys->unbind(Qt::Key_Return);
}

void KeyedDialog::keyPressEvent(QKeyEvent *event)
{
    if (!m_keys->route(event))
        QDialog::keyPressEvent(event);
}

QPushButton *plainButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    // Buttons inside a QDialog are auto-default from the start, so this must be switched off
    // explicitly.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}
