#include "backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <sqlite3.h>

#include "datamodule.h"
#include "params.h"
#include "rowwalk.h"
#include "runtime.h"
#include "schema_check.h"
#include "server.h"
#include "transaction.h"
#include "userfolder.h"
#include "wholefile.h"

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

// Why a backup file could not be written, told by the folder the user chose
// (the file being written has a temporary name the user never sees), from
// the system's error number and, where the database wrote, its own code.
QString writeFailure(const QString &filePath, int systemError, int sqliteCode = SQLITE_OK,
                     const QString &databaseText = QString())
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(filePath).absolutePath());
    if (systemError == ENOSPC || systemError == EDQUOT || sqliteCode == SQLITE_FULL)
        return QStringLiteral("备份失败，文件夹“%1”所在的磁盘已满，备份文件没有写成！请腾出磁盘空间或选择其他文件夹后重新备份。")
            .arg(folder);
    if (systemError == EFBIG)
        return QStringLiteral("备份失败，备份文件超过了文件夹“%1”所在磁盘允许的文件大小，没有写成！请选择其他文件夹后重新备份。")
            .arg(folder);
    if (systemError == EACCES || systemError == EPERM || systemError == EROFS || sqliteCode == SQLITE_READONLY ||
        sqliteCode == SQLITE_PERM || sqliteCode == SQLITE_CANTOPEN)
        return QStringLiteral("备份失败，文件夹“%1”不能写入（没有写入的权限，或是只读的），备份文件没有写成！"
                              "请选择其他文件夹后重新备份。")
            .arg(folder);
    // Ours first; the system's or the database's own words (often
    // English) under it, as what they reported.
    const QString reason = writeFailureReason(systemError);
    QString text = QStringLiteral("备份失败，写入文件夹“%1”时出错%2，备份文件没有写成！")
                       .arg(folder, reason.isEmpty() ? QString() : QStringLiteral("（%1）").arg(reason));
    const QString original =
        databaseText.isEmpty() ? (systemError ? QString::fromLocal8Bit(std::strerror(systemError)) : QString()) : databaseText;
    if (!original.isEmpty())
        text += (databaseText.isEmpty() ? QStringLiteral("\r\n\r\n系统报告：") : QStringLiteral("\r\n\r\n数据库报告："))
                + original;
    return text;
}

// A backup holds all business data and the operators' password hashes:
// it is readable by its owner only, from its first byte on. It is written
// whole beside its place (wholefile.h) by the database or the server's
// tool, which keep the mode of the empty part they are handed.
bool openBackupPart(WholeFile &file)
{
    file.setOwnerOnly();
    return file.openByName();
}

Outcome putInPlace(WholeFile &file)
{
    if (file.commit())
        return Outcome::success();
    if (file.systemError() == EISDIR)
        return Outcome::refused(
            QStringLiteral("备份失败，不能覆盖文件“%1”！").arg(QDir::toNativeSeparators(file.target())));
    return Outcome::refused(writeFailure(file.target(), file.systemError()));
}

QString sqliteSetPath(const QString &dbName) { return accountSetFile(dbName); }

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
    bool started = false;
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
    if (!p.waitForStarted())
        return r;
    r.started = true;
    p.closeWriteChannel();
    p.waitForFinished(-1);
    r.output = QString::fromUtf8(p.readAllStandardOutput());
    r.error = QString::fromUtf8(p.readAllStandardError()).trimmed();
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!r.ok && r.error.isEmpty())
        r.error = QStringLiteral("%1 异常结束（返回代码 %2）").arg(program).arg(p.exitCode());
    return r;
}

// The user reads first what happened, in a sentence of ours; the tool's
// own words follow as what it reported.
QString toolFailure(const QString &sentence, const QString &program, const ToolRun &r)
{
    if (!r.started)
        return sentence + QStringLiteral("\r\n\r\n找不到数据库服务器的工具程序 %1，请安装 PostgreSQL 的客户端程序"
                                         "（Debian 软件包 postgresql-client）。")
                              .arg(program);
    return sentence + QStringLiteral("\r\n\r\n%1 报告：\r\n").arg(program) + r.error;
}

