/*
 * Holds the entry, pending and query tabs together, resets them at each activation and sends the
 * function keys to whatever should act on them. The kinds served lie in m_served, and m_current
 * picks the one that kind(), rules() and config() answer for. Derived screens add their parts
 * through virtuals on the first activation. A visible partner panel gets F5, F9 and Esc first; for
 * F5 and Esc a visible key panel comes next, then the tab or the screen.
 */
#include "documentscreen.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "datagrid.h"
#include "dberror.h"
#include "displayformats_widgets.h"
#include "entrytab.h"
#include "partnerfield.h"
#include "pendingtab.h"
#include "querytab.h"
#include "runtime.h"
#include "screenformats.h"

// The index i serves both as the position in the column list and as the column of the view and its
// footer, so the two must agree. Types other than amount, price and quantity get no format here.
void applyDocumentFormats(DataGrid *grid)
{
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    grid->setDecimals(settings.amountDecimals, settings.qtyDecimals);
    for (int i = 0; i < grid->columns().size(); ++i) {
        // A column with decimals of its own (a discount rate) keeps them.
        if (grid->columns().at(i).decimals >= 0)
            continue;
        const GridColumnType type = grid->columns().at(i).type;
        if (type == GridColumnType::Amount || type == GridColumnType::Price) {
            setAmountColumnFormat(grid->view(), i, settings);
            setAmountSummaryFormat(grid->footerView(), i, settings);
        } else if (type == GridColumnType::Quantity) {
            setQtyColumnFormat(grid->view(), i, settings);
            setQtySummaryFormat(grid->footerView(), i, settings);
        }
    }
}

DocumentScreen::DocumentScreen(const DocumentKind &kind, std::unique_ptr<KindRules> rules, DocumentScreenConfig config,
                               QWidget *owner)
    : KeyedDialog(owner)
{
    // Compares addresses, not contents: the rules must refer to the very same DocumentKind object.
    // It throws before anything is built.
    if (&rules->kind() != &kind)
        throw DbError(QStringLiteral("单据类型不符：") + QLatin1String(kind.prefix));
    // Must come before the first config(), which reads m_served[m_current]. The parameter of the
    // same name has been moved from by then, hence this->config() below.
    addKind(std::move(rules), std::move(config));
    setWindowTitle(this->config().caption);
    setObjectName(this->config().screenClass);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1100, 700);
    m_tabs = new QTabWidget(this);
    m_entry = new EntryTab(this);
    m_pending = new PendingTab(this);
    m_query = new QueryTab(this);
    m_tabs->addTab(m_entry, this->config().entry.tabCaption);
    m_tabs->addTab(m_pending, this->config().pending.tabCaption);
    m_tabs->addTab(m_query, this->config().query.tabCaption);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addWidget(m_tabs);
    // Connected once the tabs are in, because QTabWidget already reports a current change when its
    // first tab is added.
    connect(m_tabs, &QTabWidget::currentChanged, this, &DocumentScreen::tabChanged);

    keys().bind(Qt::Key_F2, [this] { keyF2(); });
    keys().bind(Qt::Key_F5, [this] { keyF5(); });
    keys().bind(Qt::Key_F9, [this] { keyF9(); });
    // F8 acts only while the partner panel is shown. The pointer is tested first, since a screen
    // may have no partner field.
    keys().bind(Qt::Key_F8, [this] {
        if (PartnerField *p = m_entry->partnerField(); p && p->panelVisible())
            p->addInPanel();
    });
    keys().bind(Qt::Key_Escape, [this] { keyEsc(); });
}

DocumentScreen::~DocumentScreen() = default;

// The default is a screen without a partner field; the key handlers allow for the null pointer.
PartnerField *DocumentScreen::makePartnerField(QWidget *) { return nullptr; }

// Kinds are numbered in the order they are added. The constructor's own is 0, the one activate
// returns to.
void DocumentScreen::addKind(std::unique_ptr<KindRules> rules, DocumentScreenConfig config)
{
    m_served.push_back(std::make_unique<ServedKind>(ServedKind{std::move(rules), std::move(config)}));
}

// An index out of range or already current is ignored: with two kinds and 0 current, only 1 does
// anything. m_current changes before kindSwitched, so the entry tab already finds the new kind's
// rules and words.
void DocumentScreen::switchKind(int index)
{
    if (index < 0 || index >= kindCount() || index == m_current)
        return;
    m_current = index;
    m_entry->kindSwitched();
}

// Kinds are matched by address, so a number whose kind this screen does not serve matches none and
// gets the current rules.
const KindRules &DocumentScreen::rulesOf(const QString &number) const
{
    for (const auto &served : m_served)
        if (documentKindOf(number) == &served->rules->kind())
            return *served->rules;
    return rules();
}

