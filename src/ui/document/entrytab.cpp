/*
 * Builds the tab where an operator enters a document, keeps its draft lines on show and turns them
 * into a stored document. The constructor only lays out widgets from the screen's config; reset()
 * then fills combos, sets the date, takes a number and loads lines. The number label is the sole
 * store of the current document number: showNumber() writes it, and reloadLines() reads it back to
 * refill the grid, buttons and totals. Commands that change lines write through DraftLines or a
 * dialog and then reload, so the grid is a view of the drafts. save() takes the header fields
 * through headerValues(), checks, asks, stores, and approves or prints as configured.
 */
#include "entrytab.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "approvalrunner.h"
#include "barcodepanel.h"
#include "checkprompt.h"
#include "doclists.h"
#include "codes.h"
#include "combos.h"
#include "datagrid.h"
#include "datamodule.h"
#include "dberror.h"
#include "dialoglayout.h"
#include "displayformats_widgets.h"
#include "documentprint.h"
#include "documentscreen.h"
#include "drafts.h"
#include "entrylines.h"
#include "futuredate.h"
#include "keyeddialog.h"
#include "keyfilter.h"
#include "lookups.h"
#include "masterdialogs.h"
#include "messages.h"
#include "params.h"
#include "partnerfield.h"
#include "report.h"
#include "runtime.h"
#include "screenformats.h"
#include "savedoc.h"

namespace {
// The one text form of a date in this tab: the date field shows it, and numbering, DocTarget and
// HeaderValues receive it. 5 March 2024 becomes "2024-03-05".
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Reads the clock on each call, so a screen left open past midnight gets the new day.
QString today() { return QDate::currentDate().toString(kDateFormat); }

// The parameters whose "0" or "False" switches a column or a step off.
bool paramOn(const QString &name)
{
    // The comparison is exact: an empty value or a lower-case "false" still counts as on.
    const QString v = runtime().param(name);
    return v != QLatin1String("0") && v != QLatin1String("False");
}

// The fallback texts for save(), used when the kind brings no question of its own; which of the
// two applies follows approveOnSave.
const QString kPendingQuestion = QStringLiteral(
    "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核\r\n\r\n单据”面板中，"
    "进行修改及审核操作！");
const QString kApproveQuestion = QStringLiteral("单据保存后将直接审核，是否确认保存？");
}  // namespace

// The screen is both the parent widget and the source of kind, config and rules, so its config
// must be readable before the tab is made. No data is loaded here: the combos stay empty and the
// number blank until reset().
EntryTab::EntryTab(DocumentScreen *screen) : QWidget(screen), m_screen(screen)
{
    setObjectName(QStringLiteral("entryTab"));
    buildLayout();
}

