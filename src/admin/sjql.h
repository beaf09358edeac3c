#pragma once
#include "cleanup.h"
#include "keyeddialog.h"
#include "operationbackup.h"

class QDialog;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The clean-up "软件数据清理(系统初始化)": first the choice between the
// start-up wizard and the clean-up by hand, then the clean-up itself
// (business data only, or everything), with an optional backup first.
class TF_Sjql : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Sjql(QWidget *parent = nullptr);

    // Every showing: the first panel, both preselections.
    void activate();
    // "确定(F5)" and "确定(F6)".
    void confirmFirst();
    void confirmSecond();

    // Tests put in a backup of their own, and run the wizard their way.
    void setBackupRoutine(BackupRoutine routine) { m_backup = std::move(routine); }
    using WizardRunner = std::function<void(QDialog *)>;
    void setWizardRunner(WizardRunner runner) { m_wizardRunner = std::move(runner); }

    QWidget *panel1;
    QWidget *panel2;
    QRadioButton *rSele11;
    QRadioButton *rSele12;
    QRadioButton *rSele21;
    QRadioButton *rSele23;
    QPushButton *btnOk1;
    QPushButton *btnExit1;
    QPushButton *btnOk2;
    QPushButton *btnExit2;

private:
    void showPanel(int which);
    void openWizard();

    BackupRoutine m_backup;
    WizardRunner m_wizardRunner;
    QDialog *m_wizard = nullptr;
};
