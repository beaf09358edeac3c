/*
 * Reads a document's header and rewrites it while it is still pending. editPendingHeader first
 * tests the input without the database transaction, then reads the header again inside it, asks
 * the kind's rules, settles the number and updates header and lines. The stock checks here are
 * building blocks that a kind's checkHeaderEdit can use. Columns a kind does not have are null
 * pointers in its storage description, and the statements are put together around them.
 */
#include "headeredit.h"

#include <QSqlQuery>

#include "approvalchecks.h"
#include "codes.h"
#include "datamodule.h"
#include "params.h"
#include "pendingdoc.h"
#include "runtime.h"
#include "settledperiod.h"
#include "stockshortage.h"
#include "textsafety.h"
#include "transaction.h"

namespace {
// The header column of the partner or department; nullptr for none.
const char *partnerColumn(const DocumentKind &k) { return k.partner ? k.partner->column : k.storage.department; }

// A partner account takes precedence over a department; a kind with neither yields an empty name.
QString partnerName(const DocumentKind &k, const QString &key)
{
    if (k.partner)
        return getSqlValue(QStringLiteral("select %1 from %2 where %3=?")
                               .arg(QLatin1String(k.partner->nameColumn), QLatin1String(k.partner->table),
                                    QLatin1String(k.partner->key)),
                           {key});
    if (k.storage.department)
        return getSqlValue(QStringLiteral("select de_name from jxc_dept where de_sn=?"), {key});
    return QString();
}
}  // namespace

// By default a kind has no objection to an edit.
HeaderEditCheck KindRules::checkHeaderEdit(const HeaderEdit &) const { return {}; }

DocumentHeader readDocumentHeader(const DocumentKind &k, const QString &number)
{
    DocumentHeader h;
    QStringList columns = {QLatin1String(k.storage.date), QLatin1String(k.storage.status), QStringLiteral("u_sn"),
                           QStringLiteral("a_name")};
    // A column the kind lacks is selected as an empty string, so that positions 0 to 6 below mean
    // the same for every kind.
    columns << (k.storage.warehouse ? QLatin1String(k.storage.warehouse) : QStringLiteral("''"));
    columns << (k.storage.note ? QLatin1String(k.storage.note) : QStringLiteral("''"));
    const char *partner = partnerColumn(k);
    columns << (partner ? QLatin1String(partner) : QStringLiteral("''"));
    // Positions 7 to 9 exist only for kinds with a partner; the reading below tests the same
    // condition.
    if (k.partner)
        columns << QLatin1String(k.partner->due) << QLatin1String(k.partner->paid) << QLatin1String(k.partner->mode);
    QSqlQuery q = openSelectQuery(
        QStringLiteral("select %1 from %2 where gl_djh=?").arg(columns.join(','), QLatin1String(k.storage.header)),
        {number});
    // For a missing document found and pending both stay false, so a caller that tests only
    // pending refuses it too.
    if (!q.next())
        return h;
    h.found = true;
    h.number = number;
    h.date = q.value(0).toString().left(10);
    h.pending = q.value(1).toInt() == 0;
    h.handler = q.value(2).toString();
    h.operatorName = q.value(3).toString();
    h.warehouse = q.value(4).toString();
    h.note = q.value(5).toString();
    h.partner = q.value(6).toString();
    if (k.partner) {
        // With a negative total sign a stored -120 is returned as 120.
        const Decimal sign(k.storage.totalSign < 0 ? -1 : 1);
        h.due = Decimal::fromVariant(q.value(7)) * sign;
        h.paid = Decimal::fromVariant(q.value(8)) * sign;
        h.settlementMode = q.value(9).toInt();
    }
    q.finish();
    h.partnerName = partnerName(k, h.partner);
    h.handlerName = getSqlValue(QStringLiteral("select u_name from jxc_user where u_sn=?"), {h.handler});
    h.warehouseName = getSqlValue(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {h.warehouse});
    return h;
}

HeaderEditCheck warehouseRowsCheck(const DocumentKind &k, const QString &number, const QString &warehouse)
{
    // Names the first line, by id, whose goods item has no stock row in the warehouse. A row with
    // zero stock is enough here; the discount item is passed over.
    const QString missing = getSqlValue(QStringLiteral(
                                            "select g_sn from %1 where g_sn<>'00000000' and gl_djh=? and g_sn not in "
                                            "(select g_sn from jxc_kcsp where ck_sn=?) order by id limit 1")
                                            .arg(QLatin1String(k.storage.lines)),
                                        {number, warehouse});
    if (!missing.isEmpty())
        return {CheckResult::refused(QStringLiteral("当前仓库中不存在商品：“") + missing +
                                     QStringLiteral("”，不能更换仓库！")),
                false};
    return {};
}

HeaderEditCheck warehouseStockCheck(const DocumentKind &k, const QString &number, const QString &warehouse,
                                    bool stockClosesEditor)
{
    // A missing stock row is reported first and keeps the editor open, whatever stockClosesEditor
    // says.
    if (HeaderEditCheck rows = warehouseRowsCheck(k, number, warehouse); !rows.outcome.ok())
        return rows;
    const StockShortage shortage = documentShortage(k, number, warehouse);
    if (!shortage.isShort())
        return {};
    return {shortageCheck(shortage), stockClosesEditor};
}

