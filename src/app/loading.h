#pragma once
#include <QDialog>

class QLabel;
class QTimer;

// The splash screen shown while the workstation is prepared; it closes on
// the third tick of its timer.
class TF_Loading : public QDialog {
    Q_OBJECT
public:
    explicit TF_Loading(QWidget *parent = nullptr);

    // What the screen does when it is shown; the opener calls it before exec().
    void activate();
    // True when the date check asked the program to end.
    bool terminateRequested() const { return m_terminate; }

    int step() const { return m_step; }
    QString message() const;
    QTimer *timer() const { return Timer1; }

public slots:
    void onTimer();

private:
    QLabel *Image1;
    QLabel *lMsg;
    QTimer *Timer1;
    int m_step = 0;
    bool m_terminate = false;
};
