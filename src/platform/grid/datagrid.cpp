/*
 * Joins a table, a one-row footer table and a shared horizontal scroll bar into one frame, all fed
 * by a single GridModel. Loads, filters and sorts go to the model, whose signals refresh the
 * footer and hold or release the column fitter. The table's header is the master of column order,
 * width and visibility, and its signals copy each change to the footer's hidden header. Scrolling
 * likewise starts from the table's own bar, which is kept out of sight, and is mirrored to the
 * footer and the visible bar. Columns are set first, since the other calls find a field by its
 * place among them.
 */
#include "datagrid.h"

#include "bandedheader.h"
#include "columnfitter.h"
#include "gridlayout.h"
#include "messages.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QStyledItemDelegate>
#include <QProgressDialog>
#include <QHeaderView>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTableView>

namespace {

// The footer as a model: one row, one cell per column of the grid.
class FooterModel : public QAbstractTableModel {
public:
    // Relays the grid's signals as the footer's own. The begin and end of a reset test the same
    // flag, so listReplacing has to come before the grid's reset and listReplaced after it; a flag
    // that changed between the two would leave a begin without its end.
    explicit FooterModel(GridModel *grid, QObject *parent) : QAbstractTableModel(parent), m_grid(grid)
    {
        // A new list keeps the columns: the footer's cell per column stays,
        // and only its texts change (footerChanged), where a reset would
        // have the footer's view lay itself out anew at every search.
        connect(grid, &GridModel::listReplacing, this, [this] { m_rowsOnly = true; });
        connect(grid, &GridModel::listReplaced, this, [this] { m_rowsOnly = false; });
        connect(grid, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            if (!m_rowsOnly)
                beginResetModel();
        });
        connect(grid, &QAbstractItemModel::modelReset, this, [this] {
            if (!m_rowsOnly)
                endResetModel();
        });
        // With no columns there is no cell to name, and index(0, -1) would be an invalid corner
        // for dataChanged.
        connect(grid, &GridModel::footerChanged, this, [this] {
            if (columnCount() > 0)
                emit dataChanged(index(0, 0), index(0, columnCount() - 1));
        });
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A grid without columns has no footer row either, so the view is not given a row without
        // cells. A valid parent means a child of a cell, and a table has none.
        return parent.isValid() || m_grid->columnCount() == 0 ? 0 : 1;
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_grid->columnCount();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:  // a sum cut short by its column, whole
            return m_grid->footerText(index.column());
        // The number as Decimal writes it, where the display role gives the footer's text; a cell
        // without a number falls back to that text.
        case Qt::EditRole:
            if (const auto n = m_grid->footerNumber(index.column()))
                return n->toString();
            return m_grid->footerText(index.column());
        case Qt::ForegroundRole:
            return QColor(Qt::red);
        case Qt::TextAlignmentRole:
            // A cell counts as a figure when the model has a number for it, so a sum stands right
            // while a caption such as a word for the total stands left.
            return m_grid->footerNumber(index.column()) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                        : int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return QVariant();
        }
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Enabled but not selectable, so a click leaves no highlight in the footer.
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

private:
    GridModel *m_grid;
    // True between listReplacing and listReplaced; resets in that span are not passed on.
    bool m_rowsOnly = false;  // the grid's reset replaces its rows alone
};

}  // namespace

