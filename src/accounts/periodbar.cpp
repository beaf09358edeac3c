/*
 * Narrows a list screen to a period and one partner. Typing in the name field, or the "…" button,
 * opens a floating panel; confirming a row there emits chosen, and the bar stores the code in a
 * Runtime field, puts the name in its own field and emits searchRequested. The screen then reads
 * from(), to() and partner() for its query. reset() sets the starting dates and loads the panel's
 * rows, so it has to run before the first search.
 */
#include "periodbar.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

#include "datagrid.h"
#include "datamodule.h"
#include "datepresetbutton.h"
#include "keyeddialog.h"
#include "keyfilter.h"
#include "partnerpanel.h"

PartnerPanel::PartnerPanel(PartnerKind kind, QWidget *parent) : QFrame(parent), m_kind(kind)
{
    const PartnerTable &t = partnerTable(kind);
    setObjectName(QStringLiteral("partnerPanel"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    grid = new DataGrid(this);
    grid->setColumns({textColumn(t.column("sn"), QStringLiteral("编号"), 70),
                      textColumn(t.column("name"), t.noun + QStringLiteral("名称"), 170),
                      textColumn(t.column("lxr"), QStringLiteral("联系人"), 70),
                      textColumn(t.column("tele"), QStringLiteral("联系电话"), 100),
                      textColumn(t.column("address"), QStringLiteral("联系地址"), 170)});
    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &PartnerPanel::confirm);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::hide);
    // The signal's row is ignored: confirm() works on the grid's current row, the same way for a
    // double click, the button and F5.
    connect(grid, &DataGrid::rowDoubleClicked, this, [this](int) { confirm(); });
    // A child widget is shown together with its parent unless it was hidden explicitly, so without
    // this the panel would open with the screen.
    hide();
}

void PartnerPanel::reload()
{
    QSqlQuery q = openPartnerPanelList(m_kind);
    grid->loadQuery(q);
}

void PartnerPanel::showFiltered(const QString &text, const QWidget *below)
{
    grid->setQuickFilter(text.trimmed(), partnerPanelSearchFields(m_kind));
    if (QWidget *host = parentWidget()) {
        const QPoint at = below->mapTo(host, QPoint(0, below->height()));
        // Half the host, but at least 560 by 260: a host of 960 by 600 gives 560 by 300, since
        // half the width is only 480.
        const QSize size(std::max(560, host->width() / 2), std::max(260, host->height() / 2));
        // The left edge follows the name field but is pulled back to keep the right edge inside
        // the host: a field at x 500 in a host 960 wide puts the 560 wide panel at 400. The outer
        // max keeps x at 0 when the host is narrower than the panel.
        setGeometry(std::max(0, std::min(at.x(), host->width() - size.width())), at.y(), size.width(), size.height());
    }
    show();
    raise();
}

void PartnerPanel::confirm()
{
    // With no current row the panel stays open and nothing is emitted.
    if (grid->currentRow() < 0)
        return;
    const PartnerTable &t = partnerTable(m_kind);
    const QString code = db::valueText(grid->currentValue(t.column("sn")));
    const QString name = db::valueText(grid->currentValue(t.column("name")));
    // Hidden before the signal, because the receiver starts the search at once and should find the
    // panel already closed.
    hide();
    emit chosen(code, name);
}

PeriodBar::PeriodBar(KeyedDialog *screen, QHBoxLayout *row, PartnerKind kind, QString Runtime::*chosenField)
    : QObject(screen), m_field(chosenField)
{
    row->addWidget(new QLabel(QStringLiteral("开单日期："), screen));
    dateFrom = new QDateEdit(screen);
    dateTo = new QDateEdit(screen);
    dateFrom->setObjectName(QStringLiteral("dateFrom"));
    dateTo->setObjectName(QStringLiteral("dateTo"));
    for (QDateEdit *d : {dateFrom, dateTo}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    presets = new DatePresetButton(dateFrom, dateTo, screen);
    row->addWidget(dateFrom);
    row->addWidget(new QLabel(QStringLiteral("至"), screen));
    row->addWidget(dateTo);
    row->addWidget(presets);
    row->addSpacing(12);
    row->addWidget(new QLabel(partnerTable(kind).noun + QStringLiteral("名称："), screen));
    tName = new QLineEdit(screen);
    tName->setObjectName(QStringLiteral("tKhName1"));
    tName->setPlaceholderText(QStringLiteral("回车键开始查询"));
    tName->setMinimumWidth(160);
    refuseForbiddenKeys(tName);
    btnSele = new QToolButton(screen);
    btnSele->setObjectName(QStringLiteral("btnGhsSele"));
    btnSele->setText(QStringLiteral("…"));
    btnSearch = plainButton(QStringLiteral("查询(F2)"), screen);
    btnSearch->setObjectName(QStringLiteral("btnSearch1"));
    row->addWidget(tName);
    row->addWidget(btnSele);
    row->addWidget(btnSearch);
    panel = new PartnerPanel(kind, screen);

    connect(presets, &DatePresetButton::presetChosen, this, &PeriodBar::searchRequested);
    connect(btnSearch, &QPushButton::clicked, this, &PeriodBar::searchRequested);
    // textEdited comes from the user's typing only. The setText() after a choice and the clear()
    // in reset() do not raise it, so neither opens the panel again.
    connect(tName, &QLineEdit::textEdited, this, [this](const QString &text) { panel->showFiltered(text, tName); });
    connect(btnSele, &QToolButton::clicked, this, [this] { panel->showFiltered(QString(), tName); });
    connect(panel, &PartnerPanel::chosen, this, [this](const QString &code, const QString &name) {
        // Code and name are both set before the signal: partner() needs a name in the field to
        // return the code.
        runtime().*m_field = code;
        tName->setText(name);
        emit searchRequested();
    });
}

// Emits no searchRequested, so the caller runs the search itself afterwards. On 2024-03-15 the
// period becomes 2024-03-01 to 2024-03-15.
void PeriodBar::reset()
{
    runtime().*m_field = QString();
    panel->hide();
    const QDate today = QDate::currentDate();
    dateFrom->setDate(QDate(today.year(), today.month(), 1));
    dateTo->setDate(today);
    tName->clear();
    panel->reload();
}

QString PeriodBar::from() const { return dateFrom->date().toString(QStringLiteral("yyyy-MM-dd")); }
QString PeriodBar::to() const { return dateTo->date().toString(QStringLiteral("yyyy-MM-dd")); }
// Only the name's emptiness is tested, never its match with the code; a field of blanks counts as
// empty.
QString PeriodBar::partner() const { return tName->text().trimmed().isEmpty() ? QString() : runtime().*m_field; }
QString PeriodBar::partnerName() const { return tName->text().trimmed(); }

void PeriodBar::bindKeys(KeyedDialog *screen, std::function<void()> search)
{
    // F2 is ignored while the panel is open, so a half typed name does not start a search.
    screen->keys().bind(Qt::Key_F2, [this, search = std::move(search)] {
        if (panel->isHidden())
            search();
    });
    screen->keys().bind(Qt::Key_F5, [this] {
        if (!panel->isHidden())
            panel->confirm();
    });
    screen->keys().bind(Qt::Key_Escape, [this, screen] {
        if (panel->isHidden())
            screen->reject();
        else
            panel->hide();
    });
    screen->catchKeysInWholeDialog();
}
