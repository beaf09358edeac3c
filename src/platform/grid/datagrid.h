#pragma once
// The data grid every list of the program uses: a read-only table over a
// loaded query result with typed columns, an optional two-row (banded)
// header, a footer row of summaries in red that follows the columns as
// they move and resize, sorting by a click on a column's caption (in
// memory, or handed back to the screen for a sort in the database), a
// quick filter over the loaded rows, single or multi-row selection, red
// rows or cells, a context menu the screen fills, and export of what it
// shows to an .xlsx workbook.
//
// The table itself is view(); the footer is footerView(), a one-row view
// with one cell per column, so the display-format setters for columns and
// summaries apply to both by column number.

#include "gridcolumn.h"
#include "gridmodel.h"

#include <QFrame>
#include <QList>
#include <QStringList>

class BandedHeader;
class ColumnFitter;
class QAction;
class QMenu;
class QScrollBar;
class QSqlQuery;
class QTableView;

class DataGrid : public QFrame {
    Q_OBJECT
public:
    enum class SortMode {
        None,      // captions do not sort
        InMemory,  // the grid sorts its loaded rows
        Database,  // the grid shows the indicator and emits sortRequested
    };

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // ---- columns -------------------------------------------------------
    // The designed layout: order, widths and visibility as given here.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const;
    int columnOf(const QString &field) const;
    // Columns switched by parameters or rights; also a hidden column of
    // the design can be shown.
    void setColumnVisible(const QString &field, bool visible);
    bool isColumnVisible(const QString &field) const;
    // A column the operator's rights withhold: hidden, never offered in the
    // header's menu nor shown by a stored layout or by setColumnVisible, and
    // its figures are not kept, summed, exported or printed
    // (GridModel::setWithheld). Set before the rows are loaded, so that they
    // are not read at all. Lifting it leaves the column hidden until shown.
    void setColumnWithheld(const QString &field, bool withheld);
    bool isColumnWithheld(const QString &field) const;
    void setColumnWidth(const QString &field, int width);
    int columnWidth(const QString &field) const;
    // Moves a column to a place in the shown order (0 = leftmost).
    void moveColumn(const QString &field, int visualIndex);
    // Fields in the order the user sees them, hidden columns included.
    QStringList visualOrder() const;
    void restoreDesignedLayout();

    // Fit the shown columns into the width of the grid (columnfit.h):
    // figures, dates, codes and numbers as wide as their widest value shown
    // (read in the grid's font), the other columns sharing what is left by
    // their designed widths; a column the user sized by hand, or given a
    // width by setColumnWidth, keeps that width. On for every grid; the
    // layout routines switch it off so that the user sizes the columns.
    void setAutoColumnWidth(bool on);
    bool autoColumnWidth() const;
    // Between these the columns are not fitted (nested as often as wanted):
    // a screen that loads a list and then sets its footer has the columns
    // fitted once, at the last release.
    void holdFitting();
    void releaseFitting();

    // Decimals of amounts and prices (amountDecimals) and quantities
    // (qtyDecimals), as the screen has them from the parameters.
    void setDecimals(int amountDecimals, int qtyDecimals);

    // ---- rows ----------------------------------------------------------
    // Loads every row of an executed select; the first row becomes the
    // current one. Filter and in-memory sort stay in force.
    void loadQuery(QSqlQuery &query);
    void setRecords(const QStringList &fields, const QList<QVariantList> &rows);
    // Reads the rows a page at a time (GridModel::loadPaged): the first
    // page now, the next ones as the user scrolls; export reads the rest
    // as it writes it. loadKeyed: each page after the last row read
    // (GridModel::loadKeyed).
    void loadPaged(GridModel::PageReader reader, int pageSize = 100);
    void loadKeyed(GridModel::KeyedPageReader reader, const QStringList &keyFields, int pageSize = 100);
    void clear();
    int rowCount() const;  // shown rows (of a paged list: read so far)
    bool isEmpty() const { return rowCount() == 0; }
    QVariant value(int row, const QString &field) const;
    QString displayText(int row, const QString &field) const;

