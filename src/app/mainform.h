#pragma once
#include <QHash>
#include <QMainWindow>
#include <functional>

#include "maincommands.h"
#include "outcome.h"

class QAbstractButton;
class QDialog;
class QLabel;
class QStackedWidget;
class QTimer;
class TF_Login;
class TF_Xtsd;

// The main window: the panels of commands, the side bar, the status bar,
// the first login and the re-login, the lock, the timers of the start-up
// screens and of the automatic backup, and the exit. Nothing in its
// construction touches the database: the data module is created after it.
class TF_MainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TF_MainForm(QWidget *parent = nullptr);

    // The first showing: caption, skin and the first login. False when the
    // login was not completed and the program ends.
    bool firstShow();
    // What the window does each time it becomes active (after the login and
    // after every modal screen): the parameters, the captions, the backup
    // timer.
    void activation();

    // A command of the table, by its button's name, as a click gives it.
    void runCommand(const QString &id);
    void relogin();
    void lockScreen();
    void openHelp();
    // The help pane: the F1 hint, and the maker's web address where there is one.
    static QString helpPaneText();
    void showPanel(CommandPlace panel);
    // The exit question and what a Yes does (log line, backup on exit).
    // True when the window may close.
    bool confirmExit();
    // The backup of the logged-in set (automatic and on exit), with why it
    // failed; the failure of the timer's is shown on the status bar and
    // logged, that of the exit's kept for the next start and logged.
    Outcome backupDatabase();
    void automaticBackupDue();
    void onStartupTimer();
    // Shows the message, if any, and ends the program: every window and
    // modal screen closes.
    void endProgram(const QString &message = QString());

    // Every modal screen of the window is shown through this; tests put a
    // script of their own in place of exec().
    using ScreenRunner = std::function<int(QDialog *)>;
    void setScreenRunner(ScreenRunner runner) { m_runner = std::move(runner); }

    // Enables the commands whose screens are registered.
    void updateCommandAvailability();

    QAbstractButton *button(const QString &id) const { return m_buttons.value(id); }
    QWidget *panel(CommandPlace place) const { return m_panels.value(int(place)); }
    QWidget *currentPanel() const;
    QDialog *keptScreen(const QString &screenClass) const { return m_screens.value(screenClass); }
    TF_Login *loginWindow();
    TF_Xtsd *lockWindow();
    QTimer *startupTimer() const { return Timer1; }
    QTimer *backupTimer() const { return TimerBackUp; }
    bool endRequested() const { return m_ending; }

    QLabel *statusPaneRj() const { return RzStatusPane_Rj; }
    QLabel *statusPaneAdmin() const { return RzStatusPane_Admin; }
    QLabel *statusPaneHelp() const { return RzStatusPane_Help; }
    QLabel *statusPaneBtns() const { return RzStatusPane_Btns; }
    QLabel *statusPaneBackup() const { return m_backupFailed; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildTopBar();
    QWidget *buildLeftBar();
    QWidget *buildPanels();
    QWidget *buildSideBar();
    void buildStatusBar();
    QAbstractButton *commandButton(const MainCommand &c, const QColor &color, bool tile);
    bool runLogin();
    void afterLogin();
    QString showScreen(const QString &screenClass);
    void afterModal();
    void setOperatorPanes();

    QHash<QString, QAbstractButton *> m_buttons;
    QHash<int, QWidget *> m_panels;
    QHash<QString, QDialog *> m_screens;
    QStackedWidget *m_stack = nullptr;
    TF_Login *m_login = nullptr;
    TF_Xtsd *m_lock = nullptr;
    QTimer *Timer1;
    QTimer *TimerBackUp;
    QTimer *m_clockTimer;
    QLabel *m_backupFailed = nullptr;
    QLabel *RzStatusPane_Rj;
    QLabel *RzStatusPane_Admin;
    QLabel *m_clock;
    QLabel *RzStatusPane_Help;
    QLabel *RzStatusPane_Btns;
    ScreenRunner m_runner;
    bool m_firstShown = false;
    bool m_loggedIn = false;
    bool m_ending = false;
    bool m_activationFailed = false;
};