// Builds the parts and wires them together. The order matters in places: the header is put in and
// the model set before the selection model is connected, and the event filters come last, when
// every part that layoutParts touches exists.
DataGrid::DataGrid(QWidget *parent)
    : QFrame(parent),
      m_model(new GridModel(this)),
      m_view(new QTableView(this)),
      m_header(new BandedHeader(m_view)),
      m_footer(new QTableView(this)),
      m_hbar(new QScrollBar(Qt::Horizontal, this)),
      m_menu(new QMenu(this))
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    m_view->setFrameStyle(QFrame::NoFrame);
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_model);
    m_view->verticalHeader()->hide();
    // One height serves the table's rows and the footer's: a font 17 pixels high gives rows of 25.
    // As it is also the minimum, a row cannot be made lower than its text.
    const int rowHeight = m_view->fontMetrics().height() + 8;
    m_view->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_view->verticalHeader()->setMinimumSectionSize(rowHeight);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The table's own bar is off because the visible one has to lie below the footer. The hidden
    // bar still keeps its range and value, and layoutParts and syncScroll read them.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    m_header->setSortIndicatorShown(true);
    // A third click on the sorted caption removes the sort.
    m_header->setSortIndicatorClearable(true);
    m_header->setStretchLastSection(false);
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    setFocusProxy(m_view);

    // The footer: no header, no scroll bars of its own, never focused; it
    // scrolls with the table through syncScroll.
    m_footer->setFrameStyle(QFrame::NoFrame);
    // The footer view is the model's parent, so the two go together.
    m_footer->setModel(new FooterModel(m_model, m_footer));
    m_footer->horizontalHeader()->hide();
    m_footer->verticalHeader()->hide();
    m_footer->verticalHeader()->setDefaultSectionSize(rowHeight);
    // The footer's columns must be able to take any width the table's header has. A minimum above
    // the header's 8 pixels would leave narrow footer cells wider than their columns, and every
    // cell to their right shifted.
    m_footer->horizontalHeader()->setMinimumSectionSize(0);
    m_footer->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_footer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_footer->setSelectionMode(QAbstractItemView::NoSelection);
    m_footer->setFocusPolicy(Qt::NoFocus);
    m_footer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_footer->setWordWrap(false);
    m_footer->viewport()->setBackgroundRole(QPalette::Window);
    m_footer->hide();
    m_hbar->hide();
    m_header->setMinimumSectionSize(8);

    // A resize is the frequent case and moves one footer cell; a move, a new count or a new
    // geometry can concern several columns and goes through the full copy.
    connect(m_header, &QHeaderView::sectionResized, this, &DataGrid::syncFooterColumn);
    connect(m_header, &QHeaderView::sectionMoved, this, [this] { syncFooterColumns(); });
    connect(m_header, &QHeaderView::sectionCountChanged, this, [this] { syncFooterColumns(); });
    connect(m_header, &QHeaderView::geometriesChanged, this, [this] { syncFooterColumns(); });
    connect(m_header, &QHeaderView::sectionClicked, this, &DataGrid::onSectionClicked);
    connect(m_header, &QWidget::customContextMenuRequested, this, &DataGrid::showColumnMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &DataGrid::showRowMenu);
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowDoubleClicked(index.row());
    });
    // Connected after setModel, which gives the view a new selection model; a connection made to
    // an earlier one would stay silent. An invalid current index, as in an emptied list, is
    // reported as -1.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
    connect(m_model, &GridModel::summariesRecalculated, this, &DataGrid::summariesRecalculated);
    // Fitted as the columns are designed (the model's), with the footer
    // below; a row of a long list not read yet is not read for its width.
    m_fitter = new ColumnFitter(m_view, m_header,
                                {[this] { return m_model->columns(); }, [this](int c) { return footerWidth(c); },
                                 [this](int row) { return m_model->isRowRead(row); },
                                 [this](int c) { return m_model->showsTextOnly(c); }});
    connect(m_model, &GridModel::footerChanged, m_fitter, &ColumnFitter::footerChanged);
    // A new list is fitted once, when its rows and footer are in.
    connect(m_model, &GridModel::listReplacing, m_fitter, &ColumnFitter::hold);
    connect(m_model, &GridModel::listReplaced, m_fitter, &ColumnFitter::release);

    QScrollBar *tableBar = m_view->horizontalScrollBar();
    // Copies the range and steps of the hidden bar to the visible one. The parts are laid out anew
    // just when the bar has to appear or go. isVisibleTo asks whether the bar would show along
    // with the grid, so the test also holds before the grid itself is on screen.
    connect(tableBar, &QScrollBar::rangeChanged, this, [this](int min, int max) {
        m_hbar->setRange(min, max);
        m_hbar->setPageStep(m_view->horizontalScrollBar()->pageStep());
        m_hbar->setSingleStep(m_view->horizontalScrollBar()->singleStep());
        if ((max > min) != m_hbar->isVisibleTo(this))
            layoutParts();
    });
    // The two bars drive each other: dragging the visible one moves the table's, whose change
    // comes back through syncScroll. The circle ends there, as setValue with the value a bar
    // already has emits nothing.
    connect(tableBar, &QScrollBar::valueChanged, this, [this] { syncScroll(); });
    connect(m_hbar, &QScrollBar::valueChanged, m_view->horizontalScrollBar(), &QScrollBar::setValue);

    m_view->viewport()->installEventFilter(this);
    m_footer->viewport()->installEventFilter(this);
}

