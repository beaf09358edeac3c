#pragma once
// What the login window does, without the window. The operators of the
// chosen account set are listed and the password is checked on a
// connection of its own; the main connection switches to the set only when
// the login succeeds, so a cancelled re-login leaves the program on the set
// it was on.

#include <QString>
#include <optional>

#include "outcome.h"

inline const QString kLoginConnection = QStringLiteral("LoginConn");

// Opens the login connection on an account set's database (its zt_dbname).
// False, with the reason, when the file cannot be opened.
bool openLoginSet(const QString &dbName, QString *why = nullptr);
void closeLoginSet();

struct LoginOperator {
    QString name;
    QString sn;
    QString roleSn;
    // The row, its stored password and, when that is of an earlier form,
    // the hash to store in its place once the login completed.
    QString rowId;
    QString storedPassword;
    QString renewedPassword;
};

// On the login connection: whether the operator listed under this name
// has no password.
bool operatorHasEmptyPassword(const QString &name);
// On the login connection: the operator listed under this name whose
// password matches, if any.
std::optional<LoginOperator> checkLogin(const QString &name, const QString &typed);

// Claims the operator's session in the chosen set (operatorsession.h),
// after the password matched and before completeLogin, which keeps it for
// as long as the program stays logged in there. Refused (nothing claimed)
// when another program holds that operator there. The session this
// program already holds (a re-login as the same operator) is its own.
Outcome claimLoginSession(const LoginOperator &op, const QString &dbName, const QString &ztName);
// Ends the session at the program's end, while its connection can still
// be closed.
void endLoginSession();

// The logged-in operator's values and what every login needs first: the
// main connection on the set, the log line "登录系统", the parameters, the
// schema upgrade and the operator's skin. Returns the message that ends the
// program when the parameters are not accepted, otherwise empty. A
// password hash of an earlier form is replaced after the upgrade. Throws
// DbOpenError when the set cannot be opened as the main connection; the
// main connection then stays on the set it was on.
QString completeLogin(const LoginOperator &op, const QString &dbName, const QString &ztName);
