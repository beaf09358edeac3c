/*
 * Takes quantity, price, amount and note for one goods item and writes them as a draft line, a
 * basket row or a change to a pending line, as the mode says. open() stores the mode and target,
 * activate() loads the goods card, the starting values and the price history, and confirm() checks
 * and writes; m_wrote carries the outcome back to open(). Quantity and price drive the amount,
 * while a typed amount drives the price; m_fromAmount and m_loading keep these handlers from
 * disturbing one another. m_leftNoNumber remembers number fields that were left without a number,
 * so that they are not read as 0.
 */
#include "linedialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "basket.h"
#include "checkprompt.h"
#include "datagrid.h"
#include "doclists.h"
#include "datamodule.h"
#include "displayformats_widgets.h"
#include "linewrites.h"
#include "messages.h"
#include "numberrange.h"
#include "params.h"
#include "prices.h"
#include "runtime.h"
#include "screenformats.h"

namespace {
// Blank text is ruled out separately, so it counts as no number whatever the parser makes of it:
// "12.5" passes, a lone space does not.
bool holdsNumber(const QString &text)
{
    bool ok = false;
    Decimal::fromString(text, &ok);
    return ok && !text.trimmed().isEmpty();
}

// The word a caption names its field by: "单        价：" is 单价.
QString fieldWord(const QLabel *caption)
{
    QString word = caption->text();
    word.remove(QLatin1Char(' '));
    word.remove(QStringLiteral("："));
    return word;
}

// Selectable with the mouse, so that a code or name can be copied.
QLabel *valueLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setMinimumWidth(200);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}
}  // namespace

