/*
 * Paints a splash picture and walks through a short row of status texts. activate() checks the
 * date format, draws the picture and starts a one-second timer; onTimer() then moves m_step from 1
 * to 4 and accepts the dialog on the last move. The opener needs to call activate() first, since
 * the timer does not run before it.
 */
#include "loading.h"

#include <QDate>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include "dateformat.h"
#include "messages.h"
#include "productinfo.h"

namespace {
constexpr int kWidth = 700;
constexpr int kHeight = 323;

QPixmap splashPicture(const QString &title)
{
    QPixmap pm(kWidth, kHeight);
    QPainter p(&pm);
    QLinearGradient g(0, 0, kWidth, kHeight);
    g.setColorAt(0, QColor(24, 86, 150));
    g.setColorAt(1, QColor(96, 168, 220));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(255, 255, 255, 60));
    // Each frame sits 30 right of and 20 below the one before: the last, i = 5, starts at 570,140
    // and is cut off at the right edge, as 570 + 140 is more than 700.
    for (int i = 0; i < 6; ++i)
        p.drawRect(420 + i * 30, 40 + i * 20, 140, 90);
    QFont f = p.font();
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(40, 80, kWidth - 80, 60), Qt::AlignLeft | Qt::AlignVCenter, title);
    return pm;
}
}  // namespace

TF_Loading::TF_Loading(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("F_Loading"));
    setFixedSize(kWidth, kHeight);
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, kWidth, kHeight);
    Image1->setScaledContents(true);
    lMsg = new QLabel(this);
    QFont f = lMsg->font();
    f.setBold(true);
    lMsg->setFont(f);
    lMsg->setStyleSheet(QStringLiteral("color: white;"));
    lMsg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The box runs from x 360 to 680, so the right-aligned text keeps 20 pixels from the edge.
    lMsg->setGeometry(kWidth - 340, kHeight - 50, 320, 24);
    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &TF_Loading::onTimer);
}

void TF_Loading::activate()
{
    // The program writes and compares dates as "yyyy-MM-dd" text; a
    // workstation that formats them otherwise must be set up first.
    const QDate today = QDate::currentDate();
    // Compares today's date as text in both patterns, not the patterns themselves.
    if (today.toString(DateFormatSetting::shortDateFormat()) != today.toString(DateFormatSetting::kFixedPattern)) {
        messages::notice(QStringLiteral("设置日期格式结束，\r\n\r\n请重新打开进销存软件！"));
        // Only a flag: the timer still starts below and the splash runs its course, so the opener
        // has to ask terminateRequested() afterwards.
        m_terminate = true;
    }
    setProductInfo();
    Image1->setPixmap(splashPicture(productInfo().titleWord + QStringLiteral("仓库管理系统")));
    setWindowTitle(productInfo().titleWord + QStringLiteral("仓库管理系统"));
    Timer1->setInterval(1000);
    Timer1->start();
    lMsg->setText(QStringLiteral("正在装载系统......"));
    m_step = 1;
}

QString TF_Loading::message() const { return lMsg->text(); }

void TF_Loading::onTimer()
{
    // One step per tick: the tests run in this order so a tick never
    // advances twice.
    if (m_step == 3) {
        // Stopped before accept(), and step 4 matches no test, so a late tick would change
        // nothing.
        Timer1->stop();
        m_step = 4;
        accept();
        return;
    }
    if (m_step == 2) {
        lMsg->setText(QStringLiteral("系统即将启动......"));
        m_step = 3;
        return;
    }
    if (m_step == 1) {
        lMsg->setText(QStringLiteral("正在设置环境参数......"));
        m_step = 2;
    }
}
