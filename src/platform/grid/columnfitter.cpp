#include "columnfitter.h"

#include "bandedheader.h"
#include "columnfit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>

void TextWidths::useFontOf(const QWidget *widget)
{
    if (widget->font() != m_font) {
        m_font = widget->font();
        m_widths.clear();
    }
}

int TextWidths::of(const QWidget *widget, const QString &text)
{
    if (const auto known = m_widths.constFind(Text{text}); known != m_widths.constEnd())
        return *known;
    // Texts that never come again (document numbers, running stock) are
    // not gathered without end: a few screens' worth, in little memory.
    if (m_widths.size() >= 1024)
        m_widths.clear();
    const int width = widget->fontMetrics().horizontalAdvance(text);
    m_widths.insert(Text{text}, width);
    return width;
}

namespace {
// The delegate of a cell that shows its text alone in the view's font
// (nearly every cell), null where it shows more (a symbol, its own font).
const QStyledItemDelegate *textOnlyDelegate(const QTableView *view, const QModelIndex &index)
{
    if (index.data(Qt::CheckStateRole).isValid() || index.data(Qt::DecorationRole).isValid() ||
        index.data(Qt::FontRole).isValid())
        return nullptr;
    return qobject_cast<const QStyledItemDelegate *>(view->itemDelegateForIndex(index));
}

// What a cell of the view adds to its text's advance: the margins the
// style keeps, the grid line, and one pixel, as the text's advance is
// rounded where the layout is not.
int textMargins(const QTableView *view)
{
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return 2 * margin + 1 + (view->showGrid() ? 1 : 0);
}

// The width of such a cell: its text as the delegate shows it between the
// margins, without laying the cell out, which costs several times as much.
int textOnlyWidth(const QTableView *view, const QStyledItemDelegate *delegate, const QVariant &value,
                  TextWidths *widths, const QLocale &locale, int margins)
{
    const QString text = delegate->displayText(value, locale);
    return (widths ? widths->of(view, text) : view->fontMetrics().horizontalAdvance(text)) + margins;
}
}  // namespace

int cellWidth(const QTableView *view, const QModelIndex &index, TextWidths *widths)
{
    const QVariant value = index.data(Qt::DisplayRole);
    const bool symbol = index.data(Qt::CheckStateRole).isValid() || index.data(Qt::DecorationRole).isValid();
    if (!symbol && value.toString().isEmpty())
        return 0;
    if (const QStyledItemDelegate *delegate = symbol ? nullptr : textOnlyDelegate(view, index))
        return textOnlyWidth(view, delegate, value, widths, view->locale(), textMargins(view));
    return view->sizeHintForIndex(index).width() + (view->showGrid() ? 1 : 0);
}

ColumnFitter::ColumnFitter(QTableView *view, BandedHeader *header, Hooks hooks)
    : QObject(view), m_view(view), m_header(header), m_hooks(std::move(hooks))
{
    QAbstractItemModel *model = view->model();
    // The widths of the values follow the rows: a new list, a sort or a
    // filter is measured again; rows read or filled in later add theirs.
    m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this, &ColumnFitter::forgetWidths);
    m_modelConnections << connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnFitter::forgetWidths);
    m_modelConnections << connect(model, &QAbstractItemModel::rowsInserted, this,
                                  [this](const QModelIndex &, int first, int last) { rowsChanged(first, last); });
    m_modelConnections << connect(model, &QAbstractItemModel::dataChanged, this,
                                  [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                                      if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole) &&
                                          !roles.contains(Qt::DecorationRole) && !roles.contains(Qt::CheckStateRole))
                                          return;
                                      if (from.row() == 0 && to.row() >= m_view->model()->rowCount() - 1)
                                          forgetWidths();
                                      else
                                          rowsChanged(from.row(), to.row());
                                  });
    // A table being destroyed loses its viewport before its model, which
    // still says it is cleared: no longer heard.
    connect(view->viewport(), &QObject::destroyed, this, [this] {
        for (const QMetaObject::Connection &c : std::as_const(m_modelConnections))
            disconnect(c);
        m_modelConnections.clear();
    });
    // A column the user sizes (dragging its edge, a double click on it)
    // keeps that width while the columns are fitted.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (m_on && !m_fitting && size > 0 && m_header->isUserSizing())
            m_userWidths.insert(logical, size);
    });
    view->viewport()->installEventFilter(this);
}