DataGrid::~DataGrid() = default;

// ---- geometry --------------------------------------------------------------

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Follows the base class, so that contentsRect is read for the new size.
    layoutParts();
}

// Watches the two viewports and consumes no event. The table's viewport also changes when its
// vertical scroll bar comes or goes, without the grid being resized, and the footer must then take
// the new width. A footer of another width has another scroll range, so its position is set again.
bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_view->viewport())
            layoutParts();
        else if (watched == m_footer->viewport())
            syncScroll();
    }
    return QFrame::eventFilter(watched, event);
}

// The table takes the space above the footer and the scroll bar; those two
// span exactly the table's viewport (not its vertical scroll bar), so that
// the footer cells lie under their columns.
void DataGrid::layoutParts()
{
    // The heights are shared out from the bottom up. In a frame 300 high, with a footer row of 25
    // and a bar of 17, the footer takes 26 (one more pixel than its row), the table 257, the
    // footer starts at 257 and the bar at 283. In a frame too low for them the table gets 0, not a
    // negative height.
    const QRect r = contentsRect();
    const int footerHeight = m_footerVisible ? m_footer->verticalHeader()->defaultSectionSize() + 1 : 0;
    const QScrollBar *tableBar = m_view->horizontalScrollBar();
    const bool barShown = tableBar->maximum() > tableBar->minimum();
    const int barHeight = barShown ? m_hbar->sizeHint().height() : 0;
    const int tableHeight = qMax(0, r.height() - footerHeight - barHeight);
    // Resizing the table resizes its viewport, which comes back here through eventFilter; the
    // inner call finds the geometry already set and goes no deeper.
    if (m_view->geometry() != QRect(r.x(), r.y(), r.width(), tableHeight))
        m_view->setGeometry(r.x(), r.y(), r.width(), tableHeight);
    // Read after the table has its new size, since the width left beside the vertical scroll bar
    // depends on it.
    const QRect vp = m_view->viewport()->geometry();
    const int left = r.x() + vp.x();
    const int width = vp.width();
    m_footer->setGeometry(left, r.y() + tableHeight, width, footerHeight);
    m_footer->setVisible(m_footerVisible);
    m_hbar->setGeometry(left, r.y() + tableHeight + footerHeight, width, barHeight);
    m_hbar->setVisible(barShown);
}

// Copies the order, visibility and widths of all columns from the table's header to the footer's.
void DataGrid::syncFooterColumns()
{
    QHeaderView *dst = m_footer->horizontalHeader();
    // While new columns pass through the two models, one header can have its new count before the
    // other. Copying then would mix up columns, so it waits; restoreDesignedLayout ends with a
    // call of its own.
    if (dst->count() != m_header->count())
        return;
    // Going from left to right, each move takes a column from further right, so the places already
    // done stay as they are. With the header at 2, 0, 1 and the footer at 0, 1, 2, column 2 moves
    // from place 2 to 0, and the others then stand right without a move.
    for (int v = 0; v < m_header->count(); ++v) {
        const int logical = m_header->logicalIndex(v);
        const int from = dst->visualIndex(logical);
        if (from != v)
            dst->moveSection(from, v);
    }
    for (int l = 0; l < m_header->count(); ++l) {
        const bool hidden = m_header->isSectionHidden(l);
        dst->setSectionHidden(l, hidden);
        if (!hidden)
            dst->resizeSection(l, m_header->sectionSize(l));
    }
    syncScroll();
}