    // ---- current row and selection -------------------------------------
    int currentRow() const;  // -1 when there is none
    void setCurrentRow(int row);
    QVariant currentValue(const QString &field) const;
    // Makes the first row whose field equals the value current.
    bool locate(const QString &field, const QVariant &value);
    void setMultiSelect(bool on);
    bool isMultiSelect() const;
    // Selected rows in shown order; the current row when nothing is
    // selected; empty for an empty grid.
    QList<int> selectedRows() const;
    QVariantList selectedValues(const QString &field) const;

    // ---- filter --------------------------------------------------------
    void setQuickFilter(const QString &key, const QStringList &fields);
    void setFilter(const QList<GridFilterCondition> &anyOf);
    void clearFilter();

    // ---- sort ----------------------------------------------------------
    void setSortMode(SortMode mode);
    SortMode sortMode() const { return m_sortMode; }
    // The indicator without sorting (a screen that loaded its rows in
    // that order); an empty field removes it and, in memory, the sort.
    void setSortIndicator(const QString &field, Qt::SortOrder order);
    QString sortField() const;
    Qt::SortOrder sortOrder() const;

    // ---- footer --------------------------------------------------------
    // Shown by setColumns when a column has a summary or a footer text.
    void setFooterVisible(bool on);
    bool isFooterVisible() const { return m_footerVisible; }
    QString footerText(const QString &field) const;
    void setFooterValue(const QString &field, const QVariant &value);
    // Several at once: the columns are fitted to them once, not for each.
    void setFooterValues(const QList<std::pair<QString, QVariant>> &values);
    void clearFooterValue(const QString &field);

    // ---- style ---------------------------------------------------------
    // The text colour of each cell: red rows, red cells.
    void setCellColor(GridModel::CellColor color);

    // ---- menu and export -----------------------------------------------
    // The right-click menu over the rows; the screen adds its commands.
    // A right click first makes the row under the mouse current.
    QMenu *contextMenu() const { return m_menu; }
    // Adds "定义列表布局(&B)": the hint while the flag is not "1", the save
    // of Layout/<gridName>.ini once it is. The flag lives with the caller
    // for the whole run (the runtime record's layoutHintOk).
    QAction *addLayoutCommand(const QString &gridName, QString *layoutHintOk);

    // Writes the shown rows and columns, with the header and the footer,
    // to a workbook. Returns an empty text, or what went wrong. progress
    // (GridModel::streamRows) may stop it: the file is removed then.
    QString exportXlsx(const QString &fileName, const GridModel::StreamProgress &progress = {}) const;
    // Asks for the file ("*.xlsx") and writes it, with a progress dialog
    // that can stop it; a failure is shown. False when the user cancelled
    // or the file could not be written.
    bool exportWithDialog();

    QTableView *view() const { return m_view; }
    QTableView *footerView() const { return m_footer; }
    BandedHeader *header() const { return m_header; }
    GridModel *model() const { return m_model; }

signals:
    // Database sort: the screen reloads the rows in this order; an empty
    // field when the user removed the sort (its own order, then).
    void sortRequested(const QString &field, Qt::SortOrder order);
    void currentRowChanged(int row);
    void rowDoubleClicked(int row);
    // After every calculation of the summaries (load, filter).
    void summariesRecalculated();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutParts();
    void syncFooterColumns();
    void syncFooterColumn(int logical, int oldSize, int size);
    void syncScroll();
    // The footer cell's width below a column, for the fitting.
    int footerWidth(int column) const;
    void onSectionClicked(int logical);
    void showRowMenu(const QPoint &pos);
    void showColumnMenu(const QPoint &pos);
    void afterLoad();

    GridModel *m_model;
    QTableView *m_view;
    BandedHeader *m_header;
    QTableView *m_footer;
    QScrollBar *m_hbar;
    QMenu *m_menu;
    SortMode m_sortMode = SortMode::InMemory;
    bool m_footerVisible = false;
    ColumnFitter *m_fitter;
};
