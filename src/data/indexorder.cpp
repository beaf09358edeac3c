#include "indexorder.h"

#include "changemark.h"
#include "datamodule.h"
#include "dialect.h"
#include "pgselect.h"
#include "transaction.h"

const QStringList &indexOrderSettings()
{
    static const QStringList settings = {QStringLiteral("enable_sort=off"),
                                         QStringLiteral("enable_incremental_sort=off")};
    return settings;
}

QSqlQuery openIndexOrderedSelect(const QString &sql, const QVariantList &params, QString *changeMark,
                                 const ChangeMarkRead &markRead)
{
    if (db::currentDialect() != db::Dialect::Postgres) {
        if (changeMark)
            *changeMark = ::changeMark(markRead);
        return openReusedSelect(sql, params);
    }
    const QStringList &withoutSort = indexOrderSettings();
    db::reconnectIfLost(db::currentConnectionName());
    const QSqlDatabase database = db::currentConnection();
    // A copy reads its rows as they come, so nothing else runs on it
    // before they are read, and it is closed after its one read: its
    // settings go with it.
    if (db::ConnectionCopy::isCopy(database)) {
        if (changeMark)
            *changeMark = ::changeMark(markRead);
        execSql(QStringLiteral("set ") + withoutSort.join(QStringLiteral(";set ")));
        return openSelectQuery(sql, params);
    }
    // Such a select is read page after page: its statements are kept
    // prepared on the connection.
    const auto kept = db::PgStatements::Kept;
    if (changeMark && !Transaction::active())
        return markRead.isEmpty()
                   ? db::pgSelect(database, sql, params, withoutSort, serverChangeMarkStatement(), changeMark, {}, kept)
                   : db::pgSelect(database, sql, params, withoutSort, markRead.sql, changeMark, markRead.params, kept);
    // Inside a transaction there is no mark (databaseChangeMark).
    if (changeMark)
        changeMark->clear();
    return db::pgSelect(database, sql, params, withoutSort, {}, nullptr, {}, kept);
}
