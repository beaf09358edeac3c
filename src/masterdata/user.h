#pragma once
// Employees: the list TF_User ("员工信息"), the add and modify dialogs
// TF_User_Add ("增加员工") and TF_User_Modi ("修改员工"), the search dialog
// TF_User_Search ("员工查询"), and the handler picker TF_User2 ("选择经办人")
// that the document screens open through chooseHandler(). Each is created
// on first use and kept for the run.

#include <QPointer>
#include <QString>
#include <memory>

#include "keyeddialog.h"
#include "userops.h"

class DataGrid;
namespace report {
class Report;
}
class QAction;
class QCheckBox;
#include <QComboBox>
class QLabel;
class QLineEdit;
class QPushButton;

// The fields both employee dialogs edit.
class UserEditDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit UserEditDialog(const QString &caption, QWidget *parent = nullptr);
    // The code of the employee of the last save; empty when nothing was saved.
    QString savedCode() const { return m_saved; }

    QLineEdit *tname;
    QLineEdit *tduty;
    QLineEdit *ttc;
    QLineEdit *ttele;
    QLineEdit *taddress;
    QLineEdit *tnote;
    QCheckBox *chkCg;
    QCheckBox *chkXs;
    QCheckBox *chkKc;
    QCheckBox *chkJy;
    QPushButton *btnOk;
    QPushButton *btnCancel;

protected:
    EmployeeFields fields() const;
    // Shows the refusal, or closes after a save.
    void finish(const EmployeeSaveResult &result);
    virtual void save() = 0;
    QString m_saved;
};

class TF_User_Add : public UserEditDialog {
    Q_OBJECT
public:
    explicit TF_User_Add(QWidget *parent = nullptr);
    // Empty texts, commission "0.00", the three flags ticked, not disabled.
    void activate();

protected:
    void save() override;
};

class TF_User_Modi : public UserEditDialog {
    Q_OBJECT
public:
    explicit TF_User_Modi(QWidget *parent = nullptr);
    // Fills the dialog from the employee of this row id.
    void activate(qint64 id);

protected:
    void save() override;

private:
    qint64 m_id = 0;
};

class TF_User;

class TF_User_Search : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_User_Search(TF_User *list);
    // Clears the four edits and focuses the name.
    void activate();

    QLineEdit *tname;
    QLineEdit *tduty;
    QLineEdit *ttele;
    QLineEdit *taddress;
    QPushButton *btnOk;
    QPushButton *btnCancel;

private:
    void search();
    TF_User *m_list;
};

class TF_User : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_User(QWidget *parent = nullptr);
    // Every employee, the disabled ones included; no search.
    void activate();

    QPushButton *btnAdd;
    QPushButton *btnModify;
    QPushButton *btnDelete;
    QPushButton *btnExit;
    QPushButton *btnPrint;
    QPushButton *btnFind;
    QPushButton *btnAll;
    QLineEdit *tkey;
    QPushButton *btnSearch;
    DataGrid *grid;
    QAction *actAdd;
    QAction *actModify;
    QAction *actDelete;
    QAction *actFind;
    QAction *actAll;
    QAction *actPrint;
    QAction *actDisable;

    // The criteria of the last search dialog.
    EmployeeCriteria criteria;
    // The search dialog's criteria as a filter; none given: the key search.
    void filterData();
    TF_User_Search *searchDialog();

    // The list as printed: the rows shown, with the filter in force.
    std::unique_ptr<report::Report> listReport() const;

public slots:
    void reload();
    void searchKeys();
    void addEmployee();
    void modifyEmployee();
    void deleteEmployee();
    void showAll();
    void printList();
    void toggleDisabled(bool disabled);

private:
    TF_User_Search *m_search = nullptr;
};

class TF_User2 : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_User2(QWidget *parent = nullptr);
    // The employees that are not disabled; add and modify only with the
    // right "qtcz" 4.
    void activate();
    // The combo "确定" refills for the caller word in callerForm.
    void setCallerCombo(QComboBox *combo) { m_callerCombo = combo; }

    QLineEdit *tkey;
    QPushButton *btnSearch;
    DataGrid *grid;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    QPushButton *btnAdd;
    QPushButton *btnModify;

public slots:
    void confirm();
    void addEmployee();
    void modifyEmployee();

private:
    void reload(const QString &locateCode = QString());
    void search();
    QPointer<QComboBox> m_callerCombo;
};

// The kept screens and dialogs.
TF_User *userScreen(QWidget *owner);
TF_User2 *handlerPicker(QWidget *owner);
TF_User_Add *userAddDialog(QWidget *owner);
TF_User_Modi *userModifyDialog(QWidget *owner);

// What a document screen does to choose its handler: shows the picker with
// callerForm set to the screen's word and clears callerForm afterwards.
// "确定" refills the combo and selects the chosen employee.
void chooseHandler(QWidget *owner, const QString &callerWord, QComboBox *handlerCombo);
