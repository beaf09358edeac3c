/*
 * Runs the department list and its name dialog, both as a screen of its own and as a chooser for
 * other screens. The mode of the name dialog and the word of the calling screen travel through the
 * shared runtime values lineDialogMode and callerForm, which must stay set for as long as the
 * dialog that reads them is open. The name dialog reports back through savedCode(), the chooser
 * through the caller's combo.
 */
#include "dept.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include "combos.h"
#include "datagrid.h"
#include "datamodule.h"
#include "deptops.h"
#include "messages.h"
#include "runtime.h"

TF_Dept_Sele::TF_Dept_Sele(QWidget *parent)
    : LookupNameDialog(QStringLiteral("部门信息"), QStringLiteral("部门名称："), kDeptNameMax, parent)
{
    setObjectName(QStringLiteral("F_Dept_Sele"));
}

void TF_Dept_Sele::activate(const QString &currentName)
{
    // The dialog object is reused; without this a cancelled showing would still report the code of
    // an earlier save.
    m_saved.clear();
    if (runtime().lineDialogMode == QLatin1String("modi"))
        tname->setText(currentName);
    tname->setFocus();
    tname->selectAll();
}

void TF_Dept_Sele::save()
{
    const bool modify = runtime().lineDialogMode == QLatin1String("modi");
    const DeptSaveResult r = modify ? renameDepartment(m_code, tname->text()) : addDepartment(tname->text());
    // A refusal keeps the dialog open with the typed name, and m_saved stays empty.
    if (!r.outcome.ok()) {
        messages::notice(r.outcome.message());
        return;
    }
    m_saved = r.code;
    accept();
}

TF_Dept::TF_Dept(QWidget *parent)
    : LookupListDialog({QStringLiteral("部门管理"), QStringLiteral("jxc_dept"), QStringLiteral("de_sn"),
                        QStringLiteral("de_name"), QStringLiteral("id"), QStringLiteral("部门编号"),
                        QStringLiteral("部门名称")},
                       parent)
{
    setObjectName(QStringLiteral("F_Dept"));
    btnModify = plainButton(QStringLiteral("修改"), this);
    buttonRow->insertWidget(buttonRow->indexOf(btnAdd) + 1, btnModify);
    connect(btnModify, &QPushButton::clicked, this, &TF_Dept::modifyEntry);
}

void TF_Dept::activate()
{
    reload();
    grid->setFocus();
}

TF_Dept_Sele *TF_Dept::editDialog()
{
    if (!m_edit)
        m_edit = new TF_Dept_Sele(this);
    return m_edit;
}

void TF_Dept::openEditor(const QString &mode)
{
    TF_Dept_Sele *d = editDialog();
    {
        // The block keeps the mode set through activate() and exec(), since save() reads it again
        // while the dialog is open.
        ExchangeValue modeGuard(&Runtime::lineDialogMode, mode);
        d->setCode(mode == QLatin1String("modi") ? currentCode() : QString());
        d->activate(currentName());
        d->exec();
    }
    if (d->savedCode().isEmpty())
        return;
    reload();
    grid->locate(QStringLiteral("de_sn"), d->savedCode());
}

void TF_Dept::addEntry() { openEditor(QStringLiteral("add")); }

void TF_Dept::modifyEntry()
{
    if (isEmpty())
        return;
    openEditor(QStringLiteral("modi"));
}

void TF_Dept::deleteEntry()
{
    if (isEmpty())
        return;
    const QString code = currentCode();
    // Asked first, so the user is not made to confirm a delete that would be refused.
    // deleteDepartment() reports its own outcome, which can still be a refusal.
    if (const QString refusal = departmentDeleteRefusal(code); !refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    if (!messages::ask(kDeptDeleteQuestion))
        return;
    if (const Outcome outcome = deleteDepartment(code); !outcome.ok())
        messages::notice(outcome.message());
    reload();
}

void TF_Dept::confirm()
{
    // Without a combo, as when opened from the main window, this just closes. The QPointer also
    // turns null if the combo has been destroyed meanwhile.
    if (m_callerCombo && isDepartmentCaller(runtime().callerForm))
        fillDepartmentCombo(m_callerCombo, isEmpty() ? QString() : currentCode());
    accept();
}

TF_Dept *departmentScreen(QWidget *owner)
{
    // The window of the first owner becomes the parent. If that window is destroyed the list goes
    // with it, the pointer turns null and the next call builds a new one.
    static QPointer<TF_Dept> screen;
    if (!screen)
        screen = new TF_Dept(owner ? owner->window() : nullptr);
    return screen;
}

bool isDepartmentCaller(const QString &callerWord)
{
    static const QStringList words{QStringLiteral("scrk"), QStringLiteral("sctk"), QStringLiteral("bmly"),
                                   QStringLiteral("bmth")};
    return words.contains(callerWord);
}

void chooseDepartment(QWidget *owner, const QString &callerWord, QComboBox *deptCombo)
{
    // Emptied beforehand, so leaving the list without confirming shows no department.
    if (deptCombo)
        deptCombo->setCurrentIndex(-1);
    TF_Dept *list = departmentScreen(owner);
    ExchangeValue caller(&Runtime::callerForm, callerWord);
    list->setCallerCombo(deptCombo);
    list->activate();
    list->exec();
    // The list outlives this call; a combo left here would be refilled by a later confirm() that
    // does not concern it.
    list->setCallerCombo(nullptr);
}
