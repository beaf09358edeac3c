/*
 * Adds, renames and deletes departments, each in its own transaction. Both saving functions pass
 * the typed name through storedName() and return before touching the database if it is refused. A
 * rename also rewrites the name copied into ledger rows, and a delete depends on no reference
 * being found.
 */
#include "deptops.h"

#include "codes.h"
#include "datamodule.h"
#include "orgreferences.h"
#include "textsafety.h"
#include "transaction.h"

namespace {

// The stored form of a typed name, or the refusal.
QString storedName(const QString &typedName, QString *message)
{
    const QString trimmed = typedName.trimmed();
    if (trimmed.isEmpty()) {
        *message = kDeptNameRequired;
        return {};
    }
    // The length is measured after safeText(), on the text that will be stored. A name that is too
    // long is still returned, so callers must go by the message.
    const QString name = safeText(trimmed);
    if (name.size() > kDeptNameMax)
        *message = QStringLiteral("部门名称不能超过%1个字符！").arg(kDeptNameMax);
    return name;
}

}  // namespace

DeptSaveResult addDepartment(const QString &typedName)
{
    DeptSaveResult r;
    QString refusal;
    r.name = storedName(typedName, &refusal);
    r.outcome = Outcome::refusedIf(refusal);
    if (!r.outcome.ok())
        return r;
    Transaction tx;
    // The code is drawn in the same transaction as the insert that uses it.
    r.code = getNextSn(QStringLiteral("jxc_dept"), QStringLiteral("de_sn"));
    execSql(QStringLiteral("insert into jxc_dept (de_sn,de_name) values (?,?)"), {r.code, r.name});
    tx.commit();
    return r;
}

DeptSaveResult renameDepartment(const QString &code, const QString &typedName)
{
    DeptSaveResult r;
    r.code = code;
    QString refusal;
    r.name = storedName(typedName, &refusal);
    r.outcome = Outcome::refusedIf(refusal);
    if (!r.outcome.ok())
        return r;
    Transaction tx;
    execSql(QStringLiteral("update jxc_dept set de_name=? where de_sn=?"), {r.name, code});
    // Starts with the values for the two marks written here; the condition is handed the same list
    // for its own.
    QVariantList params{r.name, code};
    execSql(QStringLiteral("update jxc_goodslist set ghs_name=? where ghs_sn=? and ") + departmentLedgerCondition(&params),
            params);
    tx.commit();
    return r;
}

QString departmentDeleteRefusal(const QString &code)
{
    const OrgReference ref = departmentReference(code);
    return ref.found() ? referenceRefusal(kDeptInUse, ref) : QString();
}

Outcome deleteDepartment(const QString &code)
{
    Transaction tx;
    // Checked again here, since a reference may have appeared after the caller last asked.
    const QString refusal = departmentDeleteRefusal(code);
    if (!refusal.isEmpty())
        return Outcome::refused(refusal);
    execSql(QStringLiteral("delete from jxc_dept where de_sn=?"), {code});
    tx.commit();
    return Outcome::success();
}