const QString kSetUnchanged = QStringLiteral("帐套数据没有改变。");

QString restoreFailure(const QString &why) { return QStringLiteral("恢复失败，") + why; }

Outcome serverDump(const ServerSettings &s, const QString &database, const QString &filePath)
{
    WholeFile file(filePath);
    if (!openBackupPart(file))
        return Outcome::refused(writeFailure(filePath, file.systemError()));
    const QString part = file.partPath();
    const QString program = QStringLiteral("pg_dump");
    const ToolRun r = runTool(s, program,
                              {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                               QStringLiteral("--no-privileges"), QStringLiteral("--file=") + part,
                               QStringLiteral("--dbname=") + database});
    if (!r.ok) {
        file.discard();
        // The tool's own words for the two failures the user can mend.
        if (r.error.contains(QLatin1String("No space left on device")))
            return Outcome::refused(writeFailure(filePath, ENOSPC));
        if (r.error.contains(QLatin1String("File too large")))
            return Outcome::refused(writeFailure(filePath, EFBIG));
        return Outcome::refused(
            toolFailure(QStringLiteral("备份失败，数据库服务器的备份程序没有写成备份文件。"), program, r));
    }
    return putInPlace(file);
}

Outcome sqliteBackup(const QString &dbName, const QString &filePath)
{
    const QString source = sqliteSetPath(dbName);
    if (!QFileInfo(source).isFile())
        return Outcome::refused(
            QStringLiteral("备份失败，帐套数据库文件“%1”不存在！").arg(QDir::toNativeSeparators(source)));
    WholeFile file(filePath);
    if (!openBackupPart(file))
        return Outcome::refused(writeFailure(filePath, file.systemError()));
    const QString part = file.partPath();
    QString error;
    bool opened = false;
    try {
        db::openSqliteConnection(kSourceConnection, source);
        opened = true;
        db::UseConnection use(kSourceConnection);
        execSql(QStringLiteral("vacuum into ?"), {part});
    } catch (const DbError &e) {
        // The copy failed while it wrote: the database library's own code
        // and the system's error say why in the user's terms.
        auto *handle = opened ? static_cast<sqlite3 *>(db::sqliteHandle(QSqlDatabase::database(kSourceConnection, false)))
                              : nullptr;
        if (handle)
            error = writeFailure(filePath, sqlite3_system_errno(handle), sqlite3_errcode(handle),
                                 QString::fromUtf8(sqlite3_errmsg(handle)));
        else
            error = QStringLiteral("备份失败，不能打开帐套数据库文件“%1”！\r\n\r\n数据库报告：")
                        .arg(QDir::toNativeSeparators(source)) +
                    e.message();
    }
    db::closeConnection(kSourceConnection);
    QSqlDatabase::removeDatabase(kSourceConnection);
    if (!error.isEmpty()) {
        file.discard();
        return Outcome::refused(error);
    }
    return putInPlace(file);
}

// What a file that is not a complete account set lacks, named for the user:
// the first few tables or columns and how many there are.
QString incompleteBackupText(const schema::Shortfall &lack)
{
    auto some = [](const QStringList &names) {
        const QString first = names.mid(0, 3).join(QStringLiteral("、"));
        return names.size() > 3 ? first + QStringLiteral("等") : first;
    };
    QStringList parts;
    if (!lack.tables.isEmpty())
        parts << QStringLiteral("缺少%1个数据表（%2）").arg(lack.tables.size()).arg(some(lack.tables));
    if (!lack.columns.isEmpty())
        parts << QStringLiteral("缺少%1个数据列（%2）").arg(lack.columns.size()).arg(some(lack.columns));
    return restoreFailure(QStringLiteral("所选文件不是完整的帐套备份文件：") + parts.join(QStringLiteral("，")) +
                          QStringLiteral("！\r\n\r\n") + kSetUnchanged);
}

