/*
 * Lists a document kind's partners in a panel over a tab and hands back one text: a partner's
 * name, or one of two words that stand for no single partner. The rows come from reload() alone,
 * so it has to run before the panel has anything to show; showFiltered() and showAll() only change
 * the filter over them. The check boxes and confirm() both end in choose(), which hides the panel
 * and emits chosen(). In a bar built by addToBar() that signal writes the edit and then starts the
 * tab's search.
 */
#include "partnerchooser.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

#include "datagrid.h"
#include "datamodule.h"
#include "documentscreen.h"
#include "entrylines.h"
#include "keyeddialog.h"
#include "keyfilter.h"

PartnerKind partnerKindOf(const DocumentKind &kind)
{
    // Only the sales family deals with customers; a kind of every other family falls through to
    // suppliers.
    return kind.family == KindFamily::Sales ? PartnerKind::Customer : PartnerKind::Supplier;
}

PartnerChooser::PartnerChooser(const DocumentKind &kind, QWidget *parent)
    : QFrame(parent), m_kind(kind), m_partnerKind(partnerKindOf(kind))
{
    const PartnerTable &t = partnerTable(m_partnerKind);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    setMinimumSize(560, 300);

    chkAll = new QCheckBox(QStringLiteral("查询全部") + t.noun, this);
    chkCurrent = new QCheckBox(QStringLiteral("查询当前列表中的") + t.noun, this);
    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *bar = new QHBoxLayout;
    bar->addWidget(chkAll);
    bar->addWidget(chkCurrent);
    bar->addStretch();
    bar->addWidget(btnOk);
    bar->addWidget(btnExit);

    grid = new DataGrid(this);
    GridColumn name = textColumn(t.column("name"), t.noun + QStringLiteral("名称"), 160);
    name.summary = GridSummary::Count;
    grid->setColumns({textColumn(t.column("sn"), QStringLiteral("编号"), 70), name,
                      textColumn(t.column("lxr"), QStringLiteral("联系人"), 70),
                      textColumn(t.column("tele"), QStringLiteral("联系电话"), 100),
                      textColumn(t.column("address"), QStringLiteral("联系地址"), 160)});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(grid, 1);

    // Only checking a box acts. The box stays checked while the panel is hidden, and uncheck()
    // clears it at the next showing, so the same word can be picked again.
    connect(chkAll, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            choose(allWord());
    });
    connect(chkCurrent, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            choose(currentWord());
    });
    connect(btnOk, &QPushButton::clicked, this, &PartnerChooser::confirm);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::hide);
    connect(grid, &DataGrid::rowDoubleClicked, this, [this](int) { confirm(); });
    hide();
}

PartnerChooser *PartnerChooser::addToBar(DocumentScreen *screen, QWidget *tab, QHBoxLayout *bar,
                                         const QString &editName, std::function<void()> search, const QString &label)
{
    auto *chooser = new PartnerChooser(screen->kind(), tab);
    bar->addWidget(
        new QLabel(label.isEmpty() ? partnerTable(chooser->m_partnerKind).noun + QStringLiteral("名称：") : label, tab));
    QLineEdit *edit = chooser->m_edit = new QLineEdit(tab);
    edit->setObjectName(editName);
    refuseForbiddenKeys(edit);
    bar->addWidget(edit);
    auto *pick = new QToolButton(tab);
    pick->setText(QStringLiteral("…"));
    bar->addWidget(pick);
    screen->addKeyPanel(
        chooser, [chooser] { chooser->confirm(); }, [chooser] { chooser->hide(); });
    connect(pick, &QToolButton::clicked, chooser, [chooser, edit] {
        chooser->placeBelow(edit);
        chooser->showAll();
    });
    // textEdited comes from the operator's typing, not from setText(), so writing a chosen name
    // into the edit does not open the panel again.
    connect(edit, &QLineEdit::textEdited, chooser, [chooser, edit](const QString &text) {
        chooser->placeBelow(edit);
        chooser->showFiltered(text);
    });
    connect(chooser, &PartnerChooser::chosen, chooser, [edit, search = std::move(search)](const QString &text) {
        {
            // The edit changes silently, and the block ends before search() runs, so the search
            // finds the new text in place and the edit's signals working again.
            const QSignalBlocker block(edit);
            edit->setText(text);
        }
        search();
    });
    return chooser;
}

QString PartnerChooser::allWord() const { return QStringLiteral("全部") + partnerTable(m_partnerKind).noun; }
QString PartnerChooser::currentWord() const { return QStringLiteral("当前") + partnerTable(m_partnerKind).noun; }

void PartnerChooser::reload()
{
    const SqlStatement st = partnerPanelStatement(m_kind);
    QSqlQuery q = openSelectQuery(st.sql, st.params);
    grid->loadQuery(q);
}

void PartnerChooser::uncheck()
{
    const QSignalBlocker a(chkAll);
    const QSignalBlocker b(chkCurrent);
    chkAll->setChecked(false);
    chkCurrent->setChecked(false);
}

void PartnerChooser::showFiltered(const QString &typed)
{
    uncheck();
    QString key = typed.trimmed();
    // Only the exact word counts as no text: "全部客户" with a trailing blank is trimmed and lists
    // everybody, while "全部客户A" is used as a filter.
    if (key == allWord() || key == currentWord())
        key.clear();
    const PartnerTable &t = partnerTable(m_partnerKind);
    grid->setQuickFilter(key, {t.column("name"), t.column("jm"), t.column("sn"), t.column("tele"), t.column("address")});
    show();
    raise();
}

// Moves the focus to the grid for picking by key, whereas showFiltered() leaves it in the edit so
// that typing can go on.
void PartnerChooser::showAll()
{
    uncheck();
    grid->clearFilter();
    show();
    raise();
    grid->setFocus();
}

void PartnerChooser::placeBelow(const QWidget *anchor)
{
    if (!parentWidget())
        return;
    // mapTo() needs the anchor to lie inside the chooser's parent, since the result is in the
    // parent's coordinates.
    const QPoint at = anchor->mapTo(parentWidget(), QPoint(0, anchor->height()));
    // Half the parent's width, but at least the minimum of 560. In a parent 1000 wide the panel
    // gets 560, and an anchor at x 600 is moved left to 440. If the parent is narrower than the
    // panel, x is 0.
    const QSize size(std::max(minimumWidth(), parentWidget()->width() / 2), std::max(minimumHeight(), 320));
    const int x = std::max(0, std::min(at.x(), parentWidget()->width() - size.width()));
    setGeometry(x, at.y(), size.width(), size.height());
}

void PartnerChooser::confirm()
{
    // With an empty list or no focused row nothing is emitted and the panel stays open.
    if (grid->isEmpty() || grid->currentRow() < 0)
        return;
    choose(db::valueText(grid->currentValue(partnerTable(m_partnerKind).column("name"))));
}

void PartnerChooser::choose(const QString &text)
{
    hide();
    emit chosen(text);
}
