/*
 * Builds a query screen from its configuration and runs it, with the filter fields on top and one
 * grid per view stacked below. Buttons, presets, a chosen party or category and a change of view
 * all end in runQuery, which stores the fields as a StatsFilter in m_queries and lets loadRows
 * fill the grid. The flag filter and the print read their rows from that stored filter, so fields
 * edited since the query do not change them. activate has to run before each showing, because the
 * constructor sets no dates, lists, layouts or rights.
 */
#include "statsscreen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

#include "categorypanel.h"
#include "categorytree.h"
#include "columnrights.h"
#include "combos.h"
#include "datagrid.h"
#include "datamodule.h"
#include "gridprint.h"
#include "datepresetbutton.h"
#include "displayformats_widgets.h"
#include "documentkind.h"
#include "documentprint.h"
#include "gridlayout.h"
#include "keyfilter.h"
#include "params.h"
#include "partypicker.h"
#include "report.h"
#include "reportlayouts.h"
#include "runtime.h"
#include "screenformats.h"
#include "stockquery.h"
#include "datepresets.h"

namespace {
const QString kAllClasses = QStringLiteral("所有类别");

QDateEdit *dateEdit(QWidget *parent)
{
    auto *e = new QDateEdit(parent);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
    return e;
}

}  // namespace

StatsScreen::StatsScreen(StatsScreenConfig config, QWidget *parent) : KeyedDialog(parent), m_config(std::move(config))
{
    setObjectName(m_config.objectName);
    setWindowTitle(m_config.caption);
    resize(1180, 680);

    // The document button exists only where a view holds ledger rows. btnView stays null
    // otherwise, as btnFilter does without a flag menu, so later code tests both pointers.
    bool ledger = false;
    for (const StatsView &v : m_config.views)
        ledger = ledger || v.ledgerRows;
    auto *buttons = new QHBoxLayout;
    if (ledger) {
        btnView = plainButton(QStringLiteral("查看单据"), this);
        buttons->addWidget(btnView);
        connect(btnView, &QPushButton::clicked, this, &StatsScreen::previewDocument);
    }
    if (!m_config.flagMenu.isEmpty()) {
        btnFilter = new QToolButton(this);
        btnFilter->setText(QStringLiteral("数据过滤"));
        btnFilter->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(btnFilter);
        for (const auto &[text, flag] : m_config.flagMenu) {
            // A lambda cannot capture a structured binding in C++17, hence the named copy.
            const QString f = flag;
            menu->addAction(text, this, [this, f] { filterFlag(f); });
        }
        btnFilter->setMenu(menu);
        buttons->addWidget(btnFilter);
    }
    btnPrint = plainButton(QStringLiteral("打印"), this);
    btnExport = plainButton(QStringLiteral("导出"), this);
    QPushButton *btnExit = plainButton(QStringLiteral("退出"), this);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnExport);
    buttons->addWidget(btnExit);
    buttons->addSpacing(24);
    if (m_config.views.size() > 1) {
        auto *group = new QButtonGroup(this);
        for (int i = 0; i < m_config.views.size(); ++i) {
            auto *r = new QRadioButton(m_config.views.at(i).caption, this);
            group->addButton(r, i);
            viewButtons << r;
            buttons->addWidget(r);
            connect(r, &QRadioButton::clicked, this, [this, i] { showView(i); });
        }
    }
    buttons->addStretch();
    connect(btnPrint, &QPushButton::clicked, this, &StatsScreen::printList);
    connect(btnExport, &QPushButton::clicked, this, &StatsScreen::exportGrid);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);

    m_stack = new QStackedWidget(this);
    for (const StatsView &v : m_config.views) {
        auto *g = new DataGrid(m_stack);
        g->setObjectName(v.gridName);
        g->setColumns(v.columns);
        // A detail list read to its end holds hundreds of thousands of rows.
        if (v.totals)
            g->model()->setColumnFieldsOnly(true);
        // m_grids, m_queries and the pages of the stack grow together, so one view index addresses
        // all three.
        m_grids << g;
        m_queries << std::nullopt;
        m_stack->addWidget(g);
        if (v.ledgerRows) {
            connect(g, &DataGrid::rowDoubleClicked, this, &StatsScreen::previewDocument);
            connect(g->contextMenu()->addAction(QStringLiteral("复制单据号(&Z)")), &QAction::triggered, this,
                    &StatsScreen::copyNumber);
        }
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    // Creates editClass, which buildClassPanel passes to the category panel, so the filters have
    // to be built first.
    layout->addWidget(buildFilters());
    layout->addWidget(m_stack, 1);
    if (m_config.category)
        buildClassPanel();

    keys().bind(Qt::Key_F2, [this] { runQuery(); });
    keys().bind(Qt::Key_F5, [this] {
        if (partyPicker && partyPicker->isVisible())
            partyPicker->confirm();
    });
    // Escape closes one layer at a time: the party panel, then the category panel, and the screen
    // itself only when neither is showing.
    keys().bind(Qt::Key_Escape, [this] {
        if (partyPicker && partyPicker->isVisible())
            partyPicker->hide();
        else if (classPanel && classPanel->isVisible())
            classPanel->hide();
        else
            reject();
    });
    catchKeysInWholeDialog();
}

