#pragma once
// Warehouses: the list TF_Ckgl ("仓库管理"), the add and modify dialogs
// TF_Ckgl_Add ("增加仓库") and TF_Ckgl_Modi ("修改仓库") with the tree of
// operators allowed to use the warehouse, and the search dialog
// TF_Ckgl_Search ("仓库查找"). Each is created on first use and kept.

#include <QList>
#include <QString>
#include <memory>

#include "keyeddialog.h"
#include "warehouseops.h"

class DataGrid;
namespace report {
class Report;
}
class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class WarehouseEditDialog : public KeyedDialog {
    Q_OBJECT
public:
    WarehouseEditDialog(const QString &caption, const QString &treeRoot, QWidget *parent = nullptr);
    // The code of the warehouse of the last save; empty when none.
    QString savedCode() const { return m_saved; }
    // The operators ticked in the tree, in tree order.
    QList<OperatorEntry> tickedOperators() const;
    QList<OperatorEntry> listedOperators() const;

    QLineEdit *tname;
    QLineEdit *tfzr;
    QLineEdit *ttele;
    QLineEdit *taddress;
    QLineEdit *tnote;
    QCheckBox *chkDefault;
    QCheckBox *chkPos;
    QTreeWidget *chkTree;
    QPushButton *btnSave;
    QPushButton *btnExit;

protected:
    // Lists every operator under the root, ticking those whose code the
    // set holds.
    void rebuildTree(const QSet<QString> &tickedCodes);
    WarehouseFields fields() const;
    void finish(const WarehouseSaveResult &result);
    virtual void save() = 0;
    QString m_saved;

private:
    QString m_rootText;
};

class TF_Ckgl_Add : public WarehouseEditDialog {
    Q_OBJECT
public:
    explicit TF_Ckgl_Add(QWidget *parent = nullptr);
    void activate();

protected:
    void save() override;
};

class TF_Ckgl_Modi : public WarehouseEditDialog {
    Q_OBJECT
public:
    explicit TF_Ckgl_Modi(QWidget *parent = nullptr);
    // Fills the dialog from the warehouse of this code; its operators are
    // ticked by their codes in ck_asn.
    void activate(const QString &code);

protected:
    void save() override;

private:
    QString m_code;
};

class TF_Ckgl;

class TF_Ckgl_Search : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Ckgl_Search(TF_Ckgl *list);
    void activate();

    QLineEdit *tname;
    QLineEdit *tfzr;
    QLineEdit *ttele;
    QLineEdit *taddress;
    QPushButton *btnOk;
    QPushButton *btnExit;

private:
    void search();
    TF_Ckgl *m_list;
};

class TF_Ckgl : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Ckgl(QWidget *parent = nullptr);
    // Clears the key and lists every warehouse.
    void activate();
    // Shows the result of the search dialog, newest first.
    void showSearch(const WarehouseCriteria &criteria);

    QPushButton *btnAdd;
    QPushButton *btnModify;
    QPushButton *btnDelete;
    QPushButton *btnFind;
    QPushButton *btnPrint;
    QPushButton *btnExit;
    QLineEdit *tkey;
    QPushButton *btnSearch;
    DataGrid *grid;
    QAction *actAdd;
    QAction *actModify;
    QAction *actDelete;
    QAction *actFind;
    QAction *actAll;
    QAction *actPrint;

    // The list as printed: the rows shown, with the filter in force.
    std::unique_ptr<report::Report> listReport() const;

public slots:
    void search2Value();
    void addWarehouse();
    void modifyWarehouse();
    void deleteWarehouse();
    void findWarehouse();
    void printList();

private:
    void load(const QString &sql, const QVariantList &params, const QString &locateCode);
    QString m_sql;
    QVariantList m_params;
    TF_Ckgl_Add *m_add = nullptr;
    TF_Ckgl_Modi *m_modify = nullptr;
    TF_Ckgl_Search *m_search = nullptr;
};

// The warehouse list, created on first use and kept for the run.
TF_Ckgl *warehouseScreen(QWidget *owner);