QString headerEditNumber(const DocumentKind &k, const QString &number, const QString &ownDate, const QString &date)
{
    // Compared as text, so both dates must be in the same yyyy-MM-dd form; a time part on one of
    // them would cause a new number.
    if (date == ownDate)
        return number;
    return getNextDjhOver(QLatin1String(k.prefix), date,
                          {QLatin1String(k.storage.lines), QLatin1String(k.storage.header)});
}

// Only the first problem is reported, in the order warehouse, partner or department, handler,
// date. Warehouse and partner are demanded only from kinds that store them. The kind's own partner
// text takes precedence over the general ones.
QString headerEditRefusal(const DocumentKind &k, const HeaderEdit &e)
{
    if (k.storage.warehouse && e.warehouse.isEmpty())
        return QStringLiteral("请选择仓库！");
    if (partnerColumn(k) && e.partner.isEmpty()) {
        if (k.texts.partnerRefusal)
            return kindText(k.texts.partnerRefusal);
        if (k.storage.department)
            return QStringLiteral("请选择部门！");
        return k.family == KindFamily::Sales ? QStringLiteral("请选择客户！") : QStringLiteral("请选择供货商！");
    }
    if (e.handler.isEmpty())
        return QStringLiteral("请选择经办人！");
    return settledPeriodRefusal(e.date, SettledAction::Redate);
}

HeaderEditResult editPendingHeader(const DocumentKind &k, const KindRules &rules, const HeaderEdit &e)
{
    // Kinds are compared by address, so callers must pass the shared kind objects and not copies.
    // This also stops rules of one kind from being applied to another's document.
    if (&rules.kind() != &k || documentKindOf(e.number) != &k)
        return {QString(), Outcome::refused(QStringLiteral("单据%1不是%2！").arg(e.number, kindText(k.name)))};
    if (const QString refusal = headerEditRefusal(k, e); !refusal.isEmpty())
        return {QString(), Outcome::refused(refusal)};
    try {
        Transaction tx;
        // Read inside the transaction because the document may have been approved or renumbered
        // since the editor opened. The stored date, not the editor's, decides whether a new number
        // is needed.
        const DocumentHeader old = readDocumentHeader(k, e.number);
        if (!old.pending)
            return {QString(), notPending(e.number)};
        // Only a refusal stops the write; questions in the result are not looked at here.
        if (const HeaderEditCheck check = rules.checkHeaderEdit(e); !check.outcome.ok())
            return {QString(), check.outcome};
        // The number is taken again under the write lock: the one the editor
        // showed may have been issued meanwhile.
        const QString number = headerEditNumber(k, e.number, old.date, e.date);
        // Every entry in sets needs its value in params at the same position, so each optional
        // column adds to both lists together.
        QStringList sets = {QStringLiteral("gl_djh=?"), QLatin1String(k.storage.date) + QStringLiteral("=?"),
                            QStringLiteral("u_sn=?")};
        QVariantList params = {number, e.date, e.handler};
        if (k.storage.warehouse) {
            sets << QLatin1String(k.storage.warehouse) + QStringLiteral("=?");
            params << e.warehouse;
        }
        if (const char *partner = partnerColumn(k)) {
            sets << QLatin1String(partner) + QStringLiteral("=?");
            params << e.partner;
        }
        // An edit without a note leaves the stored one untouched, whereas an empty note clears it.
        // The text is trimmed before it is cut to 100 characters, so leading blanks do not use up
        // the length.
        if (k.storage.note && e.note) {
            sets << QLatin1String(k.storage.note) + QStringLiteral("=?");
            params << safeText(e.note->trimmed().left(100));
        }
        // The old number comes after all the new values, since its placeholder stands in the where
        // clause.
        params << e.number;
        const int changed = execSql(QStringLiteral("update %1 set %2 where gl_djh=? and %3=0")
                                        .arg(QLatin1String(k.storage.header), sets.join(','),
                                             QLatin1String(k.storage.status)),
                                    params);
        // The update also requires status 0, so a document that is gone or no longer pending
        // changes no row and the edit ends without a commit.
        if (changed != 1)
            return {QString(), notPending(e.number)};
        // There is no operator condition: lines left under the old number would lose their header.
        if (number != e.number)
            execSql(QStringLiteral("update %1 set gl_djh=? where gl_djh=?").arg(QLatin1String(k.storage.lines)),
                    {number, e.number});
        // The kind gets the new number, as header and lines already carry it.
        rules.afterHeaderEdit(number, e);
        tx.commit();
        return {number, Outcome::success()};
    } catch (const DbError &ex) {
        // A database error at any step, the kind's follow-up included, leaves the block before the
        // commit and comes back as a refusal.
        return {QString(), Outcome::refused(ex.message())};
    }
}
