/*
 * Declares a list screen built round a grid and the four dialogs it holds by pointer. The add and
 * modify dialogs each keep a saved flag that can be read from outside, while the backup and
 * restore dialogs supply the browse and run steps of a shared abstract base. Set-up data goes to
 * activate() and not to a constructor, so one dialog object can serve several showings.
 */
#pragma once
// The account-set screen TF_Ztgl with its add, modify, backup and restore
// dialogs.

#include <optional>

#include "keyeddialog.h"

class DataGrid;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

class TF_Ztgl_Add : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_Add(QWidget *parent = nullptr);
    // Both fields cleared.
    void activate();
    // False for a dialog that has only been built, as m_saved starts that way.
    bool saved() const { return m_saved; }
    QString addedSn() const { return m_sn; }

    QLineEdit *tname;
    QLineEdit *tnote;
    QPushButton *btnOk;
    QPushButton *btnCancel;

private:
    void save();
    bool m_saved = false;
    QString m_sn;
};

class TF_Ztgl_Modi : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_Modi(QWidget *parent = nullptr);
    void activate(qint64 id, const QString &name, const QString &note, bool isDefault);
    bool saved() const { return m_saved; }

    QLineEdit *tname;
    QLineEdit *tnote;
    QCheckBox *chkDefault;
    QPushButton *btnOk;
    QPushButton *btnCancel;

private:
    void save();
    qint64 m_id = 0;
    bool m_saved = false;
};

// The backup and the restore dialog of a listed set share their layout:
// the set's name and note, a path with its browse button, a progress bar.
class ZtglFileDialog : public KeyedDialog {
    Q_OBJECT
public:
    void activate(const QString &dbName, const QString &name, const QString &note);

    QLabel *lname;
    QLabel *lnote;
    QLineEdit *tPath;
    QToolButton *btnBrowse;
    QProgressBar *progress;
    QPushButton *btnOk;
    QPushButton *btnExit;

protected:
    // Protected, as only a derived dialog can be built: browse() and run() have no body here.
    ZtglFileDialog(const QString &caption, QWidget *parent);
    virtual void browse() = 0;
    virtual void run() = 0;
    QString m_dbName;
    QString m_name;
};

class TF_Ztgl_BackUp : public ZtglFileDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_BackUp(QWidget *parent = nullptr);
    // Public here but protected in the base: it can be called on the concrete type, not through a
    // ZtglFileDialog pointer.
    void run() override;

protected:
    void browse() override;
};

class TF_Ztgl_Restore : public ZtglFileDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_Restore(QWidget *parent = nullptr);
    void run() override;

protected:
    void browse() override;
};

class TF_Ztgl : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl(QWidget *parent = nullptr);
    // Opens the account-set list; closing the screen closes it again.
    void activate();
    void reload();
    // In Qt both accept() and reject() end in done(), so one override covers either way out.
    void done(int result) override;

    void addSet();
    void modifySet();
    void deleteSet();
    void backupSet();
    void restoreSet();

    TF_Ztgl_Add *addDialog();
    TF_Ztgl_Modi *modiDialog();
    TF_Ztgl_BackUp *backupDialog();
    TF_Ztgl_Restore *restoreDialog();

    DataGrid *grid;
    QPushButton *btnAdd;
    QPushButton *btnModify;
    QToolButton *btnBackup;
    QAction *actBackup;
    QAction *actRestore;
    QPushButton *btnDelete;
    QPushButton *btnExit;

private:
    // Holds its own strings, so a copy stays usable after the grid is reloaded.
    struct Row {
        qint64 id;
        QString sn, name, note, dbName;
        bool isDefault;
    };
    // May be empty, so test the result before reading a field from it.
    std::optional<Row> currentRow() const;
    // Takes the base type so that one routine serves both file dialogs; Row carries the three
    // texts their activate() wants.
    void showFileDialog(ZtglFileDialog *d, const Row &row);
    TF_Ztgl_Add *m_add = nullptr;
    TF_Ztgl_Modi *m_modi = nullptr;
    TF_Ztgl_BackUp *m_backup = nullptr;
    TF_Ztgl_Restore *m_restore = nullptr;
};
