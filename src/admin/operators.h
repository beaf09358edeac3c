#pragma once
// The operators screen TF_Admin and its add and modify dialogs.

#include <optional>

#include "keyeddialog.h"
#include "operatorops.h"

class CurrencyEdit;
class DataGrid;
class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;

// The dialog of both: TF_Admin_Add starts empty, TF_Admin_Modi shows the
// operator's row.
class OperatorDialog : public KeyedDialog {
    Q_OBJECT
public:
    QLineEdit *tname;
    QLineEdit *tpwd;
    QLineEdit *tpwd1;
    CurrencyEdit *tzreoje;
    QComboBox *comRole;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // Whether the last showing saved.
    bool saved() const { return m_saved; }

protected:
    OperatorDialog(const QString &caption, QWidget *parent);
    void prepare();
    OperatorInput input() const;
    virtual OperatorSaveResult store(const OperatorInput &in) = 0;

private:
    void save();
    bool m_saved = false;
};

class TF_Admin_Add : public OperatorDialog {
    Q_OBJECT
public:
    explicit TF_Admin_Add(QWidget *parent = nullptr);
    // Empty fields, the first role chosen, a zero amount.
    void activate();

protected:
    OperatorSaveResult store(const OperatorInput &in) override;
};

class TF_Admin_Modi : public OperatorDialog {
    Q_OBJECT
public:
    explicit TF_Admin_Modi(QWidget *parent = nullptr);
    // The operator with this id: his name, role and amount; the password
    // fields empty (an empty password keeps the stored one). The built-in
    // operator's role cannot be changed.
    void activate(qint64 id, const QString &sn, const QString &name, const QString &roleName, const Decimal &zreoje);

protected:
    OperatorSaveResult store(const OperatorInput &in) override;

private:
    qint64 m_id = 0;
};

class TF_Admin : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Admin(QWidget *parent = nullptr);
    void activate();
    void reload();

    void search();
    void addOperator();
    void modifyOperator();
    void deleteOperator();
    void copyOperator();
    void pasteOperator();

    TF_Admin_Add *addDialog();
    TF_Admin_Modi *modiDialog();

    QLineEdit *tkey;
    QPushButton *btnSearch;
    DataGrid *grid;
    QPushButton *btnAdd;
    QPushButton *btnModify;
    QPushButton *btnDelete;
    QPushButton *btnExit;
    QAction *actAdd;
    QAction *actModify;
    QAction *actDelete;
    QAction *actCopy;
    QAction *actPaste;

private:
    TF_Admin_Add *m_add = nullptr;
    TF_Admin_Modi *m_modi = nullptr;
    std::optional<OperatorCopy> m_copy;
};
