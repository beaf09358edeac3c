#include "datagrid.h"

#include "bandedheader.h"
#include "columnfit.h"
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
    explicit FooterModel(GridModel *grid, QObject *parent) : QAbstractTableModel(parent), m_grid(grid)
    {
        connect(grid, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(grid, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
        connect(grid, &GridModel::footerChanged, this, [this] {
            if (columnCount() > 0)
                emit dataChanged(index(0, 0), index(0, columnCount() - 1));
        });
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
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
        case Qt::EditRole:
            if (const auto n = m_grid->footerNumber(index.column()))
                return n->toString();
            return m_grid->footerText(index.column());
        case Qt::ForegroundRole:
            return QColor(Qt::red);
        case Qt::TextAlignmentRole:
            return m_grid->footerNumber(index.column()) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                        : int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return QVariant();
        }
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

private:
    GridModel *m_grid;
};

}  // namespace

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
    const int rowHeight = m_view->fontMetrics().height() + 8;
    m_view->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_view->verticalHeader()->setMinimumSectionSize(rowHeight);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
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
    m_footer->setModel(new FooterModel(m_model, m_footer));
    m_footer->horizontalHeader()->hide();
    m_footer->verticalHeader()->hide();
    m_footer->verticalHeader()->setDefaultSectionSize(rowHeight);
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

    connect(m_header, &QHeaderView::sectionResized, this, [this] { syncFooterColumns(); });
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
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
    connect(m_model, &GridModel::summariesRecalculated, this, &DataGrid::summariesRecalculated);
    // The widths of the values follow the rows: a new list, a sort or a
    // filter is measured again; rows read later add theirs.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::forgetWidths);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &DataGrid::forgetWidths);
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { rowsChanged(first, last); });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole))
                    return;
                if (from.row() == 0 && to.row() >= rowCount() - 1)
                    forgetWidths();
                else
                    rowsChanged(from.row(), to.row());
            });
    connect(m_model, &GridModel::footerChanged, this, [this] {
        if (m_autoWidth)
            fitColumns();
    });
    // A column the user sizes (dragging its edge, a double click on it)
    // keeps that width while the columns are fitted.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (m_autoWidth && !m_fitting && size > 0 && m_header->isUserSizing())
            m_userWidths.insert(logical, size);
    });

    QScrollBar *tableBar = m_view->horizontalScrollBar();
    connect(tableBar, &QScrollBar::rangeChanged, this, [this](int min, int max) {
        m_hbar->setRange(min, max);
        m_hbar->setPageStep(m_view->horizontalScrollBar()->pageStep());
        m_hbar->setSingleStep(m_view->horizontalScrollBar()->singleStep());
        if ((max > min) != m_hbar->isVisibleTo(this))
            layoutParts();
    });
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
    layoutParts();
}

bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched == m_view->viewport())
        checkShownRowsFit();
    if (event->type() == QEvent::Resize) {
        if (watched == m_view->viewport()) {
            layoutParts();
            // A taller grid shows more rows: they are measured before the
            // columns are fitted, not after they are drawn cut.
            if (m_autoWidth) {
                measureShownRows();
                fitColumns();
            }
        } else if (watched == m_footer->viewport()) {
            syncScroll();
        }
    }
    return QFrame::eventFilter(watched, event);
}

// The table takes the space above the footer and the scroll bar; those two
// span exactly the table's viewport (not its vertical scroll bar), so that
// the footer cells lie under their columns.
void DataGrid::layoutParts()
{
    const QRect r = contentsRect();
    const int footerHeight = m_footerVisible ? m_footer->verticalHeader()->defaultSectionSize() + 1 : 0;
    const QScrollBar *tableBar = m_view->horizontalScrollBar();
    const bool barShown = tableBar->maximum() > tableBar->minimum();
    const int barHeight = barShown ? m_hbar->sizeHint().height() : 0;
    const int tableHeight = qMax(0, r.height() - footerHeight - barHeight);
    if (m_view->geometry() != QRect(r.x(), r.y(), r.width(), tableHeight))
        m_view->setGeometry(r.x(), r.y(), r.width(), tableHeight);
    const QRect vp = m_view->viewport()->geometry();
    const int left = r.x() + vp.x();
    const int width = vp.width();
    m_footer->setGeometry(left, r.y() + tableHeight, width, footerHeight);
    m_footer->setVisible(m_footerVisible);
    m_hbar->setGeometry(left, r.y() + tableHeight + footerHeight, width, barHeight);
    m_hbar->setVisible(barShown);
}