bool ColumnFitter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && m_on) {
        if (event->type() == QEvent::Paint) {
            checkShownRowsFit();
        } else if (event->type() == QEvent::Resize) {
            // A taller grid shows more rows: they are measured before the
            // columns are fitted, not after they are drawn cut.
            measureShownRows();
            fit();
        }
    }
    return QObject::eventFilter(watched, event);
}

void ColumnFitter::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    // The widths measured while it was off are not kept up: measured anew.
    if (on)
        forgetWidths();
}

void ColumnFitter::keepWidth(int column, int width)
{
    if (m_on && width > 0)
        m_userWidths.insert(column, width);
}

void ColumnFitter::release()
{
    if (m_held == 0 || --m_held > 0 || !m_fitWaiting)
        return;
    m_fitWaiting = false;
    if (m_on) {
        measureShownRows();
        fit();
    }
}

void ColumnFitter::footerChanged()
{
    if (m_held > 0) {
        m_fitWaiting = true;
        return;
    }
    if (!m_on)
        return;
    for (int c = 0; c < m_header->count(); ++c) {
        if (m_header->isSectionHidden(c) || m_userWidths.contains(c))
            continue;
        if (m_footerWidths.value(c, -1) != (m_hooks.footerWidth ? m_hooks.footerWidth(c) : 0))
            return fit();
    }
}

void ColumnFitter::fit()
{
    if (m_held > 0) {
        m_fitWaiting = true;
        return;
    }
    if (!m_on || m_fitting || m_view->viewport()->width() <= 0)
        return;
    // A column shown since the rows were measured has its values measured.
    measureShownRows();
    m_fitting = true;
    // Sizing the columns may show or hide a scroll bar, which changes the
    // width to fit into while the sizing runs: then once more.
    for (int pass = 0; pass < 3; ++pass) {
        const int available = m_view->viewport()->width();
        fitInto(available);
        if (m_view->viewport()->width() == available)
            break;
    }
    m_fitting = false;
}

void ColumnFitter::fitInto(int available)
{
    const QList<GridColumn> cols = m_hooks.columns();
    QVector<int> shown;
    QVector<FitColumn> fit;
    // A caption that gives way keeps a character and the ellipsis.
    m_captionWidths.useFontOf(m_header);
    const int least = m_captionWidths.of(m_header, QStringLiteral("国…")) + 8;
    // Hidden and hand-sized columns' footers count as none: a footer shown
    // there later is fitted.
    m_footerWidths = QVector<int>(m_header->count(), 0);
    for (int c = 0; c < cols.size() && c < m_header->count(); ++c) {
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
            const int footer = m_hooks.footerWidth ? m_hooks.footerWidth(c) : 0;
            m_footerWidths[c] = footer;
            // A column that holds nothing shares, whatever it would hold.
            f.whole = content > 0 && keepsWhole(cols.at(c));
            f.want = qMax(qMax(caption, content), footer);
            // A count or sum in the footer stays whole where the caption
            // gives way: the grid scrolls before it is cut.
            f.minimum = qMax(caption, footer);
            f.least = qMax(least, footer);
        }
        shown << c;
        fit << f;
    }
    const QVector<int> widths = fitWidths(fit, available);
    for (int i = 0; i < shown.size(); ++i)
        m_header->resizeSection(shown.at(i), qMax(m_header->minimumSectionSize(), widths.at(i)));
}