void EntryTab::buildLayout()
{
    const DocumentScreenConfig &c = m_screen->config();
    m_title = boldLabel(this, c.entry.title.isEmpty() ? c.entry.tabCaption : c.entry.title);
    QFont big = m_title->font();
    big.setPointSize(big.pointSize() + 6);
    m_title->setFont(big);
    // shownNumber() reads this label's text as the current document number, so it must hold the
    // bare number, without caption or decoration.
    m_number = new QLabel(this);
    m_number->setObjectName(QStringLiteral("jsn"));
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(m_title);
    top->addStretch(1);
    top->addWidget(new QLabel(c.entry.numberLabel, this));
    top->addWidget(m_number);

    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("dateCg"));
    m_date->setDisplayFormat(kDateFormat);
    m_date->setCalendarPopup(true);
    m_warehouse = new QComboBox(this);
    m_warehouse->setObjectName(QStringLiteral("comCk"));
    m_warehouse->setMinimumWidth(140);
    // Kept as a member because installPartnerField() inserts into this row after the layout is
    // built.
    m_header = new QHBoxLayout;
    m_dateLabel = new QLabel(c.entry.dateLabel, this);
    m_header->addWidget(m_dateLabel);
    m_header->addWidget(m_date);
    m_header->addSpacing(16);
    m_header->addWidget(new QLabel(c.entry.warehouseLabel, this));
    m_header->addWidget(m_warehouse);
    m_header->addStretch(1);

    m_btnAddOld = plainButton(c.lines.addGoodsCaption, this);
    m_btnAddOld->setObjectName(QStringLiteral("btnAddOld"));
    m_btnModify = plainButton(QStringLiteral("修改"), this);
    m_btnModify->setObjectName(QStringLiteral("btnModi"));
    m_btnDelete = plainButton(QStringLiteral("删除"), this);
    m_btnDelete->setObjectName(QStringLiteral("btnDel"));
    m_btnPrint = new QToolButton(this);
    m_btnPrint->setObjectName(QStringLiteral("btnPrin"));
    m_btnPrint->setText(QStringLiteral("打印"));
    m_btnPrint->setPopupMode(QToolButton::InstantPopup);
    m_btnPrint->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A preview-only kind gets no menu, so the click itself starts the preview. With a menu,
    // InstantPopup opens it on the press, and the two actions do the work instead.
    if (c.entry.printPreviewOnly) {
        connect(m_btnPrint, &QToolButton::clicked, this, &EntryTab::previewEntry);
    } else {
        auto *printMenu = new QMenu(m_btnPrint);
        printMenu->addAction(QStringLiteral("打印单据(&W)"), this, &EntryTab::printEntry);
        printMenu->addAction(QStringLiteral("预览单据(&X)"), this, &EntryTab::previewEntry);
        m_btnPrint->setMenu(printMenu);
    }
    m_commands = new QHBoxLayout;
    m_commands->addWidget(m_btnAddOld);
    // For kinds without this button m_btnAddNew stays null, which addNewGoods() tests before doing
    // anything.
    if (c.entry.newGoodsButton) {
        m_btnAddNew = plainButton(QStringLiteral("新商品添加(F9)"), this);
        m_btnAddNew->setObjectName(QStringLiteral("btnAddNew"));
        m_commands->addWidget(m_btnAddNew);
        connect(m_btnAddNew, &QPushButton::clicked, this, &EntryTab::addNewGoods);
    }
    m_commands->addWidget(m_btnModify);
    m_commands->addWidget(m_btnDelete);
    m_commands->addWidget(m_btnPrint);
    // The index just before the stretch: 4 without the new goods button, 5 with it. Commands added
    // later go in here and so stay left of the stretch.
    m_commandsEnd = m_commands->count();
    m_commands->addStretch(1);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("gridJhsp"));
    m_grid->setColumns(c.lines.columns);
    // scan() selects the last row as the line just added, which relies on the rows keeping the
    // order the query delivers.
    m_grid->setSortMode(DataGrid::SortMode::None);
    m_actAdd = m_grid->contextMenu()->addAction(c.lines.addLineAction, this, &EntryTab::addOldGoods);
    m_actModify = m_grid->contextMenu()->addAction(c.lines.editLineAction, this, &EntryTab::modifyLine);
    m_actDelete = m_grid->contextMenu()->addAction(c.lines.deleteLineAction, this, &EntryTab::deleteLine);
    if (c.entry.barcodePanel) {
        // Created without text, since updateBarcodeAction() words it each time the menu is about
        // to show. The panel is made further down, which is fine because the lambda uses m_barcode
        // when triggered, not now.
        m_actBarcode = m_grid->contextMenu()->addAction(QString(), this, [this] {
            if (m_barcode->isVisible())
                m_barcode->hide();
            else
                m_barcode->showAndFocus();
        });
        connect(m_grid->contextMenu(), &QMenu::aboutToShow, this, [this] { updateBarcodeAction(); });
    }
    // The row number of the signal is dropped: modifyLine() works on the grid's current row.
    if (c.lines.doubleClickEditsLine)
        connect(m_grid, &DataGrid::rowDoubleClicked, this, [this](int) { modifyLine(); });

    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("tnote"));
    // The limit also cuts text set by code, so a note from presetHeader() or takeKit() longer than
    // 100 characters loses its end.
    m_note->setMaxLength(100);
    refuseForbiddenKeys(m_note);
    m_payableLabel = new QLabel(QStringLiteral("应付金额："), this);
    m_payable = new CurrencyEdit(this);
    m_payable->setObjectName(QStringLiteral("tyfje"));
    // Read-only because updateTotals() derives it from the draft lines.
    m_payable->setReadOnly(true);
    m_paidLabel = new QLabel(QStringLiteral("实付金额："), this);
    m_paid = new CurrencyEdit(this);
    m_paid->setObjectName(QStringLiteral("tsfje"));
    // The largest amounts show whole, at any window width.
    m_payable->setKeepsTextWhole(true);
    m_paid->setKeepsTextWhole(true);
    m_settlement = new QComboBox(this);
    m_settlement->setObjectName(QStringLiteral("comJsfs"));
    // Both settlement widgets start hidden; applyColumns() decides which of them, if either, the
    // kind shows.
    m_settlement->hide();
    m_fixedSettlement = new QLabel(c.entry.fixedSettlementText, this);
    m_fixedSettlement->setObjectName(QStringLiteral("lblJsfs"));
    m_fixedSettlement->hide();
    m_handler = new QComboBox(this);
    m_handler->setObjectName(QStringLiteral("comUser"));
    m_handler->setMinimumWidth(120);
    // Lets eventFilter() show the chooser button while this combo has the focus.
    m_handler->installEventFilter(this);
    m_handlerButton = new QToolButton(this);
    m_handlerButton->setText(QStringLiteral("..."));
    // The button must not take the focus: a click would otherwise move it away from the combo, and
    // the focus-out would hide the button under the mouse.
    m_handlerButton->setFocusPolicy(Qt::NoFocus);
    m_handlerButton->hide();
    m_btnSave = plainButton(QStringLiteral("保存(F5)"), this);
    m_btnSave->setObjectName(QStringLiteral("btnOK"));
    m_btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *bottom = m_footer = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("备         注："), this));
    bottom->addWidget(m_note, 1);
    // Index 2, right after the note and its label; addFooter() inserts from here on.
    m_footerEnd = bottom->count();
    bottom->addWidget(m_payableLabel);
    bottom->addWidget(m_payable);
    bottom->addWidget(m_paidLabel);
    bottom->addWidget(m_paid);
    bottom->addWidget(m_settlement);
    bottom->addWidget(m_fixedSettlement);
    bottom->addSpacing(12);
    bottom->addWidget(new QLabel(QStringLiteral("经办人："), this));
    bottom->addWidget(m_handler);
    bottom->addWidget(m_handlerButton);
    bottom->addSpacing(12);
    bottom->addWidget(m_btnSave);
    bottom->addWidget(m_btnExit);

    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addLayout(m_header);
    box->addLayout(m_commands);
    box->addWidget(m_grid, 1);
    box->addLayout(bottom);

    if (c.entry.barcodePanel) {
        // The panel is in none of the layouts. reset() and resizeEvent() position it through
        // place(), from the height of the window.
        m_barcode = new BarcodePanel(this);
        connect(m_barcode, &BarcodePanel::scanned, this, &EntryTab::scan);
    }

    connect(m_btnAddOld, &QPushButton::clicked, this, &EntryTab::addOldGoods);
    connect(m_btnModify, &QPushButton::clicked, this, &EntryTab::modifyLine);
    connect(m_btnDelete, &QPushButton::clicked, this, &EntryTab::deleteLine);
    connect(m_btnSave, &QPushButton::clicked, this, [this] { save(); });
    connect(m_btnExit, &QPushButton::clicked, m_screen, &QDialog::reject);
    connect(m_handlerButton, &QToolButton::clicked, this, &EntryTab::chooseHandler);
    // Today is handed over as a function, not a value, so the watch can ask for the current day
    // whenever it needs it.
    m_futureDate = new FutureDateWatch(m_date, [] { return QDate::currentDate(); });
    connect(m_futureDate, &FutureDateWatch::leftField, this, &EntryTab::dateLeft);
}

