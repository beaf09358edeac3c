#pragma once
// What each document kind does in code, beside the data of its kind-table
// entry: the checks and the header of a save, the posting of an approval,
// the cancellation and the totals of a pending document. One subclass per
// kind (or pair of kinds sharing their tables), in its subsystem's core.
//
// Checks return a CheckResult: the screen shows the refusal or asks the
// questions, and calls the routine that writes only after the last answer.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "actor.h"
#include "checkresult.h"
#include "decimal.h"
#include "docqueries.h"
#include "documentkind.h"
#include "outcome.h"
#include "stockshortage.h"

// A shortage as a check: its refusal, or its question after the ones the
// check holds already.
void addShortage(CheckResult &r, const StockShortage &s);
inline CheckResult shortageCheck(const StockShortage &s)
{
    CheckResult r;
    addShortage(r, s);
    return r;
}

// Whether a line of the kind may hold the quantity (its entry.qtyRule).
bool qtyAllowed(const DocumentKind &k, const Decimal &qty);
// The refusal naming the first goods item of the document whose line
// holds a quantity the kind forbids (the discount item aside), of the
// operator's lines only when one is named; empty when every line may
// stand. Lines written outside the line dialog meet it at the save and
// the approval.
QString forbiddenQtyRefusal(const DocumentKind &k, const QString &number, const QString &operatorName = {});

// What the entry tab holds when the document is saved.
struct HeaderValues {
    QString operatorName;     // whose drafts are saved; a_name of the header
    QString date;             // document date "yyyy-MM-dd"
    QString today;            // "yyyy-MM-dd", the day of the save
    QString warehouse;        // warehouse key
    QString secondWarehouse;  // receiving warehouse (transfers)
    QString partner;          // chosen partner or department key
    QString partnerText;      // what the partner field shows (partner kinds)
    QString handler;          // u_sn
    QString note;
    // Paid as entered. None while the paid amount is hidden from the
    // operator: paid is then the amount due and nothing is balanced.
    std::optional<Decimal> paid;
    int settlementMode = 1;      // 0 "按实付款结算", 1 "余款记入应付帐"
    bool approveOnSave = false;  // the approval follows at once (it logs; the save does not)
    QVariantMap extra;           // kind-specific header columns
};

// The drafts being saved.
struct DocDraft {
    QString number;
    int lines = 0;
    Decimal total;
};

// The document a picker, a barcode or a line dialog adds goods to.
struct DocTarget {
    QString number;
    QString date;
    QString warehouse;
    QString partner;
    // The line (of the kind's table) or the picker's basket row whose
    // quantity the one being checked replaces; 0: none (a new one).
    qint64 replacedLine = 0;
    qint64 replacedBasketRow = 0;
};

// A goods item about to become a line: its unit price by the kind's rule.
struct StagedLine {
    QString goods;
    Decimal price;
    // A kind whose lines start from a quantity of its own: a stocktaking
    // counts from the book quantity of the warehouse. The goods item is
    // staged with it (nothing differs yet, so the amount is 0), and the
    // basket row keeps it in ts_je for the copy (BasketCopy).
    std::optional<Decimal> startQty = std::nullopt;
};

// The goods list of a picker: the tab, the category and the partner filter
// the operator chose, and the column the list is sorted by.
struct PickerQuery {
    DocTarget target;
    bool byCategory = false;   // the "商品列表" tab: the goods of exactly this category
    QString category;          // gc_sn
    bool partnerOnly = false;  // only goods of approved documents of target.partner
    QString sortField;         // a column of the list; empty: the kind's own order
    bool descending = false;
};

// How the picker's basket rows (jxc_tempspxf) become lines of the kind: the
// frame writes gl_djh, price, quantity, amount, g_sn, a_name and the shared
// flag; these are the kind's further columns and the basket values of them.
struct BasketCopy {
    QString lineColumns = QStringLiteral("t_ph");   // comma separated
    QString basketSelect = QStringLiteral("t_ph");  // one value per column, over the basket row
    bool skipExisting = false;                      // rows already on the document are left out
    // What tells a row already on the document for skipExisting: an
    // expression over the line (alias l) equal to a column of the basket;
    // the goods code by default. A return names its source line here.
    QString skipLineKey = QStringLiteral("l.g_sn");
    QString skipBasketKey = QStringLiteral("g_sn");
    // A basket row whose key an earlier row of the basket holds is left out too.
    bool skipRepeatedRows = false;
    // How a left-out row is named to the user (an expression over the
    // basket row, alias t), and the notice listing them (%1, one a line);
    // empty: rows are left out silently.
    QString skippedName;
    QString skippedNotice;
};

