/*
 * Shows a screen's unapproved documents above the lines of the selected one and runs the commands
 * on either. A search fills the upper grid from the bar's fields; its current row then decides the
 * partner label, the lower grid and which buttons are enabled. Commands that change something read
 * what they need from the grids first, open a dialog or call the storage functions, and finish by
 * listing again. Words for the dialogs are put into the shared runtime within an inner block that
 * ends before that refresh.
 */
#include "pendingtab.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "actor.h"
#include "approvalrunner.h"
#include "datagrid.h"
#include "datamodule.h"
#include "doclists.h"
#include "documentprint.h"
#include "documentscreen.h"
#include "keyeddialog.h"
#include "keyfilter.h"
#include "messages.h"
#include "partnerchooser.h"
#include "pendingdoc.h"
#include "rights.h"
#include "runtime.h"

namespace {
const QString kDeleteQuestion = QStringLiteral("您确定要删除“待审核”单据吗！");
const QString kApproveOneQuestion = QStringLiteral("您确定要审核当前选中的单据吗！");

// Position 0 means that the kind asks for no right, so the answer is true for anyone; a position
// such as 3 is looked up under the kind's module.
bool rightOrNone(const DocumentKind &k, int position)
{
    return position == 0 || hasRight(QLatin1String(k.rights.module), position);
}

}  // namespace