// The quick way for one resized column. Showing or hiding a column also arrives as a resize, and
// the footer's hidden state then differs from the header's; that case, like a differing count, is
// left to the full copy.
void DataGrid::syncFooterColumn(int logical, int, int size)
{
    // A fitting resizes every column: each footer cell follows its own,
    // where the whole footer would be walked for each.
    QHeaderView *dst = m_footer->horizontalHeader();
    if (dst->count() != m_header->count() || logical >= dst->count() ||
        dst->isSectionHidden(logical) != m_header->isSectionHidden(logical))
        return syncFooterColumns();
    if (!m_header->isSectionHidden(logical))
        dst->resizeSection(logical, size);
    syncScroll();
}

void DataGrid::syncScroll()
{
    // The table's hidden bar holds the position the other two follow. Widths may have changed its
    // range just before, so the callers that resize columns end here.
    const int value = m_view->horizontalScrollBar()->value();
    m_footer->horizontalScrollBar()->setValue(value);
    m_hbar->setValue(value);
}

// Gives 0 when the footer is hidden or its cell is empty, so that such a cell asks nothing of its
// column. It is measured in the footer view, with that view's font and delegate.
int DataGrid::footerWidth(int column) const
{
    const QModelIndex footer = m_footer->model()->index(0, column);
    const bool shown = m_footerVisible && footer.isValid() && !footer.data().toString().isEmpty();
    return shown ? cellWidth(m_footer, footer) : 0;
}

// ---- columns ---------------------------------------------------------------

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    // The model gets the columns first: the layout and the question whether there is a footer are
    // both answered from them.
    m_model->setColumns(columns);
    restoreDesignedLayout();
    setFooterVisible(m_model->hasFooter());
    m_header->updateGeometry();
}

const QList<GridColumn> &DataGrid::columns() const { return m_model->columns(); }

int DataGrid::columnOf(const QString &field) const { return m_model->columnOf(field); }

// Hiding is open to every known column, while showing is refused for a withheld one, which makes
// this the gate for the header's menu too.
void DataGrid::setColumnVisible(const QString &field, bool visible)
{
    const int c = columnOf(field);
    if (c < 0 || (visible && m_model->isWithheld(field)))
        return;
    m_header->setSectionHidden(c, !visible);
    // A column that comes back without a width would be shown yet not seen. It gets its designed
    // width, or the header's minimum if that is larger: a design of 0 gives 8.
    if (visible && m_header->sectionSize(c) <= 0)
        m_header->resizeSection(c, qMax(m_header->minimumSectionSize(), m_model->column(c).width));
    m_fitter->fit();
    // A full copy in any case, as the fitting may be held or off and then resizes nothing the
    // footer could follow.
    syncFooterColumns();
    m_header->viewport()->update();
}

bool DataGrid::isColumnVisible(const QString &field) const
{
    const int c = columnOf(field);
    return c >= 0 && !m_header->isSectionHidden(c);
}

void DataGrid::setColumnWithheld(const QString &field, bool withheld)
{
    // Hides the column before marking it. Lifting the mark does not come through here, so the
    // column stays hidden.
    if (withheld)
        setColumnVisible(field, false);
    m_model->setWithheld(field, withheld);
}

bool DataGrid::isColumnWithheld(const QString &field) const { return m_model->isWithheld(field); }

void DataGrid::setColumnWidth(const QString &field, int width)
{
    const int c = columnOf(field);
    if (c < 0)
        return;
    // A width given on purpose is kept while the others are fitted.
    m_fitter->keepWidth(c, width);
    m_header->resizeSection(c, width);
    m_fitter->fit();
}

int DataGrid::columnWidth(const QString &field) const
{
    const int c = columnOf(field);
    return c >= 0 ? m_header->sectionSize(c) : 0;
}

// The place counts hidden columns as well, as visualOrder lists them: with a hidden column at
// place 0, place 2 is the second column seen. A place outside the header is ignored.
void DataGrid::moveColumn(const QString &field, int visualIndex)
{
    const int c = columnOf(field);
    if (c < 0 || visualIndex < 0 || visualIndex >= m_header->count())
        return;
    m_header->moveSection(m_header->visualIndex(c), visualIndex);
}

