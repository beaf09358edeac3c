#pragma once
// The keys every dialog of the program shares: F5 runs the dialog's main
// button (save, confirm, log in), Esc closes it, and in entry dialogs Enter
// moves the focus to the next field. By default the keys reach the dialog
// because the edits, lists and grids leave them to their window; a dialog
// whose fields would take them (a combo box, a password field that must
// not press a button) catches them wherever the focus is.

#include <QDialog>
#include <functional>

#include "keyrouter.h"

class KeyedDialog : public QDialog {
    Q_OBJECT
public:
    explicit KeyedDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // What F5 does; nothing by default.
    void setF5Action(std::function<void()> action);
    // Enter without Shift, Ctrl or Alt moves to the next field (entry
    // dialogs) instead of pressing the default button.
    void setEnterMovesFocus(bool on);

    // Every other binding: an Enter or Esc of the dialog's own, or one that
    // is swallowed. An unbound Esc closes the dialog with reject().
    KeyRouter &keys() { return *m_keys; }
    // The bound keys act wherever the focus is in the dialog; called once
    // the dialog's widgets are all made.
    void catchKeysInWholeDialog() { m_keys->catchInWholeWindow(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    KeyRouter *m_keys;
};

// A push button that never becomes the dialog's default button, so that
// Enter in a field does not press it.
class QPushButton;
QPushButton *plainButton(const QString &text, QWidget *parent);