PendingTab::PendingTab(DocumentScreen *screen) : QWidget(screen), m_screen(screen)
{
    const DocumentKind &k = screen->kind();
    const DocumentScreenConfig &c = screen->config();

    // ---- search bar ----------------------------------------------------
    auto *bar = new QHBoxLayout;
    // For a kind without partner this leaves m_chooser and m_partner null, which is why other
    // methods test them. The bar fills in call order, so partnerFirst decides which of the two
    // calls below runs.
    const auto addPartner = [&] {
        if (!k.partner)
            return;
        m_chooser = PartnerChooser::addToBar(
            m_screen, this, bar, QStringLiteral("pendingPartner"), [this] { search(); }, c.pending.partnerLabel);
        m_partner = m_chooser->edit();
    };
    if (c.pending.partnerFirst)
        addPartner();
    bar->addWidget(new QLabel(
        c.pending.keyLabel.isEmpty() ? QStringLiteral("请输入单据相关信息进行查询：") : c.pending.keyLabel, this));
    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("pendingKey"));
    refuseForbiddenKeys(m_key);
    bar->addWidget(m_key);
    if (!c.pending.partnerFirst)
        addPartner();
    auto *btnSearch = plainButton(QStringLiteral("查询(F2)"), this);
    bar->addWidget(btnSearch);
    bar->addStretch();
    connect(btnSearch, &QPushButton::clicked, this, &PendingTab::search);

    // ---- the list and its commands -------------------------------------
    m_list = makeDocumentGrid(this, QStringLiteral("pendingList"), c.pending.columns);
    // Looks at the cell's own value, not at a fixed status column; the default QColor is invalid
    // and so names no colour.
    m_list->setCellColor([](const GridRecord &record, const QString &field) {
        return record.value(field).toString() == QStringLiteral("未审核") ? QColor(Qt::red) : QColor();
    });

    m_partnerLabel = new QLabel(this);
    m_partnerLabel->setObjectName(QStringLiteral("pendingPartnerLabel"));
    auto *side = new QVBoxLayout;
    if (k.partner) {
        auto *partnerRow = new QHBoxLayout;
        partnerRow->addWidget(
            new QLabel(c.entry.partnerLabel.isEmpty() ? QStringLiteral("供货商：") : c.entry.partnerLabel, this));
        partnerRow->addWidget(m_partnerLabel, 1);
        side->addLayout(partnerRow);
    }
    if (!c.pending.explanation.isEmpty()) {
        auto *explanation = new QLabel(c.pending.explanation.join(QLatin1Char('\n')), this);
        explanation->setWordWrap(true);
        explanation->setStyleSheet(QStringLiteral("color: #0000a0;"));
        side->addWidget(explanation);
    }
    m_btnView = plainButton(QStringLiteral("查看单据"), this);
    m_btnDelete = plainButton(QStringLiteral("删除单据"), this);
    auto *btnExit = plainButton(QStringLiteral("退出"), this);
    m_btnPrint = plainButton(QStringLiteral("打印"), this);
    m_btnApproveAll = plainButton(c.pending.approveAllCaption, this);
    m_btnExport = plainButton(QStringLiteral("导出"), this);
    m_btnHeader = plainButton(c.pending.headerEditCaption, this);
    auto *buttons = new QGridLayout;
    // The order here is the layout: two to a row, so index 4 (approve all) lands in row 2, column
    // 0 and index 6 (header edit) stands alone in row 3.
    const QList<QPushButton *> all{m_btnView,       m_btnDelete, btnExit,    m_btnPrint,
                                   m_btnApproveAll, m_btnExport, m_btnHeader};
    for (int i = 0; i < all.size(); ++i)
        buttons->addWidget(all.at(i), i / 2, i % 2);
    side->addLayout(buttons);
    side->addStretch();

    auto *upper = new QWidget(this);
    auto *upperLayout = new QHBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(m_list, 1);
    upperLayout->addLayout(side);
    side->setContentsMargins(0, 0, 0, 0);

    // ---- the lines of the selected document ----------------------------
    auto *lower = new QWidget(this);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    m_lines = makeDocumentGrid(lower, QStringLiteral("pendingLines"), c.pending.lineColumns);
    m_btnAddGoods = plainButton(QStringLiteral("新增商品"), lower);
    m_btnEditLine = plainButton(QStringLiteral("修改商品"), lower);
    m_btnDeleteLine = plainButton(QStringLiteral("删除商品"), lower);
    auto *lineButtons = m_lineButtons = new QHBoxLayout;
    lineButtons->addWidget(m_btnAddGoods);
    lineButtons->addWidget(m_btnEditLine);
    lineButtons->addWidget(m_btnDeleteLine);
    lineButtons->addStretch();
    lowerLayout->addLayout(lineButtons);
    lowerLayout->addWidget(m_lines, 1);

    // The lines keep room for a few rows however the window is sized.
    lower->setMinimumHeight(245);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(upper);
    split->addWidget(lower);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);

    connect(m_btnView, &QPushButton::clicked, this, &PendingTab::viewDocument);
    connect(m_btnDelete, &QPushButton::clicked, this, &PendingTab::deleteDocument);
    connect(btnExit, &QPushButton::clicked, m_screen, &QWidget::close);
    connect(m_btnPrint, &QPushButton::clicked, this, &PendingTab::printList);
    connect(m_btnApproveAll, &QPushButton::clicked, this, &PendingTab::approveAll);
    connect(m_btnExport, &QPushButton::clicked, this, &PendingTab::exportList);
    connect(m_btnHeader, &QPushButton::clicked, this, &PendingTab::editHeader);
    connect(m_btnAddGoods, &QPushButton::clicked, this, &PendingTab::addGoods);
    connect(m_btnEditLine, &QPushButton::clicked, this, &PendingTab::editLine);
    connect(m_btnDeleteLine, &QPushButton::clicked, this, &PendingTab::deleteLine);
    // Moving through the list reloads the lines for the new row; relist() blocks this signal while
    // it looks for a number and calls showLines() itself.
    connect(m_list, &DataGrid::currentRowChanged, this, [this](int) { showLines(); });
    connect(m_list, &DataGrid::rowDoubleClicked, this, [this](int) { viewDocument(); });
    connect(m_lines, &DataGrid::rowDoubleClicked, this, [this](int) { editLine(); });

    QMenu *menu = m_list->contextMenu();
    m_actApprove = menu->addAction(c.pending.approveOneCaption, this, &PendingTab::approveSelected);
    menu->addAction(QStringLiteral("查看单据(&X)"), this, &PendingTab::viewDocument);
    m_actDelete = menu->addAction(QStringLiteral("删除单据(&Y)"), this, &PendingTab::deleteDocument);
    if (c.pending.menuExportPrint) {
        menu->addAction(QStringLiteral("导出Excel表(&E)"), this, &PendingTab::exportList);
        menu->addAction(QStringLiteral("打印(&Z)"), this, &PendingTab::printList);
    }
    QMenu *lineMenu = m_lines->contextMenu();
    m_actAddGoods = lineMenu->addAction(QStringLiteral("增加商品(&X)"), this, &PendingTab::addGoods);
    m_actEditLine = lineMenu->addAction(QStringLiteral("修改商品(&Y)"), this, &PendingTab::editLine);
    m_actDeleteLine = lineMenu->addAction(QStringLiteral("删除商品(&Z)"), this, &PendingTab::deleteLine);

    updateButtons();
}

