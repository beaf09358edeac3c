#pragma once
// Adding and modifying goods items (the goods add and modify dialogs):
// the checks, the rows a new item brings (its opening stock in one
// warehouse with the "qc" ledger row), the code change that reaches every
// table holding a goods code, and the picture stored with the item.
// Widget-free; the dialogs ask their questions between check and save.

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <optional>

#include "decimal.h"
#include "multirowinsert.h"
#include "outcome.h"
#include "stockledger.h"

inline const QString kAddUnitItem = QStringLiteral("增加新单位...");
inline const QString kAddShelfItem = QStringLiteral("增加新货架...");
inline const QString kAddColourItem = QStringLiteral("增加新颜色...");
inline const QString kOpeningStockSupplier = QStringLiteral("期初建账");

// What the dialogs hand in. Texts as typed (the routines trim them); the
// price fields are the dialogs' currency edits.
struct GoodsInput {
    QString classSn;
    int classCid = 0;
    QString code;
    QString name;
    QString spec;            // gg_name
    QString unit;            // dw_name
    QString colour;          // color_name
    QString shelf;           // hj_name
    QString origin;          // g_sccs
    QString note;            // g_bz
    QString barcode;         // g_sptm
    QString minStock;        // g_zdkc, a whole number as typed; empty is 0
    Decimal openingQty;      // add: g_kc and the opening stock
    Decimal purchasePrice;   // g_jj
    Decimal salePrice;       // g_sj
    Decimal levelPrices[5];  // g_sj1..g_sj5
    Decimal averageCost;     // g_pjjj
    Decimal costTotal;       // g_hyj
    bool composite = false;  // g_tssp
    bool gift = false;       // g_iszp
};

// The goods row as the dialogs show it (modify, paste).
struct GoodsRecord {
    qint64 id = 0;
    GoodsInput input;
    QString className;
    Decimal stock;  // g_kc
};
std::optional<GoodsRecord> readGoodsRecord(qint64 id);

// The first refusal of the input's fields in the dialog's order, or empty.
// add: class, code, name; modify: code, class, name; then the list texts,
// a code that cannot name a picture file, a minimum stock that is not a
// whole number, and (add) an opening stock below 0.
QString checkGoodsInput(const GoodsInput &input, bool modify);
inline const QString kNegativeOpeningStockText = QStringLiteral("期初库存不能小于0！");
// Whether another item (not the one of excludeId) has this code or name.
bool goodsCodeTaken(const QString &code, qint64 excludeId = -1);
bool goodsNameTaken(const QString &name, qint64 excludeId = -1);
inline const QString kAddCodeTakenText = QStringLiteral("商品编号已经存在，请重新输入！");
inline const QString kModifyCodeTakenText = QStringLiteral("商品编号已存在！");
inline const QString kAddNameTakenQuestion = QStringLiteral("商品名称已经存在，确认输入吗？");
inline const QString kModifyNameTakenQuestion = QStringLiteral("商品名称已经存在，确认修改吗？");

// The picture to store with the item: a chosen file, or the camera's photo
// (deleted once stored). Empty path: none.
struct PictureSource {
    QString path;
    bool deleteAfterStore = false;
};

struct GoodsSaveResult {
    Outcome outcome;
    QString code;  // the item's code as stored
};

// The owner code of bill-of-materials rows staged for an item being added.
QString scratchGoodsOwner(const QString &operatorName);
// Drops every component row staged under this scratch owner (an item
// whose adding was abandoned). One statement.
void dropStagedComponents(const QString &owner);
// Drops the operator's own staged rows (an item added that is not
// composite).
void dropOwnStagedComponents(const QString &operatorName);
// The bill of materials of an owner, with each component's name, unit and
// size (gg_name), by id, for the dialog's grid. Staged rows (scratch) are
// only the operator's own.
QSqlQuery openBomRows(const QString &owner, bool scratch, const QString &operatorName);

// Saves a new item in one transaction: the goods row, its bill of
// materials (staged rows moved to the code, or dropped when the item is
// not composite), the stock row of the warehouse (also for quantity 0),
// the "qc" ledger row ("期初建账") and the picture. The checks run again
// inside the transaction.
GoodsSaveResult addGoodsItem(const GoodsInput &input, const QString &warehouseSn, const QString &warehouseName,
                             const PictureSource &picture = {});

// The rows a new item brings, for writers of many items at once.
// The purchase price a new item is stored with (its average cost where no
// purchase price is given).
Decimal newGoodsPurchasePrice(const GoodsInput &input);
// The goods row: its values with the stock total g_kc given.
const db::RowShape &newGoodsShape();
QVariantList newGoodsValues(const GoodsInput &input, const Decimal &purchasePrice, const Decimal &average,
                            const Decimal &stock, const QString &defaultSupplier);
// The "qc" ledger row of an opening stock, with its running columns.
struct OpeningLedgerRow {
    QString date;
    QString code;
    QStringList goodsFields;  // g_name, g_jm, dw_name, gg_name, color_name, g_bz as stored
    Decimal cost;             // gl_dj
    Decimal qty;
    Decimal value;        // gl_zje
    LedgerState running;  // gl_kc, gl_pjjj, gl_kczje
    QString warehouseSn;
    QString warehouseName;
    QString defaultUser;
    QString operatorName;
};
const db::RowShape &openingLedgerShape();
QVariantList openingLedgerValues(const OpeningLedgerRow &row);

// A price as opening stock is booked at: rounded to the amount decimals,
// as the ledger keeps its averages, so that the stock row and the ledger
// row of a booking carry the same cost.
Decimal openingCost(const Decimal &price);

// Books the opening stock of an item in a warehouse (joins the caller's
// transaction): the stock row at the openingCost of stockPrice (created,
// also for quantity 0), the item's stock total, and the "qc" ledger row
// ("期初建账") at the openingCost of ledgerPrice with the item's names and
// note.
void writeOpeningStock(const QString &code, const QString &warehouseSn, const QString &warehouseName,
                       const Decimal &qty, const Decimal &stockPrice, const Decimal &ledgerPrice);
// The refusal of opening stock booked today when today lies in a settled
// period (its row would sit behind the carry-forward rows), else "".
QString openingStockRefusal();

// Which of the values that the postings own the user changed in the modify
// dialog; only those are written.
struct GoodsPostedChanges {
    bool stock = false;          // g_kc
    bool averageCost = false;    // g_pjjj
    bool purchasePrice = false;  // g_scjj follows g_jj
};

// Saves a modified item in one transaction; a new code reaches every table
// that holds goods codes and the picture file.
GoodsSaveResult modifyGoodsItem(qint64 id, const GoodsInput &input, const GoodsPostedChanges &changes,
                                const PictureSource &picture = {});

// Every (table, column) of the account set that holds goods codes, but
// jxc_goods itself.
const QList<QPair<QString, QString>> &goodsCodeColumns();
// Moves every reference of the old code to the new one (joins the
// caller's transaction).
void cascadeGoodsCode(const QString &oldCode, const QString &newCode);

// The average cost as stored: brought to the amount decimals when it is
// not 0, else the purchase price.
Decimal storedAverageCost(const Decimal &averageCost, const Decimal &purchasePrice);
