#pragma once
// What partners are grouped and priced by: supplier types (jxc_ghstype),
// the regions that suppliers and customers share (jxc_zone), the six fixed
// customer price levels (jxc_khtype) and the customers' quotes (jxc_khbj).
// Partners keep a type or region by name, so a name may leave its list
// while partners still carry it. Widget-free.

#include <QString>

#include "actor.h"
#include "decimal.h"
#include "outcome.h"

// ---- supplier types and regions --------------------------------------------

enum class PartnerGroup { SupplierType, Region };

struct PartnerGroupTable {
    QString table;
    QString codeColumn;
    QString nameColumn;
    QString defaultColumn;
    QString pinyinColumn;  // regions only
    int nameLength;        // the longest name the edit takes
    QString emptyNameText;
    QString inUseText;
    QString deleteQuestion;
};
const PartnerGroupTable &partnerGroupTable(PartnerGroup group);
// Every entry of the list, by id.
QString partnerGroupListSql(PartnerGroup group);

// Adds (id 0) or renames the entry: the name trimmed and through
// safeText2, required; a checked default clears the flag of every other
// entry first. Partners keep the name they carry. One transaction.
// Refused with the reason.
Outcome savePartnerGroup(PartnerGroup group, qint64 id, const QString &typedName, bool isDefault);

// The refusal while a supplier (types) or a supplier or customer
// (regions) carries the name, else empty.
QString partnerGroupDeleteRefusal(PartnerGroup group, const QString &name);
// Deletes after the check again; refused with its reason.
Outcome deletePartnerGroup(PartnerGroup group, qint64 id);

// ---- customer levels -------------------------------------------------------

// The built-in customer's level is fixed; every other customer's may change.
bool customerLevelFixed(const QString &customerSn);
// Every level, by id.
inline const QString kCustomerLevelListSql = QStringLiteral("select * from jxc_khtype order by id");

// Renames the level: its own row gets the trimmed name through safeText,
// and every customer of the level (by code) the same text. One
// transaction. Refused with "级别名称必须填写！".
Outcome renameCustomerLevel(const QString &levelSn, const QString &typedName);

// ---- quotes ------------------------------------------------------------------

// The quotes of a customer with the goods' name, unit and model.
QString customerQuotesSql();  // one ? for the customer
// The goods a quote may be made for: active goods without the discount item.
QString quotableGoodsSql();

// The goods a quote is made for, as the quote dialog shows them; empty
// texts and zero figures when there is no such item.
struct QuotedGoods {
    QString code;
    QString name;
    QString model;          // gg_name
    QString unit;           // dw_name
    QString maker;          // g_sccs
    QString colour;         // color_name
    QString note;           // g_bz
    Decimal stock;          // g_kc
    Decimal purchasePrice;  // g_jj, the price a new quote proposes
};
QuotedGoods readQuotedGoods(const QString &goodsSn);

struct QuoteInput {
    QString customer;
    QString goods;
    qint64 id = 0;  // 0: a new quote
    Decimal price;
    QString note;
};
// Stores the quote dated the actor's day, by the actor; the note trimmed
// through safeText. Refused with the reason.
Outcome saveQuote(const QuoteInput &input, const Actor &actor);
void deleteQuote(qint64 id);
inline const QString kDeleteQuoteQuestion = QStringLiteral("您确定要删除当前客户报价吗！");
