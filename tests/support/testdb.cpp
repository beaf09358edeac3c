#include "testdb.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

#include "datamodule.h"
#include "dialect.h"
#include "ledgermark.h"
#include "rowwalk.h"
#include "schema_build.h"
#include "tablesets.h"
#include "upgrade.h"

namespace testdb {

namespace {
bool g_server = false;

// A digest of what a fresh database is made of: its statements, seed rows
// and schema version. (An upgrade step changed without a new date goes
// unseen: test servers are thrown away after each run, see
// scripts/pg-test-server.sh.)
QString schemaDigest()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    QStringList tables = allTableNames();
    tables << QStringLiteral("jxc_xtzt");
    for (const QString &name : tables) {
        const schema::Table *t = schema::findTable(name);
        h.addData(schema::createStatements(*t, QString(), db::Dialect::Postgres).join('\n').toUtf8());
        std::vector<schema::Seed> seeds = t->seeds;
        for (const schema::Seed &s : schema::runtimeSeeds(name))
            seeds.push_back(s);
        for (const schema::Seed &s : seeds) {
            h.addData(s.columns.join(',').toUtf8());
            for (const QVariant &v : s.values)
                h.addData((v.toString() + QLatin1Char('\x1f')).toUtf8());
        }
    }
    h.addData(currentSchemaVersion().toUtf8());
    h.addData(ledgerMarkStatements().join('\n').toUtf8());
    return QString::fromLatin1(h.result().toHex().left(12));
}

// Builds a database under a working name and renames it when complete, so
// that a test program that dies half-way never leaves a broken template.
void buildTemplate(const ServerSettings &server, ServerAdmin &admin, const QString &name, void (*build)())
{
    const QString work = name + QStringLiteral("_build");
    admin.drop(work);
    admin.create(work);
    const QString connection = QStringLiteral("test-template-build");
    openServerConnection(connection, server, work);
    {
        db::UseConnection use(connection);
        build();
    }
    db::closeConnection(connection);
    QSqlDatabase::removeDatabase(connection);
    admin.rename(work, name);
}
}  // namespace

void setServerRun(bool server) { g_server = server; }

bool serverRun() { return g_server; }

std::optional<ServerSettings> testServer()
{
    const QString text = qEnvironmentVariable("JXC_TEST_PG").trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return serverSettingsFromConnectionString(text);
}

QPair<QString, QString> serverTemplates(const ServerSettings &server)
{
    static const QPair<QString, QString> names = [&server] {
        const QString digest = schemaDigest();
        const QPair<QString, QString> n{QStringLiteral("jxct_tpl_set_") + digest,
                                        QStringLiteral("jxct_tpl_list_") + digest};
        // Test programs start side by side: one builds, the others wait on
        // the server's lock (held by the admin session until it closes) and
        // then find the templates built.
        ServerAdmin admin(server);
        admin.run(QStringLiteral("select pg_advisory_lock(7346001)"));
        if (!admin.exists(n.first))
            buildTemplate(server, admin, n.first, [] {
                createAllTables();
                upgradeSchema();
            });
        if (!admin.exists(n.second))
            buildTemplate(server, admin, n.second, [] { schema::createTable(QStringLiteral("jxc_xtzt")); });
        return n;
    }();
    return names;
}

QStringList column(const QString &sql, const QVariantList &params) { return getSqlColumn(sql, params); }

bool aReadIsOpen()
{
    auto *handle = static_cast<sqlite3 *>(db::sqliteHandle(db::currentConnection()));
    if (!handle)
        return false;
    for (sqlite3_stmt *s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s)) {
        if (sqlite3_stmt_busy(s))
            return true;
    }
    return false;
}

QStringList rows(const QString &sql, const QVariantList &params)
{
    QStringList out;
    QSqlQuery q = openSelectQuery(sql, params);
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << db::columnText(q, i);
        out << fields.join('|');
    }
    return out;
}

FailingTrigger::FailingTrigger(const QString &timing, const QString &table, const QString &message, const QString &when)
    : m_table(table)
{
    const QString condition = when.isEmpty() ? QString() : QStringLiteral(" when (%1)").arg(when);
    QString text = message;
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    if (db::currentDialect() == db::Dialect::Postgres) {
        text.replace(QLatin1Char('%'), QStringLiteral("%%"));  // raise's placeholder
        execSql(QStringLiteral("create function jxc_fail_%1() returns trigger language plpgsql as "
                               "$body$ begin raise exception '%2'; end $body$")
                    .arg(table, text));
        execSql(QStringLiteral("create trigger jxc_fail_%1 %2 on %1 for each row%3 execute function jxc_fail_%1()")
                    .arg(table, timing, condition));
    } else {
        execSql(QStringLiteral("create trigger jxc_fail_%1 %2 on %1%3 begin select raise(abort,'%4'); end")
                    .arg(table, timing, condition, text));
    }
}

FailingTrigger::~FailingTrigger()
{
    try {
        if (db::currentDialect() == db::Dialect::Postgres) {
            execSql(QStringLiteral("drop trigger jxc_fail_%1 on %1").arg(m_table));
            execSql(QStringLiteral("drop function jxc_fail_%1()").arg(m_table));
        } else {
            execSql(QStringLiteral("drop trigger jxc_fail_%1").arg(m_table));
        }
    } catch (const DbError &) {
        // The table went with a recreation, and its trigger with it.
    }
}

}  // namespace testdb
