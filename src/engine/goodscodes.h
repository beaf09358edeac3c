#pragma once
// Codes of goods categories and of goods.
//
// Category codes are hierarchical: four digits at the top level from "1000",
// then three more digits per level from "100". Goods codes made here are
// eight-digit numbers that begin with the digits of the category number
// (gc_cid). Like the master codes (codes.h), these are "largest plus one"
// and are issued once only when the caller computes them and stores the row
// inside one Transaction.

#include <QMap>
#include <QString>

// The code for the category with this tree key: the next free code one level
// below its parent. Refused with DbError when the key is unknown or the
// level has no free code left (9999 at the top, 999 below a category).
QString getNextClassSn(int gcKey);

// Gives the category row of this key its codes: gc_jm from gc_name,
// gc_sn from getNextClassSn, gc_cid := gc_key. Joins the caller's
// transaction.
void setGoodsClassCodes(int gcKey);

// Renames the category row of this key, with the pinyin initials of the
// new name in gc_jm.
void setGoodsClassName(int gcKey, const QString &name);

// The next goods code of a category (the number as text): the highest
// numeric code that begins with the category's digits plus one, at the
// length of the newest such code. A category without such codes starts at
// its number followed by zeros and a final "1", eight digits in all
// (category 2 and category 20 both start at "20000001", so codes beginning
// with "2" count for category 2 whatever their category).
// Refused with DbError when the number is not a number or the category's
// eight-digit codes are used up.
QString getNextGoodsSn(const QString &categoryNumber);

// What getNextGoodsSn weighs of a category's codes: the length of the
// newest all-digit code and the largest such code of each length. Codes
// are added oldest first, each one beginning with the category's digits.
struct GoodsSnSurvey {
    qsizetype newestLength = -1;
    QMap<qsizetype, QString> largest;
    void add(const QString &code);
};
// The survey of the stored codes of a category.
GoodsSnSurvey goodsSnSurvey(const QString &categoryNumber);
// getNextGoodsSn over a survey (which may hold codes not stored yet).
QString nextGoodsSn(const QString &categoryNumber, const GoodsSnSurvey &survey);

// The target column of an Excel column caption in the import catalogue;
// empty when the caption is unknown for that table.
QString getImportFieldId(const QString &caption, const QString &table);
