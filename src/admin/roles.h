#pragma once
// The roles screen TF_Role and the rights editor TF_Role_Add, which adds
// ("add") or modifies ("modi") a role as lineDialogMode tells it.

#include "keyeddialog.h"
#include "roleops.h"

class DataGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TF_Role_Add : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Role_Add(QWidget *parent = nullptr);
    // Rebuilds the tree; in "modi" mode shows the role with this id.
    void activate(qint64 roleId = 0);
    bool saved() const { return m_saved; }

    // The ticks of the tree, one list per group.
    QList<QList<bool>> ticks() const;
    void setTicks(const QList<QList<bool>> &ticks);

    QLineEdit *tname;
    QTreeWidget *chkTree;
    QCheckBox *chkAll;
    QPushButton *btnOk;
    QPushButton *btnCancel;

private:
    void setChkTree();
    void save();
    qint64 m_roleId = 0;
    QString m_mode;
    bool m_saved = false;
};

class TF_Role : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Role(QWidget *parent = nullptr);
    void activate();
    void reload();

    void addRole();
    void modifyRole();
    void deleteRole();
    TF_Role_Add *editor();

    DataGrid *grid;
    QPushButton *btnAdd;
    QPushButton *btnModify;
    QPushButton *btnDelete;
    QPushButton *btnExit;

private:
    void openEditor(const QString &mode, qint64 roleId);
    TF_Role_Add *m_editor = nullptr;
};
