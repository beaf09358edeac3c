#include "backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

#include "datamodule.h"
#include "params.h"
#include "programfolder.h"
#include "runtime.h"
#include "server.h"
#include "transaction.h"

namespace {

const QString kSourceConnection = QStringLiteral("backup-source");
const QString kCheckConnection = QStringLiteral("backup-check");

QString withSlash(QString folder)
{
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// A file written beside its target and renamed over it once complete, so
// that a failed backup never leaves half a file under the backup's name.
QString partName(const QString &filePath) { return filePath + QStringLiteral(".part"); }

QString putInPlace(const QString &part, const QString &filePath)
{
    if (QFileInfo::exists(filePath) && !QFile::remove(filePath)) {
        QFile::remove(part);
        return QStringLiteral("备份失败，不能覆盖文件“%1”！").arg(QDir::toNativeSeparators(filePath));
    }
    if (!QFile::rename(part, filePath)) {
        QFile::remove(part);
        return QStringLiteral("备份失败，不能写入文件“%1”！").arg(QDir::toNativeSeparators(filePath));
    }
    return QString();
}

QString sqliteSetPath(const QString &dbName) { return ProgramFolder::file(QStringLiteral("data/") + dbName); }

// The server tools get the connection through the environment, so that the
// password never shows in a process list.
QProcessEnvironment serverEnvironment(const ServerSettings &s)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), s.host);
    env.insert(QStringLiteral("PGPORT"), QString::number(s.port));
    env.insert(QStringLiteral("PGUSER"), s.user);
    if (!s.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), s.password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("15"));
    return env;
}

struct ToolRun {
    bool ok = false;
    QString output;
    QString error;
};

ToolRun runTool(const ServerSettings &s, const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(serverEnvironment(s));
    p.start(program, args);
    ToolRun r;
    if (!p.waitForStarted()) {
        r.error = QStringLiteral("找不到数据库服务器的工具程序 %1").arg(program);
        return r;
    }
    p.closeWriteChannel();
    p.waitForFinished(-1);
    r.output = QString::fromUtf8(p.readAllStandardOutput());
    r.error = QString::fromUtf8(p.readAllStandardError()).trimmed();
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!r.ok && r.error.isEmpty())
        r.error = QStringLiteral("%1 异常结束（返回代码 %2）").arg(program).arg(p.exitCode());
    return r;
}

QString serverDump(const ServerSettings &s, const QString &database, const QString &filePath)
{
    const QString part = partName(filePath);
    QFile::remove(part);
    const ToolRun r = runTool(s, QStringLiteral("pg_dump"),
                              {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                               QStringLiteral("--no-privileges"), QStringLiteral("--file=") + part,
                               QStringLiteral("--dbname=") + database});
    if (!r.ok) {
        QFile::remove(part);
        return QStringLiteral("备份失败：") + r.error;
    }
    return putInPlace(part, filePath);
}

QString sqliteBackup(const QString &dbName, const QString &filePath)
{
    const QString source = sqliteSetPath(dbName);
    if (!QFileInfo(source).isFile())
        return QStringLiteral("备份失败，帐套数据库文件“%1”不存在！").arg(QDir::toNativeSeparators(source));
    const QString part = partName(filePath);
    QFile::remove(part);
    QString error;
    try {
        db::openSqliteConnection(kSourceConnection, source);
        db::UseConnection use(kSourceConnection);
        execSql(QStringLiteral("vacuum into ?"), {part});
    } catch (const DbError &e) {
        error = QStringLiteral("备份失败：") + e.message();
    }
    db::closeConnection(kSourceConnection);
    QSqlDatabase::removeDatabase(kSourceConnection);
    if (!error.isEmpty()) {
        QFile::remove(part);
        return error;
    }
    return putInPlace(part, filePath);
}

