#pragma once
// What the goods list does to goods besides adding, modifying and deleting
// them: the statement of the list with its search and sort, the footer's
// stock total, disabling, re-classing, the pinyin code and the batch level
// prices. Widget-free.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "decimal.h"
#include "outcome.h"

inline const QString kDiscountGoodsSn = QStringLiteral("00000000");

struct GoodsListQuery {
    // "显示禁用商品": every item, the disabled ones and the discount item
    // included; otherwise the active items without the discount item.
    bool showDisabled = false;
    // The search in the database (cs_hcj on) lists the active items whose
    // code, name, pinyin code, barcode, model (gg_name) or colour contains
    // the key, whatever the check box says.
    bool databaseSearch = false;
    QString searchKey;
    // A column of the list to sort by; empty: by goods code.
    QString sortField;
    bool descending = false;
};

// The list's statement and its bound values. Goods whose class code
// matches no class are not listed (the class name is joined).
QString goodsListSql(const GoodsListQuery &query, QVariantList *params);

// The condition that the key stands anywhere in any of the fields (a
// bracketed OR-group of case-insensitive LIKEs); the patterns are appended
// to params.
QString anyFieldContains(const QStringList &fields, const QString &key, QVariantList *params);

// The price tags: of one item (its id), or of the goods listed, narrowed
// by the search key when one is typed, else by the class code (that class
// alone), the disabled goods only when they are shown.
struct PriceTagQuery {
    qint64 id = 0;  // one item; 0: the listed goods
    QString searchKey;
    QString classSn;
    bool showDisabled = false;
};
QString priceTagSql(const PriceTagQuery &query, QVariantList *params);

// The fields the in-memory search (cs_hcj off) looks in.
const QStringList &goodsFilterFields();

// The footer's stock total: the stock of the active items, narrowed by the
// in-memory search key (code, name, pinyin code, model) and by the
// class code (the class and its subclasses) when they are given.
Decimal goodsStockTotal(const QString &searchKey, const QString &classCode);

// Disables or enables one item; false for the discount item, which stays
// as it is.
bool setGoodsDisabled(qint64 id, bool disabled);
// Turns each item's state over (disabled become active and the other way
// round), the discount item left out; one transaction.
void toggleGoodsDisabled(const QList<qint64> &ids);
// Puts the items into the class of this code (and its class number); one
// transaction.
void reclassGoods(const QList<qint64> &ids, const QString &classSn);
// Stores the pinyin code as typed: trimmed, in capitals, made safe.
void setGoodsPinyinCode(qint64 id, const QString &text);

// The batch level prices: level price 1..5 := base price × factor, the
// base being 0 (the preset sale price g_sj) or a level 1..5; over the
// goods of one class (not its subclasses) or, with an empty class code and
// allGoods, over every item, in one transaction. Refused for a factor that
// is not a number.
Outcome applyLevelPrices(int level, int base, const QString &factorText, const QString &classSn, bool allGoods);
const QStringList &levelPriceTexts();      // "一级批发价" .. "五级批发价"
const QStringList &levelPriceBaseTexts();  // "预设售价", then the five levels
