#pragma once
// Opening stock of the goods in a warehouse (the opening-stock screen and
// its book, change and batch dialogs): the stock row, the item's totals and
// the "qc" ledger row marked "期初建账", written without a document.
// Widget-free; every operation is one transaction.

#include <QString>
#include <QSqlQuery>
#include <optional>

#include "decimal.h"
#include "outcome.h"

inline const QString kNoWarehouseText = QStringLiteral("没有仓库信息，需要先添加仓库信息！");
inline const QString kAlreadyBookedText = QStringLiteral("当前仓库中已存在该商品，不能重复建账！");
inline const QString kMovedByDocumentsText = QStringLiteral("该商品发生过业务，不能修改建账信息！");
inline const QString kOpeningQtyNotNumberText = QStringLiteral("期初数量必须是数字！");
inline const QString kDeleteOpeningStockQuestion = QStringLiteral(
    "您在删除之前请确认该商品没有发生过：\r\n\r\n进货、销售、拆分捆绑、报损报溢、调拨、等任何业务，\r\n\r\n"
    "否则将会导致数据不准确！\r\n\r\n请您慎重使用！");

// The quantity as typed: a number of at least 0, or the refusal in message.
struct OpeningQty {
    Decimal qty;
    QString message;
};
OpeningQty parseOpeningQty(const QString &text);

// Whether a document has moved the goods item in the warehouse (a ledger
// row with a document number).
bool movedByDocuments(const QString &goods, const QString &warehouse);

// Books one goods item into the warehouse at its purchase price g_jj (empty
// reads as 0). Refused when the warehouse holds the item already, the
// quantity is below 0 or today lies in a settled period.
Outcome bookOpeningStock(const QString &goods, const QString &warehouseSn, const QString &warehouseName,
                         const Decimal &qty);

// Changes the booked quantity at the stock row's cost; the item's total
// follows by the difference. Refused once a document has moved the item in
// the warehouse or a settlement folded the booking into its carry-forward
// rows. Only the rows marked "期初建账" are rewritten.
Outcome changeOpeningStock(const QString &goods, const QString &warehouseSn, const Decimal &qty);

// Deletes the booking: the stock row, its quantity from the item's total and
// the rows marked "期初建账"; logged. Refused once a document has moved the
// item in the warehouse or a settlement folded the booking.
Outcome deleteOpeningStock(const QString &goods, const QString &warehouseSn);

// Books every goods item that the warehouse does not hold yet, of exactly
// the class code (empty: of all classes; disabled items included), each at
// its own purchase price, all in one transaction; refused while today lies
// in a settled period.
struct BatchBookingResult {
    Outcome outcome;
    int booked = 0;
};
BatchBookingResult bookOpeningStockBatch(const QString &warehouseSn, const QString &warehouseName,
                                         const QString &classSn, const Decimal &qty);

// The item's g_pjjj after its stock in the warehouse was booked at cost:
// the cost when the other warehouses hold none of it, else the
// stock-weighted average over the warehouses (joins the caller's
// transaction).
void settleOpeningAverage(const QString &goods, const QString &warehouseSn, const Decimal &cost);

// ---- the screen's lists ----
// The goods in stock in the warehouse with ggsn set when documents moved
// them there; sorted by the field when given (a column of the list), else
// by class and goods id.
QSqlQuery openingStockRows(const QString &warehouseSn, const QString &sortField = {}, bool descending = false);
// The enabled goods (of exactly the class code when byClass) with gsn set
// when the warehouse holds them already; by code unless sorted.
QSqlQuery warehouseGoodsRows(const QString &warehouseSn, bool byClass, const QString &classSn,
                             const QString &sortField = {}, bool descending = false);
// The class code and name of a goods item (both empty when none).
struct GoodsClassOf {
    QString sn;
    QString name;
};
GoodsClassOf goodsClassOf(const QString &goods);
