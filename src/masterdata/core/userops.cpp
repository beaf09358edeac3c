/*
 * Reads, checks and writes the rows of jxc_user and builds the conditions of the employee
 * searches. Add and modify share one path: the typed fields go through storedValues(), which turns
 * them into column values or a refusal text, and a row is written only when that text stayed
 * empty. The check and the write sit in one transaction, and a refused call returns before
 * commit(). The searches run no statement here; they hand back field and text pairs for the caller
 * to apply.
 */
#include "userops.h"

#include <QSqlQuery>
#include <optional>

#include "codes.h"
#include "datamodule.h"
#include "decimal.h"
#include "orgreferences.h"
#include "pinyin.h"
#include "textsafety.h"
#include "transaction.h"

namespace {

// Column values ready to bind. After a refusal the members behind the failed check are still
// empty, so callers look at the message first and use this only when there is none.
struct Stored {
    QString name;
    QString jm;
    QString duty;
    Decimal commission;
    QString tele;
    QString address;
    QString note;
};

// The values as they are stored, or the refusal in message. The name is
// unique among the other employees (all when exceptId is 0), compared in
// its stored form.
Stored storedValues(const EmployeeFields &f, qint64 exceptId, QString *message)
{
    Stored s;
    const QString trimmed = f.name.trimmed();
    if (trimmed.isEmpty()) {
        *message = kUserNameRequired;
        return s;
    }
    // The name is converted before the uniqueness query because the table holds converted names;
    // comparing the typed form could miss an equal one.
    s.name = safeText2(trimmed);
    if (recordExists(QStringLiteral("select u_name from jxc_user where u_name=? and id<>?"), {s.name, exceptId})) {
        *message = kUserNameTaken;
        return s;
    }
    // The percent signs go first and the blanks after them, so "5 %" becomes "5 " and then "5".
    // Trimming first would leave the inner blank in the text to be parsed.
    QString commission = f.commission;
    commission.remove(QLatin1Char('%'));
    bool ok = false;
    s.commission = Decimal::fromString(commission.trimmed(), &ok);
    if (!ok) {
        *message = kUserCommissionNotNumber;
        return s;
    }
    // The pinyin code is taken from the name as typed, not from s.name, and converted for storage
    // afterwards.
    s.jm = safeText2(getPyjm(trimmed));
    s.duty = safeText2(f.duty.trimmed());
    s.tele = safeText2(f.tele.trimmed());
    s.address = safeText2(f.address.trimmed());
    s.note = safeText2(f.note.trimmed());
    return s;
}

int bit(bool on) { return on ? 1 : 0; }

}  // namespace

EmployeeFields readEmployee(qint64 id)
{
    QSqlQuery q = openSelectQuery(QStringLiteral("select * from jxc_user where id=?"), {id});
    // A missing row is no error: text() then gives empty strings, so the flags compare unequal to
    // "1" and come out false.
    const bool found = q.next();
    auto text = [&](const char *column) { return found ? db::columnText(q, QLatin1String(column)) : QString(); };
    auto flag = [&](const char *column) { return text(column) == QLatin1String("1"); };
    EmployeeFields f;
    f.name = text("u_name");
    f.duty = text("u_duty");
    f.commission = Decimal::fromString(text("u_tc")).toString(2);
    f.tele = text("u_tele");
    f.address = text("u_address");
    f.note = text("u_note");
    f.purchase = flag("u_cg");
    f.sales = flag("u_xs");
    f.stock = flag("u_kc");
    f.disabled = flag("u_jy");
    q.finish();
    return f;
}

EmployeeSaveResult addEmployee(const EmployeeFields &fields)
{
    EmployeeSaveResult r;
    // Opened before the checks so that the uniqueness query, the choice of the next code and the
    // insert all belong to the same transaction.
    Transaction tx;
    QString refusal;
    const Stored s = storedValues(fields, 0, &refusal);
    r.outcome = Outcome::refusedIf(refusal);
    if (!r.outcome.ok())
        return r;
    r.code = getNextSn(QStringLiteral("jxc_user"), QStringLiteral("u_sn"));
    execSql(QStringLiteral("insert into jxc_user (u_sn,u_name,u_jm,u_duty,u_tc,u_tele,u_address,u_note,u_cg,u_xs,u_kc,"
                           "u_jy,u_cgpl,u_xspl,ck_sn,ck_name) values (?,?,?,?,?,?,?,?,?,?,?,?,0,0,?,?)"),
            {r.code, s.name, s.jm, s.duty, s.commission.toVariant(), s.tele, s.address, s.note, bit(fields.purchase),
             bit(fields.sales), bit(fields.stock), bit(fields.disabled), QStringLiteral("-1"),
             QStringLiteral("所有仓库")});
    tx.commit();
    return r;
}