void EntryTab::installPartnerField(PartnerField *field)
{
    // A null field is accepted and leaves the tab without partner; the other methods test
    // m_partner before using it.
    m_partner = field;
    if (!field)
        return;
    field->setObjectName(QStringLiteral("partnerField"));
    if (m_screen->config().entry.partnerAfterWarehouse) {
        // Before the closing stretch.
        const int at = m_header->count() - 1;
        // The row holds six items at first, the stretch at index 5. Spacing, label and field go to
        // 5, 6 and 7 and push the stretch to 8, so the fields stay packed to the left.
        m_header->insertSpacing(at, 16);
        m_header->insertWidget(at + 1, new QLabel(m_screen->config().entry.partnerLabel, this));
        m_header->insertWidget(at + 2, field);
        return;
    }
    // In the default layout the partner leads the row: label at 0, field at 1, then the gap that
    // separates it from the date label, now at 3.
    m_header->insertWidget(0, new QLabel(m_screen->config().entry.partnerLabel, this));
    m_header->insertWidget(1, field);
    m_header->insertSpacing(2, 16);
}

void EntryTab::addCommand(QPushButton *button)
{
    button->setParent(this);
    // The index moves on with each insertion, so buttons appear in the order they were added and
    // remain before the stretch.
    m_commands->insertWidget(m_commandsEnd++, button);
}

void EntryTab::addFooter(QWidget *widget)
{
    widget->setParent(this);
    // Works as addCommand() does: the first widget lands right after the note, the next one after
    // that.
    m_footer->insertWidget(m_footerEnd++, widget);
}