// Empties both search fields with their signals blocked, so clearing sets off no handler and the
// list is loaded by the search at the end, with empty keys.
void PendingTab::enter()
{
    if (m_chooser) {
        m_chooser->hide();
        m_chooser->reload();
    }
    {
        const QSignalBlocker a(m_key);
        m_key->clear();
    }
    if (m_partner) {
        const QSignalBlocker b(m_partner);
        m_partner->clear();
    }
    search();
}

// Stores the rights in flags that updateButtons() and the commands test later, so changed rights
// of the operator take effect when this runs again.
void PendingTab::applyRights()
{
    const DocumentKind &k = m_screen->kind();
    m_approveRight = rightOrNone(k, k.rights.approve);
    m_deleteRight = rightOrNone(k, k.rights.deleteDocument);
    m_addGoodsRight = rightOrNone(k, k.rights.addGoods);
    for (DataGrid *g : {m_list, m_lines}) {
        applyParameterColumns(g);
        applyMoneyColumns(g, k, m_screen->config().pricesHidden);
    }
    updateButtons();
}

void PendingTab::search() { relist(QString()); }

// The keys come from the bar as it stands now, so a document that no longer matches them is not
// selected again even if it still exists.
void PendingTab::relist(const QString &number)
{
    if (m_chooser)
        m_chooser->hide();
    DocQuery q = boundDocQuery();
    q.key = m_key->text();
    q.partnerKey = m_partner ? m_partner->text() : QString();
    loadDocumentList(m_list, m_screen->kind(), DocStatement::PendingList, q);
    if (!number.isEmpty()) {
        // Without the block, locating could run showLines() through currentRowChanged and then
        // again below. The explicit call is needed anyway for an empty list or a number that is
        // gone.
        const QSignalBlocker block(m_list);
        m_list->locate(QStringLiteral("gl_djh"), number);
    }
    showLines();
    // A search run while the tab is hidden must not pull the keyboard focus to its list.
    if (isVisible())
        m_list->view()->setFocus();
}

QString PendingTab::selectedNumber() const
{
    return m_list->isEmpty() ? QString() : db::valueText(m_list->currentValue(QStringLiteral("gl_djh")));
}

QString PendingTab::partnerNameField() const
{
    const DocumentKind &k = m_screen->kind();
    return k.partner ? QLatin1String(k.partner->nameColumn) : QString();
}

// The lines are loaded by document number alone, without the bar's keys. The kind comes from
// rulesOf(number) and not from the screen, so the statement suits the document itself. With
// nothing selected, the previous document's lines are cleared.
void PendingTab::showLines()
{
    m_partnerLabel->clear();
    const QString number = selectedNumber();
    if (number.isEmpty()) {
        m_lines->clear();
    } else {
        if (!partnerNameField().isEmpty())
            m_partnerLabel->setText(db::valueText(m_list->currentValue(partnerNameField())));
        DocQuery q;
        q.number = number;
        loadDocumentList(m_lines, m_screen->rulesOf(number).kind(), DocStatement::PendingLines, q);
    }
    updateButtons();
}

// Adding goods needs a listed document, even one without lines, while editing or deleting a line
// needs a line to be there. Approve and delete follow the right alone; their methods handle an
// empty list.
void PendingTab::updateButtons()
{
    const bool listed = !m_list->isEmpty();
    const bool lines = listed && !m_lines->isEmpty();
    m_btnApproveAll->setEnabled(m_approveRight);
    m_actApprove->setEnabled(m_approveRight);
    m_btnDelete->setEnabled(m_deleteRight);
    m_actDelete->setEnabled(m_deleteRight);
    m_btnAddGoods->setEnabled(listed && m_addGoodsRight);
    m_actAddGoods->setEnabled(listed && m_addGoodsRight);
    for (QPushButton *b : std::as_const(m_linePickers))
        b->setEnabled(listed && m_addGoodsRight);
    for (QPushButton *b : {m_btnEditLine, m_btnDeleteLine})
        b->setEnabled(lines);
    for (QAction *a : {m_actEditLine, m_actDeleteLine})
        a->setEnabled(lines);
}