// Column and value pairs of a header row, without gl_djh and a_name.
using HeaderRow = QList<QPair<QString, QVariant>>;
// Sets the column's value in the row, appending it when missing.
void setHeaderColumn(HeaderRow &row, const QString &column, const QVariant &value);

struct ApprovalValues;   // approval.h
struct HeaderEdit;       // headeredit.h
struct HeaderEditCheck;  // headeredit.h

class KindRules {
public:
    explicit KindRules(const DocumentKind &kind) : m_kind(kind) {}
    virtual ~KindRules() = default;
    const DocumentKind &kind() const { return m_kind; }

    // Save: refusals and questions beyond the frame's own checks.
    virtual CheckResult checkSave(const DocDraft &, const HeaderValues &) const { return {}; }
    // The header row of a save; by default from the kind table: date,
    // warehouses, partner or department, handler, note, pending status,
    // shared-table flag and, for partner kinds, due, paid and settlement.
    virtual HeaderRow headerRow(const HeaderValues &h, const Decimal &total) const;
    // Inside the save's transaction, after the header is written.
    virtual void afterHeaderInsert(const QString &, const HeaderValues &) const {}

    // Approval: by default the document must be pending, free of the
    // stocktaking locks and hold no quantity the kind forbids. Runs before
    // the questions and again inside the approval's transaction.
    virtual CheckResult checkApproval(const QString &number) const;
    // The posting, inside approveDocument's transaction, once the header
    // is marked approved.
    virtual void post(const QString &number, const Actor &actor) const = 0;
    // What the approval dialog lets the operator change (note, paid amount,
    // settlement), written inside approveDocument's transaction after the
    // header is marked approved and before post(). By default the note and,
    // for partner kinds with the paid amount shown, paid and settlement.
    virtual void applyApprovalValues(const QString &number, const ApprovalValues &v) const;
    // Cancelling: the shared checks and routine by default.
    virtual CheckResult checkCancel(const QString &number, const Actor &actor) const;
    virtual Outcome cancel(const QString &number, const Actor &actor) const;

    // The unit price of a goods item put on the document; by default its
    // average cost, rounded to the amount decimals.
    virtual StagedLine stage(const QString &goods, const DocTarget &t) const;
    // The amount of a line of the quantity at the unit price; by default
    // the frame's rule (linewrites.h lineAmount).
    virtual Decimal lineAmount(const Decimal &qty, const Decimal &price) const;

    // A quantity of a goods item about to go on the document (the line
    // dialog's, or 1 for a quick add of the picker): a refusal or the
    // question of a kind that cannot give out more than the warehouse
    // holds. None by default.
    virtual CheckResult checkShortage(const QString &, const Decimal &, const DocTarget &) const { return {}; }
    // One more of a goods item scanned onto the document (wanted: what the
    // shown number holds of it, with the one more): the refusal or question
    // of a kind that cannot give out more than the warehouse holds. None by
    // default.
    virtual CheckResult checkScanShortage(const QString &, const Decimal &, const DocTarget &) const { return {}; }