QStringList DataGrid::visualOrder() const
{
    QStringList fields;
    for (int v = 0; v < m_header->count(); ++v)
        fields.append(m_model->column(m_header->logicalIndex(v)).field);
    return fields;
}

void DataGrid::restoreDesignedLayout()
{
    // Widths set by hand are dropped first, or the fit at the end would keep them instead of the
    // designed ones.
    m_fitter->forgetKeptWidths();
    const QList<GridColumn> &cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c) {
        const int from = m_header->visualIndex(c);
        if (from != c)
            m_header->moveSection(from, c);
    }
    // A hidden column is given its width too; the header stores it and uses it once the column is
    // shown. Withheld columns stay hidden even where the design shows them.
    for (int c = 0; c < cols.size(); ++c) {
        m_header->setSectionHidden(c, !cols.at(c).visible || m_model->isWithheld(cols.at(c).field));
        m_header->resizeSection(c, cols.at(c).width);
    }
    m_fitter->fit();
    syncFooterColumns();
}

// Calls are counted, together with the pair the model makes around each new list, so each hold
// needs its release; one left out would keep the columns unfitted from then on.
void DataGrid::holdFitting() { m_fitter->hold(); }

void DataGrid::releaseFitting() { m_fitter->release(); }

void DataGrid::setAutoColumnWidth(bool on) { m_fitter->setOn(on); }

bool DataGrid::autoColumnWidth() const { return m_fitter->isOn(); }

void DataGrid::setDecimals(int amountDecimals, int qtyDecimals) { m_model->setDecimals(amountDecimals, qtyDecimals); }

// ---- rows ------------------------------------------------------------------

void DataGrid::afterLoad()
{
    // Runs after the model has its rows, so row 0 is the first one shown under the filter and sort
    // in force. An empty list has no row to choose.
    if (rowCount() > 0)
        setCurrentRow(0);
}

void DataGrid::loadQuery(QSqlQuery &query)
{
    m_model->loadQuery(query);
    afterLoad();
}

void DataGrid::setRecords(const QStringList &fields, const QList<QVariantList> &rows)
{
    m_model->setRecords(fields, rows);
    afterLoad();
}

void DataGrid::loadPaged(GridModel::PageReader reader, int pageSize)
{
    m_model->loadPaged(std::move(reader), pageSize);
    afterLoad();
}

void DataGrid::loadKeyed(GridModel::KeyedPageReader reader, const QStringList &keyFields, int pageSize)
{
    m_model->loadKeyed(std::move(reader), keyFields, pageSize);
    afterLoad();
}

void DataGrid::clear() { m_model->clear(); }

int DataGrid::rowCount() const { return m_model->rowCount(); }

QVariant DataGrid::value(int row, const QString &field) const { return m_model->value(row, field); }

QString DataGrid::displayText(int row, const QString &field) const
{
    return m_model->displayText(row, columnOf(field));
}

// ---- current row and selection ---------------------------------------------

int DataGrid::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Makes a row current, selects it alone and scrolls to it; a row out of range changes nothing.
void DataGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // The current column is kept while it is shown, so that going to another row does not scroll
    // the table sideways. Otherwise the leftmost shown column is taken, since scrolling to a cell
    // in a hidden one has no place to go.
    int column = m_view->currentIndex().isValid() ? m_view->currentIndex().column() : -1;
    if (column < 0 || m_header->isSectionHidden(column)) {
        column = 0;
        for (int v = 0; v < m_header->count(); ++v) {
            if (!m_header->isSectionHidden(m_header->logicalIndex(v))) {
                column = m_header->logicalIndex(v);
                break;
            }
        }
    }
    const QModelIndex index = m_model->index(row, column);
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

QVariant DataGrid::currentValue(const QString &field) const { return value(currentRow(), field); }

