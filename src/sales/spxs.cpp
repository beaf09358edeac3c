/*
 * Builds the sales screen on the document frame: it picks the dialogs for sale lines and for gifts
 * and adds the sale's commands to the entry and pending tabs. Sale dialogs work with the screen's
 * own rules, gift dialogs with m_giftRules. Dialogs are kept as direct children of the screen,
 * looked up by type and created on first use. The commands act on the tab's current target and
 * afterwards bring the entry tab up to date.
 */
#include "spxs.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>

#include "approvaldialog.h"
#include "entrytab.h"
#include "keptdialogs.h"
#include "kitchooser.h"
#include "messages.h"
#include "modidatexs.h"
#include "partnerfield.h"
#include "pendingtab.h"
#include "runtime.h"
#include "screens.h"
#include "spxs_add.h"
#include "spxs_config.h"
#include "spxs_import.h"
#include "spxs_sele.h"
#include "xsth.h"

namespace {
// TF_Spxs_Check ("单据审核确认"): the approval dialog in the sale's words;
// the received amount and the settlement show with salePriceRight.
ApprovalDialogConfig checkConfig()
{
    ApprovalDialogConfig c;
    c.partnerLabel = QStringLiteral("客户名称：");
    c.dueLabel = QStringLiteral("应收金额：");
    c.paidLabel = QStringLiteral("实收金额：");
    c.settleKind = QStringLiteral("xs");
    c.settlementShown = true;
    return c;
}

class TF_Spxs_Check : public ApprovalDialog {
public:
    TF_Spxs_Check(const KindRules &rules, QWidget *parent) : ApprovalDialog(rules, checkConfig(), parent)
    {
        setObjectName(QStringLiteral("F_Spxs_Check"));
    }
};
}  // namespace

TF_Spxs::TF_Spxs(QWidget *owner)
    : DocumentScreen(documentKind(QStringLiteral("XS")), std::make_unique<SpxsRules>(), spxsScreenConfig(), owner)
{
    setObjectName(QStringLiteral("F_Spxs"));
}

PartnerField *TF_Spxs::makePartnerField(QWidget *parent) { return new SupplierField(kind(), parent, parent); }

QString TF_Spxs::openPicker(const DocTarget &target, bool pending)
{
    return keptdialogs::openPicker<TF_Spxs_Add, TF_Spxs_Sele>(this, target, pending);
}

QString TF_Spxs::openGiftPicker(const DocTarget &target, bool pending)
{
    // Lives until the function returns, so the context word holds while the picker runs and also
    // for a line dialog opened from it.
    const ExchangeValue context(&Runtime::docContext, keptdialogs::contextWord(*this, pending));
    // The gift dialog is the exact class (TF_Spxs_Sele2 derives from the
    // sale's), so that each is found as itself.
    auto *gift = findChild<TF_Spxs_Sele2 *>(QString(), Qt::FindDirectChildrenOnly);
    // The line dialog has to exist before the picker, whose constructor takes it. It may already
    // be there from openLineDialog, which keeps the same child.
    if (!gift)
        gift = new TF_Spxs_Sele2(m_giftRules, config(), this);
    auto *picker = findChild<TF_Spxs_Add2 *>(QString(), Qt::FindDirectChildrenOnly);
    if (!picker)
        picker = new TF_Spxs_Add2(m_giftRules, config(), gift, this);
    return picker->run(target, pending);
}

bool TF_Spxs::openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId)
{
    const bool pending = mode == LineDialogMode::PendingEdit;
    const ExchangeValue context(&Runtime::docContext, keptdialogs::contextWord(*this, pending));
    // Only the two edit modes have a stored line to look up; in other modes the test stops before
    // isGiftLine and the sale's dialog is used.
    const bool giftLine = (mode == LineDialogMode::EntryEdit || pending) && isGiftLine(lineId);
    if (giftLine) {
        auto *gift = findChild<TF_Spxs_Sele2 *>(QString(), Qt::FindDirectChildrenOnly);
        if (!gift)
            gift = new TF_Spxs_Sele2(m_giftRules, config(), this);
        return gift->open(mode, target, goods, lineId);
    }
    TF_Spxs_Sele *sale = nullptr;
    // A search for TF_Spxs_Sele also finds the derived gift dialog, so that one is skipped.
    // Without the test, a sale line could open in the gift dialog whenever gifts had been added
    // first.
    for (TF_Spxs_Sele *d : findChildren<TF_Spxs_Sele *>(QString(), Qt::FindDirectChildrenOnly))
        if (!qobject_cast<TF_Spxs_Sele2 *>(d))
            sale = d;
    if (!sale)
        sale = new TF_Spxs_Sele(rules(), config(), this);
    return sale->open(mode, target, goods, lineId);
}

