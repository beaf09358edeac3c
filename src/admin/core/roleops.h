#pragma once
// Roles (jxc_role) and the rights editor's tree.
//
// The editor shows the rights as five groups of items; an item's 1-based
// place in its group is its right's position in the group's string. A role
// saved by the editor has exactly as many characters per string as its
// group has items, and empty wlzk and rcgl: the tree has no group for them,
// so those rights are refused to every role the editor saved.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "outcome.h"

inline const QString kBuiltInRoleSn = QStringLiteral("100001");

struct RightGroup {
    QString caption;  // "入库管理"
    QString module;   // the right string: "cggl"
    QStringList items;
};

// The five groups in tree order.
const QList<RightGroup> &rightGroups();

// Right strings by module. A checked item is "1", any other "0"; modules
// the tree lacks are empty.
using RightStrings = QMap<QString, QString>;

// The ticks of the tree from stored strings: an item is ticked when its
// group's string has "1" at its position.
QList<QList<bool>> ticksFromStrings(const RightStrings &strings);
// The strings the editor stores for the ticks (one list per group, in tree
// order), wlzk and rcgl included as empty.
RightStrings stringsFromTicks(const QList<QList<bool>> &ticks);

// The stored strings of a role.
RightStrings roleRightStrings(const QString &roleSn);

struct RoleSaveResult {
    Outcome outcome;
    QString sn;
};

// Adds a role with the name (trimmed, through safeText2) and the strings.
RoleSaveResult addRole(const QString &name, const RightStrings &strings);
// Modifies the role with this id; the built-in role is refused.
RoleSaveResult modifyRole(qint64 id, const QString &name, const RightStrings &strings);

// The name and code of the role with this row id; both empty when there is
// no such row.
struct RoleName {
    QString name;
    QString sn;
};
RoleName roleNameOf(qint64 id);

// Refusal of opening the editor on a role ("系统管理员不能修改！"); empty
// when it may be modified.
QString roleModifyRefusal(const QString &roleSn);
// Why the role may not be deleted; empty when it may.
QString roleDeleteRefusal(const QString &roleSn);
void deleteRole(const QString &roleSn);

// Every role in id order.
class QSqlQuery;
QSqlQuery openRoleList();