// The rows of a statement on a file opened with the C library, two text
// columns each; false when the statement fails.
bool readPairs(sqlite3 *dbh, const char *sql, QList<QPair<QString, QString>> *rows)
{
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_prepare_v2(dbh, sql, -1, &st, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = [&](int i) { return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))); };
        rows->append({text(0), sqlite3_column_count(st) > 1 ? text(1) : QString()});
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(st);
    return ok;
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
    QList<QPair<QString, QString>> integrity, columns;
    if (sqlite3_open_v2(path.constData(), &dbh, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        result = notBackup;
    } else if (!readPairs(dbh, "pragma integrity_check", &integrity) || integrity.size() != 1 ||
               integrity.first().first != QLatin1String("ok")) {
        result = QStringLiteral("恢复失败，备份文件已损坏（完整性检查未通过）！");
    } else if (!readPairs(dbh,
                          "select m.name, c.name from sqlite_master m join pragma_table_info(m.name) c "
                          "where m.type='table'",
                          &columns)) {
        result = notBackup;
    } else {
        QHash<QString, QStringList> byTable;
        for (const auto &[table, column] : columns)
            byTable[table] << column;
        if (const schema::Shortfall lack = schema::accountSetShortfall(byTable); !lack.none())
            result = incompleteBackupText(lack);
    }
    sqlite3_close(dbh);
    return result;
}

// The tables of a dump, from the list of its contents; a table's line reads
// "123; 1259 16390 TABLE public jxc_xtcs owner" (a ';' at the start is a
// comment). The columns are checked once the dump is restored.
QString checkServerFile(const ServerSettings &s, const QString &filePath)
{
    if (!QFileInfo(filePath).isFile())
        return QStringLiteral("恢复失败，不能打开文件“%1”！").arg(QDir::toNativeSeparators(filePath));
    const ToolRun r = runTool(s, QStringLiteral("pg_restore"), {QStringLiteral("--list"), filePath});
    if (!r.started)
        return toolFailure(restoreFailure(kSetUnchanged), QStringLiteral("pg_restore"), r);
    if (!r.ok)
        return QStringLiteral("恢复失败，所选文件不是有效的帐套备份文件！");
    QHash<QString, QStringList> tables;
    for (const QString &line : r.output.split(u'\n')) {
        if (line.startsWith(u';'))
            continue;
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        const qsizetype at = words.indexOf(QStringLiteral("TABLE"));
        if (at > 0 && at + 2 < words.size() && words[at + 1] == QLatin1String("public"))
            tables.insert(words[at + 2], {});
    }
    if (const schema::Shortfall lack = schema::accountSetShortfall(tables, false); !lack.none())
        return incompleteBackupText(lack);
    return QString();
}

