/*
 * Paints a horizontal header in two rows once some column has a band, and keeps mouse presses on
 * the upper row away from the columns below. The model supplies each column's band through a role.
 * Whether there are bands, and how large each caption is, is worked out on first request and kept
 * until a column, sort, font or style change drops it. Size, painting and mouse handling all split
 * the header at half its height, so those halves must stay in step.
 */
#include "bandedheader.h"

#include "gridmodel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

BandedHeader::BandedHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    connect(this, &QHeaderView::sortIndicatorChanged, this, [this] { forgetSizes(); });
}

void BandedHeader::setModel(QAbstractItemModel *newModel)
{
    if (newModel == model())
        return;
    for (const QMetaObject::Connection &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    // Sizes are dropped after the base call, so nothing kept for the previous model, or during the
    // switch, survives it.
    QHeaderView::setModel(newModel);
    forgetSizes();
    if (!newModel)
        return;
    const auto forget = [this] { forgetSizes(); };
    m_modelConnections = {connect(newModel, &QAbstractItemModel::headerDataChanged, this, forget),
                          connect(newModel, &QAbstractItemModel::columnsInserted, this, forget),
                          connect(newModel, &QAbstractItemModel::columnsRemoved, this, forget),
                          connect(newModel, &QAbstractItemModel::columnsMoved, this, forget)};
}

void BandedHeader::forgetSizes()
{
    m_captionSizes.clear();
    m_banded.reset();
}

void BandedHeader::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        forgetSizes();
    QHeaderView::changeEvent(event);
}

QString BandedHeader::bandOf(int logicalIndex) const
{
    if (!model())
        return QString();
    return model()->headerData(logicalIndex, Qt::Horizontal, GridModel::BandRole).toString();
}

bool BandedHeader::isBanded() const
{
    if (!m_banded) {
        // Set before the loop, whose condition reads the value; a header without columns thus ends
        // as not banded.
        m_banded = false;
        for (int i = 0; i < count() && !*m_banded; ++i)
            m_banded = !bandOf(i).isEmpty();
    }
    return *m_banded;
}

QList<BandedHeader::BandSpan> BandedHeader::bandSpans() const
{
    QList<BandSpan> spans;
    // Walks in visual order, so moving a column can split or join a band. With "A" at 0 and 2, a
    // hidden column at 1 gives one span 0 to 2; a shown column without a band there gives two.
    for (int v = 0; v < count(); ++v) {
        const int logical = logicalIndex(v);
        if (isSectionHidden(logical))
            continue;
        const QString band = bandOf(logical);
        if (band.isEmpty())
            continue;
        // Hidden columns between two shown columns of one band do not split it.
        if (!spans.isEmpty() && spans.last().caption == band) {
            bool adjacent = true;
            for (int between = spans.last().lastVisual + 1; between < v; ++between)
                adjacent = adjacent && isSectionHidden(logicalIndex(between));
            if (adjacent) {
                spans.last().lastVisual = v;
                continue;
            }
        }
        spans.append({band, v, v});
    }
    return spans;
}

QSize BandedHeader::sectionSizeFromContents(int logicalIndex) const
{
    const bool sortArrow = isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
    const auto kept = m_captionSizes.constFind(logicalIndex);
    // An entry measured with the other arrow state counts as missing and is overwritten below.
    if (kept != m_captionSizes.constEnd() && kept->sortArrow == sortArrow)
        return kept->size;
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // Doubled for columns without a band too, as their caption covers both rows.
    if (isBanded())
        size.setHeight(size.height() * 2);
    m_captionSizes.insert(logicalIndex, {size, sortArrow});
    return size;
}

void BandedHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (isBanded() && !bandOf(logicalIndex).isEmpty()) {
        QRect lower = rect;
        // The bottom edge stays: a section 48 high from 0 keeps 24 to 47 for its caption.
        lower.setTop(rect.top() + rect.height() / 2);
        QHeaderView::paintSection(painter, lower, logicalIndex);
        return;
    }
    QHeaderView::paintSection(painter, rect, logicalIndex);
}

void BandedHeader::paintEvent(QPaintEvent *event)
{
    // The sections come first, as the bands are drawn into the upper half they leave free.
    QHeaderView::paintEvent(event);
    if (!isBanded())
        return;
    QPainter painter(viewport());
    const int bandHeight = viewport()->height() / 2;
    for (const BandSpan &span : bandSpans()) {
        const int first = logicalIndex(span.firstVisual);
        const int last = logicalIndex(span.lastVisual);
        const int left = sectionViewportPosition(first);
        // Hidden columns inside the span take no width, so the last column's right edge closes it.
        const int right = sectionViewportPosition(last) + sectionSize(last);
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = QRect(left, 0, right - left, bandHeight);
        option.text = span.caption;
        option.textAlignment = Qt::AlignCenter;
        option.section = first;
        option.sortIndicator = QStyleOptionHeader::None;
        option.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    }
}

bool BandedHeader::onBandCaption(const QPoint &pos) const
{
    if (!isBanded() || pos.y() >= viewport()->height() / 2)
        return false;
    if (viewport()->cursor().shape() == Qt::SplitHCursor)
        return false;  // on a section's edge: resizing stays possible
    const int logical = logicalIndexAt(pos);
    return logical >= 0 && !bandOf(logical).isEmpty();
}

void BandedHeader::mousePressEvent(QMouseEvent *event)
{
    // Remembered until the release, which is then swallowed too, even if the pointer has left the
    // band: the base class never saw the press.
    m_pressOnBand = onBandCaption(event->position().toPoint());
    if (m_pressOnBand) {
        event->accept();
        return;
    }
    m_userSizing = true;
    QHeaderView::mousePressEvent(event);
}

void BandedHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressOnBand) {
        m_pressOnBand = false;
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
    // Cleared only after the base class has handled the release, so a resize during it still
    // counts as the user's.
    m_userSizing = false;
}

void BandedHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (onBandCaption(event->position().toPoint())) {
        event->accept();
        return;
    }
    // A double click on a column's edge sizes it to what it holds.
    m_userSizing = true;
    // The flag outlasts this call; the release that follows the double click clears it.
    QHeaderView::mouseDoubleClickEvent(event);
}
