#include "categorypanel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "categorytree.h"
#include "keyeddialog.h"

CategoryPanel::CategoryPanel(QWidget *host) : QFrame(host)
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    tree = new CategoryTree(this);
    QPushButton *ok = plainButton(QStringLiteral("确定"), this);
    QPushButton *exit = plainButton(QStringLiteral("退出"), this);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tree);
    layout->addLayout(row);
    resize(280, 360);
    hide();
    const auto choose = [this] {
        hide();
        emit chosen();
    };
    connect(ok, &QPushButton::clicked, this, choose);
    connect(tree, &CategoryTree::classDoubleClicked, this, choose);
    connect(exit, &QPushButton::clicked, this, &QWidget::hide);
}

void CategoryPanel::showBelow(const QWidget *field)
{
    move(field->mapTo(parentWidget(), QPoint(0, field->height())));
    raise();
    show();
}
