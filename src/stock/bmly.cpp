/*
 * Builds the two department stock screens, requisition and return, on the shared document frame.
 * DepartmentScreen holds what both need: it creates the picker and line dialog on demand through
 * the subclass factories and finds them again among its own children. Each dialog opens with
 * Runtime::docContext set for the kind and for pending or normal work. The subclasses supply the
 * rules, the configuration, button captions and one list tab. On the return screen that tab also
 * hands a finished whole return over to the entry tab.
 */
#include "bmly.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "bmly_config.h"
#include "bmly_rules.h"
#include "bmth_add.h"
#include "bsby.h"
#include "combos.h"
#include "dept.h"
#include "entrytab.h"
#include "kcbj.h"
#include "jxcmx.h"
#include "kccx.h"
#include "kccx_tools.h"
#include "kcdb.h"
#include "kcpd.h"
#include "keptdialogs.h"
#include "keyeddialog.h"
#include "kitchooser.h"
#include "messages.h"
#include "modidately.h"
#include "partnerfield.h"
#include "requisitionlists.h"
#include "returnsources.h"
#include "runtime.h"
#include "screens.h"

// ---- dialogs -------------------------------------------------------------------

TF_Bmly_Sele::TF_Bmly_Sele(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent)
    : LineDialog(rules, config, parent)
{
    setObjectName(QStringLiteral("F_Bmly_Sele"));
    // The label comes from the base class, so it can be reworded only here in the body, after the
    // base constructor has run.
    priceCaption()->setText(QStringLiteral("成本价："));
}

TF_Bmly_Add::TF_Bmly_Add(const KindRules &rules, const DocumentScreenConfig &config, LineDialog *lineDialog,
                         QWidget *parent)
    : GoodsPicker(rules, config, lineDialog, parent)
{
    setObjectName(QStringLiteral("F_Bmly_Add"));
}

// ---- the shared screen ------------------------------------------------------------

DepartmentScreen::DepartmentScreen(const DocumentKind &kind, std::unique_ptr<KindRules> rules,
                                   DocumentScreenConfig config, QWidget *owner)
    : DocumentScreen(kind, std::move(rules), std::move(config), owner)
{
}

PartnerField *DepartmentScreen::makePartnerField(QWidget *parent) { return new DepartmentField(kind(), parent); }

// Calls a pure virtual factory, so it must not be used from a DepartmentScreen constructor or
// destructor.
LineDialog *DepartmentScreen::lineDialog()
{
    // The null name matches a child of any name, so the type alone decides. This works only while
    // each makeLineDialog() passes the screen as parent; with another parent, every call would
    // build one more dialog.
    auto *d = findChild<LineDialog *>(QString(), Qt::FindDirectChildrenOnly);
    return d ? d : makeLineDialog();
}

QString DepartmentScreen::openPicker(const DocTarget &target, bool pending)
{
    // A named local, so that it lives until run() has returned. The pending list uses its own
    // word, "bmlysh" or "bmthsh" by configuration, and normal entry the kind's screen word.
    const ExchangeValue context(&Runtime::docContext, pending ? config().pending.word : kindText(kind().words.screen));
    auto *picker = findChild<GoodsPicker *>(QString(), Qt::FindDirectChildrenOnly);
    // The picker is given the same line dialog that openLineDialog() uses, so the screen needs
    // just one.
    if (!picker)
        picker = makePicker(lineDialog());
    return picker->run(target, pending);
}

bool DepartmentScreen::openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId)
{
    // Only PendingEdit takes the pending word; all other modes count as normal entry.
    const ExchangeValue context(&Runtime::docContext, mode == LineDialogMode::PendingEdit
                                                          ? config().pending.word
                                                          : kindText(kind().words.screen));
    return lineDialog()->open(mode, target, goods, lineId);
}

QString DepartmentScreen::openHeaderEditor(const QString &number)
{
    return keptdialogs::openHeaderEditor<TF_ModiDateLy>(this, number);
}

void DepartmentScreen::addListTab(QTabWidget *tabs, RequisitionListTab *tab, const QString &caption)
{
    // One list tab is remembered per screen, and F2 goes to that one. A second call would move the
    // key to the newer tab.
    m_listTab = tab;
    tabs->addTab(tab, caption);
    // Connected after addTab(), so a current-tab change caused by adding the tab does not call
    // enter(). The tab is the context object, which drops the connection when the tab is
    // destroyed.
    connect(tabs, &QTabWidget::currentChanged, tab, [tabs, tab](int index) {
        if (tabs->widget(index) == tab)
            tab->enter();
    });
}

void DepartmentScreen::keyPressEvent(QKeyEvent *event)
{
    // The tab's F2 must be caught before the base class sees it. With a modifier, or on another
    // tab, the key passes on unchanged.
    if (m_listTab && tabs()->currentWidget() == m_listTab && event->key() == Qt::Key_F2 &&
        event->modifiers() == Qt::NoModifier) {
        m_listTab->search();
        return;
    }
    DocumentScreen::keyPressEvent(event);
}

