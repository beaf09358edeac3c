#pragma once
// Departments (jxc_dept): the internal parties of requisitions, department
// returns, production receipts and rework returns. Widget-free.

#include <QString>

#include "outcome.h"

inline const QString kDeptListSql = QStringLiteral("select * from jxc_dept order by id");
inline const QString kDeptNameRequired = QStringLiteral("部门名称必须填写！");
inline const QString kDeptInUse = QStringLiteral("该部门已经在使用，不能删除！");
inline const QString kDeptDeleteQuestion = QStringLiteral("您确定要删除该部门信息吗！");
// What the name column holds; the edit takes no more.
inline constexpr int kDeptNameMax = 16;

struct DeptSaveResult {
    Outcome outcome;
    QString code;
    QString name;  // as stored
};

// The name is trimmed and made safe (safeText); two departments may share
// a name.
DeptSaveResult addDepartment(const QString &typedName);
// Renames the department; the movement-ledger rows of the department kinds
// that carry its code as their party take the same stored name, in the
// same transaction.
DeptSaveResult renameDepartment(const QString &code, const QString &typedName);

// The notice that refuses the delete, naming where the department is
// used; empty when it may go.
QString departmentDeleteRefusal(const QString &code);
// Deletes the department after the same check inside the transaction;
// refused with its reason.
Outcome deleteDepartment(const QString &code);
