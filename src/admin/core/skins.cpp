/*
 * Finds and reads the style sheets in the program's skin folder and keeps each operator's choice
 * in jxc_skin. A skin is known by its bare file name: availableSkins() yields names that
 * skinFile() turns back into paths for readSkin(). operatorSkin() reads a choice and also creates
 * the missing row that saveOperatorSkin() needs.
 */
#include "skins.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "datamodule.h"
#include "programfolder.h"

namespace skins {

QString skinFile(const QString &name)
{
    return ProgramFolder::file(QStringLiteral("skinfiles/") + name + QStringLiteral(".qss"));
}

QStringList availableSkins()
{
    QStringList names;
    const QDir dir(ProgramFolder::file(QStringLiteral("skinfiles")));
    // completeBaseName() drops only the last suffix, so "dark.blue.qss" gives "dark.blue", which
    // skinFile() maps back to the same file.
    for (const QFileInfo &f : dir.entryInfoList({QStringLiteral("*.qss")}, QDir::Files))
        names << f.completeBaseName();
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

bool readSkin(const QString &name, QString *styleSheet, QString *error)
{
    const QString path = skinFile(name);
    QFile f(path);
    // On failure only *error is written; *styleSheet keeps what the caller had in it.
    if (name.trimmed().isEmpty() || !f.exists()) {
        *error = QStringLiteral("皮肤文件不存在：") + QDir::toNativeSeparators(path);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("皮肤文件无法读取：") + QDir::toNativeSeparators(path) + QStringLiteral("，") +
                 f.errorString();
        return false;
    }
    *styleSheet = QString::fromUtf8(f.readAll());
    return true;
}

QString operatorSkin(const QString &operatorName)
{
    if (!recordExists(QStringLiteral("select 1 from jxc_skin where a_name=?"), {operatorName})) {
        execSql(QStringLiteral("insert into jxc_skin (skin_name,a_name) values (?,?)"), {kDefaultSkin, operatorName});
        return kDefaultSkin;
    }
    return getSqlValue(QStringLiteral("select skin_name from jxc_skin where a_name=? order by id limit 1"),
                       {operatorName});
}

void saveOperatorSkin(const QString &operatorName, const QString &skinName)
{
    // An update alone: for an operator without a row it changes nothing, so operatorSkin() has to
    // have run first.
    execSql(QStringLiteral("update jxc_skin set skin_name=? where a_name=?"), {skinName, operatorName});
}

QString firstRowSkin() { return getSqlValue(QStringLiteral("select skin_name from jxc_skin order by id limit 1")); }

}  // namespace skins