QString EntryTab::warehouseName() const { return m_warehouse->currentText(); }

PartnerField *EntryTab::partnerField() const { return m_partner; }

QString EntryTab::operatorName() const { return runtime().curOperatorName; }

QString EntryTab::shownNumber() const { return m_number->text(); }

DocTarget EntryTab::target() const
{
    // The partner field can only write into a HeaderValues, so a temporary one is filled to obtain
    // the partner key. The warehouse goes out as its combo key, not as the name shown.
    HeaderValues v;
    if (m_partner)
        m_partner->fill(v);
    return {shownNumber(), m_date->date().toString(kDateFormat), currentComboKey(m_warehouse), v.partner};
}

bool EntryTab::hasLines() const { return m_grid->rowCount() > 0; }

// ---- reset -------------------------------------------------------------------

void EntryTab::reset()
{
    // The order matters below: the date is set before the number is taken, because numbering may
    // depend on it, and old drafts are discarded before showNumber() loads the lines.
    const DocumentKind &k = m_screen->kind();
    // save() leaves the button disabled after a successful save; this makes it usable for the next
    // document.
    m_btnSave->setEnabled(true);
    m_futureDate->reset();
    m_payable->setValue(Decimal());
    m_paid->setValue(Decimal());
    m_btnModify->hide();
    m_btnDelete->hide();
    m_btnPrint->hide();
    if (m_partner)
        m_partner->reset();
    m_note->clear();
    if (m_barcode) {
        m_barcode->place(window()->height());
        m_barcode->edit->clear();
        m_barcode->showAndFocus();
    }
    applyKindWords();
    applyColumns();
    resetDate();
    // Must follow resetDate(): freshNumber() reads the date field for kinds that are not numbered
    // by today.
    const QString number = freshNumber();
    // Discarding before showNumber() keeps the old lines out of the grid and the totals. Without
    // this setting, drafts left under the number come back on show.
    if (m_screen->config().entry.clearDraftsOnOpen)
        DraftLines(k, operatorName()).discard(number);
    showNumber(number);

    // The settlement list depends on the family, sales or purchase. A parameter that is no number
    // converts to 0 and selects the first entry.
    if (k.partner) {
        fillSettleCombo(m_settlement, k.family == KindFamily::Sales ? QStringLiteral("xs") : QStringLiteral("cg"));
        m_settlement->setCurrentIndex(runtime().param(QStringLiteral("cs_activatets")).toInt());
    }
    fillHandlers();
    // This enables the warehouse combo whatever the lines say, undoing a lock that showNumber()
    // may have set above. Hence setButtons() has to run once more after it.
    fillWarehouses();
    // Drafts left from before keep their warehouse locked.
    setButtons();
}

void EntryTab::kindSwitched()
{
    // The words come first because they also replace the grid's columns; applyColumns() then works
    // on the new kind's set, not the former one's. Partner, warehouse, handler and note are left
    // as entered.
    applyKindWords();
    applyColumns();
    resetDate();
    showNumber(freshNumber());
}

QString EntryTab::freshNumber() const
{
    // AlwaysToday kinds take no date from the field; the others are numbered by the date it shows,
    // so the field must be settled before the call.
    const DocumentKind &k = m_screen->kind();
    return k.entry.numbering == Numbering::AlwaysToday
               ? getTodayDjh(QLatin1String(k.storage.header), QStringLiteral("gl_djh"), QLatin1String(k.prefix))
               : getNextDjh(QLatin1String(k.storage.header), QStringLiteral("gl_djh"), QLatin1String(k.prefix),
                            m_date->date().toString(kDateFormat));
}

void EntryTab::applyKindWords()
{
    // Only a screen of several kinds changes them.
    if (m_screen->kindCount() < 2)
        return;
    // A screen of one kind keeps the title, caption and columns that buildLayout() gave it.
    const DocumentScreenConfig &c = m_screen->config();
    m_title->setText(c.entry.title.isEmpty() ? c.entry.tabCaption : c.entry.title);
    m_dateLabel->setText(c.entry.dateLabel);
    m_grid->setColumns(c.lines.columns);
}

void EntryTab::resetDate()
{
    // Keeps setDate() from emitting its change signals, so a reset is not taken for an edit by the
    // operator.
    const QSignalBlocker block(m_date);
    Runtime &rt = runtime();
    // The date returns to today unless cs_djrq is "1". With "1" it does so once, while
    // docFormOpened is "0", and the flag is then cleared. If the operator afterwards picks
    // 2024-03-05, the next reset keeps it as long as the flag stays cleared.
    if (m_screen->kind().entry.numbering == Numbering::AlwaysToday ||
        rt.param(QStringLiteral("cs_djrq")) != QLatin1String("1")) {
        m_date->setDate(QDate::currentDate());
    } else if (rt.docFormOpened == QLatin1String("0")) {
        m_date->setDate(QDate::currentDate());
        rt.docFormOpened.clear();
    }
}

