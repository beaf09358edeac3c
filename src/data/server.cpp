#include "server.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlQuery>
#include <atomic>
#include <libpq-fe.h>
#include <poll.h>

#include "datamodule.h"
#include "dberrortext.h"
#include "dialect.h"
#include "pgdirect.h"
#include "userfolder.h"

namespace {
const QString kGroup = QStringLiteral("postgresql");

// Database names are identifiers, never values: they cannot be bound, so
// only plain names are accepted and they are always quoted.
bool plainName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

QString quoted(const QString &name)
{
    if (!plainName(name))
        throw DbError(QStringLiteral("数据库名称“%1”不正确，只能使用小写字母、数字和下划线。").arg(name));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The server and database each open connection was opened on, so that a
// broken one can be opened again. Per thread: a connection belongs to the
// thread that opened it.
struct OpenedOn {
    ServerSettings settings;
    QString database;
    bool lost = false;  // opening it again failed
};

QHash<QString, OpenedOn> &opened()
{
    thread_local QHash<QString, OpenedOn> connections;
    return connections;
}

QString hostText(const ServerSettings &settings)
{
    return settings.host.isEmpty() ? QStringLiteral("localhost") : settings.host;
}

// Why a connection could not be opened, in words the user can act on. The
// driver's text does not tell an absent server from a refusal in any
// language the client may run in; a ping does: it asks whether the server
// takes connections, without logging in.
QString openFailureText(const ServerSettings &settings, const QString &database, const QString &why)
{
    const QByteArray host = settings.host.toUtf8();
    const QByteArray port = QByteArray::number(settings.port);
    const char *const keys[] = {"host", "port", "connect_timeout", nullptr};
    const char *const values[] = {host.constData(), port.constData(), "5", nullptr};
    switch (PQpingParams(keys, values, 0)) {
    case PQPING_OK:
        return serverRefusedText(hostText(settings), settings.port, database, why);
    case PQPING_REJECT:
        return serverNotReadyText(hostText(settings), settings.port);
    default:
        return serverUnreachableText(hostText(settings), settings.port);
    }
}

}  // namespace

QString serverSettingsPath() { return userOrShippedFile(QStringLiteral("data/server.ini")); }

std::optional<ServerSettings> serverSettings()
{
    const QString path = serverSettingsPath();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(kGroup);
    ServerSettings s;
    s.host = ini.value(QStringLiteral("host"), s.host).toString().trimmed();
    s.port = ini.value(QStringLiteral("port"), s.port).toInt();
    s.user = ini.value(QStringLiteral("user"), s.user).toString().trimmed();
    s.password = ini.value(QStringLiteral("password"), s.password).toString();
    s.listDatabase = ini.value(QStringLiteral("database"), s.listDatabase).toString().trimmed();
    s.prefix = ini.value(QStringLiteral("prefix"), s.prefix).toString().trimmed();
    bool ok = false;
    const double lockSeconds = ini.value(QStringLiteral("lock_timeout")).toDouble(&ok);
    if (ok && lockSeconds > 0)
        s.lockTimeoutMs = qMax(1, qRound(lockSeconds * 1000));
    ini.endGroup();
    if (!plainName(s.listDatabase) || !(s.prefix.isEmpty() || plainName(s.prefix)))
        throw DbOpenError(QStringLiteral("“%1”中的数据库名称不正确，只能使用小写字母、数字和下划线。").arg(path));
    return s;
}

void writeServerSettings(const QString &path, const ServerSettings &settings)
{
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(kGroup);
    ini.setValue(QStringLiteral("host"), settings.host);
    ini.setValue(QStringLiteral("port"), settings.port);
    ini.setValue(QStringLiteral("user"), settings.user);
    ini.setValue(QStringLiteral("password"), settings.password);
    ini.setValue(QStringLiteral("database"), settings.listDatabase);
    ini.setValue(QStringLiteral("prefix"), settings.prefix);
    ini.setValue(QStringLiteral("lock_timeout"), settings.lockTimeoutMs / 1000.0);
    ini.endGroup();
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw DbError(QStringLiteral("cannot write %1").arg(path));
}

ServerSettings serverSettingsFromConnectionString(const QString &text)
{
    ServerSettings s;
    for (const QString &pair : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = pair.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = pair.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("host"))
            s.host = value;
        else if (key == QLatin1String("port"))
            s.port = value.toInt();
        else if (key == QLatin1String("user"))
            s.user = value;
        else if (key == QLatin1String("password"))
            s.password = value;
    }
    return s;
}

QString accountSetDatabase(const ServerSettings &settings, const QString &dbName)
{
    QString stem = dbName.trimmed().toLower();
    if (stem.endsWith(QLatin1String(".db")))
        stem.chop(3);
    for (QChar &c : stem)
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'))
            c = u'_';
    return settings.prefix + stem;
}

