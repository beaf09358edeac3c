#pragma once
// The one query frame of the statistics screens: the period with its
// presets, a party picker (suppliers or customers, departments as "d" +
// code), a key, and where the screen has them a category, a warehouse and
// the "统计本期" box; one grid per view ("单据表", "汇总表") with its
// footer, a flag filter over the loaded rows, the preview of a row's
// document, the copy of its number, export and the list print. Each screen
// is a configuration of this frame, not a copy of it.

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "docqueries.h"
#include "gridcolumn.h"
#include "keyeddialog.h"
#include "movementstats.h"
#include "rights.h"
#include "statsfilter.h"

class CategoryPanel;
class CategoryTree;
class DataGrid;
class PartyPicker;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QStackedWidget;
namespace report {
class Report;
}

struct StatsView {
    QString caption;   // the radio button of a screen with two views
    QString gridName;  // object name of the grid and its layout file
    QList<GridColumn> columns;
    ColumnRights rights;  // fields shown only by right, withheld without it
    std::function<SqlStatement(const StatsFilter &)> statement;
    // Set for a list that may run to many thousands of rows: the grid reads
    // it a page at a time and its footer comes from this aggregate statement
    // (rows counted, the named columns summed). A grouped list has none: it
    // is one pass, read whole, summed by the grid.
    std::function<SqlStatement(const StatsFilter &, const QStringList &sumFields)> totals;
    QString printTemplate;    // report/<name>.html, the built-in list where missing
    bool printTitle = false;  // the print receives the caption as title
    bool ledgerRows = false;  // rows are ledger rows: flag filter, preview, copy
};

struct StatsScreenConfig {
    QString objectName;
    QString caption;
    std::optional<MovementKind> kind;  // the party list and previews; none: no party
    QString partyLabel;
    QString keyLabel;
    QString dateLabel = QStringLiteral("查询日期：");
    // The flag filter menu: item text and flag; an empty flag shows every row.
    QList<QPair<QString, QString>> flagMenu;
    bool category = false;
    // The category narrows only while its field shows a name (the gross
    // profit); otherwise the tree's current category always does.
    bool categoryNeedsText = false;
    bool warehouse = false;
    bool periodBox = false;  // "统计本期"
    QString searchCaption = QStringLiteral("查询(F2)");
    bool exportEmpty = false;  // export offered also for an empty grid
    bool printNeedsBothRights = false;
    QList<StatsView> views;  // one or two
};

class StatsScreen : public KeyedDialog {
    Q_OBJECT
public:
    StatsScreen(StatsScreenConfig config, QWidget *parent = nullptr);
    ~StatsScreen() override;

    // Before every showing: this month, no party, the lists, the formats
    // and rights, the first view, then the query.
    void activate();
    void runQuery();
    StatsFilter filter() const;
    const StatsScreenConfig &config() const { return m_config; }

    // The flag filter over the rows of the detail view's last query (its
    // footer follows); an empty flag shows every row. Nothing while a
    // summary is shown.
    void filterFlag(const QString &flag);
    void showView(int index);
    int currentView() const { return m_view; }
    DataGrid *grid(int view = -1) const;
    // "查看单据": the focused row's document, when its number is one of the
    // screen's kinds.
    void previewDocument();
    void copyNumber();
    void exportGrid();
    // The list print of the current view over every row of its query; none
    // when the user does not go on with a print of many pages.
    std::unique_ptr<report::Report> printReport() const;
    void printList();
    void chooseCategory();
    // The party chosen as from the list.
    void chooseParty(const QString &code, const QString &name);

    QDateEdit *dateFrom = nullptr;
    QDateEdit *dateTo = nullptr;
    QLineEdit *editParty = nullptr;
    PartyPicker *partyPicker = nullptr;
    QLineEdit *editKey = nullptr;
    QLineEdit *editClass = nullptr;
    CategoryTree *tree = nullptr;
    CategoryPanel *classPanel = nullptr;
    QComboBox *comCk = nullptr;
    QCheckBox *chkPeriod = nullptr;
    QToolButton *btnFilter = nullptr;
    QPushButton *btnView = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnExport = nullptr;
    QList<QRadioButton *> viewButtons;

protected:
    // Closing drops the rows read (see the definition).
    void done(int result) override;

private:
    QWidget *buildFilters();
    void buildClassPanel();
    void applyFormats();
    QString categoryCode() const;
    const StatsView &view() const { return m_config.views.at(m_view); }
    // Reads the current view's rows of its last query, narrowed by the flag.
    void loadRows();
    void showTotals(const ListTotals &totals);

    StatsScreenConfig m_config;
    QStackedWidget *m_stack = nullptr;
    QList<DataGrid *> m_grids;
    QList<std::optional<StatsFilter>> m_queries;  // per view: its last query, none while it has none
    QString m_flag;                               // the flag filter in force; a new query clears it
    QString m_party;                              // the party chosen last (a code, or "d" + a department code)
    int m_view = 0;
    bool m_refreshing = false;
};

void registerStatsScreens();
