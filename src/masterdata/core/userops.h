#pragma once
// Employees (jxc_user): the handlers named on documents, not login
// operators. Three flags decide on which document screens an employee is
// offered as handler; a disabled one is offered nowhere. Widget-free.

#include <QList>
#include <QString>
#include <QStringList>

#include "outcome.h"

inline const QString kUserListSql = QStringLiteral("select * from jxc_user where u_name<>'' order by id");
inline const QString kUserPickerSql = QStringLiteral("select * from jxc_user where u_jy=0 order by id");
inline const QString kBuiltInEmployeeSn = QStringLiteral("100001");
inline const QString kUserNameRequired = QStringLiteral("员工姓名必须填写！");
inline const QString kUserNameTaken = QStringLiteral("员工姓名不能重复！");
inline const QString kUserCommissionNotNumber = QStringLiteral("提成比例必须是数字！");
inline const QString kUserBuiltIn = QStringLiteral("系统内置员工，不能删除！");
inline const QString kUserInUse = QStringLiteral("该员工已发生过业务，不能删除！");
inline const QString kUserDeleteQuestion = QStringLiteral("您确定要删除当前员工吗！");

// What the add and modify dialogs hand over, as typed.
struct EmployeeFields {
    QString name;
    QString duty;
    QString commission;  // per cent; "%" signs are dropped, empty is 0
    QString tele;
    QString address;
    QString note;
    bool purchase = true;  // u_cg "进货管理"
    bool sales = true;     // u_xs "销售管理"
    bool stock = true;     // u_kc "库存管理"
    bool disabled = false;
};

// The stored employee of this row id as the modify dialog shows it: the
// commission with two decimals; empty texts, a commission of 0.00 and no
// flag set when there is no such row.
EmployeeFields readEmployee(qint64 id);

struct EmployeeSaveResult {
    Outcome outcome;
    QString code;
};

// A new employee under the next code, bound to all warehouses ("-1",
// "所有仓库"), counters 0.
EmployeeSaveResult addEmployee(const EmployeeFields &fields);
// The employee of this row id; the warehouse binding stays. Documents name
// employees by code; ledger rows keep the handler name they were posted
// with.
EmployeeSaveResult modifyEmployee(qint64 id, const EmployeeFields &fields);

// The refusal of the delete (the built-in employee, or where he is named),
// or empty.
QString employeeDeleteRefusal(const QString &code);
// Deletes after the same check inside the transaction; refused with its
// reason.
Outcome deleteEmployee(const QString &code);
void setEmployeeDisabled(qint64 id, bool disabled);

// ---- searches ----
// A field and a text it must contain (case-insensitively).
struct FieldContains {
    QString field;
    QString text;
};
// The key search of the list and the picker: the trimmed key in any of
// name, pinyin code, duty, telephone and address, in each form the key may
// be stored in. Empty for an empty key (every row).
QList<FieldContains> employeeKeySearch(const QString &key);
// The search dialog: a row matching any one given criterion; the name
// also in the pinyin code. Empty when no criterion is given.
struct EmployeeCriteria {
    QString name;
    QString duty;
    QString tele;
    QString address;
    bool isEmpty() const { return name.isEmpty() && duty.isEmpty() && tele.isEmpty() && address.isEmpty(); }
};
QList<FieldContains> employeeCriteriaSearch(const EmployeeCriteria &criteria);
