/*
 * Floats a category tree with two buttons over its parent widget and reports the choice by a
 * signal. A mouse press on a line edit given to openFrom puts the panel under that edit. The
 * confirm button or a double-click hides it and emits chosen, after which the listener reads
 * chosenCode and chosenName; the exit button hides it without a signal.
 */
#include "categorypanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include "categorytree.h"
#include "keyeddialog.h"

CategoryPanel::CategoryPanel(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    m_tree = new CategoryTree(this);
    QPushButton *ok = plainButton(QStringLiteral("确定"), this);
    QPushButton *exit = plainButton(QStringLiteral("退出"), this);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addLayout(row);
    resize(280, 360);
    hide();
    connect(ok, &QPushButton::clicked, this, &CategoryPanel::choose);
    connect(m_tree, &CategoryTree::classDoubleClicked, this, &CategoryPanel::choose);
    connect(exit, &QPushButton::clicked, this, &QWidget::hide);
}

void CategoryPanel::reloadAtRoot()
{
    // Reloading leaves nothing selected, so the first branch is opened down to its leaf and the
    // first node made current afterwards.
    m_tree->reload();
    for (QTreeWidgetItem *item = m_tree->topLevelItem(0); item; item = item->child(0))
        item->setExpanded(true);
    m_tree->selectNth(0);
}

void CategoryPanel::openFrom(QLineEdit *edit) { edit->installEventFilter(this); }

bool CategoryPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            showBelow(edit);
    // The press is passed on, so the edit still reacts to the click.
    return QFrame::eventFilter(watched, event);
}

void CategoryPanel::showBelow(QWidget *edit)
{
    // The edit must lie inside the panel's parent, as mapTo converts only to an ancestor's
    // coordinates.
    move(edit->mapTo(parentWidget(), QPoint(0, edit->height())));
    raise();
    show();
}

QString CategoryPanel::chosenCode() const { return m_tree->hasCurrent() ? m_tree->current().sn : QString(); }

QString CategoryPanel::chosenName() const { return m_tree->hasCurrent() ? m_tree->current().name : kAllCategories; }

void CategoryPanel::choose()
{
    hide();
    emit chosen();
}
