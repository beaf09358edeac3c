#include "changemark.h"

#include "datamodule.h"
#include "dialect.h"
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
    return getSqlValue(QStringLiteral("select (select data_version from pragma_data_version) || ':' || total_changes()"));
}
