// The preview of a long list: one page at a time, painted when it is shown,
// so that a preview of thousands of pages holds one page's picture and one
// part of the body (the standard preview records every page first).

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "report.h"
#include "reportdocument.h"

namespace report {

void Report::previewLong(QWidget *parent)
{
    const int pages = pageCount();
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("打印预览 - %1").arg(shownTitle()));
    dialog.resize(1100, 800);
    auto *layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(&dialog);
    layout->addWidget(bar);
    auto *area = new QScrollArea(&dialog);
    area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    area->setBackgroundRole(QPalette::Dark);
    auto *picture = new QLabel(area);
    picture->setObjectName(QStringLiteral("page"));
    area->setWidget(picture);
    layout->addWidget(area, 1);

    auto *number = new QSpinBox(&dialog);
    number->setObjectName(QStringLiteral("pageNumber"));
    number->setRange(1, pages);
    number->setKeyboardTracking(false);
    auto *zoom = new QComboBox(&dialog);
    for (int percent : {50, 75, 100, 125, 150, 200})
        zoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    // A landscape A4 page whole across the window.
    zoom->setCurrentIndex(1);

    auto show = [this, picture, number, zoom] {
        // A page's picture at the screen's size: 96 dots an inch at 100%.
        const int dpi = qRound(kLayoutDpi * zoom->currentData().toInt() / 100.0);
        picture->setPixmap(QPixmap::fromImage(pageImage(number->value() - 1, dpi)));
        picture->adjustSize();
    };
    auto go = [number](int page) { number->setValue(std::clamp(page, number->minimum(), number->maximum())); };
    bar->addAction(QStringLiteral("首页"), &dialog, [go] { go(1); });
    bar->addAction(QStringLiteral("上一页"), &dialog, [go, number] { go(number->value() - 1); });
    bar->addWidget(number);
    bar->addWidget(new QLabel(QStringLiteral(" 共 %1 页 ").arg(pages), &dialog));
    bar->addAction(QStringLiteral("下一页"), &dialog, [go, number] { go(number->value() + 1); });
    bar->addAction(QStringLiteral("末页"), &dialog, [go, pages] { go(pages); });
    bar->addSeparator();
    bar->addWidget(zoom);
    bar->addSeparator();
    bar->addAction(QStringLiteral("打印"), &dialog, [this, &dialog] { printWithDialog(&dialog); });
    addExports(bar, &dialog);
    bar->addSeparator();
    bar->addAction(QStringLiteral("关闭"), &dialog, &QDialog::reject);
    QObject::connect(number, &QSpinBox::valueChanged, &dialog, show);
    QObject::connect(zoom, &QComboBox::currentIndexChanged, &dialog, show);
    // Page Up and Page Down turn the pages.
    auto *previous = new QAction(&dialog);
    previous->setShortcut(QKeySequence(Qt::Key_PageUp));
    QObject::connect(previous, &QAction::triggered, &dialog, [go, number] { go(number->value() - 1); });
    auto *next = new QAction(&dialog);
    next->setShortcut(QKeySequence(Qt::Key_PageDown));
    QObject::connect(next, &QAction::triggered, &dialog, [go, number] { go(number->value() + 1); });
    dialog.addAction(previous);
    dialog.addAction(next);
    show();
    dialog.exec();
}

}  // namespace report
