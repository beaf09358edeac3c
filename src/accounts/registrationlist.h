#pragma once
// The four registration lists, one screen built from a parameter set
// (registrations.h): TF_Yskdj "应收款登记", TF_Ysksk "收款登记",
// TF_Yfkdj "应付款登记", TF_Yfkfk "付款登记". The kind's entries of a
// period, of all partners or one; add, modify and delete pending entries;
// approve one (pop-up menu) or all, cancel an approval; print and export.

#include <memory>

#include "keyeddialog.h"
#include "registrations.h"

class DataGrid;
class PeriodBar;
class QAction;
class QPushButton;
class RegistrationEntryDialog;
namespace report {
class Report;
}

class RegistrationList : public KeyedDialog {
    Q_OBJECT
public:
    RegistrationList(const RegistrationScreen &screen, QWidget *parent = nullptr);
    const RegistrationScreen &screen() const { return m_screen; }

    // Resets period, partner and list; the approve button by the right.
    void activate();
    void search();
    void addEntry();
    void modifyEntry();
    void deleteEntry();
    void approveAll();
    // The pop-up menu's fourth item: approve a pending entry (after the
    // question), cancel an approved one.
    void approveOrCancel();
    // The list as printed.
    std::unique_ptr<report::Report> listReport() const;
    RegistrationEntryDialog *entryDialog();

    PeriodBar *bar;
    DataGrid *grid;
    QPushButton *btnAdd;
    QPushButton *btnModify;
    QPushButton *btnDelete;
    QPushButton *btnCheck;
    QPushButton *btnPrint;
    QPushButton *btnExport;
    QPushButton *btnExit;
    QAction *actAdd;
    QAction *actModify;
    QAction *actDelete;
    QAction *actCheck;

private:
    void approve(const QString &number);
    void cancel();
    bool focusedApproved() const;
    void updateMenu();

    const RegistrationScreen &m_screen;
    RegistrationEntryDialog *m_dialog = nullptr;
};

// Registers the four lists under their class names.
void registerRegistrationLists();
