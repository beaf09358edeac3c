#include "changemark.h"

#include "datamodule.h"
#include "dialect.h"
#include "transaction.h"

QString databaseChangeMark()
{
    if (Transaction::active())
        return {};
    // Asked before every opening of a long list: getSqlValue prepares it
    // once per connection.
    if (db::currentDialect() == db::Dialect::Postgres)
        return getSqlValue(QStringLiteral("select cast(pg_current_snapshot() as text)"));
    return getSqlValue(QStringLiteral("select (select data_version from pragma_data_version) || ':' || total_changes()"));
}
