#pragma once
// The keys every dialog of the program shares, wherever the focus is in it:
// F5 runs the dialog's main button (save, confirm), Esc closes it, and in
// entry dialogs Enter moves the focus to the next field. The keys reach
// the dialog because the edits, lists and grids leave these keys to their
// window.

#include <QDialog>
#include <functional>

class KeyedDialog : public QDialog {
    Q_OBJECT
public:
    explicit KeyedDialog(QWidget *parent = nullptr);

    // What F5 does; nothing by default.
    void setF5Action(std::function<void()> action) { m_f5 = std::move(action); }
    // Enter moves to the next field (entry dialogs) instead of pressing the
    // default button.
    void setEnterMovesFocus(bool on) { m_enterMovesFocus = on; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_f5;
    bool m_enterMovesFocus = false;
};

// A push button that never becomes the dialog's default button, so that
// Enter in a field does not press it.
class QPushButton;
QPushButton *plainButton(const QString &text, QWidget *parent);
