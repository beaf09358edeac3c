/*
 * Finds the first stored row that still names an employee, a department or a warehouse, and words
 * it for the refusal. The three lookups start with byCode, which goes through the declared schema
 * for tables with a matching column, so a table added to its groups is searched without a change
 * here. The employee and department lookups then try the movement ledger, whose rows name them in
 * another way. Each probe ends in firstReference, and the search stops at the first row found.
 */
#include "orgreferences.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>

#include "datamodule.h"
#include "documentkind.h"
#include "schema_decl.h"

namespace {

bool hasColumn(const schema::Table &t, const QString &name)
{
    for (const schema::Column &c : t.columns)
        if (name == QLatin1String(c.name))
            return true;
    return false;
}

// A document's own name, by the prefix of its number.
QString documentName(const QString &number)
{
    const DocumentKind *k = documentKindOf(number);
    return k ? kindText(k->name) : QString();
}

// What a table is to the user, for rows whose number tells nothing.
QString tableName(const QString &table)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("jxc_goodslist"), QStringLiteral("商品进出明细")},
        {QStringLiteral("jxc_kcsp"), QStringLiteral("商品库存")},
        {QStringLiteral("jxc_ysyfk"), QStringLiteral("往来账明细")},
        {QStringLiteral("jxc_ysyfk_dj"), QStringLiteral("应收应付登记")},
        {QStringLiteral("jxc_plan"), QStringLiteral("生产计划")},
        {QStringLiteral("jxc_planpl"), QStringLiteral("生产计划配料")},
        {QStringLiteral("jxc_scjgd"), QStringLiteral("生产加工单")},
        {QStringLiteral("jxc_scjgdpl"), QStringLiteral("生产加工单配料")},
        {QStringLiteral("jxc_scjgdpltmp"), QStringLiteral("生产加工单配料")},
        {QStringLiteral("jxc_plxx"), QStringLiteral("商品配料")},
        {QStringLiteral("jxc_plxxtmp"), QStringLiteral("商品配料")},
        {QStringLiteral("jxc_khbj"), QStringLiteral("客户报价")},
    };
    // An unlisted table falls back to its own name, so that a row found never yields an empty
    // place, which found() would read as no reference.
    return names.value(table, table);
}

}  // namespace

OrgReference firstReference(const QString &table, const QString &condition, const QVariantList &params)
{
    // A table the schema does not declare counts as unnumbered; the query still runs and selects a
    // constant that only shows that a row exists.
    const schema::Table *t = schema::findTable(table);
    const bool numbered = t && hasColumn(*t, QStringLiteral("gl_djh"));
    // The three texts go in with one arg call, so a percent sign and digit inside the condition
    // would not be replaced in turn. The table needs an id column for the order.
    const QString sql = QStringLiteral("select %1 from %2 where %3 order by id limit 1")
                            .arg(numbered ? QStringLiteral("coalesce(gl_djh,'')") : QStringLiteral("'x'"), table,
                                 condition);
    QSqlQuery q = openSelectQuery(sql, params);
    if (!q.next())
        return {};
    OrgReference r;
    if (numbered)
        r.number = db::valueText(q.value(0));
    q.finish();
    // Ledgers keep document numbers too, but they are not documents.
    const bool ledger = table == QLatin1String("jxc_goodslist") || table == QLatin1String("jxc_ysyfk") ||
                        table == QLatin1String("jxc_ysyfk_dj");
    // A ledger row is placed by its table even when its number belongs to a document: the place is
    // "商品进出明细" and the document's number follows it.
    r.place = ledger ? QString() : documentName(r.number);
    if (r.place.isEmpty())
        r.place = tableName(table);
    return r;
}

namespace {

// Every table but the skipped ones that has one of the columns naming the
// code: document tables first, then ledgers and stock, then master tables.
OrgReference byCode(const QStringList &columns, const QString &code, const QStringList &skipTables)
{
    // The order of the groups decides which place the user reads when several tables name the
    // code: a document is reported before a ledger row.
    for (auto group : {schema::documentTables, schema::stockTables, schema::masterTables}) {
        for (const schema::Table &t : group()) {
            const QString table = QLatin1String(t.name);
            if (skipTables.contains(table))
                continue;
            QStringList any;
            QVariantList params;
            for (const QString &column : columns)
                if (hasColumn(t, column)) {
                    // The code is bound once per matching column: a table with ck_in and ck_out
                    // gives "ck_in=? or ck_out=?" and two parameters.
                    any << column + QStringLiteral("=?");
                    params << code;
                }
            if (any.isEmpty())
                continue;
            const OrgReference r = firstReference(table, any.join(QStringLiteral(" or ")), params);
            if (r.found())
                return r;
        }
    }
    return {};
}

}  // namespace

QString OrgReference::where() const
{
    QString text = QStringLiteral("使用位置：") + place;
    if (!number.isEmpty())
        text += QLatin1Char(' ') + number;
    return text;
}

const QStringList &departmentLedgerFlags()
{
    // Built from the document kinds on first use and kept, so a new kind with storage.department
    // set is included by itself.
    static const QStringList flags = [] {
        QStringList f;
        for (const DocumentKind &k : documentKinds())
            if (k.storage.department)
                f << QLatin1String(k.flag);
        return f;
    }();
    return flags;
}

OrgReference employeeReference(const QString &code, const QString &name)
{
    const OrgReference r = byCode({QStringLiteral("u_sn")}, code, {QStringLiteral("jxc_user")});
    // An empty name must not reach the ledger query, where it would match rows that have no
    // handler's name.
    if (r.found() || name.isEmpty())
        return r;
    return firstReference(QStringLiteral("jxc_goodslist"), QStringLiteral("u_name=?"), {name});
}

OrgReference departmentReference(const QString &code)
{
    // The department's own table is skipped, since the entry's own row would otherwise count as a
    // reference to it.
    const OrgReference r = byCode({QStringLiteral("de_sn")}, code, {QStringLiteral("jxc_dept")});
    if (r.found())
        return r;
    // The code goes in first, for ghs_sn, and the flags are appended behind it. firstReference
    // takes the list by reference, so it sees the flags whichever argument is evaluated first.
    QVariantList params{code};
    return firstReference(QStringLiteral("jxc_goodslist"),
                          QStringLiteral("ghs_sn=? and ") + departmentLedgerCondition(&params), params);
}

OrgReference warehouseReference(const QString &code)
{
    return byCode({QStringLiteral("ck_sn"), QStringLiteral("ck_in"), QStringLiteral("ck_out")}, code,
                  {QStringLiteral("jxc_ckxx"), QStringLiteral("jxc_user")});
}

// Three flags give "gl_flag in (?,?,?)" and append three values, so the values for earlier marks
// must already be in params. At least one flag is needed for a valid list.
QString departmentLedgerCondition(QVariantList *params)
{
    QStringList marks;
    for (const QString &f : departmentLedgerFlags()) {
        marks << QStringLiteral("?");
        params->append(f);
    }
    return QStringLiteral("gl_flag in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Meant for a reference that was found; an empty one would leave the label without a place.
QString referenceRefusal(const QString &notice, const OrgReference &reference)
{
    return notice + QStringLiteral("\r\n") + reference.where();
}
