/*
 * Paints the shell's pictures with QPainter when they are asked for and returns them by value,
 * keeping no state between calls. A tile's corners and letter and a banner's title and squares
 * follow the requested size, while the background has a fixed one. QPixmap needs the
 * QGuiApplication, so that must exist before a call.
 */
#include "pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace pictures {

QIcon tile(const QString &glyph, const QColor &color, int size)
{
    QIcon icon;
    // The grey picture is added as the Disabled one, so Qt does not derive its own from the
    // coloured picture.
    for (const bool enabled : {true, false}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor base = enabled ? color : QColor(170, 170, 170);
        QLinearGradient g(0, 0, 0, size);
        g.setColorAt(0, base.lighter(135));
        g.setColorAt(1, base);
        QPainterPath path;
        path.addRoundedRect(QRectF(2, 2, size - 4, size - 4), size / 6.0, size / 6.0);
        p.fillPath(path, g);
        p.setPen(QPen(base.darker(130), 1.5));
        p.drawPath(path);
        QFont f = p.font();
        // Integer division: a size of 64 gives 576 / 20 = 28 pixels.
        f.setPixelSize(size * 9 / 20);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph.left(1));
        // Painting ends before the icon takes its copy of the pixmap.
        p.end();
        icon.addPixmap(pm, enabled ? QIcon::Normal : QIcon::Disabled);
    }
    return icon;
}

QPixmap banner(const QSize &size, const QString &title, bool withCases)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(22, 82, 146));
    g.setColorAt(1, QColor(86, 160, 214));
    p.fillRect(pm.rect(), g);
    // Stacked cases: a warehouse seen from the side.
    p.setPen(QColor(255, 255, 255, 90));
    // A height of 300 gives squares 30 apart; below 120 the minimum of 12 holds.
    const int unit = qMax(12, size.height() / 10);
    for (int row = 0; withCases && row < 3; ++row)
        for (int col = 0; col <= row; ++col)
            p.drawRect(size.width() - (col + 2) * unit - unit / 2, size.height() - (3 - row) * unit - unit / 2,
                       unit - 4, unit - 4);
    QFont f = p.font();
    f.setPixelSize(qMax(14, size.height() / 9));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(16, 16, size.width() - 32, size.height() / 2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               title);
    return pm;
}

QPixmap background()
{
    QPixmap pm(96, 96);
    pm.fill(QColor(236, 242, 248));
    QPainter p(&pm);
    p.setPen(QColor(224, 232, 242));
    // Only the right and bottom edges are drawn, so repeated tiles show single lines, not double
    // ones.
    p.drawLine(0, 95, 95, 95);
    p.drawLine(95, 0, 95, 95);
    p.setPen(QColor(228, 236, 246));
    p.drawLine(0, 47, 95, 47);
    p.drawLine(47, 0, 47, 95);
    return pm;
}

}  // namespace pictures
