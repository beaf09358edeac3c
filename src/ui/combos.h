#pragma once
// Drop-down lists filled from master tables.
//
// A keyed list shows names and keeps each item's key (the row's code, the
// TMyObject comboS of the item) as its Qt::UserRole data, a QString; "-1"
// is the key of an extra item that stands for all entries ("所有仓库") or for
// adding a new one ("添加新部门..."). Unkeyed items carry no key.
//
// Every filler clears the box first and leaves no item selected; the
// callers set the selection. Filling emits no signal of the box, so that a
// screen's change handlers do not run for a list being built.
//
// Table, column and order names are written by the program. A condition is
// a "where ..." clause of the program with '?' placeholders; its values come
// in params.

#include <QString>
#include <QVariantList>

class QComboBox;

inline constexpr int kComboKeyRole = Qt::UserRole;
inline const QString kComboExtraKey = QStringLiteral("-1");

// An empty item when emptyItemFlag is "1", the extra item when given (for
// example "增加新单位..."), then the trimmed column values.
void fillComboBox(QComboBox *box, const QString &table, const QString &column, const QString &extraItem,
                  const QString &emptyItemFlag, const QString &order);

// The same with the extra item before the empty item.
void fillCxComboBox(QComboBox *box, const QString &table, const QString &column, const QString &extraItem,
                    const QString &emptyItemFlag, const QString &order);

// The account sets that are not forbidden, from the account-set list, the
// default set first.
void fillZtComboBox(QComboBox *box, const QString &table, const QString &displayColumn, const QString &orderColumn,
                    const QString &keyColumn);

// The leading item with key "-1" when given, then one keyed item per row.
void fillKeyedComboBox(QComboBox *box, const QString &table, const QString &displayColumn, const QString &leadingItem,
                       const QString &order, const QString &keyColumn);

// One keyed item per row of the condition; then the trailing item with key
// "-1", only when both it and the condition are given.
void fillKeyedComboBoxWhere(QComboBox *box, const QString &table, const QString &displayColumn,
                            const QString &trailingItem, const QString &condition, const QString &order,
                            const QString &keyColumn, const QVariantList &params = {});

// The leading item with key "-1" when given, then one keyed item per row of
// the condition.
void fillKeyedComboBoxWhereAll(QComboBox *box, const QString &table, const QString &displayColumn,
                               const QString &leadingItem, const QString &condition, const QString &order,
                               const QString &keyColumn, const QVariantList &params = {});

// The warehouses the logged-in operator may use (warehouseaccess.h: with
// cs_cgyh "1" only those whose operator list holds his code, unless his
// role is the built-in one), by id, names ck_name, keys ck_sn; the leading
// item with key "-1" when given ("所有仓库"). Every warehouse combo of the
// document, query and statistics screens is filled this way.
void fillWarehouseCombo(QComboBox *box, const QString &leadingItem = QString());
// The warehouse combo of the stock lists: "所有仓库" (key "-1") before the
// warehouses, unless the operator is bound to his warehouses, who then
// chooses only among those.
void fillStockWarehouseCombo(QComboBox *box);

// One keyed item per row.
void fillKeyedStdComboBox(QComboBox *box, const QString &table, const QString &displayColumn, const QString &order,
                          const QString &keyColumn);

// The key of the item at the index; empty for an item without key or an
// index outside the list.
QString getComboKey(const QComboBox *box, int index);
QString getCxComboKey(const QComboBox *box, int index);

// The key of the selected item (empty when none is selected).
QString currentComboKey(const QComboBox *box);

// Selects the first item with this key; false (selection unchanged) when
// no item has it.
bool selectComboKey(QComboBox *box, const QString &key);

// The settlement modes of purchase ("cg") and sales ("xs") documents; the
// documents store the item index (0 settle at the paid amount, 1 the rest
// goes to the account).
void fillSettleCombo(QComboBox *box, const QString &kind);

// Fills a document screen's handler combo with the employees its caller
// word offers (handlerCondition; names u_name, keys u_sn, by id); selects
// the employee of the code when he is listed, else nothing. A word of no
// handler screen leaves the combo as it is and returns false.
bool fillHandlerCombo(QComboBox *combo, const QString &callerWord, const QString &selectCode = QString());

// The trailing item of the documents' department combos (key "-1").
inline const QString kAddDeptItem = QStringLiteral("添加新部门...");
// Fills a document's department combo: every department by id, then
// "添加新部门..." (key "-1"); selects the department of the code when given.
void fillDepartmentCombo(QComboBox *combo, const QString &selectCode = QString());