void EntryTab::fillHandlers()
{
    // The handler of the previous document stays when he is still offered;
    // one disabled meanwhile leaves the combo empty, and the save asks for
    // a handler. A kind may start from the first handler instead.
    const QString remembered = m_screen->config().entry.handlerFirstOnReset ? QString() : m_handler->currentText();
    // The remembered name had to be read before this call, which refills the list.
    fillHandlerCombo(m_handler, QLatin1String(m_screen->kind().words.caller));
    // The remembered text is also empty on the very first reset, and on one that follows a combo
    // left without selection; both start on the first handler. An empty list gives -1, no
    // selection.
    if (remembered.isEmpty())
        m_handler->setCurrentIndex(m_handler->count() > 0 ? 0 : -1);
    else
        m_handler->setCurrentIndex(m_handler->findText(remembered));
}

void EntryTab::fillWarehouses()
{
    fillWarehouseCombo(m_warehouse);
    // The default is matched by its displayed name. If it is not in the list the first warehouse
    // is taken, and with an empty list nothing is selected.
    const int index = m_warehouse->findText(getDefaultCkName());
    m_warehouse->setCurrentIndex(index >= 0 ? index : (m_warehouse->count() > 0 ? 0 : -1));
    m_warehouse->setEnabled(true);
}

void EntryTab::applyColumns()
{
    const DocumentKind &k = m_screen->kind();
    // Amounts need both the operator's right and a screen that does not hide prices.
    const bool money = moneyRight(k) && !m_screen->config().pricesHidden;
    applyMoneyColumns(m_grid, k, m_screen->config().pricesHidden);
    // The two columns read their parameters differently: color_name needs a value isTrue()
    // accepts, while t_ph shows unless its value is exactly "0" or "False".
    m_grid->setColumnVisible(QStringLiteral("color_name"), isTrue(runtime().param(QStringLiteral("cs_ys"))));
    m_grid->setColumnVisible(QStringLiteral("t_ph"), paramOn(QStringLiteral("cs_possk")));
    // Hiding m_paid has an effect beyond looks: headerValues() passes on a paid amount only while
    // the field is shown. The casts give the braced list one element type, which the loop needs.
    for (QWidget *w : {static_cast<QWidget *>(m_payable), static_cast<QWidget *>(m_paid),
                       static_cast<QWidget *>(m_payableLabel), static_cast<QWidget *>(m_paidLabel)})
        w->setVisible(money && k.partner);
    // A sale is received from a customer, and its settlement is chosen.
    const bool sale = k.family == KindFamily::Sales;
    m_payableLabel->setText(sale ? QStringLiteral("应收金额：") : QStringLiteral("应付金额："));
    m_paidLabel->setText(sale ? QStringLiteral("实收金额：") : QStringLiteral("实付金额："));
    // A kind that always books the rest to the account says so instead.
    const QString fixed = m_screen->config().entry.fixedSettlementText;
    // The combo and the fixed text exclude each other through the same string. The combo does not
    // depend on the money right, whereas the fixed text does.
    m_settlement->setVisible(sale && k.partner && fixed.isEmpty());
    m_fixedSettlement->setText(fixed);
    m_fixedSettlement->setVisible(money && k.partner && !fixed.isEmpty());
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    setAmountEditFormat(m_payable, settings);
    setAmountEditFormat(m_paid, settings);
    // The length the approval dialog gives the paid amount, where it gives one.
    if (k.partner && k.partner->paidLength > 0)
        m_paid->setEditMaxLength(k.partner->paidLength);
    applyDocumentFormats(m_grid);
}

// ---- lines -------------------------------------------------------------------

void EntryTab::showNumber(const QString &number)
{
    // The label must change before the reload, because reloadLines() queries by shownNumber().
    m_number->setText(number);
    reloadLines();
}

void EntryTab::reloadLines()
{
    // The query takes number and operator together, so the grid shows the current operator's
    // drafts under this number.
    const SqlStatement s = draftLinesStatement(m_screen->kind(), shownNumber(), operatorName());
    QSqlQuery q = openSelectQuery(s.sql, s.params);
    m_grid->loadQuery(q);
    // The rest follows the loading: setButtons() judges by the grid's row count, and the screen is
    // told last, when lines, buttons and totals already agree.
    setButtons();
    updateTotals();
    m_screen->entryLinesChanged();
}

