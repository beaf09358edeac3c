#pragma once
// The backup screen TF_Backup (backup settings, a backup now, the restore
// of the logged-in set) and the start-up wizard's simpler TF_Backup2.

#include "backup.h"
#include "keyeddialog.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

// The folder chooser ("选择备份目录") and the backup-file chooser of the
// backup dialogs: the choice goes into the edit.
void chooseBackupFolder(QWidget *parent, QLineEdit *edit);
void chooseBackupFile(QWidget *parent, QLineEdit *edit);

// The backup tab of both screens: the folder, the on-exit box, the
// progress bar and the help panel.
class BackupScreenBase : public KeyedDialog {
    Q_OBJECT
public:
    QTabWidget *tabs;
    QWidget *cxTab1;
    QLineEdit *tPath;
    QToolButton *btnBrowse;
    QCheckBox *chkExit;
    QProgressBar *progress;
    QToolButton *btnHelp;
    QFrame *helpPanel;
    QPushButton *btnCloseHelp;
    QPushButton *btnOk;
    QPushButton *btnExit;

protected:
    explicit BackupScreenBase(const QString &caption, QWidget *parent);
    virtual void run() = 0;
    // The trimmed folder when it may be kept and used; otherwise the
    // refusal was shown and the result is empty.
    QString acceptedFolder();
    // Backs up the logged-in set into the folder; shows the outcome.
    bool backupNow(const QString &folder);
    // The backup tab shown with the kept folder and on-exit box, the help
    // panel hidden, the bar at 0; returns the kept settings.
    BackupSettings resetBackupTab();
    // The on-exit box with the help button at the right.
    QLayout *exitLine();
    // Closing the help panel first, then the screen.
    void escape();
};

class TF_Backup : public BackupScreenBase {
    Q_OBJECT
public:
    explicit TF_Backup(QWidget *parent = nullptr);
    void activate();
    void run() override;
    void backup();
    void restore();

    QCheckBox *chkAuto;
    QSpinBox *tsj;
    QComboBox *comDays;
    QWidget *cxTab2;
    QLineEdit *tPath1;
    QToolButton *btnBrowse1;
    QProgressBar *progress1;
};

class TF_Backup2 : public BackupScreenBase {
    Q_OBJECT
public:
    explicit TF_Backup2(QWidget *parent = nullptr);
    void activate();
    void run() override;
};
