#include "filemove.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <vector>

#include "wholefile.h"

namespace {
const QLatin1String kJournalSuffixes[] = {QLatin1String("-wal"), QLatin1String("-shm"), QLatin1String("-journal")};
}

bool isJournalOf(const QString &name, QString *owner)
{
    for (const QLatin1String suffix : kJournalSuffixes)
        if (name.endsWith(suffix)) {
            *owner = name.chopped(suffix.size());
            return true;
        }
    return false;
}

QList<QPair<QString, QString>> withJournals(const QString &from, const QString &to)
{
    QList<QPair<QString, QString>> pairs{{from, to}};
    for (const QLatin1String suffix : kJournalSuffixes)
        if (QFileInfo::exists(from + suffix))
            pairs.append({from + suffix, to + suffix});
    return pairs;
}

std::function<bool(const QString &)> &originalsMayGo()
{
    static std::function<bool(const QString &)> mayGo = [](const QString &) { return true; };
    return mayGo;
}

namespace {
bool mayGo(const QString &file) { return originalsMayGo()(QFileInfo(file).absolutePath()); }
}  // namespace

FileMove moveFiles(const QList<QPair<QString, QString>> &pairs)
{
    for (const auto &[from, to] : pairs)
        if (QFileInfo::exists(to))
            return FileMove::Failed;
    // One file system: renames, undone when one of them fails.
    QList<QPair<QString, QString>> renamed;
    for (const auto &pair : pairs) {
        if (!mayGo(pair.first) || !QFile::rename(pair.first, pair.second))
            break;
        renamed << pair;
    }
    if (renamed.size() == pairs.size())
        return FileMove::Moved;
    for (const auto &[from, to] : renamed)
        QFile::rename(to, from);

    // Another file system, or a folder whose files cannot be removed: every
    // copy complete at its place (written beside it and renamed once
    // complete) before an original goes. The originals stay open until
    // they are gone: closing a file lets go of the locks this program holds
    // on it (a set held by SetClaim).
    std::vector<std::unique_ptr<QFile>> sources;
    QStringList made;
    const auto undo = [&] {
        for (const QString &m : std::as_const(made))
            QFile::remove(m);
        return FileMove::Failed;
    };
    for (const auto &[from, to] : pairs) {
        auto &source = *sources.emplace_back(std::make_unique<QFile>(from));
        if (!source.open(QIODevice::ReadOnly))
            return undo();
        WholeFile copy(to);
        if (!copy.open())
            return undo();
        // A file installed read-only is the user's to write once it is theirs.
        QFile::setPermissions(copy.partPath(), QFile::permissions(from) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Never over a file that came meanwhile.
        if (!copy.copyFrom(source) || !copy.commitIfAbsent())
            return undo();
        made << to;
    }
    bool removed = true;
    for (const auto &[from, to] : pairs)
        removed = mayGo(from) && QFile::remove(from) && removed;
    return removed ? FileMove::Moved : FileMove::Copied;
}

void OldFilesReport::add(const OldFilesReport &other)
{
    moved << other.moved;
    copied << other.copied;
    left << other.left;
    joined << other.joined;
    merged << other.merged;
    mergedKept << other.mergedKept;
    inUse << other.inUse;
    stayedWithList << other.stayedWithList;
    oldListUnreadable << other.oldListUnreadable;
    userListUnreadable << other.userListUnreadable;
    notRemembered << other.notRemembered;
}

bool OldFilesReport::anyLeft() const
{
    return !left.isEmpty() || !inUse.isEmpty() || !stayedWithList.isEmpty() || !oldListUnreadable.isEmpty() ||
           !userListUnreadable.isEmpty();
}

void moveEachFile(const QString &from, const QString &to, const QString &label, const QStringList &names,
                  OldFilesReport &report)
{
    const auto place = [&](const QString &name) { return label + QLatin1Char('/') + name; };
    for (const QString &name : names) {
        QString owner;
        if (isJournalOf(name, &owner) && names.contains(owner))
            continue;  // goes with its file
        QStringList group{name};
        const auto pairs = withJournals(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
        for (qsizetype i = 1; i < pairs.size(); ++i)
            group << QFileInfo(pairs[i].first).fileName();
        QStringList *into = &report.left;
        switch (moveFiles(pairs)) {
        case FileMove::Moved:
            into = &report.moved;
            break;
        case FileMove::Copied:
            into = &report.copied;
            break;
        case FileMove::Failed:
            break;
        }
        for (const QString &n : std::as_const(group))
            *into << place(n);
    }
}
