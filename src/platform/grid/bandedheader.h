#pragma once
// The column header of a grid. When any column belongs to a band, the
// header has two rows: the bands' captions above, spanning their adjacent
// columns in the order the user arranged them, and the columns' captions
// below; a column without a band shows its caption over both rows.

#include <QHash>
#include <QHeaderView>
#include <optional>

class BandedHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit BandedHeader(QWidget *parent = nullptr);

    bool isBanded() const;
    QString bandOf(int logicalIndex) const;
    // The bands as shown: caption and the first and last visual index of
    // each run of adjacent shown columns with the same band.
    struct BandSpan {
        QString caption;
        int firstVisual;
        int lastVisual;
    };
    QList<BandSpan> bandSpans() const;
    void setModel(QAbstractItemModel *model) override;
    // The width the column's caption needs, sort arrow included.
    int captionWidth(int logicalIndex) const { return sectionSizeFromContents(logicalIndex).width(); }
    // Whether the user is at the header with the mouse (a column's edge
    // dragged or double-clicked): a column resized then is sized by hand.
    bool isUserSizing() const { return m_userSizing; }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A press on a band's caption neither sorts nor drags the column below.
    bool onBandCaption(const QPoint &pos) const;
    bool m_pressOnBand = false;
    bool m_userSizing = false;
    // The size each caption needs, asked for every column whenever the
    // rows are reset (a new search), and whether any column has a band:
    // both change only with the columns, the sort arrow, the font or the
    // style.
    struct CaptionSize {
        QSize size;
        bool sortArrow = false;
    };
    mutable QHash<int, CaptionSize> m_captionSizes;
    mutable std::optional<bool> m_banded;
    QList<QMetaObject::Connection> m_modelConnections;
    void forgetSizes();
};
