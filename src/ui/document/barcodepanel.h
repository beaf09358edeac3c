#pragma once
// The small barcode panel of the entry tab: "条码：" and its edit; Enter
// hands the code over. Two grips drag the panel around the tab, the close
// button hides it; the entry grid's menu shows it again.

#include <QFrame>

class QLineEdit;
class QToolButton;

class BarcodePanel : public QFrame {
    Q_OBJECT
public:
    explicit BarcodePanel(QWidget *host);

    QLineEdit *edit;
    QToolButton *btnClose;

    // Its place on the host: left 16; top 388 on a screen at most 650
    // high, else 150 above the bottom of the host.
    void place(int screenHeight);
    // Shown with the focus in the edit.
    void showAndFocus();

signals:
    // Enter in the edit, with the code as typed (trimmed).
    void scanned(const QString &code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPoint m_dragStart;
    bool m_dragging = false;
};
