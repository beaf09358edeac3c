#include "shippeddb.h"

#include <QDir>
#include <QFile>

#include "datamodule.h"
#include "programfolder.h"
#include "schema_build.h"
#include "tablesets.h"
#include "upgrade.h"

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
}  // namespace

void buildAccountSetFile(const QString &filePath, const QString &connectionName)
{
    createEmptyFile(filePath);
    db::openSqliteConnection(connectionName, filePath);
    db::UseConnection use(connectionName);
    createAllTables();
    upgradeSchema();
}

void buildShippedDatabases(const QString &programFolder)
{
    ProgramFolder::set(programFolder);
    QDir().mkpath(ProgramFolder::file(QStringLiteral("data")));

    const QString build = QStringLiteral("build-account-set");
    buildAccountSetFile(ProgramFolder::file(QStringLiteral("data/jxc.db")), build);
    {
        // Fold the journal into the file so that it ships as one file.
        db::UseConnection use(build);
        execSql(QStringLiteral("pragma wal_checkpoint(truncate)"));
    }
    db::closeConnection(build);

    const QString list = QStringLiteral("build-account-list");
    const QString listPath = ProgramFolder::file(QStringLiteral("data/codeinfo.db"));
    createEmptyFile(listPath);
    db::openSqliteConnection(list, listPath);
    {
        db::UseConnection use(list);
        schema::createTable(QStringLiteral("jxc_xtzt"));
        execSql(QStringLiteral("pragma wal_checkpoint(truncate)"));
    }
    db::closeConnection(list);
}