EmployeeSaveResult modifyEmployee(qint64 id, const EmployeeFields &fields)
{
    EmployeeSaveResult r;
    Transaction tx;
    QString refusal;
    // Passing the row's own id keeps an unchanged name from being refused as a duplicate of
    // itself.
    const Stored s = storedValues(fields, id, &refusal);
    r.outcome = Outcome::refusedIf(refusal);
    if (!r.outcome.ok())
        return r;
    r.code = getSqlValue(QStringLiteral("select u_sn from jxc_user where id=?"), {id});
    // u_sn, ck_sn and ck_name are left out and keep their values, while u_cgpl and u_xspl are set
    // back to 0 by each modification.
    execSql(QStringLiteral("update jxc_user set u_name=?,u_jm=?,u_duty=?,u_tc=?,u_tele=?,u_address=?,u_note=?,"
                           "u_cg=?,u_xs=?,u_kc=?,u_jy=?,u_cgpl=0,u_xspl=0 where id=?"),
            {s.name, s.jm, s.duty, s.commission.toVariant(), s.tele, s.address, s.note, bit(fields.purchase),
             bit(fields.sales), bit(fields.stock), bit(fields.disabled), id});
    tx.commit();
    return r;
}

QString employeeDeleteRefusal(const QString &code)
{
    if (code == kBuiltInEmployeeSn)
        return kUserBuiltIn;
    // References are looked up by code and by name, as some rows hold only the handler's name. The
    // name therefore has to be read while the employee still exists.
    const QString name = getSqlValue(QStringLiteral("select u_name from jxc_user where u_sn=?"), {code});
    const OrgReference ref = employeeReference(code, name);
    return ref.found() ? referenceRefusal(kUserInUse, ref) : QString();
}

Outcome deleteEmployee(const QString &code)
{
    // The refusal is worked out again here, so a caller that asked employeeDeleteRefusal() earlier
    // does not depend on that older answer.
    Transaction tx;
    const QString refusal = employeeDeleteRefusal(code);
    if (!refusal.isEmpty())
        return Outcome::refused(refusal);
    execSql(QStringLiteral("delete from jxc_user where u_sn=?"), {code});
    tx.commit();
    return Outcome::success();
}

void setEmployeeDisabled(qint64 id, bool disabled)
{
    execSql(QStringLiteral("update jxc_user set u_jy=? where id=?"), {bit(disabled), id});
}

namespace {
void addForms(QList<FieldContains> *out, const QStringList &fields, const QString &key)
{
    // Pairs every form of the key with every field: two forms and five fields give ten entries,
    // the fields of the first form coming first.
    for (const QString &form : searchForms(key))
        for (const QString &field : fields)
            out->append({field, form});
}
}  // namespace

QList<FieldContains> employeeKeySearch(const QString &key)
{
    QList<FieldContains> any;
    const QString trimmed = key.trimmed();
    if (!trimmed.isEmpty())
        addForms(&any,
                 {QStringLiteral("u_name"), QStringLiteral("u_jm"), QStringLiteral("u_duty"), QStringLiteral("u_tele"),
                  QStringLiteral("u_address")},
                 trimmed);
    return any;
}

QList<FieldContains> employeeCriteriaSearch(const EmployeeCriteria &c)
{
    // The criteria are appended to one flat list with nothing marking where one ends, which is why
    // a row needs to match just one entry. A criterion of blanks adds nothing.
    QList<FieldContains> any;
    if (!c.name.trimmed().isEmpty())
        addForms(&any, {QStringLiteral("u_name"), QStringLiteral("u_jm")}, c.name.trimmed());
    if (!c.duty.trimmed().isEmpty())
        addForms(&any, {QStringLiteral("u_duty")}, c.duty.trimmed());
    if (!c.tele.trimmed().isEmpty())
        addForms(&any, {QStringLiteral("u_tele")}, c.tele.trimmed());
    if (!c.address.trimmed().isEmpty())
        addForms(&any, {QStringLiteral("u_address")}, c.address.trimmed());
    return any;
}
