#pragma once
// The query tab: approved documents of the kind in three views (document
// list with its lines, summary by goods with its movements, detail lines)
// over a date range with presets; view, print, export, cancel approval and,
// where the kind has it, the whole-document return.

#include <QMap>
#include <QWidget>
#include <functional>

#include "docqueries.h"
#include "report.h"

class DataGrid;
class DatePresetButton;
class DocumentScreen;
class PartnerChooser;
class QAction;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// What an advanced query narrows the views to; empty: every one.
struct QueryFilter {
    QString warehouse;
    QString secondWarehouse;  // a transfer's receiving warehouse
    QString handler;
    bool stocktakingOnly = false;  // only the documents of stocktakings (losses)
};

class QueryTab : public QWidget {
    Q_OBJECT
public:
    explicit QueryTab(DocumentScreen *screen);

    // A kind's own command in the row of buttons (the advanced query).
    void addCommand(QPushButton *button);
    // Narrows the views and searches; the filter holds for later searches
    // until another view is chosen, the tab is entered, the screen is reset
    // or another filter is set.
    void setFilter(const QueryFilter &filter);
    const QueryFilter &filter() const { return m_filter; }

    // Entering the tab: partner field cleared, document view chosen, searched.
    void enter();
    // "查询(F2)".
    void search();
    // The reset's part: the range from the kind's first day to today, the
    // print button by costPriceRight, the cancel button by the right.
    void reset();
    // A screen of several kinds lists one at a time ("单据类型："): its
    // index among the screen's kinds.
    int kindIndex() const;
    // A kind's own cancel command beside "取消审核": enabled with it, and
    // run only in the document view with documents listed.
    void addCancelCommand(QPushButton *button, std::function<void()> run);
    // The variables "打印" gives the shown view's list template: the date
    // range and, where the kind names one, the list's title (bTitle).
    QMap<QString, QString> printVariables() const;
    // What "打印" previews: the shown view's rows under its list template.
    std::unique_ptr<report::Report> listReport() const;

private:
    enum class View { Documents, Summary, Detail };
    View view() const;
    const DocumentKind &listedKind() const;
    bool severalKinds() const;
    // The chosen kind's columns and captions (screens of several kinds).
    void applyKindColumns();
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
    QueryFilter m_filter;
    QHBoxLayout *m_buttons = nullptr;
    int m_commandsEnd = 0;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    DatePresetButton *m_presets = nullptr;
    QLineEdit *m_partner = nullptr;  // none for kinds without a partner
    QLabel *m_keyLabel = nullptr;    // kinds with a key edit
    QLineEdit *m_key = nullptr;
    QComboBox *m_department = nullptr;  // kinds with a department: "所有部门" or one
    QLabel *m_kindLabel = nullptr;      // screens of several kinds
    QComboBox *m_kindCombo = nullptr;
    int m_columnsOfKind = 0;  // the kind whose columns the views show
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
};
