#pragma once
// What still names an employee, a department or a warehouse. Such an entry
// is not deleted while any document header or line (pending or approved,
// drafts included), registration, partner-ledger row, movement-ledger row
// or stock row names it; the refusal says where. Widget-free.

#include <QString>
#include <QStringList>
#include <QVariantList>

struct OrgReference {
    QString place;   // "采购进货单", "商品进出明细", ...; empty: nothing refers to it
    QString number;  // the document number of the row, when it has one
    bool found() const { return !place.isEmpty(); }
    // "使用位置：采购进货单 CJ20260101001"
    QString where() const;
};

// The first row (by id) of the table that meets the condition, written by
// the program with '?' for the values in params: the document's name by the
// row's number, or what the table is to the user ("商品进出明细"); nothing
// found when no row meets it.
OrgReference firstReference(const QString &table, const QString &condition, const QVariantList &params);

// By code in every table that carries the employee's code (u_sn), then by
// name in the movement ledger, whose rows keep the handler's name only.
OrgReference employeeReference(const QString &code, const QString &name);
// By code in every table with de_sn, then the movement-ledger rows of the
// department kinds (requisitions, department returns, production receipts,
// rework returns), which carry the department's code as their party.
OrgReference departmentReference(const QString &code);
// By code in every table with ck_sn, ck_in or ck_out but the warehouse
// table and the employees' unused binding.
OrgReference warehouseReference(const QString &code);

// The ledger flags of the documents whose party is a department, and the
// condition on gl_flag that keeps their rows (the flags appended to params).
const QStringList &departmentLedgerFlags();
QString departmentLedgerCondition(QVariantList *params);

// The refusal: the notice text followed by the line that says where.
QString referenceRefusal(const QString &notice, const OrgReference &reference);
