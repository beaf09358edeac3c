/*
 * Keeps the operator rows of jxc_admin in step with the warehouse lists, which repeat operators by
 * name and code. Adding and modifying share one input check. Adding, modifying, deleting and
 * pasting each run in a Transaction of their own, which takes effect at its commit. The lists are
 * edited as text: every row is read, each list goes through editEntries, and the rows whose text
 * changed are written back. The copy buffer carries the stored password hash from copyOperator to
 * pasteOperator unchanged.
 */
#include "operatorops.h"

#include <QSqlQuery>
#include <QStringList>

#include "codes.h"
#include "datamodule.h"
#include "passwords.h"
#include "runtime.h"
#include "textsafety.h"
#include "transaction.h"

namespace {

// Names are compared as the login lists them: trimmed, and, as on the
// original database, without regard to the case of letters.
const QString kSameName = QStringLiteral("lower(trim(a_name))=lower(?)");

// The form in which a typed name is stored. The duplicate check uses it as well, so that it
// compares the very text that would be written.
QString storedName(const QString &typed) { return safeText2(typed.trimmed()); }

// Returns the first refusal that applies, or an empty string when the input may be saved. Two
// empty passwords count as equal, which modifyOperator relies on to keep the stored one.
QString inputRefusal(const OperatorInput &in, const QVariant &excludeId)
{
    if (in.name.trimmed().isEmpty())
        return QStringLiteral("用户名称必须填写！");
    if (in.password.trimmed() != in.repeated.trimmed())
        return QStringLiteral("两次密码输入不一致！");
    QString sql = QStringLiteral("select count(*) from jxc_admin where ") + kSameName;
    QVariantList params{storedName(in.name)};
    // An invalid QVariant means a new operator. An edit passes its own id; without it, saving
    // under an unchanged name would be refused as a duplicate of itself.
    if (excludeId.isValid()) {
        sql += QStringLiteral(" and id<>?");
        params << excludeId;
    }
    if (getSqlValue(sql, params).toInt() > 0)
        return QStringLiteral("用户名称不能重复！");
    return QString();
}

// Applies an edit to every comma-terminated entry of a list; the text after
// the last comma (normally nothing) is kept as it is.
template <class Edit>
QString editEntries(const QString &list, Edit edit)
{
    // "Ann,Bob," splits into "Ann", "Bob" and an empty last part, which is the text after the last
    // comma. Even an empty list splits into one part, so takeLast has something to take.
    QStringList parts = list.split(QLatin1Char(','));
    const QString rest = parts.takeLast();
    QStringList out;
    // An edit that returns no value drops the entry together with its comma, so no empty entry is
    // left in its place.
    for (const QString &entry : parts)
        if (const std::optional<QString> e = edit(entry))
            out << *e + QLatin1Char(',');
    return out.join(QString()) + rest;
}

bool sameEntry(const QString &entry, const QString &name)
{
    return entry.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0;
}

struct WarehouseLists {
    qint64 id;
    QString names;
    QString codes;
};

// Reads all rows into memory and finishes the query first, so that the callers can update jxc_ckxx
// while they loop over the result.
QList<WarehouseLists> warehouseLists()
{
    QList<WarehouseLists> rows;
    QSqlQuery q = openSelectQuery(QStringLiteral("select id,ck_aname,ck_asn from jxc_ckxx order by id"));
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), db::valueText(q.value(1)), db::valueText(q.value(2))});
    q.finish();
    return rows;
}

}  // namespace

QString renameListEntries(const QString &list, const QString &oldName, const QString &newName)
{
    // Entries that don't match go back exactly as stored, spaces included, so the caller can tell
    // by comparing the texts whether anything changed. With "ann" renamed to "Eve", "Ann,Anna,"
    // becomes "Eve,Anna,".
    return editEntries(list, [&](const QString &entry) -> std::optional<QString> {
        return sameEntry(entry, oldName) ? newName : entry;
    });
}

QString removeListEntries(const QString &list, const QString &entry)
{
    return editEntries(list, [&](const QString &e) -> std::optional<QString> {
        if (sameEntry(e, entry))
            return std::nullopt;
        return e;
    });
}

OperatorSaveResult addOperator(const OperatorInput &in)
{
    // Opened before the checks, so that the duplicate check, the new code and the insert belong to
    // one transaction. A refusal returns before anything is written.
    Transaction tx;
    if (const QString refusal = inputRefusal(in, QVariant()); !refusal.isEmpty())
        return {Outcome::refused(refusal), {}};
    const QString sn = getNextSn(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"));
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) values (?,?,?,?,?)"),
            {sn, storedName(in.name), in.roleSn, in.zreoje.toVariant(), passwords::hash(in.password)});
    tx.commit();
    return {Outcome::success(), sn};
}