    // The picker's goods list; by default the goods in stock in the target's
    // warehouse (with stock above 0 unless cs_kc allows negative stock),
    // enabled and not the discount item, the most purchased first.
    virtual SqlStatement pickerGoods(const PickerQuery &q) const;
    // The basket copy; by default the line note t_ph from the basket's.
    virtual BasketCopy basketCopy() const { return {}; }
    // Inside the transaction that wrote lines of the document (the picker's
    // copy, the line dialog, the barcode, the import): the kind's own
    // columns that the frame does not write (a sale's discount rate, gift
    // tag and costs; a transfer's price and amount by its own rule). t: the document the lines went to; its warehouse and
    // date may be empty where the frame does not know them (the header of a
    // pending document holds them).
    virtual void completeLines(const QString &, const DocTarget &) const {}
    // The condition (over the line table, no alias) a line must meet to
    // take one more of a scanned goods item; empty: any line of the goods.
    virtual QString scanLineCondition() const { return {}; }
    // The unit amount of such a line (an expression over its columns), the
    // amount of one more: its price by default, a sale's discounted price.
    virtual QString scanUnitAmount() const { return QLatin1String(m_kind.storage.linePrice); }
    // The column of the line table the line dialog's note goes to.
    virtual QString lineNoteColumn() const { return QStringLiteral("t_ph"); }
    // The line dialog's history: the ten newest lines of the goods item in
    // documents of the kind, any status; of the target's partner only when
    // the kind has partners and cs_employ is on. The header's date comes as
    // the column named like the header's date column.
    virtual SqlStatement lineHistory(const QString &goods, const DocTarget &t) const;
    // The parameter that limits the history to the partner (cs_employ; a
    // sale's cs_activate).
    virtual QString historyPartnerParam() const { return QStringLiteral("cs_employ"); }

    // After the lines of a pending document changed (a line added, edited
    // or deleted on the pending tab): the header's totals follow them.
    virtual void refreshPendingTotals(const QString &) const {}

    // The report variables of the document on the entry tab, not yet
    // stored, from what the tab holds: by default the warehouse and
    // handler names (ckName, uName), the date (jhDate) and the note (Note).
    // A kind adds its partner, firm and money variables.
    virtual QMap<QString, QString> entryVariables(const QString &number, const HeaderValues &h) const;
    // The refusal of printing or previewing the entry tab's document as its
    // header stands (a transfer into its own warehouse); empty by default.
    virtual QString entryPrintRefusal(const HeaderValues &) const { return {}; }

    // The header editor's own checks of a kind (goods of a return or an
    // issue present and in stock in the chosen warehouse); none by default.
    // Runs before the questions and again inside the edit's transaction.
    virtual HeaderEditCheck checkHeaderEdit(const HeaderEdit &e) const;
    // Inside the header edit's transaction, once header and lines carry
    // the number they keep (number): what a kind captured for the old date
    // follows the new one (a stocktaking's book quantities). Nothing by
    // default.
    virtual void afterHeaderEdit(const QString &, const HeaderEdit &) const {}

protected:
    // The shortage of the document's goods in its own warehouse, with the
    // kind's negative-stock texts.
    StockShortage ownWarehouseShortage(const QString &number, LineDirection lines = LineDirection::TakesOut) const;

private:
    const DocumentKind &m_kind;
};

// The goods columns a picker's lists show and search, and the category, of
// the goods table named a ("a.g_sn,a.g_name,..."): a list of all goods
// reads these alone, as the whole rows of thousands of goods are slow to
// fetch and to hold.
QString pickerGoodsFields();

// The order clause of a picker list (" order by ..."): the sort column of
// the query, qualified as the statement names it (a column missing from the
// map is one of the goods, alias a), or the kind's order when none is chosen.
QString pickerOrder(const PickerQuery &q, const QMap<QString, QString> &qualified, const QString &kindOrder);

// What sets one kind's list of the goods stocked in the target's warehouse
// apart: the columns it shows beside the goods fields and the stock b.kc_sl
// (of the goods a and the stock row b), its condition on them, whether it
// leaves out goods without stock while negative stock is forbidden, its
// order when the operator chose none, and its sortable columns of b.
struct StockPickerList {
    QString columns;
    QString condition = QStringLiteral("a.g_sn<>'00000000'");
    bool inStockOnly = false;
    QString order;
    QMap<QString, QString> sortable = {{QStringLiteral("kc_sl"), QStringLiteral("b.kc_sl")}};
};
// The enabled goods with a stock row in the target's warehouse, of the
// chosen category on the category tab, as the list says.
SqlStatement stockPickerGoods(const PickerQuery &q, const StockPickerList &list);

// The ten newest lines of the goods item in documents of the kind k, as
// KindRules::lineHistory tells them; of the target's partner only when the
// parameter partnerParam is on. A kind shows another kind's lines this way
// (a customer return the sales of the goods item).
SqlStatement kindLineHistory(const DocumentKind &k, const QString &goods, const DocTarget &t,
                             const QString &partnerParam);

// A header column as a value of the kind's own header ("" when absent).
QString headerValue(const DocumentKind &k, const QString &column, const QString &number);
