#include "changemark.h"

#include <QSqlQuery>

#include "datamodule.h"
#include "dialect.h"
#include "transaction.h"

QString databaseChangeMark()
{
    if (Transaction::active())
        return {};
    // Asked before every opening of a long list: prepared once.
    QSqlQuery &q = openCachedSelect(db::currentDialect() == db::Dialect::Postgres
                                        ? QStringLiteral("select cast(pg_current_snapshot() as text)")
                                        : QStringLiteral("select (select data_version from pragma_data_version) || "
                                                         "':' || total_changes()"));
    const QString mark = q.next() ? q.value(0).toString() : QString();
    q.finish();
    return mark;
}
