/*
 * Offers a movable strip for entering barcodes on top of its host widget. One event filter serves
 * both the edit and the two grips: Enter in the edit emits scanned(), and the mouse on a grip
 * moves the panel. Positions are relative to the host, so the host needs its size before place()
 * is called.
 */
#include "barcodepanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

namespace {
QLabel *grip(QWidget *parent)
{
    auto *g = new QLabel(QStringLiteral("⠿"), parent);
    g->setCursor(Qt::SizeAllCursor);
    g->setToolTip(QStringLiteral("拖动"));
    return g;
}
}  // namespace

BarcodePanel::BarcodePanel(QWidget *host) : QFrame(host)
{
    setObjectName(QStringLiteral("RzPanel_Tm"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("tSptm"));
    edit->setMinimumWidth(180);
    btnClose = new QToolButton(this);
    btnClose->setText(QStringLiteral("×"));
    btnClose->setFocusPolicy(Qt::NoFocus);
    btnClose->setAutoRaise(true);
    QLabel *left = grip(this);
    QLabel *right = grip(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 3, 4, 3);
    row->addWidget(left);
    row->addWidget(new QLabel(QStringLiteral("条码："), this));
    row->addWidget(edit, 1);
    row->addWidget(right);
    row->addWidget(btnClose);
    for (QWidget *g : {static_cast<QWidget *>(left), static_cast<QWidget *>(right)})
        g->installEventFilter(this);
    edit->installEventFilter(this);
    connect(btnClose, &QToolButton::clicked, this, &QWidget::hide);
    adjustSize();
}

void BarcodePanel::place(int screenHeight)
{
    QWidget *host = parentWidget();
    const int top = screenHeight <= 650 ? 388 : host->height() - 150;
    // A host 600 high gives 450; one only 100 high would give -50, which qMax raises to 0 to keep
    // the panel's top visible.
    move(16, qMax(0, top));
}

void BarcodePanel::showAndFocus()
{
    show();
    raise();
    edit->setFocus();
}

bool BarcodePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                emit scanned(edit->text().trimmed());
                // Returning true consumes the key, so the line edit does not handle Enter a second
                // time. The text is left as it is.
                return true;
            }
        }
        return QFrame::eventFilter(watched, event);
    }
    // The grips drag the panel, kept inside its host.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(event);
        if (m->button() == Qt::LeftButton) {
            m_dragging = true;
            // Remembers the distance from panel to cursor, which stays the same during a drag.
            // With the cursor at (500, 400) and the panel at (16, 388) it is (484, 12); a move to
            // (520, 410) then puts the panel at (36, 398).
            m_dragStart = m->globalPosition().toPoint() - pos();
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            auto *m = static_cast<QMouseEvent *>(event);
            QPoint to = m->globalPosition().toPoint() - m_dragStart;
            const QWidget *host = parentWidget();
            // The inner qMax keeps the upper bound from going negative when the panel is larger
            // than its host; it then stays at 0.
            to.setX(qBound(0, to.x(), qMax(0, host->width() - width())));
            to.setY(qBound(0, to.y(), qMax(0, host->height() - height())));
            move(to);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}