LineDialog::LineDialog(const KindRules &rules, const DocumentScreenConfig &config, QWidget *parent)
    : KeyedDialog(parent), m_rules(rules), m_config(config)
{
    setWindowTitle(config.picker.lineDialogCaption);
    setEnterMovesFocus(true);

    auto *goods = new QGroupBox(QStringLiteral("商品信息"), this);
    lblCode = valueLabel(goods);
    lblName = valueLabel(goods);
    lblSpec = valueLabel(goods);
    lblUnit = valueLabel(goods);
    lblColour = valueLabel(goods);
    lblGoodsNote = valueLabel(goods);
    lblMaker = valueLabel(goods);
    lblStock = valueLabel(goods);
    lblStock->setStyleSheet(QStringLiteral("color: blue"));
    // Held in a member, unlike the captions created in the list below, because activate() shows
    // and hides it together with the colour.
    lblColourCaption = new QLabel(QStringLiteral("颜        色："), goods);
    auto *g = new QGridLayout(goods);
    const QList<std::pair<QLabel *, QLabel *>> rows = {{new QLabel(QStringLiteral("商品编号："), goods), lblCode},
                                                       {new QLabel(QStringLiteral("商品名称："), goods), lblName},
                                                       {new QLabel(QStringLiteral("规格型号："), goods), lblSpec},
                                                       {new QLabel(QStringLiteral("单        位："), goods), lblUnit},
                                                       {lblColourCaption, lblColour},
                                                       {new QLabel(QStringLiteral("备        注："), goods), lblGoodsNote},
                                                       {new QLabel(QStringLiteral("生产厂商："), goods), lblMaker},
                                                       {new QLabel(QStringLiteral("当前库存："), goods), lblStock}};
    for (int r = 0; r < rows.size(); ++r) {
        g->addWidget(rows[r].first, r, 0);
        g->addWidget(rows[r].second, r, 1);
    }
    g->setColumnStretch(1, 1);

    auto *input = m_input = new QGridLayout;
    tsl = new CurrencyEdit(this);
    tgpjjj = new CurrencyEdit(this);
    tzje = new CurrencyEdit(this);
    tnote = new QLineEdit(this);
    tnote->setMaxLength(60);
    lblLastPrice = new QLabel(this);
    // Held for two uses: applyMoneyVisibility() hides it, and refuseInput() takes the field's name
    // from its text.
    m_priceCaption = new QLabel(QStringLiteral("单        价："), this);
    m_amountCaption = new QLabel(QStringLiteral("总金额："), this);
    m_lastPriceCaption = new QLabel(QStringLiteral("上次进价："), this);
    lblNote = new QLabel(QStringLiteral("备注："), this);
    m_qtyCaption = new QLabel(QStringLiteral("数量："), this);
    input->addWidget(m_qtyCaption, 0, 0);
    input->addWidget(tsl, 0, 1);
    input->addWidget(m_priceCaption, 1, 0);
    input->addWidget(tgpjjj, 1, 1);
    input->addWidget(m_amountCaption, 2, 0);
    input->addWidget(tzje, 2, 1);
    input->addWidget(m_lastPriceCaption, 3, 0);
    input->addWidget(lblLastPrice, 3, 1);
    input->addWidget(lblNote, 4, 0);
    input->addWidget(tnote, 4, 1);
    input->setColumnStretch(1, 1);

    historyGrid = new DataGrid(this);
    // Sorting is off, so the rows keep the order in which the history query returns them.
    historyGrid->setSortMode(DataGrid::SortMode::None);
    historyGrid->setMinimumHeight(180);

    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnExit = plainButton(QStringLiteral("退出(Esc)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnExit);

    auto *top = new QHBoxLayout;
    top->addWidget(goods, 1);
    auto *right = new QVBoxLayout;
    right->addLayout(input);
    right->addStretch();
    right->addLayout(buttons);
    top->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(historyGrid, 1);
    resize(720, 480);

    setF5Action([this] { confirm(); });
    connect(btnOk, &QPushButton::clicked, this, &LineDialog::confirm);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // Quantities are never typed negative here; and what each number field
    // holds when it is left is watched (see m_leftNoNumber).
    for (CurrencyEdit *e : {tsl, tgpjjj, tzje})
        e->installEventFilter(this);
    // Any change of quantity or price gives the amount; only a typed amount
    // gives the price.
    connect(tsl, &QLineEdit::textChanged, this, &LineDialog::amountFromQtyAndPrice);
    connect(tgpjjj, &QLineEdit::textChanged, this, &LineDialog::amountFromQtyAndPrice);
    // textEdited comes from the user's typing and not from a value set by the program, so the
    // amount computed by amountFromQtyAndPrice() does not come back here as a typed one.
    connect(tzje, &QLineEdit::textEdited, this, [this] {
        if (!m_loading)
            amountTyped();
    });
}

// The date, price, quantity and amount fields are named by the kind's storage, so the statement
// from lineHistory() has to return columns of those names. Price and amount are marked as document
// money for applyMoneyColumns().
QList<GridColumn> LineDialog::historyColumns() const
{
    const DocumentKind &k = m_rules.kind();
    return {typedColumn(QLatin1String(k.storage.date), QStringLiteral("日期"), GridColumnType::Date, 90),
            textColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120),
            holding(typedColumn(QLatin1String(k.storage.linePrice), QStringLiteral("单价"), GridColumnType::Price, 80),
                    GridMoney::Document),
            typedColumn(QLatin1String(k.storage.lineQty), QStringLiteral("数量"), GridColumnType::Quantity, 80,
                        GridSummary::Sum),
            holding(typedColumn(QLatin1String(k.storage.lineAmount), QStringLiteral("总金额"), GridColumnType::Amount, 90),
                    GridMoney::Document)};
}

bool LineDialog::open(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 id)
{
    // In place before activate() and until the dialog has closed, so code called in between sees
    // the mode's word.
    const ExchangeValue modeWord(&Runtime::lineDialogMode, lineDialogWord(m_config, mode));
    m_mode = mode;
    m_target = target;
    m_goods = goods;
    m_id = id;
    m_number = target.number;
    // The dialog may be opened again after a write; without this reset a cancelled second use
    // would report success.
    m_wrote = false;
    if (!activate())
        return false;
    // Comes after activate() because, for an edited row, m_goods is not settled until the stored
    // row has been read.
    const ExchangeValue chosen(&Runtime::curGoodsSn, chosenKey());
    exec();
    return m_wrote;
}

// m_loading stays set while the fields are filled. Each early return has to clear it again,
// otherwise the handler for a typed amount would stay dead.
bool LineDialog::activate()
{
    m_loading = true;
    m_leftNoNumber.clear();
    const DisplayFormatSettings settings = currentDisplayFormatSettings();
    setQtyEditFormat(tsl, settings);
    setAmountEditFormat(tgpjjj, settings);
    setAmountEditFormat(tzje, settings);
    // A kind's own lengths, after the formats that set theirs.
    const PickerConfig &p = m_config.picker;
    // A length of 0 keeps the one set by the format.
    for (const auto &[edit, length] : {std::pair{tsl, p.lineQtyMaxLength}, std::pair{tgpjjj, p.linePriceMaxLength},
                                       std::pair{tzje, p.lineAmountMaxLength}})
        if (length > 0)
            edit->setEditMaxLength(length);

    // The starting values: the stored line or basket row, or the goods
    // item's price by the kind's rule (the quantity as last closed).
    std::optional<LineRow> stored;
    // m_id names a document line in these two modes and a basket row in PickerEdit; in the modes
    // that add, nothing is read and stored stays empty.
    if (m_mode == LineDialogMode::EntryEdit || m_mode == LineDialogMode::PendingEdit)
        stored = readLine(m_rules, m_id);
    else if (m_mode == LineDialogMode::PickerEdit)
        stored = Basket(m_rules, runtime().curOperatorName).row(m_id);
    const bool editsRow = m_mode == LineDialogMode::EntryEdit || m_mode == LineDialogMode::PendingEdit ||
                          m_mode == LineDialogMode::PickerEdit;
    // The row can have gone between the caller's listing and this reading, so the dialog does not
    // open on a missing one.
    if (editsRow && !stored) {
        m_loading = false;
        messages::notice(kLineGoneText);
        return false;
    }
    // For an edited row the stored goods item replaces whatever the caller passed.
    if (stored)
        m_goods = stored->goods;
    const std::optional<GoodsCard> card = goodsCard(m_goods);
    if (!card) {
        m_loading = false;
        messages::notice(kLineGoneText);
        return false;
    }
    lblCode->setText(card->code);
    lblName->setText(card->name);
    lblSpec->setText(card->spec);
    lblUnit->setText(card->unit);
    lblColour->setText(card->colour);
    lblGoodsNote->setText(card->note);
    lblMaker->setText(card->maker);
    lblLastPrice->setText(QStringLiteral("￥") + card->lastPrice.toString() + QStringLiteral("元"));
    lblStock->setText(getStockQty(m_target.warehouse, m_goods).toString(settings.qtyDecimals));
    const bool colour = isTrue(runtime().param(QStringLiteral("cs_ys")));
    lblColourCaption->setVisible(colour);
    lblColour->setVisible(colour);
    // Hiding the note does not empty it: a stored note is still put into the field below, and
    // confirm() passes it on with the other values.
    const bool note = isTrue(runtime().param(QStringLiteral("cs_possk")));
    lblNote->setVisible(note);
    tnote->setVisible(note);
    // Cleared because the field may still hold the note of the last item, and the branch for a new
    // line sets none.
    tnote->clear();

    if (stored) {
        tsl->setValue(stored->values.qty);
        tgpjjj->setValue(stored->values.price);
        tnote->setText(stored->values.note);
    } else {
        // The price comes from the kind's rule. A quantity given by the rule wins; otherwise the
        // field keeps what it last held, so after closing with 5 the next item starts at 5, and a
        // 0 becomes 1.
        const StagedLine staged = m_rules.stage(m_goods, m_target);
        tgpjjj->setValue(staged.price);
        if (staged.startQty)
            tsl->setValue(*staged.startQty);
        else if (tsl->value().isZero())
            tsl->setValue(Decimal(1));
    }

    historyGrid->setColumns(historyColumns());
    historyGrid->setDecimals(settings.amountDecimals, settings.qtyDecimals);
    applyMoneyVisibility();
    const SqlStatement history = m_rules.lineHistory(m_goods, m_target);
    QSqlQuery q = openSelectQuery(history.sql, history.params);
    historyGrid->loadQuery(q);

    // Called outright because setting a field to the text it already has raises no textChanged,
    // and an amount typed last time could remain. The amount of a stored line is thus worked out
    // again and not read back.
    amountFromQtyAndPrice();
    // Runs after the common fields are filled. It gets the stored row, or an empty optional for a
    // new line, and can still stop the dialog from opening.
    if (!fillKindFields(stored)) {
        m_loading = false;
        return false;
    }
    tsl->setFocus();
    // With the quantity selected, the first digit typed replaces it.
    tsl->selectAll();
    m_loading = false;
    return true;
}

// Needs both the user's money right and a configuration that does not hide prices. The fields are
// hidden, not emptied, so price and amount still go through confirm() with the values they hold.
void LineDialog::applyMoneyVisibility()
{
    // Money is for those who may see costs.
    const bool money = moneyRight(m_rules.kind()) && !m_config.pricesHidden;
    for (QWidget *w : {static_cast<QWidget *>(tgpjjj), static_cast<QWidget *>(tzje),
                       static_cast<QWidget *>(m_priceCaption), static_cast<QWidget *>(m_amountCaption),
                       static_cast<QWidget *>(m_lastPriceCaption), static_cast<QWidget *>(lblLastPrice)})
        w->setVisible(money);
    applyMoneyColumns(historyGrid, m_rules.kind(), m_config.pricesHidden);
}

// Does nothing while amountTyped() sets the price. Otherwise a typed amount could be overwritten
// by its own rounding: 10 for 3 pieces gives a price near 3.33, and 3 × 3.33 would turn the 10
// into 9.99.
void LineDialog::amountFromQtyAndPrice()
{
    if (m_fromAmount)
        return;
    // An amount the database would not keep is no figure to show: the field
    // stays empty, and 确定 says why.
    const Decimal amount = computedAmount(tsl->value(), tgpjjj->value());
    if (db::numberRangeRefusal(QString(), amount).isEmpty())
        tzje->setValue(amount);
    else
        tzje->clearValue();
    // The field has just been set by the program, so an earlier mark that it was left without a
    // number no longer applies.
    m_leftNoNumber.remove(tzje);
}

Decimal LineDialog::computedAmount(const Decimal &qty, const Decimal &price) const
{
    return m_rules.lineAmount(qty, price);
}

CheckResult LineDialog::quantityShortage(const Decimal &qty, const DocTarget &target) const
{
    return m_rules.checkShortage(m_goods, qty, target);
}

// Price is amount divided by quantity: 100 for 8 pieces gives 12.5. With a quantity of 0 there is
// nothing to divide by, and the price stays as it is.
void LineDialog::amountTyped()
{
    if (tsl->value().isZero())
        return;
    // setValue() raises textChanged on the price field before it returns, so the flag has to
    // surround the call.
    m_fromAmount = true;
    tgpjjj->setValue(tzje->value().dividedBy(tsl->value()));
    m_leftNoNumber.remove(tgpjjj);
    m_fromAmount = false;
}

// Confirming with F5 leaves the focus in the field, so its raw text is what counts then. A field
// left earlier gives its value, or nothing if it is in m_leftNoNumber.
QString LineDialog::typedNumber(const CurrencyEdit *edit) const
{
    // Its text while it is edited, so that a text that is no number is
    // refused, not read as 0; an edit left so reads as nothing typed.
    if (edit->hasFocus())
        return edit->text();
    return m_leftNoNumber.contains(edit) ? QString() : edit->value().toString();
}

// Finds the field and the wording by comparing the refusal with the shared text constants, so
// these have to be the very texts that lineInput() returns. A refusal matching none of them is
// shown unchanged and sends the focus to the quantity.
void LineDialog::refuseInput(const QString &refusal)
{
    QString text = refusal;
    CurrencyEdit *field = tsl;
    // The same refusal covers zero and negative quantities. A negative one gets the kind's own
    // text where it has one; otherwise the zero wording serves both.
    if (refusal == kZeroQtyText) {
        text = tsl->value().isNegative() && !m_config.picker.negativeQtyText.isEmpty() ? m_config.picker.negativeQtyText
                                                                                       : zeroQtyRefusal();
    } else if (refusal == kPriceNotNumberText) {
        // The price field is 单价 or 成本价 by the kind.
        text = fieldWord(m_priceCaption) + QStringLiteral("必须是数字！");
        field = tgpjjj;
    } else if (refusal == kAmountNotNumberText) {
        field = tzje;
    }
    messages::notice(text);
    // A field left without a number shows 0 since; it shows what was left.
    const bool leftBlank = m_leftNoNumber.contains(field);
    // The focus event raised here takes the field out of m_leftNoNumber, which is why leftBlank is
    // read beforehand.
    field->setFocus();
    if (leftBlank)
        field->clear();
}

QString LineDialog::zeroQtyRefusal() const
{
    return m_config.picker.zeroQtyText.isEmpty() ? kZeroQtyText : m_config.picker.zeroQtyText;
}

// Nothing is written until every check has passed. A failed check leaves the dialog open with the
// input intact, while a refused write closes it.
void LineDialog::confirm()
{
    if (const QString refusal = checkKindFields(); !refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    LineInput in = lineInput(m_rules.kind(), typedNumber(tsl), typedNumber(tgpjjj), typedNumber(tzje), tnote->text());
    if (!in.refusal.isEmpty()) {
        refuseInput(in.refusal);
        return;
    }
    // Runs before the storage check because the kind may still compute into in.values here, and
    // those results have to be tested as well.
    if (const QString refusal = checkValues(in.values); !refusal.isEmpty()) {
        messages::notice(refusal);
        tsl->setFocus();
        return;
    }
    // What the kind computed from them must be storable too, before any
    // question about the line is asked.
    if (const QString refusal = lineValuesRefusal(in.values); !refusal.isEmpty()) {
        messages::notice(refusal);
        tsl->setFocus();
        return;
    }
    // A kind that cannot give out more than the warehouse holds: refused,
    // or asked; either way the dialog stays open for another quantity.
    DocTarget checked = m_target;
    // The row being replaced is named in a copy of the target, so the shortage check can tell it
    // from the other rows while m_target stays as it was for the write below.
    if (m_mode == LineDialogMode::EntryEdit || m_mode == LineDialogMode::PendingEdit)
        checked.replacedLine = m_id;
    else if (m_mode == LineDialogMode::PickerEdit)
        checked.replacedBasketRow = m_id;
    if (!passesCheck(quantityShortage(in.values.qty, checked))) {
        tsl->setFocus();
        return;
    }
    const QString op = runtime().curOperatorName;
    Outcome written = Outcome::success();
    switch (m_mode) {
    // m_number held the target's number until now and takes the one that addDraftLine() returns.
    case LineDialogMode::EntryNew:
        m_number = addDraftLine(m_rules, op, m_target, m_goods, in.values);
        break;
    // A false from the edit is reported as a line that no longer exists, here and for the basket
    // row below.
    case LineDialogMode::EntryEdit:
        if (!editDraftLine(m_rules, op, m_id, in.values))
            written = Outcome::refused(kLineGoneText);
        break;
    // stage() is asked again for its starting quantity, because activate() did not keep the staged
    // line.
    case LineDialogMode::PickerAdd:
        Basket(m_rules, op).add(m_goods, in.values, basketSource(), m_rules.stage(m_goods, m_target).startQty);
        break;
    case LineDialogMode::PickerEdit:
        if (!Basket(m_rules, op).edit(m_id, in.values))
            written = Outcome::refused(kLineGoneText);
        break;
    // This write brings its own Outcome, so its message is shown as it comes.
    case LineDialogMode::PendingEdit:
        written = editPendingLine(m_rules, op, m_id, in.values);
        break;
    }
    // The input is not at fault at this point, so the dialog closes instead of asking for a
    // correction; m_wrote stays false and open() returns false.
    if (!written.ok()) {
        messages::notice(written.message());
        reject();
        return;
    }
    m_wrote = true;
    accept();
}

// Returning true swallows the minus key before the quantity field sees it. With QtyRule::NotZero
// it goes through, so a quantity such as -2 can be typed.
bool LineDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A minus sign only where the kind takes negative quantities (a sale).
    if (watched == tsl && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Minus && m_rules.kind().entry.qtyRule != QtyRule::NotZero)
        return true;
    // Leaving a field whose text is no number marks it, and entering it again removes the mark.
    // Read-only fields are not marked, since the user cannot have typed there.
    for (CurrencyEdit *e : {tsl, tgpjjj, tzje}) {
        if (watched != e)
            continue;
        // Seen before the edit turns what it holds into its value.
        if (event->type() == QEvent::FocusOut && !e->isReadOnly() && !holdsNumber(e->text()))
            m_leftNoNumber.insert(e);
        else if (event->type() == QEvent::FocusIn)
            m_leftNoNumber.remove(e);
    }
    // The focus events are merely observed and have to be passed on, so that the edit can still
    // turn its text into a value.
    return KeyedDialog::eventFilter(watched, event);
}
