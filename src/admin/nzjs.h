#pragma once
#include "keyeddialog.h"
#include "operationbackup.h"

class DataGrid;
class QDateEdit;
class QLabel;
class QPushButton;

// The data settlement "数据结算": the settlement date, the history of
// settlements, and the settlement itself (backup first, then one
// transaction).
class TF_Nzjs : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Nzjs(QWidget *parent = nullptr);

    // Every showing: the date back to 31 December of last year, the history
    // reloaded.
    void activate();
    // "确定结算".
    void settle();
    void reloadHistory();

    // Tests put in a backup of their own.
    void setBackupRoutine(BackupRoutine routine) { m_backup = std::move(routine); }
    // The file the last settlement backed the set up to.
    QString lastBackupPath() const { return m_lastBackup; }

    QDateEdit *dateCg;
    QLabel *ldate;
    DataGrid *grid;
    QPushButton *btnExit;
    QPushButton *btnSettle;
    QPushButton *btnExport;

private:
    QString settlementDate() const;
    void showDate();

    BackupRoutine m_backup;
    QString m_lastBackup;
};