StatsScreen::~StatsScreen() = default;

void StatsScreen::done(int result)
{
    // The main window keeps a closed screen for its next showing, which
    // runs its query again: the rows it read (a detail list read to its end
    // holds hundreds of thousands) go with the closing, so that the
    // statistics hold the rows of the one screen shown, not those of every
    // screen shown since the start.
    for (DataGrid *g : std::as_const(m_grids))
        g->clear();
    // Without a stored query filterFlag does nothing, so a closed screen stays empty until the
    // next runQuery.
    for (std::optional<StatsFilter> &q : m_queries)
        q = std::nullopt;
    KeyedDialog::done(result);
}

QWidget *StatsScreen::buildFilters()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    dateFrom = dateEdit(bar);
    dateTo = dateEdit(bar);
    auto *presets = new DatePresetButton(dateFrom, dateTo, bar);
    connect(presets, &DatePresetButton::presetChosen, this, &StatsScreen::runQuery);
    row->addWidget(new QLabel(m_config.dateLabel, bar));
    row->addWidget(dateFrom);
    row->addWidget(new QLabel(QStringLiteral("至"), bar));
    row->addWidget(dateTo);
    row->addWidget(presets);
    if (m_config.kind) {
        editParty = new QLineEdit(bar);
        editParty->setObjectName(QStringLiteral("tGhsName"));
        refuseForbiddenKeys(editParty);
        auto *btnParty = new QToolButton(bar);
        btnParty->setText(QStringLiteral("…"));
        row->addWidget(new QLabel(m_config.partyLabel, bar));
        row->addWidget(editParty);
        row->addWidget(btnParty);
        partyPicker = new PartyPicker(*m_config.kind, this);
        // textEdited is emitted for typing and not for setText, so chooseParty can write the name
        // into the field without opening the panel again.
        connect(editParty, &QLineEdit::textEdited, this, [this](const QString &text) {
            partyPicker->placeBelow(editParty);
            partyPicker->showFiltered(text);
        });
        connect(btnParty, &QToolButton::clicked, this, [this] {
            partyPicker->placeBelow(editParty);
            partyPicker->showAgain();
        });
        connect(partyPicker, &PartyPicker::chosen, this, &StatsScreen::chooseParty);
    }
    if (m_config.category) {
        editClass = new QLineEdit(bar);
        editClass->setReadOnly(true);
        row->addWidget(new QLabel(QStringLiteral("商品类别："), bar));
        row->addWidget(editClass);
    }
    if (m_config.warehouse) {
        comCk = new QComboBox(bar);
        comCk->setMinimumWidth(120);
        row->addWidget(new QLabel(QStringLiteral("仓库："), bar));
        row->addWidget(comCk);
    }
    editKey = new QLineEdit(bar);
    editKey->setObjectName(QStringLiteral("tKey"));
    refuseForbiddenKeys(editKey);
    row->addWidget(new QLabel(m_config.keyLabel, bar));
    row->addWidget(editKey);
    if (m_config.periodBox) {
        chkPeriod = new QCheckBox(QStringLiteral("统计本期"), bar);
        row->addWidget(chkPeriod);
        // clicked reports the user's click alone; activate checks the box with setChecked, which
        // does not emit it.
        connect(chkPeriod, &QCheckBox::clicked, this, &StatsScreen::runQuery);
    }
    QPushButton *search = plainButton(m_config.searchCaption, bar);
    row->addWidget(search);
    row->addStretch();
    connect(search, &QPushButton::clicked, this, &StatsScreen::runQuery);
    return bar;
}

