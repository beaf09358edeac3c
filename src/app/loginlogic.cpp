#include "loginlogic.h"

#include <QSqlQuery>

#include "datamodule.h"
#include "dberror.h"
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
    QSqlQuery q = openSelectQuery(
        QStringLiteral("select a_name,a_sn,r_sn,a_pwd from jxc_admin where ") + kByName + QStringLiteral(" order by id"),
        {name});
    std::optional<LoginOperator> found;
    while (!found && q.next())
        if (passwords::matches(db::valueText(q.value(3)).trimmed(), typed))
            found = LoginOperator{db::valueText(q.value(0)), db::valueText(q.value(1)), db::valueText(q.value(2))};
    q.finish();
    return found;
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
    if (shell::applyOperatorSkin())
        shell::applyOperatorSkin()();
    return QString();
}
