/*
 * Approves one pending document in a single transaction. Control runs through the refusals (wrong
 * kind, settled period, the kind's own check, paid amount) to the status update, then the dialog's
 * values, then the posting. DocumentKind supplies the table and column names put into the SQL,
 * KindRules the steps that differ between kinds. A refusal and a DbError thrown on the way both
 * reach the caller as a refused Outcome.
 */
#include "approval.h"

#include <QSqlQuery>

#include "codes.h"
#include "datamodule.h"
#include "paidsettlement.h"
#include "settledperiod.h"
#include "textsafety.h"
#include "transaction.h"

namespace {
// The refusal of a document dated into a settled period: its date and the
// last settlement read in one statement.
QString settledRefusalAtApproval(const DocumentKind &k, const QString &number)
{
    // The outer select has no table, so it yields one row even when no header carries the number;
    // the date is then null.
    QSqlQuery &q = openCachedSelect(QStringLiteral("select (select %1 from %2 where gl_djh=?),%3")
                                        .arg(QLatin1String(k.storage.date), QLatin1String(k.storage.header),
                                             lastSettlementColumn()),
                                    {number});
    q.next();
    const QString date = db::columnText(q, 0), settled = db::columnText(q, 1);
    // The query is a cached one held by reference, so it is released once both texts are copied
    // out.
    q.finish();
    return settledPeriodRefusal(date, settled, SettledAction::Approve);
}
}  // namespace

// Trimming comes before the cut, so leading blanks do not use up the 100 characters.
QString approvalNote(const QString &typed) { return safeText(typed.trimmed().left(100)); }

void KindRules::applyApprovalValues(const QString &number, const ApprovalValues &v) const
{
    const DocumentKind &k = m_kind;
    HeaderRow row;
    if (k.storage.note)
        row.append({QLatin1String(k.storage.note), approvalNote(v.note)});
    // Without a partner account or an entered amount, paid, discount and settlement mode all stay
    // as saved.
    if (const PartnerAccount *p = k.partner; p && v.paid) {
        // Kinds with a negative totalSign store the paid amount negated: 50 entered is written as
        // -50.
        row.append({QLatin1String(p->paid), (k.storage.totalSign < 0 ? -*v.paid : *v.paid).toVariant()});
        if (p->discount)
            row.append({QLatin1String(p->discount), 0});
        row.append({QLatin1String(p->mode), v.settlementMode});
    }
    // With no note column and no paid amount there is nothing to set, and an update with an empty
    // set list would be invalid SQL.
    if (row.isEmpty())
        return;
    QStringList sets;
    QVariantList params;
    for (const auto &[column, value] : row) {
        sets << column + QStringLiteral("=?");
        params << value;
    }
    // The number goes last because its placeholder follows those of the set list.
    params << number;
    execSql(QStringLiteral("update %1 set %2 where gl_djh=?").arg(QLatin1String(k.storage.header), sets.join(',')),
            params);
}

Outcome approveDocument(const DocumentKind &k, const KindRules &rules, const QString &number,
                        const QString &operatorName, const QString &day, const ApprovalValues *values)
{
    // Kinds are compared by address, so k must be the very object that the rules and
    // documentKindOf() refer to, not a copy.
    if (&rules.kind() != &k || documentKindOf(number) != &k)
        return Outcome::refused(QStringLiteral("单据%1不是%2！").arg(number, kindText(k.name)));
    try {
        Transaction tx;
        // Two workstations may have saved under one number where the header
        // numbers are not unique: the kinds that may meet such headers sort
        // them out first, so that the one header approved holds only its
        // operator's lines.
        if (k.approval.repairsSharedNumber)
            fixDuplicateDjh(number, QLatin1String(k.prefix));
        if (const QString settled = settledRefusalAtApproval(k, number); !settled.isEmpty())
            return Outcome::refused(settled);
        const CheckResult check = rules.checkApproval(number);
        if (!check.outcome.ok())
            return check.outcome;
        if (const QString paid = approvalPaidRefusal(k, number, values ? values->paid : std::nullopt); !paid.isEmpty())
            return Outcome::refused(paid);
        // The status is tested and set in one statement: of two workstations approving the same
        // document, the second changes 0 rows and is refused below.
        const int changed = execSql(QStringLiteral("update %1 set %2=1,%3=?,%4=? where gl_djh=? and %2=0")
                                        .arg(QLatin1String(k.storage.header), QLatin1String(k.storage.status),
                                             QLatin1String(k.storage.checker), QLatin1String(k.storage.checkDate)),
                                    {operatorName, day, number});
        if (changed != 1)
            return Outcome::refused(QStringLiteral("单据%1已经审核或不存在，不能再审核！").arg(number));
        // The values are stored before the posting, so a posting that reads the header finds the
        // final paid amount and mode.
        if (values)
            rules.applyApprovalValues(number, *values);
        rules.post(number, Actor{operatorName, QString(), day});
        tx.commit();
    } catch (const DbError &e) {
        return Outcome::refused(e.message());
    }
    return Outcome::success();
}