void openServerConnection(const QString &connectionName, const ServerSettings &settings, const QString &database)
{
    db::closeConnection(connectionName);
    QSqlDatabase d = db::connectionWithDriver(connectionName, QStringLiteral("QPSQL"));
    d.setHostName(settings.host);
    d.setPort(settings.port);
    d.setUserName(settings.user);
    d.setPassword(settings.password);
    d.setDatabaseName(database);
    d.setConnectOptions(QStringLiteral("connect_timeout=15;application_name=jxc"));
    // Numbers come as the server's exact decimal text: the driver's default
    // reads them through a double, which carries only fifteen digits.
    d.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!d.open()) {
        const QString why = d.lastError().databaseText().trimmed();
        throw ServerConnectError(openFailureText(settings, database, why));
    }
    QSqlQuery q(d);
    // A writer waits for another workstation's write as long as SQLite's
    // busy timeout lets it wait for the file, then gives up with an error.
    // The server compiles a statement of high planned cost to machine code
    // first: the statistics over a large ledger pass that cost, and the
    // compiling (a third of a second) outweighs what it saves on a pass over
    // a million rows. The program's statements run interpreted.
    if (!q.exec(QStringLiteral("set lock_timeout=%1").arg(settings.lockTimeoutMs)) ||
        !q.exec(QStringLiteral("set client_min_messages=warning")) || !q.exec(QStringLiteral("set jit=off"))) {
        const QString why = q.lastError().databaseText().trimmed();
        q.finish();
        d.close();
        throw ServerConnectError(openFailureText(settings, database, why));
    }
    q.finish();
    opened().insert(connectionName, OpenedOn{settings, database, false});
}

bool serverConnectionLost(const QString &connectionName)
{
    const auto it = opened().constFind(connectionName);
    if (it == opened().constEnd())
        return false;
    if (it->lost)
        return true;
    PGconn *c = db::pgConnection(QSqlDatabase::database(connectionName, false));
    if (!c || PQstatus(c) != CONNECTION_OK || PQsocket(c) < 0)
        return true;
    // Inside a transaction the operation fails on its own; only between
    // operations is the connection replaced.
    if (PQtransactionStatus(c) != PQTRANS_IDLE)
        return false;
    // Between statements the server has nothing to say: anything to read,
    // or the end of the stream, is the server saying goodbye.
    pollfd p{PQsocket(c), POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

void reopenServerConnection(const QString &connectionName)
{
    const auto it = opened().constFind(connectionName);
    if (it == opened().constEnd())
        return;
    const OpenedOn was = *it;
    try {
        openServerConnection(connectionName, was.settings, was.database);
    } catch (const DbError &) {
        opened().insert(connectionName, OpenedOn{was.settings, was.database, true});
        throw;
    }
}

void forgetServerConnection(const QString &connectionName) { opened().remove(connectionName); }

ServerAdmin::ServerAdmin(const ServerSettings &settings)
{
    // A name of its own per use, so that threads and nested uses never
    // share the connection.
    static std::atomic<int> serial{0};
    m_name = QStringLiteral("jxc-server-admin-%1").arg(++serial);
    openServerConnection(m_name, settings, QStringLiteral("postgres"));
}

ServerAdmin::~ServerAdmin()
{
    db::closeConnection(m_name);
    QSqlDatabase::removeDatabase(m_name);
}

void ServerAdmin::run(const QString &sql, const QVariantList &params)
{
    QSqlQuery q = db::readQuery(QSqlDatabase::database(m_name, false));
    db::exec(q, sql, params);
    q.finish();
}

QStringList ServerAdmin::column(const QString &sql, const QVariantList &params)
{
    QStringList values;
    QSqlQuery q = db::readQuery(QSqlDatabase::database(m_name, false));
    db::exec(q, sql, params);
    while (q.next())
        values << q.value(0).toString();
    q.finish();
    return values;
}

bool ServerAdmin::exists(const QString &database)
{
    return !column(QStringLiteral("select datname from pg_database where datname=?"), {database}).isEmpty();
}

void ServerAdmin::create(const QString &database, const QString &templateDatabase)
{
    if (templateDatabase.isEmpty()) {
        run(QStringLiteral("create database %1 template template0 encoding 'UTF8' lc_collate 'C' lc_ctype 'C'")
                .arg(quoted(database)));
        return;
    }
    // A small database is copied faster file by file than through the
    // journal, the server's default since version 15 (which alone knows the
    // choice).
    const int version = column(QStringLiteral("select current_setting('server_version_num')")).value(0).toInt();
    const QString strategy = version >= 150000 ? QStringLiteral(" strategy file_copy") : QString();
    run(QStringLiteral("create database %1 template %2%3").arg(quoted(database), quoted(templateDatabase), strategy));
}

void ServerAdmin::drop(const QString &database)
{
    run(QStringLiteral("drop database if exists %1 with (force)").arg(quoted(database)));
}

void ServerAdmin::rename(const QString &database, const QString &newName)
{
    run(QStringLiteral("alter database %1 rename to %2").arg(quoted(database), quoted(newName)));
}

void ServerAdmin::renameTogether(const QList<QPair<QString, QString>> &renames)
{
    QSqlDatabase database = QSqlDatabase::database(m_name, false);
    if (!database.transaction())
        throw DbError(database.lastError().text());
    try {
        for (const auto &[from, to] : renames)
            rename(from, to);
    } catch (const DbError &) {
        database.rollback();
        throw;
    }
    if (!database.commit()) {
        const QString why = database.lastError().text();
        database.rollback();
        throw DbError(why);
    }
}

int ServerAdmin::sessions(const QString &database)
{
    return column(QStringLiteral("select count(*) from pg_stat_activity where datname=? and pid<>pg_backend_pid() "
                                 "and backend_type='client backend'"),
                  {database})
        .value(0)
        .toInt();
}

QStringList ServerAdmin::startingWith(const QString &start)
{
    return column(QStringLiteral("select datname from pg_database where left(datname,length(?))=? order by datname"),
                  {start, start});
}

int otherSessions(const QString &connectionName)
{
    QSqlQuery q = db::readQuery(QSqlDatabase::database(connectionName, false));
    db::exec(q, QStringLiteral("select count(*) from pg_stat_activity where datname=current_database() "
                               "and pid<>pg_backend_pid() and backend_type='client backend'"));
    const int n = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return n;
}
