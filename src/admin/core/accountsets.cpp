/*
 * Keeps the rows of jxc_xtzt in step with the databases they name. Adding builds the database and
 * then writes the row; deleting removes the row and then the database, so a failure between the
 * two steps doesn't leave a row without its database. Row changes run in a transaction on the
 * account-set connection, and the routines that add, modify and delete turn a DbError into a
 * refused Outcome for the caller.
 */
#include "accountsets.h"

#include <QFileInfo>
#include <QSqlDatabase>

#include "codes.h"
#include "datamodule.h"
#include "runtime.h"
#include "server.h"
#include "shippeddb.h"
#include "textsafety.h"
#include "transaction.h"

namespace {
const QString kBuildConnection = QStringLiteral("account-set-build");

// Selects the account-set connection for one statement, so a caller's Transaction has to be opened
// on that same connection to cover it.
int execZt(const QString &sql, const QVariantList &params = {})
{
    db::UseConnection use(db::kZtConnection);
    return execSql(sql, params);
}

// Whether the set's database is there: its file, or its server database.
bool setExists(const QString &dbName)
{
    if (const auto server = serverSettings())
        return ServerAdmin(*server).exists(accountSetDatabase(*server, dbName));
    return QFileInfo::exists(accountSetFile(dbName));
}

// Frees the connection name for the next build and ends the session on the new database before
// addAccountSet may drop it.
void closeBuildConnection()
{
    db::closeConnection(kBuildConnection);
    QSqlDatabase::removeDatabase(kBuildConnection);
}
}  // namespace

QSqlQuery openAccountSetList()
{
    db::UseConnection use(db::kZtConnection);
    return openSelectQuery(
        QStringLiteral("select id,zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname from jxc_xtzt order by id"));
}

// On success the outcome stays as constructed. sn and dbName are filled in before the later steps,
// so a refused result can carry them too; read the outcome first.
AccountSetAdded addAccountSet(const QString &name, const QString &note)
{
    AccountSetAdded r;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        r.outcome = Outcome::refused(QStringLiteral("帐套名称必须填写！"));
        return r;
    }
    try {
        r.sn = getNextSnZt();
    } catch (const DbError &e) {
        r.outcome = Outcome::refused(e.message());
        return r;
    }
    r.dbName = accountSetDbName(r.sn);
    // The database first: a list row that names a set which was never made
    // would be offered at the login and fail there.
    bool existed = true;
    try {
        // If this question itself throws, existed is still true and the cleanup drops nothing.
        existed = setExists(r.dbName);
        buildAccountSet(r.dbName, kBuildConnection);
    } catch (const DbError &e) {
        closeBuildConnection();
        // Only what this attempt made goes again.
        if (!existed) {
            // A failing drop is swallowed, so the caller hears the build's error, which is the
            // cause.
            try {
                dropAccountSet(r.dbName);
            } catch (const DbError &) {
            }
        }
        r.outcome = Outcome::refused(QStringLiteral("建立帐套数据库失败：") + e.message());
        return r;
    }
    closeBuildConnection();
    try {
        Transaction t(db::kZtConnection);
        // The new row carries zt_default 0, so the present default stands and the default guard
        // need not run.
        execZt(QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,zt_dbpwd) "
                              "values (?,?,0,0,?,?,'')"),
               {r.sn, safeText(trimmed), safeText(note.trimmed()), r.dbName});
        t.commit();
    } catch (const DbError &e) {
        try {
            dropAccountSet(r.dbName);
        } catch (const DbError &) {
        }
        r.outcome = Outcome::refused(QStringLiteral("保存帐套信息失败：") + e.message());
    }
    return r;
}

Outcome modifyAccountSet(qint64 id, const QString &name, const QString &note, bool isDefault)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return Outcome::refused(QStringLiteral("帐套名称必须填写！"));
    try {
        Transaction t(db::kZtConnection);
        execZt(QStringLiteral("update jxc_xtzt set zt_name=?,zt_note=?,zt_default=? where id=?"),
               {safeText(trimmed), safeText(note.trimmed()), isDefault ? 1 : 0, id});
        if (isDefault)
            execZt(QStringLiteral("update jxc_xtzt set zt_default=0 where id<>?"), {id});
        // Runs after the flags are written, in the same transaction. Taking the flag off the only
        // default, say 100002, leaves none, so it passes to 100001; taking it off 100001 gives it
        // straight back.
        ensureDefaultAccountSet();
        t.commit();
    } catch (const DbError &e) {
        return Outcome::refused(e.message());
    }
    return Outcome::success();
}

void ensureDefaultAccountSet()
{
    db::UseConnection use(db::kZtConnection);
    // A null zt_default does not satisfy <>0, so it counts as not default. The update below relies
    // on the row 100001, which accountSetDeleteRefusal refuses to give up.
    if (recordExists(QStringLiteral("select zt_sn from jxc_xtzt where zt_default<>0")))
        return;
    execSql(QStringLiteral("update jxc_xtzt set zt_default=1 where zt_sn=?"), {kBuiltInAccountSetSn});
}

QString accountSetDeleteRefusal(const QString &sn, bool isDefault, const QString &dbName)
{
    if (isDefault)
        return QStringLiteral("默认帐套不能删除！");
    if (sn == kBuiltInAccountSetSn)
        return QStringLiteral("系统内置帐套不能删除！");
    // With no set in use the current name is empty, and without the first test an empty dbName
    // would match it.
    if (!runtime().curZtDbName.isEmpty() && dbName.compare(runtime().curZtDbName, Qt::CaseInsensitive) == 0)
        return QStringLiteral("该帐套为当前正在使用帐套，不能删除！");
    return QString();
}

// Does not ask accountSetDeleteRefusal itself; the caller has to do so beforehand.
Outcome deleteAccountSet(qint64 id, const QString &dbName)
{
    try {
        Transaction t(db::kZtConnection);
        execZt(QStringLiteral("delete from jxc_xtzt where id=?"), {id});
        ensureDefaultAccountSet();
        t.commit();
    } catch (const DbError &e) {
        return Outcome::refused(e.message());
    }
    // The row is gone first: a database left behind by a failed delete is
    // no longer offered, while a row without its database would be.
    const QString leftOver = QStringLiteral("帐套已删除，但不能删除它的数据库：");
    // From here a refusal no longer means that nothing changed: the row is already gone and the
    // message concerns the database alone.
    try {
        dropAccountSet(dbName);
        if (setExists(dbName))
            return Outcome::refused(leftOver + dbName);
    } catch (const DbError &e) {
        return Outcome::refused(leftOver + e.message());
    }
    return Outcome::success();
}

// Only the set in use is turned down; unlike deletion, the default and built-in sets pass.
QString accountSetRestoreRefusal(const QString &dbName)
{
    if (!runtime().curZtDbName.isEmpty() && dbName.compare(runtime().curZtDbName, Qt::CaseInsensitive) == 0)
        return QStringLiteral("该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n"
                              "打开“备份恢复数据”窗口进行恢复操作！");
    return QString();
}