void StatsScreen::buildClassPanel()
{
    classPanel = new CategoryPanel(this);
    tree = classPanel->tree();
    classPanel->openFrom(editClass);
    connect(classPanel, &CategoryPanel::chosen, this, &StatsScreen::chooseCategory);
}

void StatsScreen::chooseCategory()
{
    // Without a current node the field names all categories, and categoryCode returns an empty
    // code in the same case, so label and filter agree.
    editClass->setText(tree->hasCurrent() ? tree->current().name : kAllClasses);
    classPanel->hide();
    runQuery();
}

QString StatsScreen::categoryCode() const
{
    // The order of the tests matters: tree is null on a screen without a category. The root stands
    // for the whole tree, so it gives an empty code just as no selection does.
    if (!m_config.category || !tree->hasCurrent() || tree->current().isRoot())
        return {};
    // activate selects the tree's first node but leaves the field empty. On these screens that
    // selection narrows nothing until chooseCategory has put a name into the field.
    if (m_config.categoryNeedsText && editClass->text().trimmed().isEmpty())
        return {};
    return tree->current().sn;
}

void StatsScreen::chooseParty(const QString &code, const QString &name)
{
    // The code has to be set before runQuery reads it. The name matters too: runQuery drops the
    // party when the field is blank, so an empty name would undo the choice.
    m_party = code;
    editParty->setText(name);
    runQuery();
}

void StatsScreen::activate()
{
    // Holds runQuery back while the fields are reset, so a signal from one of them cannot query
    // with half old, half new values. It is lowered just before showView, which runs the one query
    // of the showing.
    m_refreshing = true;
    const QDate today = QDate::currentDate();
    // From the first of the current month to today: on 17 March that is 1 to 17 March, and on the
    // first of a month both dates are the same.
    dateFrom->setDate(QDate(today.year(), today.month(), 1));
    dateTo->setDate(today);
    m_party.clear();
    if (editParty) {
        editParty->clear();
        partyPicker->hide();
        partyPicker->reload();
    }
    // A category of an earlier showing no longer narrows the lists.
    if (m_config.category) {
        classPanel->hide();
        editClass->clear();
        tree->reload();
        tree->selectNth(0);
    }
    if (comCk) {
        fillStockWarehouseCombo(comCk);
        comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    }
    if (chkPeriod)
        chkPeriod->setChecked(true);
    // Only the screens with the period box forget the key of the last showing. On the others the
    // typed key stays and takes part in the query below.
    if (m_config.periodBox)
        editKey->clear();
    // The layouts are loaded before applyFormats, which then sets the visibility of each
    // configured column. In the other order a layout could have the last word over the rights.
    for (int i = 0; i < m_grids.size(); ++i)
        loadGridLayout(m_config.views.at(i).gridName, m_grids.at(i), runtime().layoutHintOk);
    applyFormats();
    StatsFilter rights;
    applyOperator(&rights);
    btnPrint->setEnabled(!m_config.printNeedsBothRights || (rights.costRight && rights.saleRight));
    m_refreshing = false;
    showView(0);
}

// Runs at each showing, so changed parameters, decimals and rights take effect when a kept screen
// is opened again.
void StatsScreen::applyFormats()
{
    const Runtime &rt = runtime();
    StatsFilter rights;
    applyOperator(&rights);
    const bool colours = isTrue(rt.param(QStringLiteral("cs_ys")));
    const bool notes = isTrue(rt.param(QStringLiteral("cs_possk")));
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    for (int i = 0; i < m_grids.size(); ++i) {
        DataGrid *g = m_grids.at(i);
        const StatsView &v = m_config.views.at(i);
        g->setDecimals(settings.amountDecimals, settings.qtyDecimals);
        applyColumnRights(g, v.rights, rights.costRight, rights.saleRight);
        for (const GridColumn &c : v.columns) {
            // Starts from the configured default, and the tests below can only take visibility
            // away. A column configured as hidden, such as gl_dj in the plain movement lists,
            // stays hidden here even for an operator who holds the right.
            bool visible = c.visible;
            if (c.field == QLatin1String("color_name"))
                visible = visible && colours;
            if (c.field == QLatin1String("t_ph"))
                visible = visible && notes;
            for (const auto &[field, right] : v.rights)
                if (field == c.field)
                    visible = visible && rightHeld(right, rights.costRight, rights.saleRight);
            g->setColumnVisible(c.field, visible);
            const int column = g->columnOf(c.field);
            const bool banded = !c.band.isEmpty();
            // Prices and amounts share one format and quantities have another; columns with a band
            // use the banded variant of each. The footer gets a format only under a summed column,
            // so a unit price has none there.
            if (c.type == GridColumnType::Amount || c.type == GridColumnType::Price) {
                (banded ? setAmountBandedColumnFormat : setAmountColumnFormat)(g->view(), column, settings);
                if (c.summary == GridSummary::Sum)
                    (banded ? setAmountBandedSummaryFormat : setAmountSummaryFormat)(g->footerView(), column, settings);
            } else if (c.type == GridColumnType::Quantity) {
                (banded ? setQtyBandedColumnFormat : setQtyColumnFormat)(g->view(), column, settings);
                if (c.summary == GridSummary::Sum)
                    (banded ? setQtyBandedSummaryFormat : setQtySummaryFormat)(g->footerView(), column, settings);
            }
        }
    }
}