void EntryTab::setButtons()
{
    // Buttons disappear without lines, while the menu actions stay visible but disabled.
    const bool lines = hasLines();
    m_btnModify->setVisible(lines);
    m_btnDelete->setVisible(lines);
    m_btnPrint->setVisible(lines && !isTrue(runtime().param(QStringLiteral("cs_bcqdy"))));
    m_actModify->setEnabled(lines);
    m_actDelete->setEnabled(lines);
    const DocumentScreenConfig &c = m_screen->config();
    // linesLockHeader freezes partner and warehouse while lines exist, linesLockWarehouse the
    // warehouse alone. Deleting the last line frees them again through reloadLines(). With neither
    // flag the fields are not touched here.
    if (c.entry.linesLockHeader && m_partner)
        m_partner->setEnabled(!lines);
    if (c.entry.linesLockHeader || c.entry.linesLockWarehouse)
        m_warehouse->setEnabled(!lines);
}

void EntryTab::presetHeader(const QString &partner, const QString &partnerName, const QString &warehouse,
                            const QString &handler, const QString &note)
{
    // Date, number and amounts are not part of the preset and keep their values.
    if (m_partner)
        m_partner->choose(partner, partnerName);
    // One not offered here (a warehouse outside the operator's binding, a
    // handler since disabled) is left unselected: the save asks for it.
    if (!selectComboKey(m_warehouse, warehouse))
        m_warehouse->setCurrentIndex(-1);
    // The explicit -1 matters: without it the handler chosen by reset() would remain and be saved
    // as if it had been meant.
    if (!selectComboKey(m_handler, handler))
        m_handler->setCurrentIndex(-1);
    m_note->setText(note);
}

void EntryTab::updateTotals()
{
    // The sum comes from the drafts themselves, not from the grid's cells, so hidden price columns
    // do not affect it.
    const Decimal total = DraftLines(m_screen->kind(), operatorName()).total(shownNumber());
    m_payable->setValue(total);
    // The received (paid) amount follows the amount due while cs_xsje
    // (cs_cgje) says so.
    const bool sale = m_screen->kind().family == KindFamily::Sales;
    // At "0" every reload overwrites the paid amount. With 120 due and 100 typed in, adding a line
    // of 30 sets both fields to 150; at another value the 100 stays.
    if (runtime().param(sale ? QStringLiteral("cs_xsje") : QStringLiteral("cs_cgje")) == QLatin1String("0"))
        m_paid->setValue(total);
}

void EntryTab::updateBarcodeAction()
{
    // The text names what a click will do, not the present state.
    m_actBarcode->setText(m_barcode->isVisible() ? QStringLiteral("隐藏条码输入面板(&Z)")
                                                 : QStringLiteral("显示条码输入面板(&Z)"));
}

void EntryTab::addOldGoods()
{
    // Some pickers need the partner first. It is judged by the text in the field, and blanks alone
    // count as empty.
    if (m_screen->config().picker.needsPartner) {
        HeaderValues v;
        if (m_partner)
            m_partner->fill(v);
        if (v.partnerText.trimmed().isEmpty()) {
            messages::notice(kindText(m_screen->kind().texts.partnerRefusal));
            return;
        }
    }
    ExchangeValue context(&Runtime::docContext, QLatin1String(m_screen->kind().words.screen));
    const QString number = m_screen->openPicker(target(), false);
    // The picker may report another number than the one shown, which then takes over. An empty or
    // unchanged number still reloads, since lines may have been added under the shown one.
    if (!number.isEmpty() && number != shownNumber())
        showNumber(number);
    else
        reloadLines();
}

void EntryTab::addNewGoods()
{
    // The command can also come from a key, on a screen whose kind has no such button.
    if (!m_btnAddNew)
        return;
    const QString goods = masterdialogs::newGoods(this);
    if (goods.isEmpty()) {
        reloadLines();
        return;
    }
    // The line goes under the number the operator may draft under.
    DocTarget t = target();
    DraftLines drafts(m_screen->kind(), operatorName());
    // Claiming comes before the dialog so that the line is written under the number returned,
    // which may differ from the one shown.
    t.number = drafts.claim(t.number, t.date);
    {
        // The braces end both exchanged values together with the dialog, before the drafts are
        // counted and reloaded.
        ExchangeValue mode(&Runtime::lineDialogMode, lineDialogWord(m_screen->config(), LineDialogMode::EntryNew));
        ExchangeValue current(&Runtime::curGoodsSn, goods);
        m_screen->openLineDialog(LineDialogMode::EntryNew, t, goods, 0);
    }
    // A newly claimed number is shown only once it holds lines. If A is shown, B was claimed and
    // the line dialog is cancelled, B counts 0 and the tab stays on A.
    if (t.number != shownNumber() && drafts.count(t.number) > 0)
        showNumber(t.number);
    else
        reloadLines();
}

