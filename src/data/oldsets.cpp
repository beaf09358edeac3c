#include "oldsets.h"

#include <QFile>
#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <optional>

#include "shippeddb.h"

namespace {

const QString kList = QStringLiteral("codeinfo.db");
const QString kConnection = QStringLiteral("old-set-list");

struct ListedSet {
    QString sn, name, note, dbName, dbPwd;
    QVariant isDefault, forbid;
    QString oldName, oldDbName;  // before it joined under free names
};

// An SQLite file opened on a connection of its own for one piece of work.
class ListFile {
public:
    explicit ListFile(const QString &path)
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        d.setDatabaseName(path);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=15000"));
        m_open = d.open();
    }
    ~ListFile()
    {
        QSqlDatabase::database(kConnection, false).close();
        QSqlDatabase::removeDatabase(kConnection);
    }
    bool open() const { return m_open; }
    QSqlDatabase db() const { return QSqlDatabase::database(kConnection, false); }

private:
    bool m_open = false;
};

std::optional<QList<ListedSet>> readRows(const ListFile &file)
{
    if (!file.open())
        return std::nullopt;
    QSqlQuery q(file.db());
    if (!q.exec(QStringLiteral("select zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,zt_dbpwd "
                               "from jxc_xtzt order by id")))
        return std::nullopt;
    QList<ListedSet> rows;
    while (q.next())
        rows.append(ListedSet{q.value(0).toString(), q.value(1).toString(), q.value(4).toString(), q.value(5).toString(),
                     q.value(6).toString(), q.value(2), q.value(3), {}, {}});
    return rows;
}

// A copy of a list (with its journal) in a folder of its own: the original,
// perhaps in a folder that cannot be written, is never opened.
bool copyList(const QString &path, const QString &into)
{
    for (const auto &[from, to] : withJournals(path, into)) {
        if (from.endsWith(QLatin1String("-shm")))
            continue;  // rebuilt from the journal
        if (!QFile::copy(from, to) || !QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return false;
    }
    return true;
}

// Enters the sets in the list, all or none.
bool enterRows(const ListFile &file, const QList<ListedSet> &rows, bool emptyFirst)
{
    QSqlDatabase d = file.db();
    if (!file.open() || !d.transaction())
        return false;
    QSqlQuery q(d);
    bool ok = !emptyFirst || q.exec(QStringLiteral("delete from jxc_xtzt"));
    for (const ListedSet &s : rows) {
        if (!ok)
            break;
        ok = q.prepare(QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,"
                                      "zt_dbpwd) values (?,?,?,?,?,?,?)"));
        for (const QVariant &v : {QVariant(s.sn), QVariant(s.name), s.isDefault, s.forbid, QVariant(s.note),
                                  QVariant(s.dbName), QVariant(s.dbPwd)})
            q.addBindValue(v);
        ok = ok && q.exec();
    }
    q.finish();
    if (ok && d.commit())
        return true;
    d.rollback();
    return false;
}

// One file for the list that is made: the journal folded into it.
bool foldJournal(const ListFile &file)
{
    QSqlQuery q(file.db());
    return q.exec(QStringLiteral("pragma wal_checkpoint(truncate)")) && q.exec(QStringLiteral("pragma journal_mode=delete"));
}

// A code the list does not have: the set's own, else one above the largest.
QString freeCode(const QString &own, const QSet<QString> &taken)
{
    if (!own.isEmpty() && !taken.contains(own))
        return own;
    qint64 largest = 100000;
    for (const QString &sn : taken)
        largest = qMax(largest, sn.toLongLong());
    return QString::number(largest + 1);
}

QString freeName(const QString &own, const QSet<QString> &taken)
{
    if (!taken.contains(own))
        return own;
    QString name = own + QStringLiteral("(原)");
    for (int n = 2; taken.contains(name); ++n)
        name = own + QStringLiteral("(原%1)").arg(n);
    return name;
}

}  // namespace