// Fields the screen does not have are null pointers and give neutral values: an empty warehouse,
// which hasWarehouse takes as no restriction, and periodOnly true. applyOperator adds the rights
// and the warehouse binding of the operator logged in at the time of the query.
StatsFilter StatsScreen::filter() const
{
    StatsFilter f;
    f.from = dateFrom->date();
    f.to = dateTo->date();
    f.party = m_party;
    f.key = editKey->text().trimmed();
    f.warehouse = comCk ? currentComboKey(comCk) : QString();
    f.category = categoryCode();
    f.periodOnly = chkPeriod ? chkPeriod->isChecked() : true;
    applyOperator(&f);
    return f;
}

void StatsScreen::runQuery()
{
    if (m_refreshing)
        return;
    if (partyPicker)
        partyPicker->hide();
    // Typing alone chooses nobody; an emptied field drops the party.
    if (editParty && editParty->text().trimmed().isEmpty())
        m_party.clear();
    // Has to come before loadRows, which copies m_flag into the filter.
    m_flag.clear();
    // A bound operator without a warehouse sees nothing rather than all.
    if (comCk && comCk->count() == 0) {
        // The stored query goes along with the rows, so that filterFlag has nothing to run again.
        m_queries[m_view] = std::nullopt;
        grid()->clear();
        // The footer of a paged view is written by showTotals and not summed from its rows, so the
        // empty result has to be written there as well.
        if (view().totals)
            showTotals({});
        return;
    }
    m_queries[m_view] = filter();
    loadRows();
}

void StatsScreen::loadRows()
{
    DataGrid *g = grid();
    g->clearFilter();
    // The current view must have a stored query here; runQuery sets one and filterFlag checks for
    // it. f is a copy, so the flag added below never reaches m_queries, and the next flag or the
    // print starts again from the unflagged query.
    StatsFilter f = *m_queries.at(m_view);
    if (!view().totals) {
        QSqlQuery q = openStatement(view().statement(f));
        g->loadQuery(q);
        return;
    }
    f.flag = m_flag;
    const SqlStatement rows = view().statement(f);
    // The statement is captured by value because the grid asks for further pages after this
    // function has returned and the local is gone.
    g->loadPaged([rows](int offset, int limit) { return openPageStatement(pageOf(rows, offset, limit)); });
    // The grid holds only the pages read so far, so the footer cannot be summed from it. The sums
    // come from an aggregate over the same filter f, flag included, and thus match the full list
    // and not the visible part.
    QStringList sums;
    for (const GridColumn &c : view().columns)
        if (c.summary == GridSummary::Sum)
            sums << c.field;
    ListTotals totals = readListTotals(view().totals(f, sums), sums);
    showTotals(totals);
}

// Columns without a count or sum are left alone, so a fixed footer text such as the label set by
// countText stays in place.
void StatsScreen::showTotals(const ListTotals &totals)
{
    DataGrid *g = grid();
    for (const GridColumn &c : view().columns) {
        if (c.summary == GridSummary::Count)
            g->setFooterValue(c.field, totals.rows);
        else if (c.summary == GridSummary::Sum)
            g->setFooterValue(c.field, totals.sums.value(c.field).toVariant());
    }
}