void TF_Spxs::openApprovalDialog(const QString &number)
{
    keptdialogs::openApprovalDialog<TF_Spxs_Check>(this, number);
}

QString TF_Spxs::openHeaderEditor(const QString &number) { return editPendingHeaderXs(this, number); }

void TF_Spxs::addEntryCommands(EntryTab *entry)
{
    QPushButton *gift = plainButton(QStringLiteral("添加赠品"), entry);
    gift->setObjectName(QStringLiteral("btnAddZp"));
    gift->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    connect(gift, &QPushButton::clicked, this, &TF_Spxs::addGifts);
    entry->addCommand(gift);
    QPushButton *kit = plainButton(QStringLiteral("材料套料出库(F3)"), entry);
    kit->setObjectName(QStringLiteral("btnAddKit"));
    connect(kit, &QPushButton::clicked, this, &TF_Spxs::issueKit);
    entry->addCommand(kit);
    QPushButton *lines = plainButton(QStringLiteral("单据导入"), entry);
    lines->setObjectName(QStringLiteral("btnImport"));
    lines->setToolTip(gift->toolTip());
    connect(lines, &QPushButton::clicked, this, &TF_Spxs::importLines);
    entry->addCommand(lines);
}

void TF_Spxs::addPendingCommands(PendingTab *pending)
{
    QPushButton *gift = plainButton(QStringLiteral("添加赠品"), pending);
    gift->setObjectName(QStringLiteral("btnAddZpSh"));
    // The pending tab supplies the target of its selected document, and true marks the context as
    // pending; addGifts passes false for the entry tab's draft.
    pending->addLinePicker(gift, [this](const DocTarget &target) { openGiftPicker(target, true); });
}

void TF_Spxs::importLines()
{
    // The lines are costed at the draft's warehouse.
    if (entryTab()->target().warehouse.isEmpty()) {
        messages::notice(QStringLiteral("请添加仓库信息！"));
        return;
    }
    importIntoEntry<TF_Spxs_Import>(this, entryTab(), entryTab()->target());
}

void TF_Spxs::addGifts()
{
    EntryTab *entry = entryTab();
    const QString number = openGiftPicker(entry->target(), false);
    // A returned number is shown in the tab. With an empty one the number stays as it is and the
    // lines are read again, so that the list matches what is stored.
    if (!number.isEmpty())
        entry->showNumber(number);
    else
        entry->reloadLines();
}

void TF_Spxs::issueKit()
{
    // Without a kit the result is empty and the draft stays untouched; otherwise the tab takes
    // over both the number and the note that came with the kit.
    const std::optional<KitLines> kit = runKitCommand(this, kind(), runtime().curOperatorName, entryTab()->target());
    if (kit)
        entryTab()->takeKit(kit->number, kit->note);
}

void TF_Spxs::keyPressEvent(QKeyEvent *event)
{
    // Only the bare key starts the kit command. F3 with Ctrl or Shift, like every other key, goes
    // on to the frame's own handling.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        issueKit();
        return;
    }
    DocumentScreen::keyPressEvent(event);
}

// Ties each screen's name to a way of making it, so a screen can be opened by that name only after
// this has run.
void registerSalesScreens()
{
    screens::registerScreen(QStringLiteral("TF_Spxs"), screens::entryOf<TF_Spxs>());
    screens::registerScreen(QStringLiteral("TF_Xsth"), screens::entryOf<TF_Xsth>());
}
