#pragma once
// The query tab: approved documents of the kind in three views (document
// list with its lines, summary by goods with its movements, detail lines)
// over a date range with presets; view, print, export, cancel approval and,
// where the kind has it, the whole-document return.

#include <QWidget>
#include <functional>

#include "docqueries.h"

class DataGrid;
class DatePresetButton;
class DocumentScreen;
class PartnerChooser;
class QAction;
class QDateEdit;
class QLabel;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class QueryTab : public QWidget {
    Q_OBJECT
public:
    explicit QueryTab(DocumentScreen *screen);

    // Entering the tab: partner field cleared, document view chosen, searched.
    void enter();
    // "查询(F2)".
    void search();
    // The reset's part: the range from the kind's first day to today, the
    // print button by costPriceRight, the cancel button by the right.
    void reset();
    // A kind's own cancel command beside "取消审核": enabled with it, and
    // run only in the document view with documents listed.
    void addCancelCommand(QPushButton *button, std::function<void()> run);

private:
    enum class View { Documents, Summary, Detail };
    View view() const;
    void setKeyLabel();  // by the chosen view
    DataGrid *shownGrid() const;
    void showDocumentLines();
    void showSummaryLines();
    QString shownNumber() const;

    void viewDocument();
    void printView();
    void exportView();
    void cancelApproval();
    // Whether a cancel may run now: the right, the document view (else the
    // notice), a document listed.
    bool mayCancelHere() const;
    void wholeReturn();

    DocumentScreen *m_screen;
    DocQuery m_query;  // the filter of the last search
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    DatePresetButton *m_presets = nullptr;
    QLineEdit *m_partner = nullptr;  // none for kinds without a partner
    QLabel *m_keyLabel = nullptr;  // kinds with a key edit
    QLineEdit *m_key = nullptr;
    QComboBox *m_department = nullptr;  // kinds with a department: "所有部门" or one
    PartnerChooser *m_chooser = nullptr;
    QRadioButton *m_rDocuments = nullptr;
    QRadioButton *m_rSummary = nullptr;
    QRadioButton *m_rDetail = nullptr;
    QStackedWidget *m_views = nullptr;
    DataGrid *m_documents = nullptr;
    DataGrid *m_documentLines = nullptr;
    DataGrid *m_summary = nullptr;
    DataGrid *m_summaryLines = nullptr;
    DataGrid *m_detail = nullptr;
    QLabel *m_documentLabel = nullptr;
    QLabel *m_summaryLabel = nullptr;
    QPushButton *m_btnPrint = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnReturn = nullptr;
    QList<QAction *> m_cancelActions;
    QList<QPushButton *> m_cancelCommands;
    QHBoxLayout *m_buttons = nullptr;
};
