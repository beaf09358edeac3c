#pragma once
// The tip of the day (每日一贴): shown after every login while cs_mryt is on,
// and from the help centre.

#include "keyeddialog.h"

class QCheckBox;
class QLabel;
class QPushButton;

class TF_Mryt : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Mryt(QWidget *parent = nullptr);
    void activate();
    // Without any tip there is nothing to show: no window opens.
    int exec() override;
    bool hasTip() const { return m_currentId != 0; }
    qlonglong currentId() const { return m_currentId; }

    QLabel *lMsg;
    QCheckBox *chkDisp;
    QPushButton *btnPrev;
    QPushButton *btnNext;
    QPushButton *btnExit;

    void showNext();
    void showPrevious();
    void leave();

private:
    void take(qlonglong id, const QString &text);
    qlonglong m_currentId = 0;
};