// The fields are read from the current row, so callers make sure first that the list is not empty.
DocTarget PendingTab::selectedTarget() const
{
    const DocumentKind &k = m_screen->rulesOf(selectedNumber()).kind();
    // A kind that lacks a column has a null name for it; the test turns that into an empty text
    // instead of a lookup without a name.
    const auto field = [this](const char *column) {
        return column ? db::valueText(m_list->currentValue(QLatin1String(column))) : QString();
    };
    DocTarget t;
    t.number = selectedNumber();
    // Keeps the first ten characters: a text in the form yyyy-MM-dd hh:mm:ss is cut to yyyy-MM-dd.
    t.date = field(k.storage.date).left(10);
    t.warehouse = field(k.storage.warehouse);
    // For a kind without partner this field carries the department, or stays empty if the kind has
    // neither.
    t.partner = k.partner ? field(k.partner->column) : field(k.storage.department);
    return t;
}

void PendingTab::viewDocument()
{
    const QString number = selectedNumber();
    if (number.isEmpty() || m_lines->isEmpty())
        return;
    previewStoredDocument(m_screen->rulesOf(number).kind(), number, this);
}

void PendingTab::deleteDocument()
{
    const QString number = selectedNumber();
    if (number.isEmpty() || !m_deleteRight)
        return;
    if (messages::ask(kDeleteQuestion)) {
        const Outcome deleted = deletePendingDocument(m_screen->rulesOf(number).kind(), number,
                                                      runtime().curOperatorName);
        if (!deleted.ok())
            messages::notice(deleted.message());
    }
    // Searches after a refusal or a declined question too, so a document changed elsewhere
    // meanwhile shows its present state.
    search();
}

void PendingTab::printList()
{
    if (m_list->isEmpty())
        return;
    if (const auto r = listReport())
        r->preview(this);
}

std::unique_ptr<report::Report> PendingTab::listReport() const
{
    const DocumentKind &k = m_screen->kind();
    return gridListReport(listTemplate(k, ListTemplate::Pending), listTemplateCaption(k, ListTemplate::Pending),
                          *m_list, {});
}

void PendingTab::exportList()
{
    if (!m_list->isEmpty())
        m_list->exportWithDialog();
}

void PendingTab::approveAll()
{
    if (m_list->isEmpty() || !m_approveRight || !messages::ask(m_screen->config().pending.approveAllQuestion))
        return;
    // The numbers are copied out before the first approval, so the loop does not depend on what
    // happens to the grid rows in the meantime.
    QStringList numbers;
    for (int row = 0; row < m_list->rowCount(); ++row)
        numbers << db::valueText(m_list->value(row, QStringLiteral("gl_djh")));
    // Each document on its own: a refusal (a stocktaking lock, a document
    // approved meanwhile) is shown and the next one goes on.
    const bool gather = m_screen->config().pending.approveAllGathersRefusals;
    QString gathered;
    for (const QString &number : numbers) {
        const KindRules &rules = m_screen->rulesOf(number);
        // With gathering, the check runs first and a refused number skips the runner, its text
        // appended without a separator. If the second of three is refused, the first and third
        // still go to the runner and the final notice holds the second's message.
        if (gather) {
            if (const Outcome check = rules.checkApproval(number).outcome; !check.ok()) {
                gathered += check.message();
                continue;
            }
        }
        ApprovalRunner(rules.kind(), rules).approve(number);
    }
    search();
    if (!gathered.isEmpty())
        messages::notice(gathered);
}

