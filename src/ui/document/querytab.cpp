/*
 * Searches a screen's stored documents by period, partner or department and key, and shows the
 * result in one of three views: documents, a summary by goods, or detail rows. A search gathers
 * the bar's fields and the extra filter into one query and loads the view that is shown; in the
 * first two views the current row then loads the grid beneath it. Preview, print and export work
 * on the shown view, while cancelling an approval and returning a whole receipt need the document
 * view. Resetting applies rights and the default period; entering the tab goes back to the
 * document view and searches.
 */
#include "querytab.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "actor.h"
#include "combos.h"
#include "datagrid.h"
#include "datamodule.h"
#include "datepresetbutton.h"
#include "datepresets.h"
#include "doclists.h"
#include "documentprint.h"
#include "documentscreen.h"
#include "keyeddialog.h"
#include "messages.h"
#include "partnerchooser.h"
#include "rights.h"
#include "runtime.h"
#include "screens.h"
#include "unapprove.h"

namespace {
const QString kCancelOnlyInDocuments = QStringLiteral("批量取消只能在单据表进行！");
const QString kReturnOnlyInDocuments = QStringLiteral("整单退货只能在单据表进行！");
// The screen of the purchase return, which takes the whole-receipt return over.
const QString kReturnScreen = QStringLiteral("TF_Cgth");

// A view with the grid of its lines below, under a caption and a label.
QWidget *withLines(QWidget *parent, DataGrid *upper, const QString &caption, QLabel *label, DataGrid *lower)
{
    // Adding a grid to the splitter makes the splitter its parent, whatever parent it was created
    // with. Neither half can be dragged down to nothing.
    auto *split = new QSplitter(Qt::Vertical, parent);
    split->addWidget(upper);
    auto *bottom = new QWidget(split);
    auto *layout = new QVBoxLayout(bottom);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, bottom));
    row->addWidget(label, 1);
    layout->addLayout(row);
    layout->addWidget(lower, 1);
    split->addWidget(bottom);
    split->setChildrenCollapsible(false);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    return split;
}
}  // namespace

