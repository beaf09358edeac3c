#include "indexorder.h"

#include "datamodule.h"
#include "dialect.h"

QSqlQuery openIndexOrderedSelect(const QString &sql, const QVariantList &params)
{
    if (db::currentDialect() != db::Dialect::Postgres)
        return openReusedSelect(sql, params);
    const QSqlDatabase database = db::currentConnection();
    // A copy reads its rows as they come, so nothing else runs on it
    // before they are read; it is closed after its one read.
    const bool copy = db::ConnectionCopy::isCopy(database);
    struct Settings {
        bool reset;
        ~Settings()
        {
            // A connection that broke meanwhile is opened anew, with the
            // server's own settings.
            if (reset) {
                try {
                    execSql(QStringLiteral("reset enable_sort;reset enable_incremental_sort"));
                } catch (const DbError &) {
                }
            }
        }
    };
    execSql(QStringLiteral("set enable_sort=off;set enable_incremental_sort=off"));
    const Settings settings{!copy};
    return openSelectQuery(sql, params);
}
