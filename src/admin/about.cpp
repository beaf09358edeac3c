/*
 * Builds the about box as a picture label above a link label. The constructor paints the picture
 * once from the product info, so it shows the values held at that time, and installs the dialog as
 * an event filter on the label. That filter closes the box on a click.
 */
#include "about.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "productinfo.h"

namespace {

// Drawn by the program, so that no image file has to ship with it.
QPixmap aboutPicture(const ProductInfo &info)
{
    QPixmap pm(420, 220);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(52, 101, 164));
    g.setColorAt(1, QColor(24, 52, 96));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 40, pm.width(), 50), Qt::AlignCenter, info.titleWord + QStringLiteral("仓库管理系统"));
    f.setPixelSize(15);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 100, pm.width(), 26), Qt::AlignCenter, info.version);
    p.drawText(QRect(0, 130, pm.width(), 26), Qt::AlignCenter, info.companyName);
    if (!info.telephone.isEmpty())
        p.drawText(QRect(0, 160, pm.width(), 26), Qt::AlignCenter, QStringLiteral("电话：") + info.telephone);
    // The painter must let go of the pixmap before it is returned; otherwise it would still be
    // painting on it during the return.
    p.end();
    return pm;
}

}  // namespace

TF_About::TF_About(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_About"));
    const ProductInfo &info = productInfo();
    setWindowTitle(QStringLiteral("关于软件"));
    picture = new QLabel(this);
    picture->setPixmap(aboutPicture(info));
    picture->setCursor(Qt::PointingHandCursor);
    picture->installEventFilter(this);
    link = new QLabel(this);
    link->setObjectName(QStringLiteral("link"));
    // The one argument fills both %1 places. Escaping keeps characters such as & or a quote from
    // breaking the markup.
    link->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(info.webAddress.toHtmlEscaped()));
    link->setOpenExternalLinks(true);
    link->setAlignment(Qt::AlignCenter);
    link->setVisible(!info.webAddress.isEmpty());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(link);
}

// A QLabel has no clicked signal, so the release of a mouse button over the picture is caught here
// and ends there; other events go to the base class.
bool TF_About::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == picture && event->type() == QEvent::MouseButtonRelease) {
        reject();
        return true;
    }
    return KeyedDialog::eventFilter(watched, event);
}