// Goes through the shown rows from the top, so a row the filter hides is not found, nor one of a
// paged list not read yet. Without a match the current row stays.
bool DataGrid::locate(const QString &field, const QVariant &wanted)
{
    const auto wantedNumber = Decimal::parseVariant(wanted);
    const QString wantedText = wanted.toString();
    for (int row = 0; row < rowCount(); ++row) {
        const QVariant v = value(row, field);
        // An empty cell matches nothing, not even an empty wanted value.
        if (!v.isValid() || v.isNull())
            continue;
        const auto n = Decimal::parseVariant(v);
        // Compared as numbers where both sides read as one, so the type a value was stored in does
        // not matter; otherwise the texts must be equal, upper and lower case included.
        const bool same = (n && wantedNumber) ? *n == *wantedNumber : v.toString() == wantedText;
        if (same) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

void DataGrid::setMultiSelect(bool on)
{
    m_view->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool DataGrid::isMultiSelect() const { return m_view->selectionMode() == QAbstractItemView::ExtendedSelection; }

QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model gives rows in the order of its ranges, not from top to bottom, so they
    // are sorted for callers that work through the list as shown.
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && currentRow() >= 0)
        rows.append(currentRow());
    return rows;
}

QVariantList DataGrid::selectedValues(const QString &field) const
{
    QVariantList values;
    for (int row : selectedRows())
        values.append(value(row, field));
    return values;
}

// ---- filter ----------------------------------------------------------------

void DataGrid::setQuickFilter(const QString &key, const QStringList &fields)
{
    m_model->setQuickFilter(key, fields);
    // A current row that passed the filter is left alone; the first row is chosen just when the
    // filter took the current one away or there was none.
    if (currentRow() < 0)
        afterLoad();
}

void DataGrid::setFilter(const QList<GridFilterCondition> &anyOf)
{
    m_model->setFilter(anyOf);
    if (currentRow() < 0)
        afterLoad();
}

void DataGrid::clearFilter() { setFilter({}); }

// ---- sort ------------------------------------------------------------------

void DataGrid::setSortMode(SortMode mode)
{
    m_sortMode = mode;
    m_header->setSortIndicatorShown(mode != SortMode::None);
    // Leaving the in-memory mode drops its sort, so the rows stand again as they were loaded, in
    // the order the database gave them.
    if (mode != SortMode::InMemory && m_model->sortColumn() >= 0)
        m_model->sort(-1);
}

void DataGrid::onSectionClicked(int logical)
{
    // The header has already turned its indicator: ascending on a new
    // column, the other way on the same one, and off after descending.
    const Qt::SortOrder order = m_header->sortIndicatorOrder();
    const bool removed = m_header->sortIndicatorSection() < 0;
    switch (m_sortMode) {
    case SortMode::None:
        // The click has turned the indicator by now, so it is taken back for a grid that does not
        // sort.
        m_header->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    case SortMode::InMemory:
        // Without a sort the rows stand in the order they were loaded.
        m_model->sort(removed ? -1 : logical, order);
        return;
    case SortMode::Database:
        // An empty field: the screen reloads in its own order.
        emit sortRequested(removed ? QString() : m_model->column(logical).field, order);
        return;
    }
}

// Sorting hangs on the click of a caption, not on the indicator, so in Database mode this emits no
// sortRequested and a screen can call it while it reloads.
void DataGrid::setSortIndicator(const QString &field, Qt::SortOrder order)
{
    const int c = columnOf(field);
    m_header->setSortIndicator(c, order);
    if (m_sortMode == SortMode::InMemory)
        m_model->sort(c, order);
}

QString DataGrid::sortField() const
{
    const int c = m_header->sortIndicatorSection();
    // The header's section is checked against the model's columns before it is used to look up a
    // field.
    return (c >= 0 && c < m_model->columnCount()) ? m_model->column(c).field : QString();
}

Qt::SortOrder DataGrid::sortOrder() const { return m_header->sortIndicatorOrder(); }

// ---- footer ----------------------------------------------------------------

void DataGrid::setFooterVisible(bool on)
{
    m_footerVisible = on;
    layoutParts();
}

QString DataGrid::footerText(const QString &field) const { return m_model->footerText(columnOf(field)); }

void DataGrid::setFooterValue(const QString &field, const QVariant &value)
{
    m_model->setFooterValue(field, value);
    if (!m_footerVisible)
        setFooterVisible(true);
}

void DataGrid::setFooterValues(const QList<std::pair<QString, QVariant>> &values)
{
    m_model->setFooterValues(values);
    // An empty list of values does not bring up a footer that is hidden.
    if (!m_footerVisible && !values.isEmpty())
        setFooterVisible(true);
}

void DataGrid::clearFooterValue(const QString &field) { m_model->clearFooterValue(field); }

void DataGrid::setCellColor(GridModel::CellColor color) { m_model->setCellColor(std::move(color)); }

// ---- menus -----------------------------------------------------------------

void DataGrid::showRowMenu(const QPoint &pos)
{
    const QModelIndex index = m_view->indexAt(pos);
    // A right click on a row already selected keeps the whole selection, so a command can act on
    // several rows; on another row it replaces the selection. Below the last row nothing changes,
    // yet the menu still opens.
    if (index.isValid() && !m_view->selectionModel()->isRowSelected(index.row(), QModelIndex()))
        setCurrentRow(index.row());
    if (!m_menu->isEmpty())
        m_menu->exec(m_view->viewport()->mapToGlobal(pos));
}

// The header's menu lists the captioned columns, so the user can show a
// column the design hides and store that with the layout; a column the
// operator's rights withhold is not offered.
void DataGrid::showColumnMenu(const QPoint &pos)
{
    QMenu menu(this);
    const QList<GridColumn> &cols = m_model->columns();
    int shown = 0;
    // Counted anew for each menu, columns without a caption included. The count keeps the last
    // column from being hidden: with one shown, its entry is greyed while the hidden ones can
    // still be ticked.
    for (int c = 0; c < cols.size(); ++c)
        shown += m_header->isSectionHidden(c) ? 0 : 1;
    for (int v = 0; v < m_header->count(); ++v) {
        const int c = m_header->logicalIndex(v);
        if (cols.at(c).caption.isEmpty() || m_model->isWithheld(cols.at(c).field))
            continue;
        QAction *action = menu.addAction(cols.at(c).caption);
        action->setCheckable(true);
        action->setChecked(!m_header->isSectionHidden(c));
        action->setEnabled(m_header->isSectionHidden(c) || shown > 1);
        const QString field = cols.at(c).field;
        connect(action, &QAction::toggled, this, [this, field](bool on) { setColumnVisible(field, on); });
    }
    if (!menu.isEmpty())
        menu.exec(m_header->viewport()->mapToGlobal(pos));
}

// The flag is reached through its pointer at each use of the command, not when it is added, so it
// must not be null and must outlive the action.
QAction *DataGrid::addLayoutCommand(const QString &gridName, QString *layoutHintOk)
{
    QAction *action = m_menu->addAction(QStringLiteral("定义列表布局(&B)"));
    connect(action, &QAction::triggered, this,
            [this, gridName, layoutHintOk] { runLayoutCommand(gridName, this, *layoutHintOk); });
    return action;
}

bool DataGrid::exportWithDialog()
{
    QFileDialog dialog(window(), QString(), QString(), QStringLiteral("*.xlsx"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // The screen takes no input until the export ends (its list must stay
    // as it was when the export started): none at all until the progress
    // shows, then none but the progress's 取消 (it stands over every window).
    QProgressDialog progress(QStringLiteral("正在导出数据..."), QStringLiteral("取消"), 0, 0, window());
    progress.setWindowTitle(messages::kNoticeTitle);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    // The callback runs during the writing and is the one place where the dialog is repainted and
    // its button heard. The maximum follows a total that changes on the way, and the value is
    // capped by it: 120 of 100 shows as 100. With no total yet, the range 0 to 0 shows a busy bar.
    const QString error = exportXlsx(dialog.selectedFiles().constFirst(), [&progress](int done, int total) {
        if (total > 0 && progress.maximum() != total)
            progress.setMaximum(total);
        progress.setValue(total > 0 ? qMin(done, total) : 0);
        QCoreApplication::processEvents(progress.isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
        return !progress.wasCanceled();
    });
    if (!error.isEmpty()) {
        messages::error(error);
        return false;
    }
    // An export the user stopped brings no error text, so it is told apart here: false, without a
    // message.
    return !progress.wasCanceled();
}
