#pragma once
// Which warehouses an operator may work with. With the parameter cs_cgyh
// at "1", an operator whose role is not the built-in "100001" sees in the
// warehouse combos and lists of the document, query and statistics screens
// only the warehouses whose operator list (ck_asn of jxc_ckxx: codes, each
// followed by a comma) holds his code. The warehouse screens themselves
// list every warehouse.
//
// Membership is by whole code: "10001" is not among "100010,".

#include <QString>
#include <QStringList>
#include <QVariantList>

inline const QString kBuiltInRoleSn = QStringLiteral("100001");

// Whether the binding applies to an operator of this role under this value
// of cs_cgyh.
bool warehousesBound(const QString &roleSn, const QString &cgyhParam);
// The same for the logged-in operator and the loaded parameters.
bool warehousesBoundForCurrentOperator();

// The condition (without "where" or "and") that keeps the warehouse rows
// the operator may see; its value is appended to params. Empty when every
// warehouse is visible. listColumn names ck_asn as the statement sees it
// ("ck_asn", "c.ck_asn").
QString warehouseAccessCondition(const QString &roleSn, const QString &operatorSn, const QString &cgyhParam,
                                 QVariantList *params, const QString &listColumn = QStringLiteral("ck_asn"));
// The same for the logged-in operator.
QString warehouseAccessCondition(QVariantList *params, const QString &listColumn = QStringLiteral("ck_asn"));
// A "where ..." clause for a statement on jxc_ckxx alone: the access
// condition, or "where 1=1".
QString warehouseAccessWhere(QVariantList *params);

// Whether an operator list holds the code, and the codes it holds.
bool accessListHolds(const QString &ckAsn, const QString &operatorSn);
QStringList accessListCodes(const QString &ckAsn);

// The codes of the warehouses the logged-in operator may see, in the order
// of the warehouse table.
QStringList visibleWarehouseCodes();
