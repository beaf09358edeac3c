#pragma once
// The pending tab: the kind's saved but unapproved documents and their
// lines; approve all, approve one (the kind's approval dialog or the
// approval runner), view, print, export, delete a document, add, edit and
// delete its lines, and the header editor.

#include <QList>
#include <QWidget>
#include <functional>

#include "kindrules.h"
#include "report.h"

class DocumentScreen;
class DataGrid;
class PartnerChooser;
class QAction;
class QLabel;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

class PendingTab : public QWidget {
    Q_OBJECT
public:
    explicit PendingTab(DocumentScreen *screen);

    // Entering the tab: key and partner fields cleared, list searched.
    void enter();
    // "查询(F2)".
    void search();
    // The selected pending document; empty when the list is empty.
    QString selectedNumber() const;
    // Rights of the reset: approve all, approve one, delete document.
    void applyRights();
    // A kind's own picker beside "新增商品" (a sale's gifts): enabled with
    // it, run for the selected document under the pending word, the list
    // searched again afterwards.
    void addLinePicker(QPushButton *button, std::function<void(const DocTarget &)> pick);

    // What "打印" previews: the listed documents under the pending list's template.
    std::unique_ptr<report::Report> listReport() const;

private:
    // The list searched again, the number (when still listed) selected.
    void relist(const QString &number);
    void showLines();
    void updateButtons();
    DocTarget selectedTarget() const;
    QString partnerNameField() const;

    void viewDocument();
    void deleteDocument();
    void printList();
    void approveAll();
    void approveSelected();
    void exportList();
    void editHeader();
    void addGoods();
    // Picks goods for the selected document (its pending word set).
    void pickForSelected(const std::function<void(const DocTarget &)> &pick);
    void editLine();
    void deleteLine();

    DocumentScreen *m_screen;
    QLineEdit *m_key = nullptr;
    QLineEdit *m_partner = nullptr;  // none for kinds without a partner
    PartnerChooser *m_chooser = nullptr;
    QLabel *m_partnerLabel = nullptr;
    DataGrid *m_list = nullptr;
    DataGrid *m_lines = nullptr;
    QPushButton *m_btnView = nullptr;
    QPushButton *m_btnDelete = nullptr;
    QPushButton *m_btnPrint = nullptr;
    QPushButton *m_btnApproveAll = nullptr;
    QPushButton *m_btnExport = nullptr;
    QPushButton *m_btnHeader = nullptr;
    QPushButton *m_btnAddGoods = nullptr;
    QPushButton *m_btnEditLine = nullptr;
    QPushButton *m_btnDeleteLine = nullptr;
    QHBoxLayout *m_lineButtons = nullptr;
    QList<QPushButton *> m_linePickers;
    QAction *m_actApprove = nullptr;
    QAction *m_actDelete = nullptr;
    QAction *m_actAddGoods = nullptr;
    QAction *m_actEditLine = nullptr;
    QAction *m_actDeleteLine = nullptr;
    bool m_approveRight = true;
    bool m_deleteRight = true;
    bool m_addGoodsRight = true;
};
