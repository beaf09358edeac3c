#include "partnerledger.h"

#include <QSqlQuery>
#include <functional>

#include "balances.h"
#include "datamodule.h"
#include "dberror.h"
#include "partnerpresence.h"
#include "rights.h"
#include "settledperiod.h"
#include "transaction.h"

const DocumentKind *registrationKind(const QString &numberOrPrefix)
{
    const QString prefix = numberOrPrefix.left(2).toUpper();
    for (const DocumentKind &k : otherDocumentKinds())
        if (k.registration.amount && prefix == QLatin1String(k.prefix))
            return &k;
    return nullptr;
}

bool readPartnerEntry(const QString &number, PartnerEntry *entry)
{
    const DocumentKind *k = registrationKind(number);
    if (!k)
        return false;
    const PartnerAccount &p = *k->partner;
    QSqlQuery q = openSelectQuery(QStringLiteral("select a.id,a.gl_djh,a.k_rq,a.k_ghskh,a.k_note,a.%1,a.k_check,"
                                                 "(select c.%2 from %3 c where c.%4=a.k_ghskh) from jxc_ysyfk_dj a "
                                                 "where a.gl_djh=? and a.k_djlx=? and a.k_type=? order by a.id")
                                      .arg(QLatin1String(k->registration.amount), QLatin1String(p.nameColumn),
                                           QLatin1String(p.table), QLatin1String(p.key)),
                                  {number, QLatin1String(k->prefix), QLatin1String(p.type)});
    if (!q.next())
        return false;
    entry->id = q.value(0).toLongLong();
    entry->number = q.value(1).toString();
    entry->date = q.value(2).toString();
    entry->partner = q.value(3).toString();
    entry->note = q.value(4).toString();
    entry->amount = Decimal::fromVariant(q.value(5));
    entry->approved = q.value(6).toInt() == 1;
    entry->partnerName = q.value(7).toString();
    return true;
}

QString partnerEntryLog(const char *words, const PartnerEntry &entry)
{
    return kindText(words) + entry.partnerName + QStringLiteral("，金额：") + entry.amount.toString();
}

namespace {
// The state change itself, from the state expected: false when another
// operator made it first. Two entries under one number are refused whole.
bool changeState(const QString &number, bool approve, const Actor &actor)
{
    const int changed = approve ? execSql(QStringLiteral("update jxc_ysyfk_dj set k_check=1,k_checker=?,k_chkrq=? "
                                                         "where gl_djh=? and coalesce(k_check,0)=0"),
                                          {actor.name, actor.date, number})
                                : execSql(QStringLiteral("update jxc_ysyfk_dj set k_check=0,k_checker='',k_chkrq='' "
                                                         "where gl_djh=? and k_check=1"),
                                          {number});
    if (changed > 1)
        throw DbError(QStringLiteral("单据号%1重复，不能审核！").arg(number));
    return changed == 1;
}

// The state change with what goes with it, in one transaction, logged
// in the actor's name.
EntryPostingResult changeEntry(const QString &number, bool approve, const Actor &actor,
                               const std::function<void(const QString &type, const PartnerEntry &)> &post)
{
    const DocumentKind *k = registrationKind(number);
    if (!k)
        return {EntryPosting::Missing, {}};
    Transaction tx;
    PartnerEntry e;
    if (!readPartnerEntry(number, &e))
        return {EntryPosting::Missing, {}};
    // Read inside the transaction, so that a settlement run meanwhile is
    // seen. A cancel also looks at the ledger rows it would take out.
    QString date = e.date;
    if (!approve) {
        const QString posted = getSqlValue(QStringLiteral("select min(k_rq) from jxc_ysyfk where gl_djh=?"), {number});
        if (!posted.isEmpty() && posted < date)
            date = posted;
    }
    if (const QString settled = settledPeriodRefusal(date, approve ? SettledAction::Approve : SettledAction::Cancel);
        !settled.isEmpty())
        return {EntryPosting::Refused, Outcome::refused(settled)};
    // A partner deleted meanwhile would hold a balance no statement shows.
    // Cancelling takes his row out again, which harms nothing.
    if (approve && !partnerExists(*k->partner, e.partner))
        return {EntryPosting::Refused, Outcome::refused(partnerGoneApprovalRefusal(*k, number, e.partner))};
    if (!changeState(number, approve, actor))
        return {EntryPosting::AlreadyDone, {}};
    post(QLatin1String(k->partner->type), e);
    writeLogAs(actor.name, partnerEntryLog(approve ? k->approval.log : k->cancel.log, e));
    tx.commit();
    return {EntryPosting::Done, {}};
}
}  // namespace

EntryPostingResult approvePartnerEntry(const QString &number, const Actor &actor)
{
    const DocumentKind *k = registrationKind(number);
    const bool raises = k && qstrcmp(k->registration.amount, k->partner->due) == 0;
    return changeEntry(number, true, actor, [raises](const QString &type, const PartnerEntry &e) {
        // The row comes after every row of its date (its id is the
        // largest); the replay that follows sets its balance and every
        // later one.
        const Decimal balance = getBalanceBefore(e.partner, type, QStringLiteral("0"), e.date) +
                                (raises ? e.amount : -e.amount);
        execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_fkfs,k_yfje,k_sfje,"
                               "k_qcje,k_yhje,k_ljje,k_flag,k_note,u_sn,a_name) "
                               "select gl_djh,k_rq,k_ghskh,?,k_djlx,k_djtxt,k_fkfs,coalesce(k_yfje,0),coalesce(k_sfje,0),"
                               "coalesce(k_qcje,0),coalesce(k_yhje,0),?,k_flag,k_note,u_sn,a_name "
                               "from jxc_ysyfk_dj where id=?"),
                {type, balance.toVariant(), e.id});
        recalcBalances(e.partner, type, e.date);
    });
}

EntryPostingResult cancelPartnerEntry(const QString &number, const Actor &actor)
{
    return changeEntry(number, false, actor, [&number](const QString &type, const PartnerEntry &e) {
        // The replay starts at the earliest of the rows taken out, should
        // one carry another date than the entry.
        QString from =
            getSqlValue(QStringLiteral("select min(k_rq) from jxc_ysyfk where gl_djh=? and k_type=? and k_ghskh=?"),
                        {number, type, e.partner});
        if (from.isEmpty() || e.date < from)
            from = e.date;
        execSql(QStringLiteral("delete from jxc_ysyfk where gl_djh=?"), {number});
        recalcBalances(e.partner, type, from);
    });
}
