#pragma once
// Login operators (jxc_admin): adding, modifying, deleting, copying.
//
// Passwords are stored as salted hashes (passwords.h), so the dialogs never
// show a stored password: an operator keeps his password when both password
// fields are left empty, and a copy takes the stored hash along.
//
// Warehouse access lists (jxc_ckxx.ck_aname, ck_asn) hold whole entries,
// each followed by a comma. A rename replaces the entries equal to the old
// name (ignoring case), never a part of a longer name; a deleted operator's
// entries leave both lists, so that a later operator who is given the freed
// code does not inherit the warehouses.

#include <QString>

#include "decimal.h"
#include "outcome.h"

inline const QString kBuiltInOperatorSn = QStringLiteral("100001");

// What the add and modify dialogs hand over, as typed.
struct OperatorInput {
    QString name;
    QString password;
    QString repeated;
    QString roleSn;
    Decimal zreoje;
};

struct OperatorSaveResult {
    Outcome outcome;
    QString sn;  // the operator's code
};

// The three checks of both dialogs, then the insert. The new code comes
// from getNextSn inside the transaction.
OperatorSaveResult addOperator(const OperatorInput &in);

// Modifies the row with this id (the name check excludes it). An empty
// password field keeps the stored password. The built-in operator keeps his
// role. A changed name is carried into the warehouse access lists in the
// same transaction.
OperatorSaveResult modifyOperator(qint64 id, const OperatorInput &in);

// Why the operator may not be deleted, in the order the checks run; empty
// when he may. loggedInSn: the code of the operator who is logged in, who
// cannot delete himself.
QString operatorDeleteRefusal(const QString &sn, const QString &loggedInSn);

// Deletes the operator and his entries in the warehouse access lists.
void deleteOperator(const QString &sn);

// The copy buffer of the operators screen.
struct OperatorCopy {
    QString name;  // "复制 " + the copied name
    QString roleSn;
    QString storedPassword;
    Decimal zreoje;
};
OperatorCopy copyOperator(const QString &sn);
// Appends the copy as a new operator named after the buffer and the new
// code; returns the code.
QString pasteOperator(const OperatorCopy &copy);

// After a change of the logged-in operator's own row: his name and role in
// the runtime record follow the stored row.
void refreshLoggedInOperator();

// The list text with every comma-terminated entry equal to oldName
// (ignoring case) replaced by newName.
QString renameListEntries(const QString &list, const QString &oldName, const QString &newName);
// The list text without the entries equal to entry (ignoring case).
QString removeListEntries(const QString &list, const QString &entry);

// The operators list: every operator whose role exists, with the role's
// name (r_name), in id order.
class QSqlQuery;
QSqlQuery openOperatorList();