// The partner, department, key and return widgets are created for some kinds only, so the other
// methods test their pointers. The closing reset() relies on the grids, buttons and combos built
// before it.
QueryTab::QueryTab(DocumentScreen *screen) : QWidget(screen), m_screen(screen)
{
    const DocumentKind &k = screen->kind();
    const DocumentScreenConfig &c = screen->config();

    // ---- the bar -------------------------------------------------------
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(m_screen->config().query.dateLabel, this));
    m_from = new QDateEdit(this);
    m_to = new QDateEdit(this);
    for (QDateEdit *d : {m_from, m_to}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    m_from->setObjectName(QStringLiteral("queryFrom"));
    m_to->setObjectName(QStringLiteral("queryTo"));
    m_presets = new DatePresetButton(m_from, m_to, this);
    bar->addWidget(m_from);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(m_to);
    bar->addWidget(m_presets);
    // Choosing a preset searches at once; changing a date by hand waits for the search button.
    connect(m_presets, &DatePresetButton::presetChosen, this, &QueryTab::search);
    if (k.partner) {
        m_chooser = PartnerChooser::addToBar(
            m_screen, this, bar, QStringLiteral("queryPartner"), [this] { search(); }, c.query.partnerLabel);
        m_partner = m_chooser->edit();
    } else if (k.storage.department) {
        bar->addWidget(new QLabel(QStringLiteral("部门："), this));
        m_department = new QComboBox(this);
        m_department->setObjectName(QStringLiteral("queryDept"));
        m_department->setMinimumWidth(120);
        bar->addWidget(m_department);
        // The activated signal comes from the operator's choice, not from setCurrentIndex(), so
        // refilling the combo in reset() starts no search.
        connect(m_department, &QComboBox::activated, this, [this] { search(); });
    }
    // Shown once the screen serves several kinds (its further kinds are
    // added after the frame is built).
    m_kindLabel = new QLabel(QStringLiteral("单据类型："), this);
    m_kindCombo = new QComboBox(this);
    m_kindCombo->setObjectName(QStringLiteral("queryKind"));
    m_kindLabel->hide();
    m_kindCombo->hide();
    bar->addWidget(m_kindLabel);
    bar->addWidget(m_kindCombo);
    connect(m_kindCombo, &QComboBox::activated, this, [this] { search(); });
    if (c.query.keyEdit) {
        m_keyLabel = new QLabel(this);
        m_keyLabel->setObjectName(QStringLiteral("queryKeyLabel"));
        m_key = new QLineEdit(this);
        m_key->setObjectName(QStringLiteral("queryKey"));
        bar->addWidget(m_keyLabel);
        bar->addWidget(m_key);
        connect(m_key, &QLineEdit::returnPressed, this, &QueryTab::search);
    }
    auto *btnSearch = plainButton(QStringLiteral("查询(F2)"), this);
    bar->addWidget(btnSearch);
    connect(btnSearch, &QPushButton::clicked, this, &QueryTab::search);
    m_rDocuments = new QRadioButton(QStringLiteral("单据表"), this);
    m_rSummary = new QRadioButton(QStringLiteral("汇总表"), this);
    m_rDetail = new QRadioButton(QStringLiteral("明细表"), this);
    for (QRadioButton *r : {m_rDocuments, m_rSummary, m_rDetail}) {
        bar->addWidget(r);
        // A click drops the extra filter of setFilter(), switches the page and searches, since the
        // newly shown view may hold rows of an older search. Calling setChecked() does not emit
        // clicked, so enter() has to do these steps itself.
        connect(r, &QRadioButton::clicked, this, [this] {
            m_filter = {};
            m_views->setCurrentIndex(int(view()));
            setKeyLabel();
            search();
        });
    }
    bar->addStretch();

    // ---- buttons -------------------------------------------------------
    auto *btnView = plainButton(QStringLiteral("查看单据"), this);
    auto *btnExit = plainButton(QStringLiteral("退出"), this);
    m_btnPrint = plainButton(QStringLiteral("打印"), this);
    auto *btnExport = plainButton(QStringLiteral("导出"), this);
    m_btnCancel = plainButton(QStringLiteral("取消审核"), this);
    auto *buttons = new QHBoxLayout;
    m_buttons = buttons;
    for (QPushButton *b : {btnView, btnExit, m_btnPrint, btnExport, m_btnCancel})
        buttons->addWidget(b);
    // Five buttons stand here so far, so the first added command goes to index 5 and the next to
    // 6, ahead of the return button and the stretch.
    m_commandsEnd = buttons->count();
    if (c.query.wholeReturnButton) {
        m_btnReturn = plainButton(QStringLiteral("整单退货"), this);
        buttons->addWidget(m_btnReturn);
        connect(m_btnReturn, &QPushButton::clicked, this, &QueryTab::wholeReturn);
    }
    buttons->addStretch();
    connect(btnView, &QPushButton::clicked, this, &QueryTab::viewDocument);
    connect(btnExit, &QPushButton::clicked, m_screen, &QWidget::close);
    connect(m_btnPrint, &QPushButton::clicked, this, &QueryTab::printView);
    connect(btnExport, &QPushButton::clicked, this, &QueryTab::exportView);
    connect(m_btnCancel, &QPushButton::clicked, this, &QueryTab::cancelApproval);

    // ---- the three views -----------------------------------------------
    m_views = new QStackedWidget(this);
    m_documents = makeDocumentGrid(this, QStringLiteral("queryDocuments"), c.query.documentColumns);
    m_documentLines = makeDocumentGrid(this, QStringLiteral("queryDocumentLines"), c.query.documentDetailColumns);
    m_summary = makeDocumentGrid(this, QStringLiteral("querySummary"), c.query.summaryColumns);
    m_summaryLines = makeDocumentGrid(this, QStringLiteral("querySummaryLines"), c.query.summaryDetailColumns);
    m_detail = makeDocumentGrid(this, QStringLiteral("queryDetail"), c.query.detailColumns);
    m_documentLabel = new QLabel(this);
    m_documentLabel->setObjectName(QStringLiteral("queryDocumentLabel"));
    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setObjectName(QStringLiteral("querySummaryLabel"));
    // The pages must be added in the order of the View values, because int(view()) is used as the
    // page index and again as the index of the print tables.
    m_views->addWidget(withLines(m_views, m_documents, m_screen->config().query.documentLinesCaption, m_documentLabel,
                                 m_documentLines));
    m_views->addWidget(withLines(m_views, m_summary, QStringLiteral("单据详细信息："), m_summaryLabel, m_summaryLines));
    m_views->addWidget(m_detail);
    connect(m_documents, &DataGrid::currentRowChanged, this, [this](int) { showDocumentLines(); });
    connect(m_summary, &DataGrid::currentRowChanged, this, [this](int) { showSummaryLines(); });
    for (DataGrid *g : {m_documents, m_documentLines, m_summary, m_summaryLines, m_detail}) {
        connect(g, &DataGrid::rowDoubleClicked, this, [this](int) { viewDocument(); });
        g->contextMenu()->addAction(QStringLiteral("查看单据(&Y)"), this, &QueryTab::viewDocument);
        // Collected from the five grids so that reset() can switch them together; outside the
        // document view the command answers with a notice.
        m_cancelActions << g->contextMenu()->addAction(QStringLiteral("取消审核(&Z)"), this, &QueryTab::cancelApproval);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(buttons);
    layout->addWidget(m_views, 1);

    // Hiding the button leaves the summary page in the stack, so the detail page keeps its index
    // for kinds without a summary.
    m_rSummary->setVisible(c.query.summaryView);
    m_rDocuments->setChecked(true);
    setKeyLabel();
    reset();
}

void QueryTab::addCommand(QPushButton *button)
{
    button->setParent(this);
    // The position grows with each insertion and is shared with addCancelCommand(), so commands of
    // both sorts stand in the order added.
    m_buttons->insertWidget(m_commandsEnd++, button);
}

// The filter survives further searches from the bar and is dropped by reset(), by enter() or by a
// click on a view button.
void QueryTab::setFilter(const QueryFilter &filter)
{
    m_filter = filter;
    search();
}

// The button takes over the present state of 取消审核, because reset() has already run in the
// constructor; later resets switch both together. The command runs only after mayCancelHere() has
// agreed.
void QueryTab::addCancelCommand(QPushButton *button, std::function<void()> run)
{
    button->setParent(this);
    m_buttons->insertWidget(m_commandsEnd++, button);
    m_cancelCommands << button;
    button->setEnabled(m_btnCancel->isEnabled());
    connect(button, &QPushButton::clicked, this, [this, run = std::move(run)] {
        if (mayCancelHere())
            run();
    });
}

// The button's enabled state serves as the record of the cancel right. A missing right and an
// empty list are refused silently; the wrong view is explained, with the configured text or else
// the default one.
bool QueryTab::mayCancelHere() const
{
    if (!m_btnCancel->isEnabled())
        return false;
    if (view() != View::Documents) {
        const QString text = m_screen->config().query.cancelOnlyInDocumentsText;
        messages::notice(text.isEmpty() ? kCancelOnlyInDocuments : text);
        return false;
    }
    return !m_documents->isEmpty();
}

void QueryTab::reset()
{
    m_filter = {};
    const bool several = severalKinds();
    m_kindLabel->setVisible(several);
    m_kindCombo->setVisible(several);
    // Refilled only when the number of kinds has changed, so a later reset keeps the chosen kind.
    // With two kinds and an empty combo, 0 differs from 2 and two entries are added; at the next
    // reset 2 equals 2 and the combo is left alone.
    if (several && m_kindCombo->count() != m_screen->kindCount()) {
        m_kindCombo->clear();
        for (int i = 0; i < m_screen->kindCount(); ++i) {
            const DocumentScreenConfig &kc = m_screen->configAt(i);
            m_kindCombo->addItem(kc.entry.title.isEmpty() ? kc.entry.tabCaption : kc.entry.title);
        }
    }
    const DocumentKind &k = m_screen->kind();
    const DateRange range = initialQueryRange(k, QDate::currentDate());
    m_from->setDate(range.from);
    m_to->setDate(range.to);
    // Without the right to see money, printing stays possible only where the kind's list prints
    // show none; printView() tests this state again.
    m_btnPrint->setEnabled(moneyRight(m_screen->kind()) || !m_screen->config().query.listPrintsShowMoney);
    if (m_department) {
        const QSignalBlocker block(m_department);
        fillKeyedComboBox(m_department, QStringLiteral("jxc_dept"), QStringLiteral("de_name"),
                          QStringLiteral("所有部门"), QStringLiteral("id"), QStringLiteral("de_sn"));
        m_department->setCurrentIndex(0);
    }
    for (DataGrid *g : {m_documents, m_documentLines, m_summary, m_summaryLines, m_detail}) {
        applyParameterColumns(g);
        applyMoneyColumns(g, k, m_screen->config().pricesHidden);
    }
    const bool cancelRight = hasRight(QLatin1String(k.rights.module), k.rights.cancel);
    m_btnCancel->setEnabled(cancelRight);
    for (QPushButton *b : m_cancelCommands)
        b->setEnabled(cancelRight);
    for (QAction *a : m_cancelActions)
        a->setEnabled(cancelRight);
    if (m_btnReturn) {
        // The return screen takes the chosen receipt over; until it exists,
        // and for an operator whom the main window would not show it (its
        // command's rights), nothing is offered.
        const DocumentKind &returns = documentKind(QStringLiteral("CT"));
        const QString module = QLatin1String(returns.rights.module);
        const bool mayReturn = hasRight(module, returns.rights.enter) || hasRight(module, returns.rights.approve) ||
                               hasRight(module, returns.rights.cancel);
        m_btnReturn->setEnabled(screens::isRegistered(kReturnScreen) && mayReturn);
    }
}

bool QueryTab::severalKinds() const { return m_screen->kindCount() > 1; }

// An empty combo reports index -1, which is raised to 0 so that the result is a usable kind index.
int QueryTab::kindIndex() const { return severalKinds() ? std::max(0, m_kindCombo->currentIndex()) : 0; }

// The kind whose statements and columns fill the grids: the one chosen in the combo, or the
// screen's own if it has no further kinds.
const DocumentKind &QueryTab::listedKind() const
{
    return severalKinds() ? m_screen->rulesAt(kindIndex()).kind() : m_screen->kind();
}

// Does nothing while the kind stays the same, so repeated searches leave the columns alone. After
// a change the new columns are set first, because formats, parameters and money rules are then
// applied to them. It has to run before the rows are loaded.
void QueryTab::applyKindColumns()
{
    if (!severalKinds() || m_columnsOfKind == kindIndex())
        return;
    m_columnsOfKind = kindIndex();
    const DocumentScreenConfig &c = m_screen->configAt(m_columnsOfKind);
    const QList<std::pair<DataGrid *, const QList<GridColumn> *>> grids{{m_documents, &c.query.documentColumns},
                                                                        {m_documentLines, &c.query.documentDetailColumns},
                                                                        {m_summary, &c.query.summaryColumns},
                                                                        {m_summaryLines, &c.query.summaryDetailColumns},
                                                                        {m_detail, &c.query.detailColumns}};
    for (const auto &[grid, columns] : grids) {
        grid->setColumns(*columns);
        applyDocumentFormats(grid);
        applyParameterColumns(grid);
        applyMoneyColumns(grid, m_screen->rulesAt(m_columnsOfKind).kind(), c.pricesHidden);
    }
}

// Goes back to the first kind, no partner, an empty key and the document view, with one search at
// the end. The dates and the department stay as the operator left them.
void QueryTab::enter()
{
    m_filter = {};
    if (severalKinds())
        m_kindCombo->setCurrentIndex(0);
    if (m_chooser) {
        m_chooser->hide();
        m_chooser->reload();
        const QSignalBlocker block(m_partner);
        m_partner->clear();
    }
    m_rDocuments->setChecked(true);
    m_views->setCurrentIndex(int(View::Documents));
    if (m_key)
        m_key->clear();
    setKeyLabel();
    search();
}

// The same edit is a document number in the document view and a goods name or code in the other
// two, so the label must follow each change of view.
void QueryTab::setKeyLabel()
{
    if (m_keyLabel)
        m_keyLabel->setText(view() == View::Documents ? QStringLiteral("单据编号信息：")
                                                      : QStringLiteral("商品名称编号："));
}

// The radio buttons are the one source for the current view; with neither of the other two checked
// it is the document view.
QueryTab::View QueryTab::view() const
{
    return m_rSummary->isChecked() ? View::Summary : m_rDetail->isChecked() ? View::Detail : View::Documents;
}

DataGrid *QueryTab::shownGrid() const
{
    switch (view()) {
    case View::Summary:
        return m_summary;
    case View::Detail:
        return m_detail;
    case View::Documents:
        break;
    }
    return m_documents;
}

void QueryTab::search()
{
    m_documentLabel->clear();
    m_summaryLabel->clear();
    if (m_chooser)
        m_chooser->hide();
    m_documents->clearFilter();
    DocQuery q = boundDocQuery();
    q.from = m_from->date();
    q.to = m_to->date();
    q.partnerKey = m_partner ? m_partner->text() : QString();
    // The key "-1" means no restriction to a department, so departmentFilter is then left unset.
    if (m_department && currentComboKey(m_department) != QLatin1String("-1"))
        q.departmentFilter = currentComboKey(m_department);
    if (m_key)
        q.key = m_key->text();  // trimmed and bound by the statement
    q.warehouseFilter = m_filter.warehouse;
    q.secondWarehouseFilter = m_filter.secondWarehouse;
    q.handlerFilter = m_filter.handler;
    q.stocktakingOnly = m_filter.stocktakingOnly;
    // Kept for showSummaryLines(): the lines under a summary row must use the period and filters
    // that produced it, even if the bar has been edited since.
    m_query = q;
    applyKindColumns();
    const DocumentKind &k = listedKind();
    // Loads just the shown view; the others keep their old rows until a click on their button
    // searches again.
    switch (view()) {
    case View::Documents:
        loadDocumentList(m_documents, k, DocStatement::DocumentView, q);
        // Called outright and not left to currentRowChanged, so an empty result clears the lines
        // of the previous search too.
        showDocumentLines();
        break;
    case View::Summary:
        loadDocumentList(m_summary, k, DocStatement::SummaryView, q);
        showSummaryLines();
        break;
    case View::Detail:
        loadDocumentList(m_detail, k, DocStatement::DetailView, q);
        break;
    }
    if (isVisible())
        shownGrid()->view()->setFocus();
}

// The lines are fetched by document number with a fresh query, so neither period nor key cuts them
// down. The label shows the number, then a space and the partner's name if the kind has partners.
void QueryTab::showDocumentLines()
{
    m_documentLabel->clear();
    if (m_documents->isEmpty()) {
        m_documentLines->clear();
        return;
    }
    const DocumentKind &k = listedKind();
    DocQuery q;
    q.number = db::valueText(m_documents->currentValue(QStringLiteral("djh")));
    QString label = q.number;
    if (k.partner)
        label += QLatin1Char(' ') + db::valueText(m_documents->currentValue(QLatin1String(k.partner->nameColumn)));
    m_documentLabel->setText(label);
    loadDocumentList(m_documentLines, k, DocStatement::DocumentDetail, q);
}

// Copies the last search and narrows it to the row's goods item, so the detail covers the same
// period as the sum. For kinds with a department a row is one department and one item: both go
// into the query, and the caption reads department, "--", goods name.
void QueryTab::showSummaryLines()
{
    m_summaryLabel->clear();
    if (m_summary->isEmpty()) {
        m_summaryLines->clear();
        return;
    }
    DocQuery q = m_query;
    q.goods = db::valueText(m_summary->currentValue(QStringLiteral("g_sn")));
    if (const char *department = m_screen->kind().storage.department)
        q.department = db::valueText(m_summary->currentValue(QLatin1String(department)));
    QString caption = db::valueText(m_summary->currentValue(QStringLiteral("g_name")));
    if (m_screen->kind().storage.department)
        // The detail is of the row's department and goods item.
        caption = db::valueText(m_summary->currentValue(QStringLiteral("de_name"))) + QStringLiteral("--") + caption;
    m_summaryLabel->setText(caption);
    loadDocumentList(m_summaryLines, listedKind(), DocStatement::SummaryDetail, q);
}

// The column differs by view: djh in the document list, gl_djh in rows of goods. A summary row
// belongs to no single document, so the number comes from the grid beneath it; a double-click on a
// summary row therefore opens the document current below.
QString QueryTab::shownNumber() const
{
    switch (view()) {
    case View::Documents:
        return m_documents->isEmpty() ? QString() : db::valueText(m_documents->currentValue(QStringLiteral("djh")));
    case View::Summary:
        return m_summaryLines->isEmpty() ? QString()
                                         : db::valueText(m_summaryLines->currentValue(QStringLiteral("gl_djh")));
    case View::Detail:
        break;
    }
    return m_detail->isEmpty() ? QString() : db::valueText(m_detail->currentValue(QStringLiteral("gl_djh")));
}

void QueryTab::viewDocument()
{
    const QString number = shownNumber();
    if (number.isEmpty())
        return;
    // The summary's movements hold returns too; each prints as its own kind.
    const DocumentKind *k = documentKindOf(number);
    // A number that matches no known kind is previewed with the screen's own kind.
    previewStoredDocument(k ? *k : m_screen->kind(), number, this);
}

void QueryTab::printView()
{
    DataGrid *grid = shownGrid();
    if (!m_btnPrint->isEnabled() || grid->isEmpty())
        return;
    if (const auto r = listReport())
        r->preview(this);
}

std::unique_ptr<report::Report> QueryTab::listReport() const
{
    static const ListTemplate lists[] = {ListTemplate::Documents, ListTemplate::Summary, ListTemplate::Detail};
    const ListTemplate t = lists[int(view())];
    return gridListReport(listTemplate(m_screen->kind(), t), listTemplateCaption(m_screen->kind(), t), *shownGrid(),
                          printVariables());
}

QMap<QString, QString> QueryTab::printVariables() const
{
    QMap<QString, QString> variables = periodVariables(m_from->date(), m_to->date());
    // One list template serves the kinds of the screen: its title names the kind.
    if (severalKinds()) {
        static const char *const views[] = {"单据表", "汇总表", "明细表"};
        // The combo's text and the view's name are joined, so a kind shown as X gives "X汇总表" in
        // the summary view.
        variables.insert(QStringLiteral("bTitle"), m_kindCombo->currentText() + QString::fromUtf8(views[int(view())]));
    }
    const DocumentScreenConfig &config = m_screen->config();
    // Comes second on purpose: insert() replaces an existing bTitle, so a configured list title
    // wins over the one made from the kind. With a blank partner field the title begins with
    // allPartnersTitle, otherwise with the typed text, trimmed.
    if (view() == View::Documents && !config.query.documentListTitle.isEmpty()) {
        const QString partner = m_partner ? m_partner->text().trimmed() : QString();
        variables.insert(QStringLiteral("bTitle"),
                         (partner.isEmpty() ? config.query.allPartnersTitle : partner) + config.query.documentListTitle);
    }
    return variables;
}

void QueryTab::exportView()
{
    DataGrid *grid = shownGrid();
    if (!grid->isEmpty())
        grid->exportWithDialog();
}

void QueryTab::cancelApproval()
{
    if (!mayCancelHere())
        return;
    const QString number = db::valueText(m_documents->currentValue(QStringLiteral("djh")));
    const KindRules &rules = m_screen->rulesOf(number);
    const Actor actor = sessionActor();
    // The check is made right here, while the cancelling is passed as a function for
    // unapproveChecked() to run. Only a true result searches again; otherwise the list and its
    // selection stay as they are.
    if (unapproveChecked(rules.checkCancel(number, actor), [&] { return rules.cancel(number, actor); }))
        search();
}

void QueryTab::wholeReturn()
{
    if (!m_btnReturn || !m_btnReturn->isEnabled())
        return;
    if (view() != View::Documents) {
        messages::notice(kReturnOnlyInDocuments);
        return;
    }
    if (m_documents->isEmpty())
        return;
    // The number has to be stored with the screen before it closes, as the return is carried on
    // elsewhere.
    m_screen->setHandBack(db::valueText(m_documents->currentValue(QStringLiteral("djh"))));
    m_screen->close();
}
