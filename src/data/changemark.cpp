#include "changemark.h"

#include <sqlite3.h>

#include "datamodule.h"
#include "dialect.h"
#include "rowwalk.h"
#include "transaction.h"

const QString &serverChangeMarkStatement()
{
    static const QString statement = QStringLiteral("select cast(pg_current_snapshot() as text)");
    return statement;
}

QString databaseChangeMark()
{
    if (Transaction::active())
        return {};
    // Asked before every opening of a long list: getSqlValue prepares it
    // once per connection.
    if (db::currentDialect() == db::Dialect::Postgres)
        return getSqlValue(serverChangeMarkStatement());
    // The pragma alone: read through pragma_data_version inside a select,
    // it compiles its own statement at every reading. This connection's
    // changes are its count, no statement at all.
    const QString version = getSqlValue(QStringLiteral("pragma data_version"));
    if (auto *handle = static_cast<sqlite3 *>(db::sqliteHandle(db::currentConnection())))
        return version + QLatin1Char(':') + QString::number(sqlite3_total_changes64(handle));
    return version + QLatin1Char(':') + getSqlValue(QStringLiteral("select total_changes()"));
}

QString changeMark(const ChangeMarkRead &read)
{
    if (read.isEmpty())
        return databaseChangeMark();
    if (Transaction::active())
        return {};
    return getSqlValue(read.sql, read.params);
}
