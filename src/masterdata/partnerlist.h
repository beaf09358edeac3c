#pragma once
// The supplier list TF_Ghsgl ("供货商信息") and the customer list TF_Khgl
// ("客户信息"): a key search, the list with its footer and right-click menu,
// and the buttons that add, modify, delete, print, search, export and (for
// customers) show the quotes; their search dialogs TF_Ghsgl_Search
// ("供货商查找") and TF_Khgl_Search ("客户查找"), and the pinyin-code dialog
// TF_Ghsgl_Jm ("修改简码") that both lists use. Created on first use and
// kept; the opener calls activate() before exec().

#include <memory>

#include "keyeddialog.h"
#include "partnerops.h"
#include "pinyindialog.h"

class DataGrid;
class MasterImportWizard;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace report {
class Report;
}

class TF_Ghsgl_Jm : public PinyinCodeDialog {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Jm(QWidget *parent = nullptr)
        : PinyinCodeDialog(QStringLiteral("修改简码"), QStringLiteral("名称："), parent)
    {
    }
};

class PartnerSearchDialog : public KeyedDialog {
    Q_OBJECT
public:
    PartnerSearchDialog(PartnerKind kind, QWidget *parent = nullptr);
    // Empty edits, the type (level) and region lists refilled.
    void activate();
    // The criteria typed, trimmed.
    PartnerFilter criteria() const;

    QLineEdit *tname;
    QLineEdit *tlxr;
    QLineEdit *ttele;
    QLineEdit *taddress;
    QComboBox *comType;
    QComboBox *comZone;
    QPushButton *btnOk;
    QPushButton *btnCancel;

private:
    PartnerKind m_kind;
};

class PartnerListScreen : public KeyedDialog {
    Q_OBJECT
public:
    PartnerListScreen(PartnerKind kind, QWidget *parent = nullptr);
    PartnerKind kind() const { return m_kind; }

    // At every showing: every partner, the key cleared.
    void activate();
    // The criteria of the last search (empty after a key search).
    const PartnerFilter &filter() const { return m_filter; }
    // Shows the rows of the criteria; with none, the key search.
    void filterData(const PartnerFilter &criteria);

    QLabel *lblSearch;
    QLineEdit *tkey;
    QPushButton *btnSearch;
    QPushButton *btnAdd;
    QPushButton *btnModify;
    QPushButton *btnDelete;
    QPushButton *btnPrint;
    QPushButton *btnImport;
    QPushButton *btnFind;
    QPushButton *btnExport;
    QPushButton *btnExit;
    QPushButton *btnQuote = nullptr;  // customers only, hidden
    DataGrid *grid;

    QAction *actAdd;
    QAction *actModify;
    QAction *actDelete;
    QAction *actDisable;
    QAction *actPinyin;
    QAction *actFind;
    QAction *actAll;
    QAction *actPrint;

    PartnerSearchDialog *searchDialog();
    TF_Ghsgl_Jm *pinyinDialog();
    MasterImportWizard *importWizard();
    // The list print with the rows shown.
    std::unique_ptr<report::Report> listReport();

public slots:
    void reloadList();
    void searchKeys();
    void showAll();
    void addPartner();
    void modifyPartner();
    void deletePartner();
    void toggleDisabled(bool disabled);
    void editPinyin();
    void openSearch();
    void printList();
    void exportList();
    void showQuotes();
    void importPartners();

private:
    QString currentCode() const;
    void updateMenu();
    PartnerKind m_kind;
    PartnerFilter m_filter;
    PartnerSearchDialog *m_search = nullptr;
    TF_Ghsgl_Jm *m_pinyin = nullptr;
    MasterImportWizard *m_import = nullptr;
};

class TF_Ghsgl : public PartnerListScreen {
    Q_OBJECT
public:
    explicit TF_Ghsgl(QWidget *parent = nullptr) : PartnerListScreen(PartnerKind::Supplier, parent) {}
};

class TF_Khgl : public PartnerListScreen {
    Q_OBJECT
public:
    explicit TF_Khgl(QWidget *parent = nullptr) : PartnerListScreen(PartnerKind::Customer, parent) {}
};
