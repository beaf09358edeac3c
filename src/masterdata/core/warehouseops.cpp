/*
 * Keeps the warehouse rows of jxc_ckxx and builds the statements that list and search them. A save
 * runs checkFields() first, which also produces the two comma lists of operators, then opens a
 * transaction, clears the flags this warehouse takes over and writes the row from values().
 * Renaming also updates the name copied into jxc_goodslist. The list and search functions return
 * SQL text and add the bound values to the caller's params, so both must be used together and in
 * that order.
 */
#include "warehouseops.h"

#include <QSqlQuery>
#include <QStringList>

#include "codes.h"
#include "datamodule.h"
#include "goodslistops.h"
#include "orgreferences.h"
#include "pinyin.h"
#include "textsafety.h"
#include "transaction.h"
#include "warehouseaccess.h"

namespace {

// One length rule: the text to measure, the most characters it may have, and the UTF-8 caption for
// the refusal. It only points at the text, which must outlive it.
struct Limit {
    const QString *text;
    int max;
    const char *caption;
};

// The values as they are stored (trimmed, as typed), or the refusal.
QString checkFields(const WarehouseFields &f, bool adding, AccessLists *lists)
{
    // Needs no database, so both saves can call it before they open a transaction. The first
    // failed rule decides the message; an empty result means the fields may be stored.
    if (f.name.trimmed().isEmpty())
        return kWarehouseNameRequired;
    *lists = accessListsOf(f.operators);
    if (lists->codes.isEmpty())
        return adding ? kWarehouseNoOperatorOnAdd : kWarehouseNoOperatorOnModify;
    // The commas count as well. With codes of six digits each operator takes 7 characters: 28
    // operators make 196 and pass, 29 make 203 and are refused, even if the names would still fit.
    if (lists->names.size() > kAccessListMax || lists->codes.size() > kAccessListMax)
        return QStringLiteral("选择的操作员太多，操作员名单不能超过%1个字符！").arg(kAccessListMax);
    const QString name = f.name.trimmed(), keeper = f.keeper.trimmed(), tele = f.tele.trimmed(),
                  address = f.address.trimmed(), note = f.note.trimmed();
    const Limit limits[] = {{&name, 64, "仓库名称"},
                            {&keeper, 32, "负责人"},
                            {&tele, 32, "联系电话"},
                            {&address, 64, "仓库地址"},
                            {&note, 200, "备注"}};
    for (const Limit &l : limits)
        if (l.text->size() > l.max)
            return QStringLiteral("%1不能超过%2个字符！").arg(QString::fromUtf8(l.caption)).arg(l.max);
    return {};
}

QVariantList values(const WarehouseFields &f, const AccessLists &lists, bool pos)
{
    // The order must match the columns from ck_name to ck_pos in both statements that bind these
    // ten values. The insert puts the code in front of them, the update puts it behind for its
    // where clause.
    const QString name = f.name.trimmed();
    return {name,
            f.keeper.trimmed(),
            lists.names,
            lists.codes,
            f.tele.trimmed(),
            f.address.trimmed(),
            f.note.trimmed(),
            getPyjm(name),
            f.isDefault ? 1 : 0,
            pos ? 1 : 0};
}

void clearOtherFlags(const WarehouseFields &f, bool pos)
{
    // Clears the flag on every row, including the warehouse being saved, so it has to run before
    // the insert or update that sets it to 1 again. A flag this warehouse does not take leaves the
    // other rows alone.
    if (f.isDefault)
        execSql(QStringLiteral("update jxc_ckxx set ck_default=0"));
    if (pos)
        execSql(QStringLiteral("update jxc_ckxx set ck_pos=0"));
}

// Any of the fields contains the key in any form it may be stored in.
QString anyContains(const QStringList &fields, const QString &key, QVariantList *params)
{
    // The brackets around the result matter: callers join it with " and ", which binds tighter
    // than the " or " between the forms.
    QStringList any;
    for (const QString &form : searchForms(key))
        any << anyFieldContains(fields, form, params);
    return QLatin1Char('(') + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

}  // namespace

QList<OperatorEntry> warehouseOperators()
{
    QList<OperatorEntry> list;
    QSqlQuery q = openSelectQuery(QStringLiteral("select a_sn,a_name from jxc_admin order by r_sn,id"));
    while (q.next())
        list.append({db::valueText(q.value(0)), db::valueText(q.value(1))});
    return list;
}

AccessLists accessListsOf(const QList<OperatorEntry> &ticked)
{
    // Both strings grow in the same pass, so the n-th name and the n-th code belong to the same
    // operator. Nothing ticked gives two empty strings, which checkFields() refuses.
    AccessLists lists;
    for (const OperatorEntry &o : ticked) {
        lists.names += o.name + QLatin1Char(',');
        lists.codes += o.sn + QLatin1Char(',');
    }
    return lists;
}

QSet<QString> tickedOperatorCodes(const QString &ckAsn)
{
    const QStringList codes = accessListCodes(ckAsn);
    return QSet<QString>(codes.begin(), codes.end());
}

StoredWarehouse readWarehouse(const QString &code)
{
    QSqlQuery q = openSelectQuery(QStringLiteral("select * from jxc_ckxx where ck_sn=?"), {code});
    // Without a row every text is empty, both flags are false and the code list handed to
    // tickedOperatorCodes() is empty.
    const bool found = q.next();
    auto text = [&](const char *column) { return found ? db::columnText(q, QLatin1String(column)) : QString(); };
    StoredWarehouse w;
    w.fields.name = text("ck_name");
    w.fields.keeper = text("ck_fzr");
    w.fields.tele = text("ck_tele");
    w.fields.address = text("ck_address");
    w.fields.note = text("ck_note");
    w.fields.isDefault = text("ck_default") == QLatin1String("1");
    w.fields.pos = text("ck_pos") == QLatin1String("1");
    const QString asn = text("ck_asn");
    q.finish();
    w.operatorCodes = tickedOperatorCodes(asn);
    return w;
}

WarehouseSaveResult addWarehouse(const WarehouseFields &fields)
{
    WarehouseSaveResult r;
    AccessLists lists;
    r.outcome = Outcome::refusedIf(checkFields(fields, true, &lists));
    if (!r.outcome.ok())
        return r;
    Transaction tx;
    // A new warehouse never starts as the point-of-sale default.
    clearOtherFlags(fields, false);
    // Taken inside the transaction, together with the insert that uses the code.
    r.code = getNextSn(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"));
    QVariantList params{r.code};
    params << values(fields, lists, false);
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_fzr,ck_aname,ck_asn,ck_tele,ck_address,ck_note,ck_jm,"
                           "ck_default,ck_pos) values (?,?,?,?,?,?,?,?,?,?,?)"),
            params);
    tx.commit();
    return r;
}

