#pragma once
// The stocktaking (PD): an operator counts the goods of one warehouse; the
// approval sets the warehouse stock of every counted goods item to the
// counted quantity and books the difference into the movement ledger.
//
// A line carries the counted quantity pd_sl, the book quantity kc_sl, the
// unit cost pd_dj and the value of the difference pd_zje. The book quantity
// is read again from the warehouse stock inside the approval (and when the
// date changes), so the ledger's difference and the stock's move always
// agree: kc_sl of the warehouse becomes pd_sl, g_kc moves by the
// difference. A goods item stands on one line of a stocktaking only.
//
// The stocktaking lock keeps stocktakings and other documents in date
// order: no stocktaking is saved or re-dated before another one, nor before
// a movement of one of its goods; none is approved while a numbered
// document of its goods is dated after it.

#include <QStringList>

#include "kindrules.h"

// The save's two locks for a stocktaking dated date: another stocktaking
// dated after it ("在【…】日期之后已有盘点单，不能再次盘点！"), or any ledger
// row of one of its goods dated after it ("在【…】日期之后盘点的商品已发生业务，
// 不能盘点！"). Empty when neither holds.
QString stocktakingSaveLock(const QString &number, const QString &date);
// The approval's lock: a ledger row carrying a document number, of one of
// its goods, dated after it. Opening-stock rows do not count here.
QString stocktakingApprovalLock(const QString &number, const QString &date);
// The refusal of a stocktaking holding two lines of one goods item, naming
// the goods; empty when every goods item stands once.
QString repeatedGoodsRefusal(const QString &number, const QString &action);
// Whether the goods item is on the stocktaking already (the picker, the
// line dialog and the import refuse a second line of it).
bool goodsOnStocktaking(const QString &number, const QString &goods);

// The refusal of a goods item counted twice on one stocktaking.
inline const QString kCountedAlreadyText = QStringLiteral(
    "该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");

// The book quantity a line of the stocktaking holds (kc_sl), and the one a
// basket row of the operator was staged with (ts_je); 0 when gone.
Decimal lineBookQuantity(qint64 lineId);
Decimal basketBookQuantity(qint64 rowId, const QString &operatorName);

// The entry tab's totals: counted and book quantity of the operator's
// lines under the number, the lines its grid shows and its save takes;
// another operator's drafts under the same number are not in them.
struct CountTotals {
    Decimal counted;
    Decimal book;
};
CountTotals countTotals(const QString &number, const QString &operatorName);

// The value of a counted difference: (counted - book) x cost, rounded to
// cs_jews decimals when cs_zjews is on.
Decimal differenceValue(const Decimal &counted, const Decimal &book, const Decimal &cost);

// Every line's book quantity from the current stock of the stocktaking's
// warehouse, its cost from the warehouse's moving average at the
// stocktaking's date (so that a count moves the quantity, never the
// average), its difference value, and the header's two totals.
void readBookQuantities(const QString &number);

class KcpdRules : public KindRules {
public:
    KcpdRules();

    // The two locks of the date, and no goods item twice.
    CheckResult checkSave(const DocDraft &d, const HeaderValues &h) const override;
    // The header's counted and book totals.
    void afterHeaderInsert(const QString &number, const HeaderValues &) const override { refreshPendingTotals(number); }
    // Pending, no numbered movement of its goods after its date, warehouse,
    // handler and every goods item present, no goods item twice, no
    // counted quantity below 0.
    CheckResult checkApproval(const QString &number) const override;
    // Book quantities read again, lines their own source (id2 = id), one
    // 'pd' ledger row per line with the difference, stock to the count.
    void post(const QString &number, const Actor &actor) const override;
    // The unit cost of the goods item in the warehouse (kc_cbj); the count
    // starts from its book quantity (kc_sl).
    StagedLine stage(const QString &goods, const DocTarget &t) const override;
    // The book quantity staged goes on the line; a goods item already on
    // the stocktaking, or twice in the basket, is left out.
    BasketCopy basketCopy() const override;
    // Its lines keep no note.
    QString lineNoteColumn() const override { return {}; }
    // Every goods item with a stock row in the warehouse, whatever its
    // stock, by code.
    SqlStatement pickerGoods(const PickerQuery &q) const override;
    void refreshPendingTotals(const QString &number) const override;
    // A new date: the save's two locks for it.
    HeaderEditCheck checkHeaderEdit(const HeaderEdit &e) const override;
    // The book quantities of the new date (the current stock).
    void afterHeaderEdit(const QString &number, const HeaderEdit &e) const override;
};

// "取消盘点之后的全部单据": the last approved stocktaking (latest date, then
// highest id) and every document with a ledger row dated after it, other
// than stocktakings and opening stock, latest first (gl_kdrq desc, id desc),
// so that each is cancelled before the ones it may rest on.
struct LaterDocuments {
    QString stocktaking;  // empty: no approved stocktaking
    QString date;
    QStringList documents;
};
LaterDocuments documentsAfterLastStocktaking();
// The kinds the command cancels (CJ, CT, SC, ST, LY, LT, DB); the others
// (sales, returns, losses, overflows) stay approved.
bool cancelledAfterStocktaking(const QString &number);
// "取消审核完成，共<found>个单据，\r\n\r\n取消审核 <cancelled> 个单据。"
QString laterCancelReport(int found, int cancelled);