// Kept out of the constructor because a virtual called there would not reach the derived class's
// override. The flag is set first, so a nested call does not build twice.
void DocumentScreen::ensureBuilt()
{
    if (m_built)
        return;
    m_built = true;
    m_entry->installPartnerField(makePartnerField(m_entry));
    addEntryCommands(m_entry);
    addPendingCommands(m_pending);
    addQueryCommands(m_query);
    addExtraTabs(m_tabs);
    // Combo boxes and edits would keep Esc and Enter from the screen.
    catchKeysInWholeDialog();
}

// Also runs after a save, with the screen still shown, so each step must bear repeating. The kind
// is set back to 0 first because the steps after it read config() and kind(); the entry tab is
// reset last, once rights, context and current tab are settled.
void DocumentScreen::activate()
{
    ensureBuilt();
    // Opened again: nothing is handed back yet. (The reset after a save
    // runs while the screen is shown and keeps a receipt chosen for a
    // whole-receipt return.)
    if (!isVisible())
        m_handBack.clear();
    Runtime &rt = runtime();
    // Each opening enters the first kind.
    m_current = 0;
    if (config().resetHidesCostPrices)
        setMoneyRight(kind(), false);
    m_query->reset();
    rt.subDialogMode.clear();
    rt.docContext = QLatin1String(kind().words.screen);
    {
        // Without the blocker the move to the entry tab would run tabChanged; the panels are
        // closed by the explicit call below instead.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentWidget(m_entry);
    }
    m_pending->applyRights();
    hideKeyPanels();
    m_entry->reset();
}

// Only a bare pointer is kept and nothing removes it, so the panel must live as long as the screen
// still handles keys or tab changes.
void DocumentScreen::addKeyPanel(QWidget *panel, std::function<void()> confirm, std::function<void()> close)
{
    m_keyPanels.append({panel, std::move(confirm), std::move(close)});
}

// Runs each shown panel's own close action rather than hiding the widget; nothing is confirmed.
void DocumentScreen::hideKeyPanels()
{
    for (const KeyPanel &p : m_keyPanels)
        if (p.panel->isVisible())
            p.close();
}

// The first shown panel in the order of adding wins. The pointer leads into m_keyPanels, so it
// must not be kept across addKeyPanel.
const DocumentScreen::KeyPanel *DocumentScreen::shownKeyPanel() const
{
    for (const KeyPanel &p : m_keyPanels)
        if (p.panel->isVisible())
            return &p;
    return nullptr;
}

// The entry tab and a kind's extra tabs get no call here; only the pending and query tabs are
// entered anew.
void DocumentScreen::tabChanged(int index)
{
    hideKeyPanels();
    QWidget *tab = m_tabs->widget(index);
    if (tab == m_pending)
        m_pending->enter();
    else if (tab == m_query)
        m_query->enter();
}

// The tests run from the widest setting to the narrowest. f2SearchesQuery searches the query tab
// from any tab, and f2AddsGoodsEverywhere opens the goods picking likewise. With neither set, the
// current tab decides: on the pending tab followTab gives enter(), otherwise search(). An extra
// tab then gets nothing.
void DocumentScreen::keyF2()
{
    QWidget *tab = m_tabs->currentWidget();
    if (config().keys.f2SearchesQuery)
        m_query->search();
    else if (tab == m_entry || config().keys.f2AddsGoodsEverywhere)
        m_entry->addOldGoods();
    else if (tab == m_pending)
        config().keys.followTab ? m_pending->enter() : m_pending->search();
    else if (tab == m_query)
        config().keys.followTab ? m_query->enter() : m_query->search();
}

// A shown panel takes the key before the save, so confirming a partner does not save the document.
// Without followTab, F5 saves the entry tab's document from any tab.
void DocumentScreen::keyF5()
{
    if (PartnerField *p = m_entry->partnerField(); p && p->panelVisible())
        p->confirmPanel();
    else if (const KeyPanel *k = shownKeyPanel())
        k->confirm();
    else if (!config().keys.followTab || m_tabs->currentWidget() == m_entry)
        m_entry->save();
}

void DocumentScreen::keyF9()
{
    if (PartnerField *p = m_entry->partnerField(); p && p->panelVisible())
        p->modifyInPanel();
    else if (m_tabs->currentWidget() == m_entry)
        m_entry->addNewGoods();
}

// One press closes one thing: the partner panel, else a key panel, else the screen. With followTab
// set, Esc on the pending or query tab leaves the screen open.
void DocumentScreen::keyEsc()
{
    if (PartnerField *p = m_entry->partnerField(); p && p->panelVisible())
        p->hidePanel();
    else if (const KeyPanel *k = shownKeyPanel())
        k->close();
    else if (!config().keys.followTab || m_tabs->currentWidget() == m_entry)
        reject();
}

// When confirmClose answers false the screen stays open and subDialogMode keeps its value; it is
// cleared only on a real close.
void DocumentScreen::reject()
{
    if (!m_entry->confirmClose())
        return;
    runtime().subDialogMode.clear();
    KeyedDialog::reject();
}

void DocumentScreen::closeEvent(QCloseEvent *event) { KeyedDialog::closeEvent(event); }

void DocumentScreen::keyPressEvent(QKeyEvent *event) { KeyedDialog::keyPressEvent(event); }