WarehouseSaveResult modifyWarehouse(const QString &code, const WarehouseFields &fields)
{
    WarehouseSaveResult r;
    // Set before the check, so a refused result carries the code too.
    r.code = code;
    AccessLists lists;
    r.outcome = Outcome::refusedIf(checkFields(fields, false, &lists));
    if (!r.outcome.ok())
        return r;
    Transaction tx;
    // Must be read before the update; afterwards it would equal the new name and the ledger rows
    // would keep the old one.
    const QString oldName = getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {code});
    clearOtherFlags(fields, fields.pos);
    QVariantList params = values(fields, lists, fields.pos);
    params << code;
    execSql(QStringLiteral("update jxc_ckxx set ck_name=?,ck_fzr=?,ck_aname=?,ck_asn=?,ck_tele=?,ck_address=?,"
                           "ck_note=?,ck_jm=?,ck_default=?,ck_pos=? where ck_sn=?"),
            params);
    const QString newName = fields.name.trimmed();
    // The ledger is touched only when the trimmed name really differs, so saving other fields does
    // not rewrite its rows.
    if (newName != oldName)
        execSql(QStringLiteral("update jxc_goodslist set ck_name=? where ck_sn=?"), {newName, code});
    tx.commit();
    return r;
}

QString warehouseDeleteRefusal(const QString &code)
{
    // Use is tested before the built-in code, so a built-in warehouse that is in use gets the
    // message saying where it is used.
    const OrgReference ref = warehouseReference(code);
    if (ref.found())
        return referenceRefusal(kWarehouseInUse, ref);
    if (code == kBuiltInWarehouseSn)
        return kWarehouseBuiltIn;
    return {};
}

Outcome deleteWarehouse(const QString &code)
{
    // Check and delete share the transaction; a refusal leaves before anything is written.
    Transaction tx;
    const QString refusal = warehouseDeleteRefusal(code);
    if (!refusal.isEmpty())
        return Outcome::refused(refusal);
    execSql(QStringLiteral("delete from jxc_ckxx where ck_sn=?"), {code});
    tx.commit();
    return Outcome::success();
}

QString warehouseListSql(const QString &key, QVariantList *params)
{
    // The condition 1=1 lets a clause be added with " and " without asking whether it is the
    // first. A blank key adds no clause and leaves params as it was.
    QString sql = QStringLiteral("select * from jxc_ckxx where 1=1");
    const QString trimmed = key.trimmed();
    if (!trimmed.isEmpty())
        sql += QStringLiteral(" and ") +
               anyContains({QStringLiteral("ck_name"), QStringLiteral("ck_jm"), QStringLiteral("ck_fzr"),
                            QStringLiteral("ck_tele"), QStringLiteral("ck_address")},
                           trimmed, params);
    return sql + QStringLiteral(" order by id");
}

QString warehouseSearchSql(const WarehouseCriteria &c, QVariantList *params)
{
    QString sql = QStringLiteral("select * from jxc_ckxx where 1=1");
    // Each criterion adds its clause and its values in the same step, which keeps params in the
    // order of the placeholders: name, keeper, tele, address. Blank ones are skipped.
    const QString name = c.name.trimmed(), keeper = c.keeper.trimmed(), tele = c.tele.trimmed(),
                  address = c.address.trimmed();
    if (!name.isEmpty())
        sql += QStringLiteral(" and ") + anyContains({QStringLiteral("ck_name"), QStringLiteral("ck_jm")}, name, params);
    if (!keeper.isEmpty())
        sql += QStringLiteral(" and ") + anyContains({QStringLiteral("ck_fzr")}, keeper, params);
    if (!tele.isEmpty())
        sql += QStringLiteral(" and ") + anyContains({QStringLiteral("ck_tele")}, tele, params);
    if (!address.isEmpty())
        sql += QStringLiteral(" and ") + anyContains({QStringLiteral("ck_address")}, address, params);
    return sql + QStringLiteral(" order by id desc");
}
