/*
 * A frame inside its host window that lists parties in a grid and reports the picked one through
 * the chosen signal. Construction reads nothing from the database: the host calls reload for the
 * rows, places the panel under a field with placeBelow and brings it up with showFiltered or
 * showAgain. confirm hides it again before emitting.
 */
#include "partypicker.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "datagrid.h"
#include "keyeddialog.h"
#include "stockquery.h"

PartyPicker::PartyPicker(MovementKind kind, QWidget *host) : QFrame(host), m_kind(kind)
{
    setObjectName(QStringLiteral("partyPanel"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    const bool suppliers = movementRules(kind).parties == PartyTable::Suppliers;
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("cxGridGhs"));
    grid->setColumns(
        {textColumn(QStringLiteral("code"), QStringLiteral("编号"), 70),
         textColumn(QStringLiteral("name"), suppliers ? QStringLiteral("供货商名称") : QStringLiteral("客户名称"), 160),
         textColumn(QStringLiteral("contact"), QStringLiteral("联系人"), 70),
         textColumn(QStringLiteral("tele"), QStringLiteral("联系电话"), 100),
         textColumn(QStringLiteral("address"), QStringLiteral("联系地址"), 160), hiddenColumn(QStringLiteral("jm"))});
    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid);
    layout->addLayout(buttons);
    resize(620, 300);
    hide();
    connect(btnOk, &QPushButton::clicked, this, &PartyPicker::confirm);
    connect(grid, &DataGrid::rowDoubleClicked, this, &PartyPicker::confirm);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::hide);
}

void PartyPicker::reload()
{
    const SqlStatement s = partyListStatement(m_kind);
    QSqlQuery q = openStatement(s);
    grid->loadQuery(q);
    // A filter typed over the earlier rows must not narrow the fresh list.
    grid->clearFilter();
}

void PartyPicker::showFiltered(const QString &text)
{
    QStringList fields{QStringLiteral("name"), QStringLiteral("jm")};
    if (movementRules(m_kind).parties == PartyTable::Suppliers)
        fields << QStringLiteral("code");
    grid->setQuickFilter(text.trimmed(), fields);
    showAgain();
}

void PartyPicker::showAgain()
{
    // The panel is a child widget and not a window, so it has to be raised above siblings created
    // after it.
    raise();
    show();
}

void PartyPicker::confirm()
{
    // With no current row, as after a filter that matches nothing, the panel stays open and
    // nothing is emitted.
    if (grid->isEmpty() || grid->currentRow() < 0)
        return;
    hide();
    emit chosen(grid->currentValue(QStringLiteral("code")).toString(),
                grid->currentValue(QStringLiteral("name")).toString());
}

void PartyPicker::placeBelow(const QWidget *anchor)
{
    // The anchor must lie inside the host, as mapTo requires; the point (0, height) is its lower
    // left corner.
    move(anchor->mapTo(parentWidget(), QPoint(0, anchor->height())));
}
