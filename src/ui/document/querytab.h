#pragma once
// The query tab: approved documents of the kind in three views (document
// list with its lines, summary by goods with its movements, detail lines)
// over a date range with presets; view, print, export, cancel approval and,
// where the kind has it, the whole-document return.

#include <QWidget>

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
    // A screen's own command in the row of buttons ("高级查询").
    void addCommand(QPushButton *button);
    // The narrowing of an advanced query for the searches that follow,
    // until the tab is entered again: one warehouse, one handler (empty:
    // every one) and the stocktaking's documents alone.
    void setAdvancedFilter(const QString &warehouse, const QString &handler, bool stocktakingOnly);
    // A screen of several kinds lists one at a time ("单据类型："): its
    // index among the screen's kinds.
    int kindIndex() const;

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
    QLabel *m_kindLabel = nullptr;      // screens of several kinds
    QComboBox *m_kindCombo = nullptr;
    int m_columnsOfKind = 0;            // the kind whose columns the views show
    QHBoxLayout *m_buttons = nullptr;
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
};