// ---- requisition ----------------------------------------------------------------

TF_Bmly::TF_Bmly(QWidget *owner)
    : DepartmentScreen(documentKind(QStringLiteral("LY")), std::make_unique<BmlyRules>(), bmlyScreenConfig(), owner)
{
    setObjectName(QStringLiteral("F_Bmly"));
}

GoodsPicker *TF_Bmly::makePicker(LineDialog *d) { return new TF_Bmly_Add(rules(), config(), d, this); }
LineDialog *TF_Bmly::makeLineDialog() { return new TF_Bmly_Sele(rules(), config(), this); }

void TF_Bmly::addEntryCommands(EntryTab *entry)
{
    // The button is found by object name; if there is none, the caption is simply left alone.
    if (auto *add = entry->findChild<QPushButton *>(QStringLiteral("btnAddOld")))
        add->setText(QStringLiteral("领用商品添加(F2)"));
    // The "(F3)" is only caption text. The key itself is handled in keyPressEvent(), and both ways
    // end in kitRequisition().
    QPushButton *kit = plainButton(QStringLiteral("材料套料领用(F3)"), entry);
    kit->setObjectName(QStringLiteral("btnAddKit"));
    connect(kit, &QPushButton::clicked, this, &TF_Bmly::kitRequisition);
    entry->addCommand(kit);
}

void TF_Bmly::kitRequisition()
{
    const std::optional<KitLines> kit = runKitCommand(this, kind(), runtime().curOperatorName, entryTab()->target());
    // An empty result leaves the entry tab untouched.
    if (kit)
        entryTab()->takeKit(kit->number, kit->note);
}

void TF_Bmly::addExtraTabs(QTabWidget *tabs)
{
    addListTab(tabs, new RequisitionListTab(this, false), QStringLiteral("综合查询"));
}

void TF_Bmly::keyPressEvent(QKeyEvent *event)
{
    // F3 is limited to the entry tab, because the kit's lines go into the document shown there.
    // Everything else goes to DepartmentScreen, which still needs F2 for the list tab.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier && tabs()->currentWidget() == entryTab()) {
        kitRequisition();
        return;
    }
    DepartmentScreen::keyPressEvent(event);
}

// ---- return -------------------------------------------------------------------------

TF_Bmth::TF_Bmth(QWidget *owner)
    : DepartmentScreen(documentKind(QStringLiteral("LT")), std::make_unique<BmthRules>(), bmthScreenConfig(), owner)
{
    setObjectName(QStringLiteral("F_Bmth"));
}

GoodsPicker *TF_Bmth::makePicker(LineDialog *d) { return new TF_Bmth_Add(rules(), config(), d, this); }
LineDialog *TF_Bmth::makeLineDialog() { return new TF_Bmth_Sele(rules(), config(), this); }

void TF_Bmth::addEntryCommands(EntryTab *entry)
{
    if (auto *add = entry->findChild<QPushButton *>(QStringLiteral("btnAddOld")))
        add->setText(QStringLiteral("退回商品添加(F2)"));
}

void TF_Bmth::addExtraTabs(QTabWidget *tabs)
{
    auto *tab = new RequisitionListTab(this, true);
    addListTab(tabs, tab, QStringLiteral("待退回单据查询"));
    // The signal carries two numbers: the return to show, and the requisition whose header fills
    // the combos.
    connect(tab, &RequisitionListTab::wholeReturned, this, [this, tabs](const QString &number, const QString &req) {
        EntryTab *entry = entryTab();
        // The return goes back where the requisition came from.
        const QString warehouse = headerValue(documentKind(QStringLiteral("LY")), QStringLiteral("ck_sn"), req);
        // Read with kind LY although this is the LT screen, since req is a requisition's number.
        const QString department = headerValue(documentKind(QStringLiteral("LY")), QStringLiteral("de_sn"), req);
        const QString handler = headerValue(documentKind(QStringLiteral("LY")), QStringLiteral("u_sn"), req);
        if (auto *ck = entry->findChild<QComboBox *>(QStringLiteral("comCk")))
            selectComboKey(ck, warehouse);
        if (auto *dept = entry->findChild<QComboBox *>(QStringLiteral("comDept")))
            selectComboKey(dept, department);
        if (auto *user = entry->findChild<QComboBox *>(QStringLiteral("comUser")))
            selectComboKey(user, handler);
        // Shown after the combos are filled, because this screen's configuration ties the header
        // to its lines.
        entry->showNumber(number);
        tabs->setCurrentWidget(entry);
    });
}

void registerStockScreens()
{
    screens::registerScreen(QStringLiteral("TF_Bmly"), screens::entryOf<TF_Bmly>());
    screens::registerScreen(QStringLiteral("TF_Bmth"), screens::entryOf<TF_Bmth>());
    registerStockAlarmScreen();
    registerStockQueryScreen();
    registerStockCardScreen();
    registerStockToolScreens();
    registerBsbyScreen();
    registerTransferScreens();
    registerStocktakingScreen();
}
