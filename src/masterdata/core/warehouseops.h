#pragma once
// Warehouses (jxc_ckxx) with their operator lists: the names (ck_aname) and
// codes (ck_asn) of the operators allowed to use each warehouse, each
// followed by a comma, in the order of the operators by role. Which
// warehouses an operator sees elsewhere is warehouseaccess.h. Widget-free.

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>

#include "outcome.h"

inline const QString kBuiltInWarehouseSn = QStringLiteral("100001");
inline const QString kWarehouseNameRequired = QStringLiteral("仓库名称必须填写！");
inline const QString kWarehouseNoOperatorOnAdd = QStringLiteral("必须选择操作员！");
inline const QString kWarehouseNoOperatorOnModify = QStringLiteral("必须选择负责人！");
inline const QString kWarehouseInUse = QStringLiteral("该仓库中有商品，或已发生过业务，不能删除！");
inline const QString kWarehouseBuiltIn = QStringLiteral("该该仓库为系统内置仓库，不能删除！");
inline const QString kWarehouseDeleteQuestion = QStringLiteral("您确定要删除该仓库信息吗！");
// What the operator lists can hold.
inline constexpr int kAccessListMax = 200;

struct OperatorEntry {
    QString sn;
    QString name;
    bool operator==(const OperatorEntry &) const = default;
};
// Every operator, by role code (then by id), as the dialogs' tree lists them.
QList<OperatorEntry> warehouseOperators();

struct AccessLists {
    QString names;  // "admin,张 三,"
    QString codes;  // "100001,100002,"
};
// The lists of the ticked operators, in the order given.
AccessLists accessListsOf(const QList<OperatorEntry> &ticked);
// The operators a stored code list ticks: membership by code, whatever
// their place in the list or blanks in the names.
QSet<QString> tickedOperatorCodes(const QString &ckAsn);

struct WarehouseFields {
    QString name;
    QString keeper;  // ck_fzr
    QString tele;
    QString address;
    QString note;
    bool isDefault = false;
    bool pos = false;                // the point-of-sale default; the add dialog stores false
    QList<OperatorEntry> operators;  // ticked, in tree order
};

// The stored warehouse of this code as the modify dialog shows it, with the
// codes of the operators its list ticks; empty fields and no operator when
// there is no such row.
struct StoredWarehouse {
    WarehouseFields fields;  // operators left empty
    QSet<QString> operatorCodes;
};
StoredWarehouse readWarehouse(const QString &code);

struct WarehouseSaveResult {
    Outcome outcome;
    QString code;
};

// Everything is checked before anything is written; then, in one
// transaction, the default flags of the other warehouses are cleared when
// this one takes them, and the row is inserted.
WarehouseSaveResult addWarehouse(const WarehouseFields &fields);
// The same for the warehouse of this code; a new name reaches the movement
// ledger's rows of the warehouse (by code) in the same transaction.
WarehouseSaveResult modifyWarehouse(const QString &code, const WarehouseFields &fields);

// The refusal of the delete (where the warehouse is used, or the built-in
// warehouse), or empty.
QString warehouseDeleteRefusal(const QString &code);
Outcome deleteWarehouse(const QString &code);

// The list's statement: every warehouse, by id, narrowed by the key in
// name, pinyin code, keeper, telephone or address.
QString warehouseListSql(const QString &key, QVariantList *params);
// The search dialog: every given criterion must hold (the name also in the
// pinyin code); newest first.
struct WarehouseCriteria {
    QString name;
    QString keeper;
    QString tele;
    QString address;
};
QString warehouseSearchSql(const WarehouseCriteria &criteria, QVariantList *params);
