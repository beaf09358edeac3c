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

#include "setclaim.h"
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

// The sets of one old list on their way into the user's folder.
struct SetsMove {
    QString from, to, label;
    QStringList names;  // the files of the old folder
    QList<ListedSet> oldRows;
    bool ownList = false;  // the user's folder has a list the sets join
    QList<ListedSet> joined;
    QStringList stayed;  // sets of the old list that stay where they are
    QList<QList<QPair<QString, QString>>> moves;  // to undo when the list cannot take them
    OldFilesReport report;

    QString place(const QString &name) const { return label + QLatin1Char('/') + name; }
};

// The codes, names and files the user's folder has already: a set joining
// takes none of them. A journal left of a set that is gone takes its set's
// name: SQLite would read it into a set moved in beside it.
struct Taken {
    QSet<QString> codes, titles, files;
};

Taken takenIn(const QString &to, const QList<ListedSet> &present)
{
    Taken taken;
    for (const ListedSet &s : present) {
        taken.codes << s.sn;
        taken.titles << s.name;
        taken.files << s.dbName;
    }
    static const QRegularExpression journal(QStringLiteral("-(wal|shm|journal)$"));
    for (const QString &f : QDir(to).entryList(QDir::Files | QDir::Hidden))
        taken.files << f << QString(f).remove(journal);
    return taken;
}

// Each set of the old list that is a file of the folder moves under names
// free in the user's folder, unless another program has it open.
void moveListedSets(SetsMove &m, Taken &taken)
{
    for (ListedSet s : std::as_const(m.oldRows)) {
        const QString source = m.from + QLatin1Char('/') + s.dbName;
        if (s.dbName.isEmpty() || !m.names.contains(s.dbName) || !QFileInfo(source).isFile())
            continue;  // names no set of this folder
        s.oldName = s.name;
        s.oldDbName = s.dbName;
        s.sn = freeCode(s.sn, taken.codes);
        if (taken.files.contains(s.dbName)) {
            s.dbName = accountSetDbName(s.sn);
            for (int n = 2; taken.files.contains(s.dbName); ++n)
                s.dbName = accountSetDbName(s.sn + QStringLiteral("_%1").arg(n));
        }
        s.name = freeName(s.name, taken.titles);
        if (m.ownList)
            s.isDefault = 0;  // the user's default stays theirs
        // Held to the end of the move: rows another program commits are
        // never left behind in a copy's original.
        const SetClaim claim(source);
        if (claim.state() == SetClaim::InUse) {
            m.stayed << s.oldDbName;
            for (const auto &pair : withJournals(source, QString()))
                m.report.inUse << m.place(QFileInfo(pair.first).fileName());
            continue;
        }
        const auto pairs = withJournals(source, m.to + QLatin1Char('/') + s.dbName);
        const FileMove done = moveFiles(pairs);
        if (done == FileMove::Failed) {
            m.stayed << s.oldDbName;
            continue;
        }
        taken.codes << s.sn;
        taken.titles << s.name;
        taken.files << s.dbName;
        for (const auto &[f, t] : pairs)
            (done == FileMove::Moved ? m.report.moved : m.report.copied) << m.place(QFileInfo(f).fileName());
        m.joined << s;
        m.moves << pairs;
    }
}

// The list takes every set that moved, or none: then they go back.
void enterJoinedSets(SetsMove &m, const QString &userList, const QTemporaryDir &work)
{
    bool entered = m.joined.isEmpty();
    if (!entered && m.ownList) {
        ListFile file(userList);
        entered = enterRows(file, m.joined, false);
    } else if (!entered) {
        const QString made = work.filePath(kList);
        bool built = copyList(m.from + QLatin1Char('/') + kList, made);
        if (built) {
            ListFile file(made);
            built = enterRows(file, m.joined, true) && foldJournal(file);
        }
        entered = built && moveFiles({{made, userList}}) != FileMove::Failed;
    }
    if (entered)
        return;
    for (const auto &pairs : std::as_const(m.moves))
        for (const auto &[f, t] : pairs)
            if (!QFileInfo::exists(f))
                QFile::rename(t, f);
            else
                QFile::remove(t);
    m.report.moved.clear();
    m.report.copied.clear();
    m.joined.clear();
    for (const ListedSet &s : std::as_const(m.oldRows))
        if (m.names.contains(s.dbName) && !m.stayed.contains(s.dbName))
            m.stayed << s.dbName;
}

// The old list goes with its sets; with a set that stayed it stays too.
// Merged into the user's list, it is said to be; made into the user's
// list, it moved. One that names no set here is a file like any other.
void settleOldList(SetsMove &m, QStringList &others)
{
    const auto listPairs = withJournals(m.from + QLatin1Char('/') + kList, QString());
    QStringList listFiles;
    for (const auto &pair : listPairs)
        listFiles << QFileInfo(pair.first).fileName();
    if (m.joined.isEmpty() && m.stayed.isEmpty()) {
        others << listFiles;
    } else if (m.stayed.isEmpty()) {
        bool removed = true;
        for (const QString &f : std::as_const(listFiles))
            removed = originalsMayGo()(m.from) && QFile::remove(m.from + QLatin1Char('/') + f) && removed;
        for (const QString &f : std::as_const(listFiles))
            (m.ownList ? (removed ? m.report.merged : m.report.mergedKept)
                       : (removed ? m.report.moved : m.report.copied))
                << m.place(f);
    } else {
        QStringList &into = m.report.inUse.isEmpty() ? m.report.stayedWithList : m.report.inUse;
        for (const QString &f : std::as_const(listFiles))
            into << m.place(f);
        for (const QString &set : std::as_const(m.stayed)) {
            if (m.report.inUse.contains(m.place(set)))
                continue;
            for (const auto &pair : withJournals(m.from + QLatin1Char('/') + set, QString()))
                m.report.stayedWithList << m.place(QFileInfo(pair.first).fileName());
        }
    }
}

}  // namespace

OldFilesReport moveOldSets(const QString &from, const QString &to, const QString &label, const QStringList &names)
{
    SetsMove m{from, to, label, names, {}, false, {}, {}, {}, {}};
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
    const auto allStay = [&](QStringList &why) {
        for (const QString &name : std::as_const(sets))
            why << m.place(name);
        moveEachFile(from, to, label, others, m.report);
        return m.report;
    };
    if (!oldRows)
        return allStay(m.report.oldListUnreadable);
    m.oldRows = *oldRows;

    // The list the sets join: the user's, or a new one made from the old.
    const QString userList = to + QLatin1Char('/') + kList;
    m.ownList = QFileInfo::exists(userList);
    QList<ListedSet> present;
    if (m.ownList) {
        ListFile file(userList);
        const auto rows = readRows(file);
        if (!rows)
            return allStay(m.report.userListUnreadable);
        present = *rows;
    }
    Taken taken = takenIn(to, present);
    moveListedSets(m, taken);
    enterJoinedSets(m, userList, work);
    for (const ListedSet &s : std::as_const(m.joined)) {
        QString line = QStringLiteral("“%1”").arg(s.name);
        if (s.name != s.oldName || s.dbName != s.oldDbName)
            line += QStringLiteral("（原为“%1”，文件%2；用户数据文件夹中已有同名的帐套，改为文件%3）")
                        .arg(s.oldName, s.oldDbName, s.dbName);
        m.report.joined << line;
    }
    settleOldList(m, others);
    moveEachFile(from, to, label, others, m.report);
    return m.report;
}