OperatorSaveResult modifyOperator(qint64 id, const OperatorInput &in)
{
    Transaction tx;
    if (const QString refusal = inputRefusal(in, id); !refusal.isEmpty())
        return {Outcome::refused(refusal), {}};
    QSqlQuery q = openSelectQuery(QStringLiteral("select a_sn,a_name,r_sn from jxc_admin where id=?"), {id});
    // A row that has gone is an error and not a refusal: the dialog's input can't put it right.
    if (!q.next())
        throw DbError(QStringLiteral("操作员已不存在！"));
    const QString sn = db::valueText(q.value(0));
    // Must be read before the update overwrites it: the warehouse lists are searched for this old
    // name.
    const QString oldName = db::valueText(q.value(1));
    const QString roleSn = sn == kBuiltInOperatorSn ? db::valueText(q.value(2)) : in.roleSn;
    q.finish();

    const QString name = storedName(in.name);
    // Blank counts as empty here too. Only the second statement touches a_pwd, so the first leaves
    // the stored hash alone.
    if (in.password.trimmed().isEmpty())
        execSql(QStringLiteral("update jxc_admin set a_name=?,r_sn=?,a_zreoje=? where id=?"),
                {name, roleSn, in.zreoje.toVariant(), id});
    else
        execSql(QStringLiteral("update jxc_admin set a_name=?,r_sn=?,a_zreoje=?,a_pwd=? where id=?"),
                {name, roleSn, in.zreoje.toVariant(), passwords::hash(in.password), id});

    // This comparison respects case, unlike the duplicate check, so a change from "ann" to "Ann"
    // is also carried into the lists.
    if (name != oldName.trimmed()) {
        for (const WarehouseLists &w : warehouseLists()) {
            const QString renamed = renameListEntries(w.names, oldName, name);
            if (renamed != w.names)
                execSql(QStringLiteral("update jxc_ckxx set ck_aname=? where id=?"), {renamed, w.id});
        }
    }
    tx.commit();
    return {Outcome::success(), sn};
}

QString operatorDeleteRefusal(const QString &sn, const QString &loggedInSn)
{
    // The two document tables are searched by operator name, so the code is first turned into the
    // name.
    const QString name = getSqlValue(QStringLiteral("select a_name from jxc_admin where a_sn=?"), {sn});
    if (recordExists(QStringLiteral("select a_name from jxc_jhd where a_name=? union select a_name from jxc_lsxsd "
                                    "where a_name=?"),
                     {name, name}))
        return QStringLiteral("该操作员已发生过业务，不能删除！");
    if (sn == kBuiltInOperatorSn)
        return QStringLiteral("内置系统管理员不能删除！");
    if (sn == loggedInSn)
        return QStringLiteral("当前登录的操作员不能删除！");
    return QString();
}

void deleteOperator(const QString &sn)
{
    // Makes none of the checks of operatorDeleteRefusal; the caller has to ask that first.
    Transaction tx;
    // Read before the delete, since the row is the source of the name to be taken out of ck_aname.
    const QString name = getSqlValue(QStringLiteral("select a_name from jxc_admin where a_sn=?"), {sn});
    execSql(QStringLiteral("delete from jxc_admin where a_sn=?"), {sn});
    for (const WarehouseLists &w : warehouseLists()) {
        const QString codes = removeListEntries(w.codes, sn);
        // A blank name would match blank entries in the list, so in that case the names are left
        // as they are and only the code is removed.
        const QString names = name.trimmed().isEmpty() ? w.names : removeListEntries(w.names, name);
        if (codes != w.codes || names != w.names)
            execSql(QStringLiteral("update jxc_ckxx set ck_asn=?,ck_aname=? where id=?"), {codes, names, w.id});
    }
    tx.commit();
}

OperatorCopy copyOperator(const QString &sn)
{
    QSqlQuery q = openSelectQuery(QStringLiteral("select a_name,r_sn,a_pwd,a_zreoje from jxc_admin where a_sn=?"), {sn});
    OperatorCopy c;
    // When the code has no row, the buffer keeps its empty texts.
    if (q.next()) {
        c.name = QStringLiteral("复制 ") + db::valueText(q.value(0));
        c.roleSn = db::valueText(q.value(1));
        c.storedPassword = db::valueText(q.value(2));
        c.zreoje = Decimal::fromVariant(q.value(3));
    }
    q.finish();
    return c;
}

QString pasteOperator(const OperatorCopy &copy)
{
    Transaction tx;
    const QString sn = getNextSn(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"));
    // The name column holds 32 characters; the code that makes the name
    // unique must survive, so the copied name gives way.
    const QString name = copy.name.left(32 - sn.size()) + sn;
    // storedPassword is already a hash and goes in as it is; hashing it again would make the
    // original's password fail for the copy. With a six-character code, the name above keeps up to
    // 26 characters of the copied one.
    execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) values (?,?,?,?,?)"),
            {sn, name, copy.roleSn, copy.zreoje.toVariant(), copy.storedPassword});
    tx.commit();
    return sn;
}

void refreshLoggedInOperator()
{
    Runtime &r = runtime();
    if (r.curOperatorSn.isEmpty())
        return;
    QSqlQuery q = openSelectQuery(QStringLiteral("select a_name,r_sn from jxc_admin where a_sn=?"), {r.curOperatorSn});
    // If the row is gone, the runtime record keeps its present name and role.
    if (q.next()) {
        r.curOperatorName = db::valueText(q.value(0));
        r.curRoleSn = db::valueText(q.value(1));
    }
    q.finish();
}

QSqlQuery openOperatorList()
{
    return openSelectQuery(
        QStringLiteral("select a.*,b.r_name from jxc_admin a,jxc_role b where a.r_sn=b.r_sn order by a.id"));
}