OldFilesReport moveOldSets(const QString &from, const QString &to, const QString &label, const QStringList &names)
{
    OldFilesReport report;
    const auto place = [&](const QString &name) { return label + QLatin1Char('/') + name; };
    QTemporaryDir work;
    const QString oldCopy = work.filePath(QStringLiteral("old-") + kList);
    std::optional<QList<ListedSet>> oldRows;
    if (work.isValid() && copyList(from + QLatin1Char('/') + kList, oldCopy)) {
        ListFile file(oldCopy);
        oldRows = readRows(file);
    }
    // The files of the list itself and of the sets it names.
    QStringList listed{kList};
    if (oldRows)
        for (const ListedSet &s : std::as_const(*oldRows))
            listed << s.dbName;
    // A list that cannot be read tells no set from another file: every
    // database file counts as one of its sets.
    const bool unreadable = !oldRows && names.contains(kList);
    QStringList sets, others;  // of the list and its sets, and the rest
    for (const QString &name : names) {
        QString owner;
        const QString file = isJournalOf(name, &owner) ? owner : name;
        (listed.contains(file) || (unreadable && file.endsWith(QLatin1String(".db"))) ? sets : others) << name;
    }
    // The sets stay with their list where it cannot be read, or where the
    // list they would join cannot.
    const auto allStay = [&] {
        for (const QString &name : std::as_const(sets))
            report.left << place(name);
        moveEachFile(from, to, label, others, report);
        return report;
    };
    if (!oldRows)
        return allStay();

    // The list the sets join: the user's, or a new one made from the old.
    const QString userList = to + QLatin1Char('/') + kList;
    const bool ownList = QFileInfo::exists(userList);
    QList<ListedSet> present;
    if (ownList) {
        ListFile file(userList);
        const auto rows = readRows(file);
        if (!rows)
            return allStay();
        present = *rows;
    }
    QSet<QString> codes, titles, files;
    for (const ListedSet &s : std::as_const(present)) {
        codes << s.sn;
        titles << s.name;
        files << s.dbName;
    }
    // A journal left of a set that is gone takes its set's name: SQLite
    // would read it into a set moved in beside it.
    static const QRegularExpression journal(QStringLiteral("-(wal|shm|journal)$"));
    for (const QString &f : QDir(to).entryList(QDir::Files | QDir::Hidden))
        files << f << QString(f).remove(journal);

    QList<ListedSet> joined;
    QStringList stayed;
    QList<QList<QPair<QString, QString>>> moves;  // to undo when the list cannot take them
    for (ListedSet s : std::as_const(*oldRows)) {
        const QString source = from + QLatin1Char('/') + s.dbName;
        if (s.dbName.isEmpty() || !names.contains(s.dbName) || !QFileInfo(source).isFile())
            continue;  // names no set of this folder
        s.oldName = s.name;
        s.oldDbName = s.dbName;
        s.sn = freeCode(s.sn, codes);
        if (files.contains(s.dbName)) {
            s.dbName = accountSetDbName(s.sn);
            for (int n = 2; files.contains(s.dbName); ++n)
                s.dbName = accountSetDbName(s.sn + QStringLiteral("_%1").arg(n));
        }
        s.name = freeName(s.name, titles);
        if (ownList)
            s.isDefault = 0;  // the user's default stays theirs
        const auto pairs = withJournals(source, to + QLatin1Char('/') + s.dbName);
        const FileMove done = moveFiles(pairs);
        if (done == FileMove::Failed) {
            stayed << s.oldDbName;
            continue;
        }
        codes << s.sn;
        titles << s.name;
        files << s.dbName;
        for (const auto &[f, t] : pairs)
            (done == FileMove::Moved ? report.moved : report.copied) << place(QFileInfo(f).fileName());
        joined << s;
        moves << pairs;
    }

    // The list takes every set that moved, or none: then they go back.
    bool entered = joined.isEmpty();
    if (!entered && ownList) {
        ListFile file(userList);
        entered = enterRows(file, joined, false);
    } else if (!entered) {
        const QString made = work.filePath(kList);
        bool built = copyList(from + QLatin1Char('/') + kList, made);
        if (built) {
            ListFile file(made);
            built = enterRows(file, joined, true) && foldJournal(file);
        }
        entered = built && moveFiles({{made, userList}}) != FileMove::Failed;
    }
    if (!entered) {
        for (const auto &pairs : std::as_const(moves))
            for (const auto &[f, t] : pairs)
                if (!QFileInfo::exists(f))
                    QFile::rename(t, f);
                else
                    QFile::remove(t);
        report.moved.clear();
        report.copied.clear();
        joined.clear();
        stayed.clear();
        for (const ListedSet &s : std::as_const(*oldRows))
            if (names.contains(s.dbName))
                stayed << s.dbName;
    }
    for (const ListedSet &s : std::as_const(joined)) {
        QString line = QStringLiteral("“%1”").arg(s.name);
        if (s.name != s.oldName || s.dbName != s.oldDbName)
            line += QStringLiteral("（原为“%1”，文件%2；用户数据文件夹中已有同名的帐套，改为文件%3）")
                        .arg(s.oldName, s.oldDbName, s.dbName);
        report.joined << line;
    }

    // The old list goes with its sets; with a set that stayed it stays too.
    // One that names no set here is a file like any other.
    const auto listPairs = withJournals(from + QLatin1Char('/') + kList, QString());
    QStringList listFiles;
    for (const auto &pair : listPairs)
        listFiles << QFileInfo(pair.first).fileName();
    if (joined.isEmpty() && stayed.isEmpty()) {
        others << listFiles;
    } else if (stayed.isEmpty()) {
        bool removed = true;
        for (const QString &f : std::as_const(listFiles))
            removed = originalsMayGo()(from) && QFile::remove(from + QLatin1Char('/') + f) && removed;
        for (const QString &f : std::as_const(listFiles))
            (removed ? report.moved : report.copied) << place(f);
    } else {
        for (const QString &f : std::as_const(listFiles))
            report.left << place(f);
        for (const QString &set : std::as_const(stayed))
            for (const auto &pair : withJournals(from + QLatin1Char('/') + set, QString()))
                report.left << place(QFileInfo(pair.first).fileName());
    }
    moveEachFile(from, to, label, others, report);
    return report;
}
