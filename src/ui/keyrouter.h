#pragma once
// The keys of a window that act on the whole window: each bound key runs
// its action, or does nothing when swallowed, instead of reaching the
// focused field or the window's own handling. A window asks for it in its
// key press handler (route()), or lets the router catch the keys wherever
// the focus is (catchInWholeWindow()), so that combo boxes and edits that
// would take Enter or Esc for themselves cannot keep them from the window.

#include <QHash>
#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

class KeyRouter : public QObject {
    Q_OBJECT
public:
    // Whether a binding also holds while Shift, Ctrl or Alt is down.
    enum Modifiers { AnyModifiers, PlainKey };

    // Owned by the window whose keys it routes.
    explicit KeyRouter(QWidget *window);

    // Return and the keypad's Enter are one key: bind Qt::Key_Return.
    void bind(int key, std::function<void()> action, Modifiers modifiers = AnyModifiers);
    // The key is taken and nothing happens.
    void swallow(int key);
    void unbind(int key);

    // Runs the key's binding; false when the key is not bound.
    bool route(QKeyEvent *event);

    // Catches the bound keys on the window and on every widget it holds
    // now, before the widget sees them; call it once the window is built.
    void catchInWholeWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding {
        std::function<void()> action;
        Modifiers modifiers = AnyModifiers;
    };
    QWidget *m_window;
    QHash<int, Binding> m_bindings;
};
