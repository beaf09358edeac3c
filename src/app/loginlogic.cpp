#include "loginlogic.h"

#include <QSqlQuery>

#include "datamodule.h"
#include "dberror.h"
#include "operatorsession.h"
#include "params.h"
#include "passwords.h"
#include "rights.h"
#include "runtime.h"
#include "shellhooks.h"
#include "upgrade.h"

namespace {
// The operators are listed trimmed; the row is found by that text, so a
// name stored with spaces around it can still log in.
const QString kByName = QStringLiteral("trim(a_name)=?");

// The file the main connection is on: the data module opens the built-in
// set, every login its own.
QString mainDbName()
{
    const QString current = runtime().curZtDbName;
    return current.isEmpty() ? QStringLiteral("jxc.db") : current;
}

// The session of the logged-in operator, and one claimed by a login that
// has not completed yet.
std::unique_ptr<OperatorSession> &heldSession()
{
    static std::unique_ptr<OperatorSession> s;
    return s;
}
std::unique_ptr<OperatorSession> &claimedSession()
{
    static std::unique_ptr<OperatorSession> s;
    return s;
}
}  // namespace

bool openLoginSet(const QString &dbName, QString *why)
{
    try {
        openAccountSet(kLoginConnection, dbName);
        return true;
    } catch (const DbError &e) {
        if (why)
            *why = e.message();
        return false;
    }
}

void closeLoginSet() { db::closeConnection(kLoginConnection); }

bool operatorHasEmptyPassword(const QString &name)
{
    db::UseConnection login(kLoginConnection);
    return getSqlValue(QStringLiteral("select a_pwd from jxc_admin where ") + kByName + QStringLiteral(" order by id"),
                       {name})
        .trimmed()
        .isEmpty();
}

std::optional<LoginOperator> checkLogin(const QString &name, const QString &typed)
{
    db::UseConnection login(kLoginConnection);
    QSqlQuery q = openSelectQuery(QStringLiteral("select a_name,a_sn,r_sn,a_pwd,id from jxc_admin where ") + kByName +
                                      QStringLiteral(" order by id"),
                                  {name});
    std::optional<LoginOperator> found;
    while (!found && q.next()) {
        const QString stored = db::valueText(q.value(3));
        if (passwords::matches(stored.trimmed(), typed))
            found = LoginOperator{db::valueText(q.value(0)),
                                  db::valueText(q.value(1)),
                                  db::valueText(q.value(2)),
                                  db::valueText(q.value(4)),
                                  stored,
                                  passwords::renewedHash(stored.trimmed(), typed)};
    }
    q.finish();
    return found;
}

Outcome claimLoginSession(const LoginOperator &op, const QString &dbName, const QString &ztName)
{
    claimedSession().reset();
    const auto &held = heldSession();
    if (held && held->dbName() == dbName && held->operatorSn() == op.sn)
        return Outcome::success();
    SessionPlace place;
    claimedSession() = OperatorSession::claim(dbName, op.sn, &place);
    if (!claimedSession())
        return Outcome::refused(sameOperatorRefusal(op.name, ztName, place));
    claimedSession()->setNames(op.name, ztName);
    return Outcome::success();
}

void endLoginSession()
{
    claimedSession().reset();
    heldSession().reset();
}

QString completeLogin(const LoginOperator &op, const QString &dbName, const QString &ztName)
{
    const QString previous = mainDbName();
    try {
        connectDatabase(dbName);
    } catch (const DbError &) {
        try {
            connectDatabase(previous);
        } catch (const DbError &) {
            // The earlier set is gone as well; the error of the chosen one
            // is the one to report.
        }
        throw;
    }

    // The earlier session ends only now: a login that failed leaves the
    // program on the set and session it was on.
    if (claimedSession())
        heldSession() = std::move(claimedSession());

    Runtime &r = runtime();
    r.curOperatorName = op.name;
    r.curOperatorSn = op.sn;
    r.curRoleSn = op.roleSn;
    r.curZtDbName = dbName;
    r.curZtName = ztName;

    writeLog(QStringLiteral("登录系统"));
    const QString fatal = loadSystemParams();
    if (!fatal.isEmpty())
        return fatal;
    upgradeSchema();
    passwords::storeRenewedHash(op.rowId, op.storedPassword, op.renewedPassword);
    if (shell::applyOperatorSkin())
        shell::applyOperatorSkin()();
    return QString();
}