void EntryTab::modifyLine()
{
    if (!hasLines() || m_grid->currentRow() < 0)
        return;
    // Id and goods are taken before the dialog, because the reload replaces the rows; the id then
    // serves to put the cursor back on the edited line.
    const qint64 id = m_grid->currentValue(QStringLiteral("id")).toLongLong();
    const QString goods = m_grid->currentValue(QStringLiteral("g_sn")).toString();
    {
        ExchangeValue mode(&Runtime::lineDialogMode, lineDialogWord(m_screen->config(), LineDialogMode::EntryEdit));
        ExchangeValue current(&Runtime::curGoodsSn, goods);
        m_screen->openLineDialog(LineDialogMode::EntryEdit, target(), goods, id);
    }
    reloadLines();
    m_grid->locate(QStringLiteral("id"), id);
}

void EntryTab::deleteLine()
{
    if (!hasLines() || m_grid->currentRow() < 0)
        return;
    // Read before the question, so the line deleted is the one that was current when the command
    // was given.
    const qint64 id = m_grid->currentValue(QStringLiteral("id")).toLongLong();
    if (!messages::ask(m_screen->config().lines.deleteLineQuestion))
        return;
    DraftLines(m_screen->kind(), operatorName()).deleteLine(id, m_screen->config().lines.deleteLineTakesSameGoods);
    reloadLines();
}

void EntryTab::scan(const QString &code)
{
    if (code.trimmed().isEmpty())
        return;
    // The probe goes first and its check may end the scan before anything is drafted. After a
    // refusal or a failed scan the code stays in the edit; it is cleared on success.
    DraftLines drafts(m_screen->kind(), operatorName());
    if (!passesCheck(drafts.probeScan(m_screen->rules(), code, target()).check))
        return;
    const ScanResult r = drafts.scan(m_screen->rules(), code, target());
    if (!r.outcome.ok()) {
        messages::notice(r.outcome.message());
        return;
    }
    // The scan may have put the line under another number, so its result is shown rather than the
    // old number reloaded.
    showNumber(r.number);
    m_grid->setCurrentRow(m_grid->rowCount() - 1);
    if (m_barcode)
        m_barcode->edit->clear();
}

void EntryTab::takeKit(const QString &number, const QString &note)
{
    // The kit's lines are already drafted when this is called; showing the number is what brings
    // them into the grid.
    m_note->setText(note);
    showNumber(number);
}

void EntryTab::chooseHandler()
{
    masterdialogs::chooseHandler(this, QLatin1String(m_screen->kind().words.caller), m_handler);
}

// ---- prints ------------------------------------------------------------------

QMap<QString, QString> EntryTab::entryVariables() const
{
    // Built from the fields as they stand now, so a print reflects header changes not yet saved.
    return m_screen->rules().entryVariables(shownNumber(), headerValues());
}

QString EntryTab::printRefusal() const
{
    // The message is shown here, so callers just test whether the result is empty.
    const QString refusal = m_screen->rules().entryPrintRefusal(headerValues());
    if (!refusal.isEmpty())
        messages::notice(refusal);
    return refusal;
}

void EntryTab::printEntry()
{
    // The line test comes first: without lines the print ends silently and no refusal pops up.
    if (!hasLines() || !printRefusal().isEmpty())
        return;
    entryDocumentReport(m_screen->kind(), shownNumber(), entryVariables())->printWithDialog(this);
    setButtons();
}

void EntryTab::previewEntry()
{
    if (!hasLines() || !printRefusal().isEmpty())
        return;
    entryDocumentReport(m_screen->kind(), shownNumber(), entryVariables())->preview(this);
}

// ---- save and close ----------------------------------------------------------

