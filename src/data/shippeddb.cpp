#include "shippeddb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "datamodule.h"
#include "programfolder.h"
#include "schema_build.h"
#include "server.h"
#include "tablesets.h"
#include "upgrade.h"
#include "userfolder.h"
#include "wholefile.h"

namespace {
void createEmptyFile(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw DbError(QStringLiteral("cannot create %1").arg(path));
}

void buildOpenAccountSet(const QString &connectionName)
{
    db::UseConnection use(connectionName);
    createAllTables();
    upgradeSchema();
}

void buildOpenAccountSetList(const QString &connectionName)
{
    db::UseConnection use(connectionName);
    schema::createTable(QStringLiteral("jxc_xtzt"));
}

// A template ships as one file: the journal folded into it and the file
// left in the rollback journal mode, so that a program or tool reading it
// (read-only, or killed before it closes) leaves no -wal or -shm beside it.
// A set made from it is switched to WAL when it is opened.
void closeAsTemplate(const QString &connectionName)
{
    {
        db::UseConnection use(connectionName);
        execSql(QStringLiteral("pragma wal_checkpoint(truncate)"));
        execSql(QStringLiteral("pragma journal_mode=delete"));
    }
    db::closeConnection(connectionName);
    QSqlDatabase::removeDatabase(connectionName);
}
}  // namespace

void buildAccountSetFile(const QString &filePath, const QString &connectionName)
{
    createEmptyFile(filePath);
    db::openSqliteConnection(connectionName, filePath);
    buildOpenAccountSet(connectionName);
}

void buildAccountSet(const QString &dbName, const QString &connectionName)
{
    const auto server = serverSettings();
    if (!server) {
        // A file of that name is someone's set (a list row lost, a copy put
        // there by hand): it is refused as a server database of that name
        // is, never emptied to make the new one.
        const QString file = accountSetFile(dbName);
        if (QFileInfo::exists(file))
            throw DbError(QStringLiteral("数据库“%1”已经存在，不能再建立！").arg(QDir::toNativeSeparators(file)));
        buildAccountSetFile(file, connectionName);
        return;
    }
    const QString database = accountSetDatabase(*server, dbName);
    {
        ServerAdmin admin(*server);
        if (admin.exists(database))
            throw DbError(QStringLiteral("数据库“%1”已经存在，不能再建立！").arg(database));
        admin.create(database);
    }
    openServerConnection(connectionName, *server, database);
    buildOpenAccountSet(connectionName);
}

QString accountSetDbName(const QString &sn) { return QStringLiteral("jxc_") + sn + QStringLiteral(".db"); }

void dropAccountSet(const QString &dbName)
{
    if (const auto server = serverSettings()) {
        ServerAdmin(*server).drop(accountSetDatabase(*server, dbName));
        return;
    }
    const QString path = accountSetFile(dbName);
    for (const QString &f : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        QFile::remove(f);
}

void buildShippedDatabases(const QString &programFolder)
{
    ProgramFolder::set(programFolder);
    const QString templates = ProgramFolder::file(QLatin1String(kShippedTemplateFolder));
    QDir().mkpath(templates);

    const QString build = QStringLiteral("build-account-set");
    buildAccountSetFile(templates + QStringLiteral("jxc.db"), build);
    closeAsTemplate(build);

    const QString list = QStringLiteral("build-account-list");
    const QString listPath = templates + QStringLiteral("codeinfo.db");
    createEmptyFile(listPath);
    db::openSqliteConnection(list, listPath);
    buildOpenAccountSetList(list);
    closeAsTemplate(list);
}

QStringList createMissingAccountSets()
{
    QStringList made;
    if (QFileInfo::exists(serverSettingsPath()))
        return made;
    makePrivateFolder(UserFolder::file(QStringLiteral("data")));
    for (const QString &name : {QStringLiteral("jxc.db"), QStringLiteral("codeinfo.db")}) {
        const QString set = UserFolder::file(QStringLiteral("data/") + name);
        const QString source = ProgramFolder::file(QLatin1String(kShippedTemplateFolder) + name);
        if (QFileInfo::exists(set) || !QFileInfo::exists(source))
            continue;
        // The journal of a set whose file is gone would be played into the
        // new file.
        QFile::remove(set + QStringLiteral("-wal"));
        QFile::remove(set + QStringLiteral("-shm"));
        QFile from(source);
        WholeFile copy(set);
        if (!from.open(QIODevice::ReadOnly) || !copy.open() || !copy.copyFrom(from) || !copy.finish())
            throw DbError(QStringLiteral("不能由模板建立帐套文件“%1”！").arg(QDir::toNativeSeparators(set)) +
                          (copy.failed() ? QStringLiteral("\n") + copy.errorText() : QString()));
        // Never over a file: another start may have made it meanwhile.
        if (copy.commitIfAbsent())
            made << set;
    }
    return made;
}

QStringList buildServerDatabases(const QString &programFolder)
{
    // The folder's server.ini, whatever the user's data folder holds.
    ProgramFolder::set(programFolder);
    UserFolder::set(programFolder);
    const auto server = serverSettings();
    if (!server)
        throw DbError(QStringLiteral("%1 not found").arg(serverSettingsPath()));
    QStringList built;
    const QString connection = QStringLiteral("build-server");
    const QString list = server->listDatabase;
    if (!ServerAdmin(*server).exists(list)) {
        ServerAdmin(*server).create(list);
        openServerConnection(connection, *server, list);
        buildOpenAccountSetList(connection);
        db::closeConnection(connection);
        built << list;
    }
    const QString set = accountSetDatabase(*server, QStringLiteral("jxc.db"));
    if (!ServerAdmin(*server).exists(set)) {
        buildAccountSet(QStringLiteral("jxc.db"), connection);
        db::closeConnection(connection);
        built << set;
    }
    QSqlDatabase::removeDatabase(connection);
    return built;
}
