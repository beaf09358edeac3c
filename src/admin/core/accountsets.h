#pragma once
// The account-set list jxc_xtzt on the account-set connection: adding a set
// (its database built first, its list row written after), modifying,
// deleting, the default guard, and the backup and restore of a listed set.
// Every routine that can be refused says why in its outcome.

#include <QSqlQuery>
#include <QString>

#include "outcome.h"
#include "shippeddb.h"

inline const QString kBuiltInAccountSetSn = QStringLiteral("100001");

// The list ordered by id, on the account-set connection (opened by the
// caller with connectZtDatabase).
QSqlQuery openAccountSetList();


struct AccountSetAdded {
    Outcome outcome;
    QString sn;
    QString dbName;
};
// Builds the new set's database with every table and its seed rows, then
// writes its list row; a failure of either leaves neither.
AccountSetAdded addAccountSet(const QString &name, const QString &note);

// Name, note and the default flag of the row; a default set takes the flag
// from every other row. Then the default guard.
Outcome modifyAccountSet(qint64 id, const QString &name, const QString &note, bool isDefault);

// Why the set may not be deleted: the default set, the built-in set, the
// set in use. Empty when it may.
QString accountSetDeleteRefusal(const QString &sn, bool isDefault, const QString &dbName);
// Deletes the row and the set's database, then the default guard.
Outcome deleteAccountSet(qint64 id, const QString &dbName);

// When no row is the default, the built-in set becomes it.
void ensureDefaultAccountSet();

// Why a listed set may not be restored from the account-set screen (the
// set in use is restored from the backup screen). Empty when it may.
QString accountSetRestoreRefusal(const QString &dbName);