// The rows in view: from the top one to the last one the viewport reaches
// (a grid not laid out yet has a viewport of a row or two).
std::pair<int, int> ColumnFitter::shownRows() const
{
    const int rows = m_view->model()->rowCount();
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

// Measures the rows in view that are not measured yet, in the columns shown
// (a hidden column holds nothing to fit; once shown, the rows in view are
// measured again, and the others as they come into view). True when a
// column's widest value grew.
bool ColumnFitter::measureShownRows()
{
    const QAbstractItemModel *model = m_view->model();
    const int columns = model->columnCount();
    if (m_contentWidth.size() != columns)
        m_contentWidth = QVector<int>(columns, 0);
    if (m_rowMeasured.size() != model->rowCount())
        m_rowMeasured.resize(model->rowCount(), false);
    QVector<int> shownColumns;
    QVector<bool> measured(columns, false);
    const bool sameColumns = m_columnMeasured.size() == columns;
    bool newlyShown = !sameColumns;
    for (int c = 0; c < columns; ++c) {
        if (m_header->isSectionHidden(c))
            continue;
        shownColumns << c;
        measured[c] = true;
        if (sameColumns && !m_columnMeasured.at(c)) {
            newlyShown = true;
            m_contentWidth[c] = 0;
        }
    }
    if (newlyShown)
        m_rowMeasured.fill(false);
    m_columnMeasured = measured;
    const auto [top, bottom] = shownRows();
    if (bottom < top)
        return false;
    bool grown = false;
    m_textWidths.useFontOf(m_view);
    const QLocale locale = m_view->locale();
    const int margins = textMargins(m_view);
    // Where the table tells which columns show their text alone, each such
    // column's delegate is asked once, not each cell's roles.
    QVector<const QStyledItemDelegate *> columnDelegate(columns, nullptr);
    if (m_hooks.textOnly) {
        for (int c : std::as_const(shownColumns)) {
            if (m_hooks.textOnly(c))
                columnDelegate[c] =
                    qobject_cast<const QStyledItemDelegate *>(m_view->itemDelegateForIndex(model->index(top, c)));
        }
    }
    // Per column the text measured last: a row that shows the same (a
    // card's goods, warehouse and day on every row) is not measured again.
    QVector<QVariant> measuredText(columns);
    for (int row = top; row <= bottom; ++row) {
        if (m_rowMeasured.at(row) || (m_hooks.rowRead && !m_hooks.rowRead(row)))
            continue;
        m_rowMeasured[row] = true;
        for (int c : std::as_const(shownColumns)) {
            const QModelIndex index = model->index(row, c);
            int width = 0;
            if (const QStyledItemDelegate *delegate =
                    m_hooks.textOnly ? columnDelegate.at(c) : textOnlyDelegate(m_view, index)) {
                const QVariant value = index.data(Qt::DisplayRole);
                if (value.toString().isEmpty() || value == measuredText.at(c))
                    continue;
                measuredText[c] = value;
                width = textOnlyWidth(m_view, delegate, value, &m_textWidths, locale, margins);
            } else {
                width = cellWidth(m_view, index, &m_textWidths);
            }
            if (width > m_contentWidth.at(c)) {
                m_contentWidth[c] = width;
                grown = true;
            }
        }
    }
    return grown;
}

void ColumnFitter::forgetWidths()
{
    m_contentWidth = QVector<int>(m_view->model()->columnCount(), 0);
    m_rowMeasured = QVector<bool>(m_view->model()->rowCount(), false);
    if (m_held > 0) {
        m_fitWaiting = true;
    } else if (m_on) {
        measureShownRows();
        fit();
    }
}

// Rows read or filled in: measured again where they are in view.
void ColumnFitter::rowsChanged(int first, int last)
{
    if (m_rowMeasured.size() != m_view->model()->rowCount())
        m_rowMeasured.resize(m_view->model()->rowCount(), false);
    for (int row = qMax(0, first); row <= last && row < m_rowMeasured.size(); ++row)
        m_rowMeasured[row] = false;
    // Rows out of view are measured when they come into view: a table
    // filled cell by cell is not walked again for each cell.
    if (m_held > 0) {
        m_fitWaiting = true;
        return;
    }
    const auto [top, bottom] = shownRows();
    if (m_on && first <= bottom && last >= top && measureShownRows())
        fit();
}

// The rows about to be drawn: a value wider than its column widens it,
// once the drawing is done.
void ColumnFitter::checkShownRowsFit()
{
    if (m_fitting || m_view->model()->rowCount() == 0 || !measureShownRows())
        return;
    const QList<GridColumn> cols = m_hooks.columns();
    for (int c = 0; c < m_contentWidth.size() && c < cols.size(); ++c) {
        if (m_header->isSectionHidden(c) || m_userWidths.contains(c) || !keepsWhole(cols.at(c)))
            continue;
        if (m_contentWidth.at(c) > m_header->sectionSize(c))
            return refitLater();
    }
}

void ColumnFitter::refitLater()
{
    if (m_refitQueued)
        return;
    m_refitQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refitQueued = false;
            fit();
        },
        Qt::QueuedConnection);
}

ColumnFitter *fitTableColumns(QTableWidget *table, const QList<GridColumn> &columns)
{
    auto *header = new BandedHeader(table);
    header->setSectionsMovable(false);
    header->setSortIndicatorShown(false);
    // A symbol's column is narrower than the style's least section.
    header->setMinimumSectionSize(8);
    table->setHorizontalHeader(header);
    for (int c = 0; c < columns.size(); ++c)
        table->setColumnWidth(c, columns.at(c).width);
    auto *fitter = new ColumnFitter(table, header, {[columns] { return columns; }, {}, {}});
    fitter->fit();
    return fitter;
}