// The SQLite result of a check, read with the C library directly: the file
// is opened read-only, never changed.
QString checkSqliteFile(const QString &filePath)
{
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("恢复失败，不能打开文件“%1”！").arg(QDir::toNativeSeparators(filePath));
    const QByteArray head = f.read(16);
    f.close();
    const QString notBackup = QStringLiteral("恢复失败，所选文件不是有效的帐套备份文件！");
    if (head != QByteArray("SQLite format 3\0", 16))
        return notBackup;

    sqlite3 *dbh = nullptr;
    const QByteArray path = QFile::encodeName(filePath);
    QString result;
    if (sqlite3_open_v2(path.constData(), &dbh, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        result = notBackup;
    } else {
        auto firstText = [&](const char *sql, bool *ok) {
            sqlite3_stmt *st = nullptr;
            QString text;
            *ok = sqlite3_prepare_v2(dbh, sql, -1, &st, nullptr) == SQLITE_OK;
            if (*ok) {
                const int rc = sqlite3_step(st);
                if (rc == SQLITE_ROW)
                    text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
                else if (rc != SQLITE_DONE)
                    *ok = false;
            }
            sqlite3_finalize(st);
            return text;
        };
        bool ok = false;
        const QString integrity = firstText("pragma integrity_check", &ok);
        if (!ok || integrity != QLatin1String("ok")) {
            result = QStringLiteral("恢复失败，备份文件已损坏（完整性检查未通过）！");
        } else {
            const QString table =
                firstText("select name from sqlite_master where type='table' and name='jxc_xtcs'", &ok);
            if (!ok || table.isEmpty())
                result = QStringLiteral("恢复失败，备份文件中没有系统参数表，不是帐套备份文件！");
        }
    }
    sqlite3_close(dbh);
    return result;
}

QString checkServerFile(const ServerSettings &s, const QString &filePath)
{
    if (!QFileInfo(filePath).isFile())
        return QStringLiteral("恢复失败，不能打开文件“%1”！").arg(QDir::toNativeSeparators(filePath));
    const ToolRun r = runTool(s, QStringLiteral("pg_restore"), {QStringLiteral("--list"), filePath});
    if (!r.ok)
        return QStringLiteral("恢复失败，所选文件不是有效的帐套备份文件！");
    // A table of the dump's contents: "...; 1259 16390 TABLE public jxc_xtcs owner".
    const QStringList lines = r.output.split(u'\n');
    for (const QString &line : lines)
        if (line.contains(QLatin1String(" TABLE public jxc_xtcs ")) && !line.startsWith(u';'))
            return QString();
    return QStringLiteral("恢复失败，备份文件中没有系统参数表，不是帐套备份文件！");
}

// Copies the backup over the set through SQLite's backup API: the set's
// pages are replaced in one write transaction, so readers see the old or
// the new set, never a mixture.
QString sqliteRestore(const QString &dbName, const QString &filePath)
{
    const QString target = sqliteSetPath(dbName);
    sqlite3 *src = nullptr;
    sqlite3 *dst = nullptr;
    QString result;
    const QByteArray srcPath = QFile::encodeName(filePath);
    const QByteArray dstPath = QFile::encodeName(target);
    if (sqlite3_open_v2(srcPath.constData(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_open_v2(dstPath.constData(), &dst, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        result = QStringLiteral("恢复失败，不能打开数据库文件！");
    } else {
        sqlite3_busy_timeout(dst, 15000);
        sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
        if (!b) {
            result = QStringLiteral("恢复失败：") + QString::fromUtf8(sqlite3_errmsg(dst));
        } else {
            int rc;
            do {
                rc = sqlite3_backup_step(b, -1);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(100);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            const int finish = sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE || finish != SQLITE_OK)
                result = QStringLiteral("恢复失败：") + QString::fromUtf8(sqlite3_errmsg(dst));
        }
    }
    sqlite3_close(src);
    sqlite3_close(dst);
    return result;
}

// Restores the dump into a database of its own first; only a complete
// restore takes the set's place, so a failing one leaves the set as it was.
QString serverRestore(const ServerSettings &s, const QString &dbName, const QString &filePath)
{
    const QString database = accountSetDatabase(s, dbName);
    const QString fresh = database + QStringLiteral("_restoring");
    const QString old = database + QStringLiteral("_replaced");
    try {
        ServerAdmin admin(s);
        admin.drop(fresh);
        admin.create(fresh);
        const ToolRun r = runTool(s, QStringLiteral("pg_restore"),
                                  {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                                   QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
                                   QStringLiteral("--dbname=") + fresh, filePath});
        if (!r.ok) {
            admin.drop(fresh);
            return QStringLiteral("恢复失败：") + r.error;
        }
        admin.drop(old);
        admin.run(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where datname=? "
                                 "and pid<>pg_backend_pid()"),
                  {database});
        admin.rename(database, old);
        try {
            admin.rename(fresh, database);
        } catch (const DbError &) {
            admin.rename(old, database);
            throw;
        }
        admin.drop(old);
    } catch (const DbError &e) {
        return QStringLiteral("恢复失败：") + e.message();
    }
    return QString();
}

}  // namespace

QString backupFolderRefusal(const QString &trimmedPath)
{
    if (trimmedPath.isEmpty())
        return QStringLiteral("备份路径必须填写！");
    // A longer folder could not be kept in the settings: it would back up
    // once and then never again.
    if (trimmedPath.size() > kMaxBackupPathLength)
        return QStringLiteral("备份路径太长，不能超过%1个字符！").arg(kMaxBackupPathLength);
    return QString();
}

QString backupFileName(const QString &setName, const QDateTime &when, const QString &tag)
{
    return setName + tag + when.toString(QStringLiteral("yy_MM_dd_hh_mm_ss")) + QStringLiteral(".DAT");
}

QString backupSetToFile(const QString &dbName, const QString &filePath)
{
    if (const auto server = serverSettings())
        return serverDump(*server, accountSetDatabase(*server, dbName), filePath);
    return sqliteBackup(dbName, filePath);
}

QString backupAccountSet(const QString &folder, const QString &tag)
{
    const QString dbName = runtime().curZtDbName;
    if (dbName.isEmpty())
        return QStringLiteral("备份失败，没有登录的帐套！");
    if (folder.trimmed().isEmpty())
        return QStringLiteral("备份路径必须填写！");
    const QString dir = withSlash(folder.trimmed());
    if (!QFileInfo(dir).isDir())
        return QStringLiteral("备份失败，文件夹不存在！");
    return backupSetToFile(dbName, dir + backupFileName(runtime().curZtName, QDateTime::currentDateTime(), tag));
}

QString checkBackupFile(const QString &filePath)
{
    try {
        if (const auto server = serverSettings())
            return checkServerFile(*server, filePath);
    } catch (const DbError &e) {
        return e.message();
    }
    return checkSqliteFile(filePath);
}

QString restoreAccountSet(const QString &dbName, const QString &filePath, QString *safetyCopy)
{
    const QString check = checkBackupFile(filePath);
    if (!check.isEmpty())
        return check;
    QString setName = dbName;
    if (dbName == runtime().curZtDbName && !runtime().curZtName.isEmpty())
        setName = runtime().curZtName;
    // A name of its own: two restores within one second must not write the
    // second safety copy over the first, which may be the file restored.
    const QString stem =
        ProgramFolder::file(backupFileName(setName, QDateTime::currentDateTime(), QStringLiteral("(恢复前)")));
    QString copy = stem;
    for (int n = 2; QFileInfo::exists(copy) || QFileInfo::exists(partName(copy)); ++n)
        copy = stem.chopped(4) + QStringLiteral("_%1.DAT").arg(n);
    const QString copied = backupSetToFile(dbName, copy);
    if (!copied.isEmpty())
        return QStringLiteral("恢复前不能保存当前帐套的安全副本，未恢复。\r\n\r\n") + copied;
    if (safetyCopy)
        *safetyCopy = copy;
    try {
        if (const auto server = serverSettings())
            return serverRestore(*server, dbName, filePath);
    } catch (const DbError &e) {
        return e.message();
    }
    return sqliteRestore(dbName, filePath);
}

QStringList pruneBackupFiles(const QString &folder, int days, const QDate &today)
{
    QStringList failed;
    if (days <= 0 || folder.trimmed().isEmpty())
        return failed;
    const QDir dir(withSlash(folder.trimmed()));
    const QDateTime midnight(today, QTime(0, 0));
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System);
    for (const QFileInfo &fi : files) {
        if (fi.suffix().compare(QLatin1String("DAT"), Qt::CaseInsensitive) != 0 || fi.isSymLink() || !fi.isFile())
            continue;
        if (fi.lastModified().secsTo(midnight) <= qint64(days) * 86400)
            continue;
        if (!QFile::remove(fi.absoluteFilePath()))
            failed << fi.absoluteFilePath();
    }
    return failed;
}

BackupSettings readBackupSettings()
{
    BackupSettings s;
    QSqlQuery q = openSelectQuery(
        QStringLiteral("select back_auto,back_sj,back_days,back_path,back_exit from jxc_backup order by id"));
    if (q.next()) {
        s.exists = true;
        s.autoBackup = isTrue(db::valueText(q.value(0)));
        s.hours = q.value(1).toInt();
        s.days = q.value(2).toInt();
        s.path = db::valueText(q.value(3));
        s.onExit = isTrue(db::valueText(q.value(4)));
    }
    return s;
}

void saveBackupSettings(const BackupSettings &s)
{
    Transaction t;
    execSql(QStringLiteral("delete from jxc_backup"));
    execSql(QStringLiteral("insert into jxc_backup (back_auto,back_sj,back_days,back_path,back_exit) "
                           "values (?,?,?,?,?)"),
            {s.autoBackup ? 1 : 0, s.hours, s.days, s.path, s.onExit ? 1 : 0});
    t.commit();
}

QString automaticBackup()
{
    const BackupSettings s = readBackupSettings();
    const QString folder = s.path.trimmed();
    if (folder.isEmpty())
        return QString();
    const QString error = backupAccountSet(folder);
    if (!error.isEmpty())
        return error;
    const QStringList failed = pruneBackupFiles(folder, s.days);
    if (!failed.isEmpty())
        return QStringLiteral("不能删除过期的备份文件：") + failed.join(QStringLiteral("，"));
    return QString();
}