void StatsScreen::showView(int index)
{
    // Set first, because view(), grid() and runQuery below all work on m_view. setChecked emits no
    // clicked signal, so this does not call itself again, and viewButtons is empty on a screen
    // with one view.
    m_view = index;
    m_stack->setCurrentIndex(index);
    if (index < viewButtons.size())
        viewButtons.at(index)->setChecked(true);
    if (btnView)
        btnView->setEnabled(view().ledgerRows);
    if (btnFilter)
        btnFilter->setEnabled(view().ledgerRows);
    runQuery();
}

// A negative index, the default, means the current view. Others must be below the number of views,
// as QList::at only asserts its range.
DataGrid *StatsScreen::grid(int index) const { return m_grids.at(index < 0 ? m_view : index); }

// Repeats the stored query with the flag added. Dates or a key edited since then take effect only
// with the next runQuery, which also clears the flag.
void StatsScreen::filterFlag(const QString &flag)
{
    if (!view().ledgerRows || !m_queries.at(m_view))
        return;
    m_flag = flag;
    loadRows();
}

void StatsScreen::previewDocument()
{
    if (!m_config.kind || !view().ledgerRows || grid()->isEmpty())
        return;
    const QString number = grid()->currentValue(QStringLiteral("gl_djh")).toString();
    const DocumentKind *k = documentKindOf(number);
    // The first two characters of the number tell its kind: for "xy123" the list is searched for
    // "xy". A known document whose prefix this screen does not name is not opened.
    if (!k || !movementRules(*m_config.kind).previewPrefixes.contains(number.left(2)))
        return;
    previewStoredDocument(*k, number, this);
}

void StatsScreen::copyNumber()
{
    // The copy action is added to ledger grids only, and the screens with two views put the ledger
    // view first, so the first grid is the one whose menu was used.
    DataGrid *detail = m_grids.front();
    if (detail->isEmpty())
        return;
    QApplication::clipboard()->setText(detail->currentValue(QStringLiteral("gl_djh")).toString());
}

void StatsScreen::exportGrid()
{
    if (grid()->isEmpty() && !m_config.exportEmpty)
        return;
    grid()->exportWithDialog();
}

std::unique_ptr<report::Report> StatsScreen::printReport() const
{
    auto r = std::make_unique<report::Report>(view().printTemplate);
    r->setBuiltinLayout(gridPrintLayout(m_config.caption, *grid(),
                                        {{QStringLiteral("统计日期："), QStringLiteral("[period]")},
                                         {QStringLiteral("打印日期："), QStringLiteral("[date] [time]")}}));
    // The print reads every row of the query, whatever the flag filter
    // shows: the question counts those.
    const qint64 printed = !m_flag.isEmpty() && view().totals && m_queries.at(m_view)
                               ? readListTotals(view().totals(*m_queries.at(m_view), {}), {}).rows
                               : printedRowCount(*grid());
    // Asked before the rows are opened for printing, so a refusal costs no reading of a long list.
    // printList takes the null result as nothing to show.
    if (!longPrintConfirmed(*r, printed))
        return nullptr;
    // The rows go to the print one at a time: a long list's are held in a
    // file and printed a part at a time. They are read on a connection of
    // their own, where nothing else runs meanwhile, so that the server
    // hands them over one at a time instead of the whole result at once.
    report::Dataset columns;
    // Declared before q and so destroyed after it: a query has to be gone before the connection it
    // runs on.
    std::optional<db::ConnectionCopy> copy;
    QSqlQuery q;
    if (m_queries.at(m_view)) {
        q = db::openOnCopy(copy, [this] { return openStatement(view().statement(*m_queries.at(m_view))); });
        columns.columns = report::Dataset::columnsOf(q);
    }
    takeGridFormats(columns, *grid());
    // The reader holds q by reference, so it can be used only while this function runs.
    r->setLines(
        columns, [&q](const report::RowVisitor &visit) { report::Dataset::visitRows(q, visit); },
        view().printTemplate);
    r->setVariables(periodVariables(dateFrom->date(), dateTo->date()));
    // The built-in list always names itself; a template hears the title
    // only where the screen hands it over.
    if (view().printTitle || r->usesBuiltinLayout())
        r->setVariable(QStringLiteral("title"), m_config.caption);
    return r;
}

void StatsScreen::printList()
{
    // The enabled state carries the rights test made in activate, so a call that does not come
    // from the button obeys it too.
    if (!btnPrint->isEnabled() || grid()->isEmpty())
        return;
    if (const auto r = printReport())
        r->preview(this);
}
