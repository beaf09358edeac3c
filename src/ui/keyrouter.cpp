#include "keyrouter.h"

#include <QKeyEvent>
#include <QWidget>

namespace {
int boundKey(int key) { return key == Qt::Key_Enter ? Qt::Key_Return : key; }
}  // namespace

KeyRouter::KeyRouter(QWidget *window) : QObject(window), m_window(window) {}

void KeyRouter::bind(int key, std::function<void()> action, Modifiers modifiers)
{
    m_bindings.insert(boundKey(key), Binding{std::move(action), modifiers});
}

void KeyRouter::swallow(int key)
{
    bind(key, [] {});
}

void KeyRouter::unbind(int key) { m_bindings.remove(boundKey(key)); }

bool KeyRouter::route(QKeyEvent *event)
{
    const auto found = m_bindings.constFind(boundKey(event->key()));
    if (found == m_bindings.cend())
        return false;
    // The keypad flag comes with its Enter and its digits: the key is still
    // plain.
    if (found->modifiers == PlainKey && (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // A copy: the action may change the bindings while it runs.
    const std::function<void()> action = found->action;
    action();
    return true;
}

void KeyRouter::catchInWholeWindow()
{
    m_window->installEventFilter(this);
    for (QWidget *w : m_window->findChildren<QWidget *>())
        w->installEventFilter(this);
}

bool KeyRouter::eventFilter(QObject *watched, QEvent *event)
{
    // A widget that became a window of its own (a popup list, a box) keeps
    // its keys.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == m_window && route(static_cast<QKeyEvent *>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}
