#pragma once
// The help centre: the help page beside the program (readme.htm), the tip
// of the day, the about box and the maker's web site.

#include "keyeddialog.h"

class QPushButton;
class QTabWidget;
class QTextBrowser;
class TF_About;
class TF_Mryt;

class TF_Rjbz : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Rjbz(QWidget *parent = nullptr);
    void activate();

    QTabWidget *tabs;
    QTextBrowser *browser;
    QPushButton *btnSupport;
    QPushButton *btnTips;
    QPushButton *btnAbout;
    QPushButton *btnExit;
    // Kept but never shown.
    QPushButton *btnFeedback;
    QPushButton *btnHelp;
    QPushButton *btnGuide;
    QPushButton *btnEvents;

    void openSupport();
    void showTips();
    void showAbout();

    // The kept windows (null until first shown).
    TF_Mryt *tipsWindow() const { return m_tips; }
    TF_About *aboutWindow() const { return m_about; }

private:
    TF_Mryt *m_tips = nullptr;
    TF_About *m_about = nullptr;
};
