#pragma once
// The department list TF_Dept ("部门管理") and its add and modify dialog
// TF_Dept_Sele ("部门信息"). The main window opens the list to keep the
// departments; the production and requisition screens open it as a chooser
// through chooseDepartment(), and "确定" then refills their department
// combo and selects the focused department there.

#include <QPointer>
#include <QString>

#include "lookuplist.h"

#include <QComboBox>

class TF_Dept_Sele : public LookupNameDialog {
    Q_OBJECT
public:
    explicit TF_Dept_Sele(QWidget *parent = nullptr);
    // By lineDialogMode: "modi" shows the name of the list's current row,
    // "add" keeps the text of the last showing. The code of the row to
    // rename comes with it.
    void activate(const QString &currentName);
    void setCode(const QString &code) { m_code = code; }
    // The code of the last save (empty when nothing was saved).
    QString savedCode() const { return m_saved; }

protected:
    void save() override;

private:
    QString m_code;
    QString m_saved;
};

class TF_Dept : public LookupListDialog {
    Q_OBJECT
public:
    explicit TF_Dept(QWidget *parent = nullptr);
    void activate();
    // The combo "确定" refills for a caller word of a department screen.
    void setCallerCombo(QComboBox *combo) { m_callerCombo = combo; }
    TF_Dept_Sele *editDialog();

    QPushButton *btnModify;

public slots:
    void modifyEntry();

protected:
    void addEntry() override;
    void deleteEntry() override;
    void confirm() override;

private:
    void openEditor(const QString &mode);
    TF_Dept_Sele *m_edit = nullptr;
    QPointer<QComboBox> m_callerCombo;
};

// The department list, created on first use and kept for the run.
TF_Dept *departmentScreen(QWidget *owner);

// The screens whose department combos the list refills: "scrk", "sctk",
// "bmly", "bmth".
bool isDepartmentCaller(const QString &callerWord);
// What a department screen does when "添加新部门..." is picked: empties the
// combo, shows the list with callerForm set to its word, and clears
// callerForm afterwards. The combo holds the chosen department when the
// list was left with "确定", else nothing is selected.
void chooseDepartment(QWidget *owner, const QString &callerWord, QComboBox *deptCombo);