void DataGrid::syncFooterColumns()
{
    QHeaderView *dst = m_footer->horizontalHeader();
    if (dst->count() != m_header->count())
        return;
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

void DataGrid::syncScroll()
{
    const int value = m_view->horizontalScrollBar()->value();
    m_footer->horizontalScrollBar()->setValue(value);
    m_hbar->setValue(value);
}

void DataGrid::fitColumns()
{
    if (m_fitting || m_view->viewport()->width() <= 0)
        return;
    m_fitting = true;
    // Sizing the columns may show or hide a scroll bar, which changes the
    // width to fit into while the sizing runs: then once more.
    for (int pass = 0; pass < 3; ++pass) {
        const int available = m_view->viewport()->width();
        fitColumnsInto(available);
        if (m_view->viewport()->width() == available)
            break;
    }
    m_fitting = false;
}

void DataGrid::fitColumnsInto(int available)
{
    const QList<GridColumn> &cols = m_model->columns();
    QVector<int> shown;
    QVector<FitColumn> fit;
    // A caption that gives way keeps a character and the ellipsis.
    const int least = m_header->fontMetrics().horizontalAdvance(QStringLiteral("国…")) + 8;
    for (int c = 0; c < cols.size(); ++c) {
        if (m_header->isSectionHidden(c))
            continue;
        FitColumn f;
        f.weight = qMax(1, cols.at(c).width);
        if (const auto user = m_userWidths.constFind(c); user != m_userWidths.constEnd()) {
            f.whole = true;
            f.want = *user;
        } else {
            const int caption = m_header->captionWidth(c);
            const int content = m_contentWidth.value(c);
            const QModelIndex footer = m_footer->model()->index(0, c);
            const bool footerShown = m_footerVisible && footer.isValid() && !footer.data().toString().isEmpty();
            const int footerWidth = footerShown ? cellWidth(m_footer, footer) : 0;
            // A column that holds nothing shares, whatever it would hold.
            f.whole = content > 0 && keepsWhole(cols.at(c));
            f.want = qMax(qMax(caption, content), footerWidth);
            // A count or sum in the footer stays whole where the caption
            // gives way: the grid scrolls before it is cut.
            f.minimum = qMax(caption, footerWidth);
            f.least = qMax(least, footerWidth);
        }
        shown << c;
        fit << f;
    }
    const QVector<int> widths = fitWidths(fit, available);
    for (int i = 0; i < shown.size(); ++i)
        m_header->resizeSection(shown.at(i), qMax(m_header->minimumSectionSize(), widths.at(i)));
}

// What the cell needs to show its value whole: as its column's delegate
// draws it (a display format, a check mark), in the view's font, with the
// cell's margins and grid line.
int DataGrid::cellWidth(QTableView *view, const QModelIndex &index) const
{
    if (index.data(Qt::DisplayRole).toString().isEmpty() && !index.data(Qt::CheckStateRole).isValid())
        return 0;
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    option.textElideMode = view->textElideMode();
    const int grid = view->showGrid() ? 1 : 0;
    return view->itemDelegateForIndex(index)->sizeHint(option, index).width() + grid;
}

// The rows in view: from the top one to the last one the viewport reaches
// (a grid not laid out yet has a viewport of a row or two).
std::pair<int, int> DataGrid::shownRows() const
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return {0, -1};
    const int top = qMax(0, m_view->rowAt(0));
    int bottom = m_view->rowAt(m_view->viewport()->height() - 1);
    if (bottom < 0) {
        const int rowHeight = qMax(1, m_view->verticalHeader()->defaultSectionSize());
        bottom = qMin(rows - 1, top + m_view->viewport()->height() / rowHeight);
    }
    return {top, bottom};
}

// Measures the rows in view that are not measured yet, every column (a
// hidden one may be shown, a text's width is what it wants). True when a
// column's widest value grew.
bool DataGrid::measureShownRows()
{
    const int columns = m_model->columnCount();
    if (m_contentWidth.size() != columns)
        m_contentWidth = QVector<int>(columns, 0);
    if (m_rowMeasured.size() != m_model->rowCount())
        m_rowMeasured.resize(m_model->rowCount(), false);
    const auto [top, bottom] = shownRows();
    bool grown = false;
    for (int row = top; row <= bottom; ++row) {
        // A row of a long list not read yet is not read for its width.
        if (m_rowMeasured.at(row) || !m_model->isRowRead(row))
            continue;
        m_rowMeasured[row] = true;
        for (int c = 0; c < columns; ++c) {
            const int width = cellWidth(m_view, m_model->index(row, c));
            if (width > m_contentWidth.at(c)) {
                m_contentWidth[c] = width;
                grown = true;
            }
        }
    }
    return grown;
}