// Copies the backup over the set through SQLite's backup API: the set's
// pages are replaced in one write transaction, so readers see the old or
// the new set, never a mixture.
Outcome sqliteRestore(const QString &dbName, const QString &filePath)
{
    const QString target = sqliteSetPath(dbName);
    sqlite3 *src = nullptr;
    sqlite3 *dst = nullptr;
    QString result;
    const QByteArray srcPath = QFile::encodeName(filePath);
    const QByteArray dstPath = QFile::encodeName(target);
    const QString failed = restoreFailure(kSetUnchanged) + QStringLiteral("\r\n\r\nSQLite 报告：");
    if (sqlite3_open_v2(srcPath.constData(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_open_v2(dstPath.constData(), &dst, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        result = QStringLiteral("恢复失败，不能打开数据库文件！");
    } else {
        sqlite3_busy_timeout(dst, 15000);
        sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
        if (!b) {
            result = failed + QString::fromUtf8(sqlite3_errmsg(dst));
        } else {
            int rc;
            do {
                rc = sqlite3_backup_step(b, -1);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(100);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            const int finish = sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE || finish != SQLITE_OK)
                result = failed + QString::fromUtf8(sqlite3_errmsg(dst));
        }
    }
    sqlite3_close(src);
    sqlite3_close(dst);
    return Outcome::refusedIf(result);
}

// Why a set on the server may not be replaced now: other workstations (or
// tools) are connected to it. A restore would have to end their sessions
// in the middle of their work.
QString othersConnectedRefusal(ServerAdmin &admin, const QString &database)
{
    const int others = admin.sessions(database);
    if (others == 0)
        return QString();
    return restoreFailure(QStringLiteral("其他工作站正在使用该帐套（%1个连接），%2\r\n\r\n请在其他工作站退出后再恢复！")
                              .arg(others)
                              .arg(kSetUnchanged));
}

// The tables of a database on the server, each with its columns.
QHash<QString, QStringList> serverColumns(const ServerSettings &s, const QString &database)
{
    const QString connection = QStringLiteral("backup-restored");
    QHash<QString, QStringList> byTable;
    try {
        openServerConnection(connection, s, database);
        db::UseConnection use(connection);
        QSqlQuery q = openSelectQuery(QStringLiteral("select table_name,column_name from information_schema.columns "
                                                     "where table_schema='public'"));
        while (q.next())
            byTable[q.value(0).toString()] << q.value(1).toString();
    } catch (const DbError &) {
        db::closeConnection(connection);
        QSqlDatabase::removeDatabase(connection);
        throw;
    }
    db::closeConnection(connection);
    QSqlDatabase::removeDatabase(connection);
    return byTable;
}

QString serverFailure(const DbError &e)
{
    return restoreFailure(kSetUnchanged + QStringLiteral("\r\n\r\n数据库服务器报告：") + e.message());
}

// A restore on the server goes in two steps. First the dump is restored
// into a database of its own beside the set and checked there; only a
// complete restore that holds a complete account set goes on.
Outcome stageServerRestore(const ServerSettings &s, const QString &database, const QString &filePath)
{
    const QString fresh = database + QStringLiteral("_restoring");
    try {
        ServerAdmin admin(s);
        admin.drop(fresh);
        admin.create(fresh);
        const QString program = QStringLiteral("pg_restore");
        const ToolRun r = runTool(s, program,
                                  {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                                   QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
                                   QStringLiteral("--dbname=") + fresh, filePath});
        if (!r.ok) {
            admin.drop(fresh);
            return Outcome::refused(toolFailure(
                restoreFailure(QStringLiteral("数据库服务器的恢复程序没有完成恢复，") + kSetUnchanged), program, r));
        }
        if (const schema::Shortfall lack = schema::accountSetShortfall(serverColumns(s, fresh)); !lack.none()) {
            admin.drop(fresh);
            return Outcome::refused(incompleteBackupText(lack));
        }
    } catch (const DbError &e) {
        return Outcome::refused(serverFailure(e));
    }
    return Outcome::success();
}

void dropStagedRestore(const ServerSettings &s, const QString &database)
{
    try {
        ServerAdmin(s).drop(database + QStringLiteral("_restoring"));
    } catch (const DbError &) {
    }
}

// Then the restored database takes the set's place, both renames in one
// transaction, so that the set is the old or the new one, never missing.
// When it cannot, the restored database goes.
Outcome swapServerRestore(const ServerSettings &s, const QString &database)
{
    const QString fresh = database + QStringLiteral("_restoring");
    const QString old = database + QStringLiteral("_replaced");
    QString refusal;
    try {
        ServerAdmin admin(s);
        refusal = othersConnectedRefusal(admin, database);
        if (refusal.isEmpty()) {
            admin.drop(old);
            try {
                admin.renameTogether({{database, old}, {fresh, database}});
            } catch (const DbError &e) {
                // Nothing was renamed; most likely someone connected since
                // the count.
                refusal = othersConnectedRefusal(admin, database);
                if (refusal.isEmpty())
                    refusal = serverFailure(e);
            }
        }
    } catch (const DbError &e) {
        refusal = serverFailure(e);
    }
    if (!refusal.isEmpty()) {
        dropStagedRestore(s, database);
        return Outcome::refused(refusal);
    }
    // The set as it was is kept in the safety copy; a failing drop leaves
    // the old database to the next restore, which drops it first.
    try {
        ServerAdmin(s).drop(old);
    } catch (const DbError &) {
    }
    return Outcome::success();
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

QString missingBackupFolderText(const QString &folder)
{
    return QStringLiteral("备份失败，文件夹“%1”不存在！").arg(QDir::toNativeSeparators(QDir::cleanPath(folder)));
}

QString backupFileName(const QString &setName, const QDateTime &when, const QString &tag)
{
    return setName + tag + when.toString(QStringLiteral("yy_MM_dd_hh_mm_ss")) + QStringLiteral(".DAT");
}

Outcome backupSetToFile(const QString &dbName, const QString &filePath)
{
    if (const auto server = serverSettings())
        return serverDump(*server, accountSetDatabase(*server, dbName), filePath);
    return sqliteBackup(dbName, filePath);
}

Outcome backupAccountSet(const QString &folder, const QString &tag)
{
    const QString dbName = runtime().curZtDbName;
    if (dbName.isEmpty())
        return Outcome::refused(QStringLiteral("备份失败，没有登录的帐套！"));
    if (folder.trimmed().isEmpty())
        return Outcome::refused(QStringLiteral("备份路径必须填写！"));
    const QString dir = withSlash(folder.trimmed());
    if (!QFileInfo(dir).isDir())
        return Outcome::refused(missingBackupFolderText(dir));
    return backupSetToFile(dbName, dir + backupFileName(runtime().curZtName, QDateTime::currentDateTime(), tag));
}

Outcome checkBackupFile(const QString &filePath)
{
    try {
        if (const auto server = serverSettings())
            return Outcome::refusedIf(checkServerFile(*server, filePath));
    } catch (const DbError &e) {
        return Outcome::refused(e.message());
    }
    return Outcome::refusedIf(checkSqliteFile(filePath));
}

Outcome restoreAccountSet(const QString &dbName, const QString &filePath, QString *safetyCopy)
{
    if (Outcome check = checkBackupFile(filePath); !check.ok())
        return check;
    std::optional<ServerSettings> server;
    QString database;
    try {
        server = serverSettings();
        if (server) {
            database = accountSetDatabase(*server, dbName);
            ServerAdmin admin(*server);
            if (const QString refusal = othersConnectedRefusal(admin, database); !refusal.isEmpty())
                return Outcome::refused(refusal);
        }
    } catch (const DbError &e) {
        return Outcome::refused(serverFailure(e));
    }
    if (server)
        if (Outcome staged = stageServerRestore(*server, database, filePath); !staged.ok())
            return staged;

    QString setName = dbName;
    if (dbName == runtime().curZtDbName && !runtime().curZtName.isEmpty())
        setName = runtime().curZtName;
    // A name of its own: two restores within one second must not write the
    // second safety copy over the first, which may be the file restored.
    const QString stem = UserFolder::file(backupFileName(setName, QDateTime::currentDateTime(), kSafetyCopyTag));
    QString copy = stem;
    for (int n = 2; QFileInfo::exists(copy) || WholeFile::beingWritten(copy); ++n)
        copy = stem.chopped(4) + QStringLiteral("_%1.DAT").arg(n);
    if (const Outcome copied = backupSetToFile(dbName, copy); !copied.ok()) {
        if (server)
            dropStagedRestore(*server, database);
        return Outcome::refused(QStringLiteral("恢复前不能保存当前帐套的安全副本，未恢复。\r\n\r\n") + copied.message());
    }
    if (safetyCopy)
        *safetyCopy = copy;
    if (server)
        return swapServerRestore(*server, database);
    return sqliteRestore(dbName, filePath);
}

namespace {
// Deletes the regular files named *.DAT of the folder (nothing in
// sub-folders, no links) that the filter takes and whose modification time
// lies more than days days before today's midnight.
QStringList pruneOldFiles(const QString &folder, int days, const QDate &today,
                          const std::function<bool(const QFileInfo &)> &takes)
{
    QStringList failed;
    if (days <= 0 || folder.trimmed().isEmpty())
        return failed;
    const QDir dir(withSlash(folder.trimmed()));
    const QDateTime midnight(today, QTime(0, 0));
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System);
    for (const QFileInfo &fi : files) {
        if (fi.suffix().compare(QLatin1String("DAT"), Qt::CaseInsensitive) != 0 || fi.isSymLink() || !fi.isFile() ||
            !takes(fi))
            continue;
        if (fi.lastModified().secsTo(midnight) <= qint64(days) * 86400)
            continue;
        if (!QFile::remove(fi.absoluteFilePath()))
            failed << fi.absoluteFilePath();
    }
    return failed;
}
}  // namespace

QStringList pruneBackupFiles(const QString &folder, int days, const QDate &today)
{
    return pruneOldFiles(folder, days, today, [](const QFileInfo &) { return true; });
}

QStringList pruneAfterBackup(const QString &folder, int days, const QDate &today)
{
    removeInterruptedCopies(withSlash(folder.trimmed()));
    removeInterruptedCopies(UserFolder::path());
    QStringList failed = pruneBackupFiles(folder, days, today);
    const QString program = UserFolder::path();
    if (QDir(withSlash(folder.trimmed())) != QDir(program))
        failed << pruneOldFiles(program, days, today,
                                [](const QFileInfo &fi) { return fi.fileName().contains(kSafetyCopyTag); });
    return failed;
}

void removeInterruptedCopies(const QString &folder, const QDateTime &now)
{
    const QDir dir(folder);
    const QString journal = QStringLiteral("-journal");
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.part"), QStringLiteral("*.part") + journal},
                                                  QDir::Files | QDir::Hidden);
    for (const QFileInfo &fi : files) {
        const bool isJournal = fi.fileName().endsWith(journal);
        const QString part = isJournal ? fi.fileName().chopped(journal.size()) : fi.fileName();
        const QString suffix = QFileInfo(WholeFile::targetOfPart(part)).suffix();
        if (suffix.compare(QLatin1String("DAT"), Qt::CaseInsensitive) != 0 && suffix != QLatin1String("db"))
            continue;
        // The copy's journal is written at its start only: the pair is as
        // recent as its newer file.
        QDateTime newest;
        for (const QString &name : {part, part + journal}) {
            const QFileInfo f(dir.filePath(name));
            if (f.exists() && (!newest.isValid() || f.lastModified() > newest))
                newest = f.lastModified();
        }
        if (newest.secsTo(now) < 600)
            continue;
        // A copy that a running program still writes keeps its lock however
        // long it takes; its journal goes with it.
        if (!isJournal)
            WholeFile::removeIfAbandoned(fi.absoluteFilePath());
        else if (!QFileInfo::exists(dir.filePath(part)))
            QFile::remove(fi.absoluteFilePath());
    }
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

Outcome automaticBackup()
{
    const BackupSettings s = readBackupSettings();
    const QString folder = s.path.trimmed();
    if (folder.isEmpty())
        return Outcome::success();
    if (Outcome backedUp = backupAccountSet(folder); !backedUp.ok())
        return backedUp;
    const QStringList failed = pruneAfterBackup(folder, s.days);
    if (!failed.isEmpty())
        return Outcome::refused(QStringLiteral("不能删除过期的备份文件：") + failed.join(QStringLiteral("，")));
    return Outcome::success();
}

namespace {
const QString kFailedExitBackup = QStringLiteral("上次退出时备份失败.txt");

QString backupFailure(const QString &what, const QString &setName, const QString &why, const QDateTime &when)
{
    // One kind of line end: the text is kept in a file and shown later.
    return QStringLiteral("%1帐套“%2”（%3）失败：%4\n请在“备份/恢复数据库”中检查备份文件夹，并重新备份。")
        .arg(what, setName, when.toString(QStringLiteral("yyyy-MM-dd hh:mm")),
             QString(why).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}
}  // namespace

QString automaticBackupFailedText(const QString &setName, const QString &why, const QDateTime &when)
{
    return backupFailure(QStringLiteral("自动备份"), setName, why, when);
}

QString exitBackupFailedText(const QString &setName, const QString &why, const QDateTime &when)
{
    return backupFailure(QStringLiteral("上次退出时备份"), setName, why, when);
}

void keepFailedExitBackup(const QString &text)
{
    QFile f(UserFolder::file(kFailedExitBackup));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

QString takeFailedExitBackup()
{
    QFile f(UserFolder::file(kFailedExitBackup));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(f.readAll()).trimmed();
    f.close();
    f.remove();
    return text;
}