HeaderValues EntryTab::headerValues() const
{
    // The paid amount below is judged by isVisibleTo() this tab, not isVisible(), so it still
    // counts while the tab itself is not on show.
    HeaderValues v;
    v.operatorName = operatorName();
    v.date = m_date->date().toString(kDateFormat);
    v.today = today();
    v.warehouse = currentComboKey(m_warehouse);
    v.handler = currentComboKey(m_handler);
    v.note = m_note->text();
    if (m_partner)
        m_partner->fill(v);
    // A paid amount the operator cannot see is not his to settle: the
    // amount due is paid and nothing is balanced.
    if (m_paid->isVisibleTo(const_cast<EntryTab *>(this)))
        v.paid = m_paid->value();
    // No selection (-1) is stored as mode 1, while the first entry stays 0. A screen whose kind
    // has no partner does not fill the combo in reset(), so it ends up with 1.
    v.settlementMode = m_settlement->currentIndex() < 0 ? 1 : m_settlement->currentIndex();
    const QString approve = runtime().param(QStringLiteral("cs_shdj"));
    // Approval is on unless switched off: an empty parameter means approve on save.
    v.approveOnSave = approve != QLatin1String("0") && approve != QLatin1String("False");
    return v;
}

bool EntryTab::save()
{
    const DocumentKind &k = m_screen->kind();
    const KindRules &rules = m_screen->rules();
    // Read once, so the check, the question and the save all work on the same header.
    HeaderValues v = headerValues();
    if (!passesCheck(saveCheck(k, rules, shownNumber(), v)))
        return false;
    const QString question =
        v.approveOnSave ? (k.texts.saveQuestionApprove ? kindText(k.texts.saveQuestionApprove) : kApproveQuestion)
                        : (k.texts.saveQuestionPending ? kindText(k.texts.saveQuestionPending) : kPendingQuestion);
    if (!messages::ask(question))
        return false;

    // Blocks a second click while the document is being stored. A failure enables the button again
    // here, a success leaves that to reset().
    m_btnSave->setEnabled(false);
    QString saved;
    try {
        saved = saveDocument(k, rules, shownNumber(), v);
    } catch (const DbError &e) {
        m_btnSave->setEnabled(true);
        messages::notice(e.message());
        return false;
    }
    // The stored number may differ from the one shown. It is set directly, not through
    // showNumber(), so no drafts are reloaded at this point; approval and print use the same
    // number.
    m_number->setText(saved);
    // The approval is an operation of its own: refused (a stocktaking
    // locks the date), the document stays pending and the refusal is shown.
    if (v.approveOnSave)
        ApprovalRunner(k, rules).approve(saved);
    // Comes after the approval attempt, and runs even when that was refused. The report reads the
    // stored document, not the drafts.
    if (m_screen->config().entry.printOnSave && isTrue(runtime().param(QStringLiteral("cs_djzddy"))))
        storedDocumentReport(k, saved)->printDirect();
    m_screen->activate();
    // True means stored, not approved: a refused approval does not change the result.
    return true;
}

bool EntryTab::confirmClose()
{
    // Lines alone decide whether there is something to lose; a header or note filled in without
    // lines closes without a question.
    if (!hasLines())
        return true;
    switch (messages::question(QStringLiteral("当前单据还未保存，是否保存？"), messages::kQuestionTitle, true)) {
    case messages::Answer::Yes:
        // A save refused or declined keeps the screen and its lines.
        return save();
    case messages::Answer::No:
        // Declining the save deletes the drafts, so they do not reappear when the number is shown
        // again.
        DraftLines(m_screen->kind(), operatorName()).discard(shownNumber());
        reloadLines();
        return true;
    // Any other answer keeps the screen open with its lines untouched.
    default:
        return false;
    }
}

// ---- the date ----------------------------------------------------------------

void EntryTab::dateLeft()
{
    // Also a kind that starts each document on today numbers it by the
    // date chosen.
    const QString date = m_date->date().toString(kDateFormat);
    try {
        // If renumber() throws, showNumber() is not reached, so label and grid go on showing the
        // old number together.
        showNumber(DraftLines(m_screen->kind(), operatorName()).renumber(shownNumber(), date));
    } catch (const DbError &) {
        // The number stays as it was; the save takes a fresh one if needed.
    }
}

bool EntryTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_handler) {
        // Opening the combo's own list also takes its focus, with the popup reason; the button
        // stays through that and hides when the focus really moves elsewhere.
        if (event->type() == QEvent::FocusIn)
            m_handlerButton->show();
        else if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            m_handlerButton->hide();
    }
    // The filter only observes: the event still goes on to the base class and the combo.
    return QWidget::eventFilter(watched, event);
}

void EntryTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The panel lies outside the layouts, so a resize does not move it by itself. Kinds without
    // the panel have a null pointer here.
    if (m_barcode)
        m_barcode->place(window()->height());
}