void DataGrid::forgetWidths()
{
    m_contentWidth = QVector<int>(m_model->columnCount(), 0);
    m_rowMeasured = QVector<bool>(m_model->rowCount(), false);
    if (m_autoWidth) {
        measureShownRows();
        fitColumns();
    }
}

// Rows read or filled in: measured again where they are in view.
void DataGrid::rowsChanged(int first, int last)
{
    if (m_rowMeasured.size() != m_model->rowCount())
        m_rowMeasured.resize(m_model->rowCount(), false);
    for (int row = qMax(0, first); row <= last && row < m_rowMeasured.size(); ++row)
        m_rowMeasured[row] = false;
    if (m_autoWidth && measureShownRows())
        fitColumns();
}

// The rows about to be drawn: a value wider than its column widens it,
// once the drawing is done.
void DataGrid::checkShownRowsFit()
{
    if (!m_autoWidth || m_fitting || m_model->rowCount() == 0 || !measureShownRows())
        return;
    const QList<GridColumn> &cols = m_model->columns();
    for (int c = 0; c < m_contentWidth.size() && c < cols.size(); ++c) {
        if (m_header->isSectionHidden(c) || m_userWidths.contains(c) || !keepsWhole(cols.at(c)))
            continue;
        if (m_contentWidth.at(c) > m_header->sectionSize(c))
            return refitLater();
    }
}

void DataGrid::refitLater()
{
    if (m_refitQueued)
        return;
    m_refitQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refitQueued = false;
            if (m_autoWidth)
                fitColumns();
        },
        Qt::QueuedConnection);
}

// ---- columns ---------------------------------------------------------------

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    m_model->setColumns(columns);
    restoreDesignedLayout();
    setFooterVisible(m_model->hasFooter());
    m_header->updateGeometry();
}

const QList<GridColumn> &DataGrid::columns() const { return m_model->columns(); }

int DataGrid::columnOf(const QString &field) const { return m_model->columnOf(field); }

void DataGrid::setColumnVisible(const QString &field, bool visible)
{
    const int c = columnOf(field);
    if (c < 0 || (visible && m_model->isWithheld(field)))
        return;
    m_header->setSectionHidden(c, !visible);
    if (visible && m_header->sectionSize(c) <= 0)
        m_header->resizeSection(c, qMax(m_header->minimumSectionSize(), m_model->column(c).width));
    if (m_autoWidth)
        fitColumns();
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
    if (m_autoWidth && width > 0)
        m_userWidths.insert(c, width);
    m_header->resizeSection(c, width);
    if (m_autoWidth)
        fitColumns();
}

int DataGrid::columnWidth(const QString &field) const
{
    const int c = columnOf(field);
    return c >= 0 ? m_header->sectionSize(c) : 0;
}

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
    m_userWidths.clear();
    const QList<GridColumn> &cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c) {
        const int from = m_header->visualIndex(c);
        if (from != c)
            m_header->moveSection(from, c);
    }
    for (int c = 0; c < cols.size(); ++c) {
        m_header->setSectionHidden(c, !cols.at(c).visible || m_model->isWithheld(cols.at(c).field));
        m_header->resizeSection(c, cols.at(c).width);
    }
    if (m_autoWidth)
        fitColumns();
    syncFooterColumns();
}

void DataGrid::setAutoColumnWidth(bool on)
{
    if (on == m_autoWidth)
        return;
    m_autoWidth = on;
    // The widths measured while it was off are not kept up: measured anew.
    if (on)
        forgetWidths();
}

void DataGrid::setDecimals(int amountDecimals, int qtyDecimals) { m_model->setDecimals(amountDecimals, qtyDecimals); }

// ---- rows ------------------------------------------------------------------

void DataGrid::afterLoad()
{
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

void DataGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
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

bool DataGrid::locate(const QString &field, const QVariant &wanted)
{
    const auto wantedNumber = Decimal::parseVariant(wanted);
    const QString wantedText = wanted.toString();
    for (int row = 0; row < rowCount(); ++row) {
        const QVariant v = value(row, field);
        if (!v.isValid() || v.isNull())
            continue;
        const auto n = Decimal::parseVariant(v);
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

void DataGrid::clearFooterValue(const QString &field) { m_model->clearFooterValue(field); }

void DataGrid::setCellColor(GridModel::CellColor color) { m_model->setCellColor(std::move(color)); }

// ---- menus -----------------------------------------------------------------

void DataGrid::showRowMenu(const QPoint &pos)
{
    const QModelIndex index = m_view->indexAt(pos);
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
    return !progress.wasCanceled();
}