// A kind's own approval dialog replaces the plain question. The list is loaded again either way: a
// document left unapproved is selected again, an approved one drops out.
void PendingTab::approveSelected()
{
    const QString number = selectedNumber();
    if (number.isEmpty() || !m_approveRight)
        return;
    {
        const ExchangeValue context(&Runtime::docContext, m_screen->config().pending.word);
        if (m_screen->hasApprovalDialog())
            m_screen->openApprovalDialog(number);
        else if (messages::ask(kApproveOneQuestion))
            ApprovalRunner(m_screen->rulesOf(number).kind(), m_screen->rulesOf(number)).approve(number);
    }
    relist(number);
}

void PendingTab::editHeader()
{
    const QString number = selectedNumber();
    if (number.isEmpty())
        return;
    QString after;
    {
        const ExchangeValue context(&Runtime::docContext, m_screen->config().pending.word);
        const ExchangeValue mode(&Runtime::modiDateMode, m_screen->config().pending.modiDateMode);
        after = m_screen->openHeaderEditor(number);
    }
    // A text returned by the editor is taken as the number to select next, so a renumbered
    // document stays selected; an empty one falls back to the number read before.
    relist(after.isEmpty() ? number : after);
}

void PendingTab::addGoods()
{
    pickForSelected([this](const DocTarget &target) { m_screen->openPicker(target, true); });
}

// Shared by the standard picker and those of addLinePicker(), so checks and refresh are the same.
// The list is loaded again whether or not something was picked.
void PendingTab::pickForSelected(const std::function<void(const DocTarget &)> &pick)
{
    if (m_list->isEmpty() || !m_addGoodsRight)
        return;
    const DocTarget target = selectedTarget();
    {
        const ExchangeValue context(&Runtime::docContext, m_screen->config().pending.word);
        pick(target);
    }
    relist(target.number);
}

void PendingTab::addLinePicker(QPushButton *button, std::function<void(const DocTarget &)> pick)
{
    button->setParent(m_btnAddGoods->parentWidget());
    // With 新增商品 at index 0, the first picker goes to 0 + 1 + 0 = 1 and the second to 0 + 1 + 1 =
    // 2, in the order added. The append must follow this line, because the list's size is part of
    // the position.
    m_lineButtons->insertWidget(m_lineButtons->indexOf(m_btnAddGoods) + 1 + int(m_linePickers.size()), button);
    m_linePickers << button;
    connect(button, &QPushButton::clicked, this, [this, pick = std::move(pick)] { pickForSelected(pick); });
    updateButtons();
}

void PendingTab::editLine()
{
    if (m_list->isEmpty() || m_lines->isEmpty())
        return;
    // Target, line id and goods are read before the dialog opens, because relist() replaces the
    // rows they come from.
    const DocTarget target = selectedTarget();
    const qint64 lineId = m_lines->currentValue(QStringLiteral("id")).toLongLong();
    const QString goods = db::valueText(m_lines->currentValue(QStringLiteral("g_sn")));
    {
        const ExchangeValue context(&Runtime::docContext, m_screen->config().pending.word);
        const ExchangeValue mode(&Runtime::lineDialogMode,
                                 lineDialogWord(m_screen->config(), LineDialogMode::PendingEdit));
        const ExchangeValue current(&Runtime::curGoodsSn, goods);
        m_screen->openLineDialog(LineDialogMode::PendingEdit, target, goods, lineId);
    }
    relist(target.number);
    // Must follow relist(), which refills the line grid and would drop a selection made earlier.
    m_lines->locate(QStringLiteral("id"), lineId);
}

void PendingTab::deleteLine()
{
    if (m_list->isEmpty() || m_lines->isEmpty())
        return;
    const QString number = selectedNumber();
    const qint64 lineId = m_lines->currentValue(QStringLiteral("id")).toLongLong();
    if (!messages::ask(m_screen->config().lines.deleteLineQuestion))
        return;
    const KindRules &rules = m_screen->rulesOf(number);
    const LineDeletion done = deletePendingLine(rules.kind(), rules, lineId);
    if (!done.outcome.ok())
        messages::notice(done.outcome.message());
    // When the deletion removed the document as well, there is no number left to select; otherwise
    // the same document stays selected with its remaining lines.
    relist(done.documentRemoved ? QString() : number);
}
