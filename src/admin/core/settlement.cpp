#include "settlement.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <algorithm>

#include "datamodule.h"
#include "documentkind.h"
#include "stockledger.h"
#include "tablesets.h"
#include "transaction.h"

namespace {
QString name(const char *column) { return QString::fromLatin1(column); }

// Every kind whose documents the settlement deletes: those it counts in
// the order of its history, then the others.
QList<const DocumentKind *> settledKinds()
{
    QList<const DocumentKind *> counted, others;
    for (const auto *list : {&documentKinds(), &otherDocumentKinds()})
        for (const DocumentKind &k : *list)
            (k.settlement.line ? counted : others) << &k;
    std::sort(counted.begin(), counted.end(),
              [](const DocumentKind *a, const DocumentKind *b) { return a->settlement.line < b->settlement.line; });
    return counted + others;
}

// One kind per header table: kinds sharing a table share its columns.
QList<const DocumentKind *> documentTables()
{
    QList<const DocumentKind *> tables;
    QStringList seen;
    for (const DocumentKind *k : settledKinds())
        if (!seen.contains(name(k->storage.header))) {
            seen << name(k->storage.header);
            tables << k;
        }
    return tables;
}

// The approved headers of the kind dated on or before the date; kinds
// sharing a table are told apart by their numbers.
QString approvedCondition(const DocumentKind &k, QVariantList &params, const QString &date)
{
    QString where = QStringLiteral("h.%1=1 and h.%2<=?").arg(name(k.storage.status), name(k.storage.date));
    params << date;
    if (k.storage.sharedFlag) {
        where += QStringLiteral(" and h.gl_djh like ?");
        params << name(k.prefix) + QLatin1Char('%');
    }
    return where;
}

Decimal sumOf(const DocumentKind &k, const SettledSum &sum, const QString &date)
{
    if (!sum.expression)
        return Decimal();
    QVariantList params;
    const QString where = approvedCondition(k, params, date);
    const QString from =
        sum.overLines
            ? QStringLiteral("%1 l join %2 h on h.gl_djh=l.gl_djh").arg(name(k.storage.lines), name(k.storage.header))
            : QStringLiteral("%1 h").arg(name(k.storage.header));
    return Decimal::fromString(
        getSqlValue(QStringLiteral("select sum(%1) from %2 where %3").arg(name(sum.expression), from, where), params));
}

void recordTotals(const QString &date, const QString &runDate)
{
    for (const DocumentKind *k : settledKinds()) {
        if (!k->settlement.line)
            continue;
        QVariantList params;
        const QString where = approvedCondition(*k, params, date);
        const int count =
            getSqlValue(QStringLiteral("select count(*) from %1 h where %2").arg(name(k->storage.header), where), params)
                .toInt();
        execSql(QStringLiteral("insert into jxc_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) values (?,?,?,?,?,?)"),
                {runDate, date, kindText(k->name), count, sumOf(*k, k->settlement.quantity, date).toVariant(),
                 sumOf(*k, k->settlement.amount, date).toVariant()});
    }
}

// Pending or approved, lines first.
void deleteDocuments(const QString &date)
{
    for (const DocumentKind *k : documentTables()) {
        for (const char *lines : {k->storage.lines, k->storage.secondLines})
            if (lines)
                execSql(QStringLiteral("delete from %1 where gl_djh in (select gl_djh from %2 where %3<=?)")
                            .arg(name(lines), name(k->storage.header), name(k->storage.date)),
                        {date});
        execSql(QStringLiteral("delete from %1 where %2<=?").arg(name(k->storage.header), name(k->storage.date)), {date});
    }
}

// Per goods item and warehouse, the id of its last ledger row on or before
// the date (latest date, then largest id), whose running columns hold the
// stock at the date: two grouped passes over the ledger rather than a
// search per row.
QString lastRowsUpTo()
{
    return QStringLiteral(
        "select max(l.id) from jxc_goodslist l join (select g_sn,ck_sn,max(gl_kdrq) as d from jxc_goodslist "
        "where gl_kdrq<=? group by g_sn,ck_sn) m on l.g_sn=m.g_sn and coalesce(l.ck_sn,'')=coalesce(m.ck_sn,'') "
        "and l.gl_kdrq=m.d group by l.g_sn,coalesce(l.ck_sn,'')");
}

// Keeps, per goods item and warehouse, the last row on or before the date
// (latest date, then largest id), whose running columns hold the stock at
// the date, and turns it into an opening row of that stock: a replay from
// it gives every later row the values it has now. Nothing precedes an
// opening row, so its "before" columns are 0, and it holds none of the
// booked cost or residue of the row it was made from: it carries its value
// only. The row also keeps in
// gl_dqkc the quantity its pair sold up to the date (sales less customer
// returns, with what an earlier carry-forward row kept), which the
// recalculation adds to the sales after it.
void carryStockForward(const QString &date)
{
    const QString kept = lastRowsUpTo();
    execSql(QStringLiteral("update jxc_goodslist set gl_dqkc=(select coalesce(sum(case when s.gl_flag in ('xs','xt') "
                           "then s.gl_sl when s.gl_flag='qc' and s.ghs_name=? then coalesce(s.gl_dqkc,0) else 0 end),0) "
                           "from jxc_goodslist s where s.g_sn=jxc_goodslist.g_sn and coalesce(s.ck_sn,'')="
                           "coalesce(jxc_goodslist.ck_sn,'') and s.gl_kdrq<=?) where id in (%1)")
                .arg(kept),
            {kCarryForwardText, date, date});
    execSql(QStringLiteral("delete from jxc_goodslist where gl_kdrq<=? and id not in (%1)").arg(kept), {date, date});
    execSql(QStringLiteral("update jxc_goodslist set gl_sl=gl_kc,gl_dj=gl_pjjj,gl_zje=gl_kczje,gl_sqsl=0,gl_sqje=0,gl_lr=0,"
                           "gl_cbj=null,gl_zcb=null,"
                           "gl_djh='',gl_flag='qc',ghs_name=?,gl_note=?,gl_kdrq=? where gl_kdrq<=?"),
            {kCarryForwardText, kCarryForwardText, date, date});
    // A carry row below zero holds one average for shortfalls that went out
    // at several: the goods valued at the average that cover them later
    // (a customer or department return) now come back at it, so the rows
    // after the date are valued from it again.
    QList<ReplayedPair> below;
    QSqlQuery q = openSelectQuery(
        QStringLiteral("select g_sn,ck_sn from jxc_goodslist where gl_flag='qc' and ghs_name=? and gl_kdrq=? and gl_kc<0 "
                       "and g_sn<>'00000000'"),
        {kCarryForwardText, date});
    while (q.next())
        below.append({q.value(0).toString(), q.value(1).toString(), date});
    if (!below.isEmpty())
        replayStockLedgers(below, QStringLiteral("qc"));
}

// Keeps, per partner, the last row on or before the date when its running
// balance is open, as a row owing that balance; the rest on or before the
// date goes.
void carryBalancesForward(const QString &date)
{
    execSql(QStringLiteral("delete from jxc_ysyfk where k_rq<=? and id not in (select max(l.id) from jxc_ysyfk l "
                           "join (select k_type,k_ghskh,max(k_rq) as d from jxc_ysyfk where k_rq<=? "
                           "and k_type in ('ghs','kh') group by k_type,k_ghskh) m on l.k_type=m.k_type "
                           "and l.k_ghskh=m.k_ghskh and l.k_rq=m.d group by l.k_type,l.k_ghskh)"),
            {date, date});
    // A settled balance leaves no row.
    execSql(QStringLiteral("delete from jxc_ysyfk where k_rq<=? and (k_ljje is null or k_ljje=0)"), {date});
    execSql(QStringLiteral("update jxc_ysyfk set gl_djh='',k_yfje=k_ljje,k_sfje=0,k_yhje=0,k_qcje=0,k_djtxt=?,"
                           "k_note=?,k_rq=? where k_rq<=?"),
            {kCarryForwardText, kCarryForwardText, date, date});
}
}  // namespace

QString settlementRefusal(const QString &date, const QString &today)
{
    if (date > today.left(10))
        return date + QStringLiteral("日期在今天之后，不能结算！");
    if (recordExists(QStringLiteral("select 1 from jxc_nj where nj_year>=? limit 1"), {date}))
        return date + QStringLiteral("日期已经结算过了，不能重复结算！");
    return QString();
}

int pendingDocumentCount(const QString &upToDate)
{
    const auto countOf = [&upToDate](const QString &sql, const char *dateColumn) {
        if (upToDate.isEmpty())
            return getSqlValue(sql).toInt();
        return getSqlValue(sql + QStringLiteral(" and %1<=?").arg(name(dateColumn)), {upToDate}).toInt();
    };
    int count = 0;
    for (const DocumentKind *k : documentTables())
        count += countOf(QStringLiteral("select count(*) from %1 where coalesce(%2,0)=0")
                             .arg(name(k->storage.header), name(k->storage.status)),
                         k->storage.date);
    return count;
}

QString settlementQuestion(const QString &date, int pendingDocuments)
{
    QString text = QStringLiteral("数据结算前将备份数据库。\r\n\r\n结算日期【") + date +
                   QStringLiteral("】及之前的所有数据将被删除。");
    if (pendingDocuments > 0)
        text += QStringLiteral("\r\n其中有%1张未审核的单据，也将被删除。").arg(pendingDocuments);
    return text + QStringLiteral("\r\n\r\n") + QStringLiteral("您确定要进行数据结算吗！");
}

QString settlementShortfallQuestion(const QString &date)
{
    QSqlQuery q = openSelectQuery(
        QStringLiteral("select l.g_sn,coalesce(g.g_name,l.g_name,''),coalesce(w.ck_name,l.ck_name,l.ck_sn,''),l.gl_kc "
                       "from jxc_goodslist l left join jxc_goods g on g.g_sn=l.g_sn left join jxc_ckxx w on "
                       "w.ck_sn=l.ck_sn where l.id in (%1) and l.gl_kc<0 and l.g_sn<>'00000000' "
                       "order by l.g_sn,l.ck_sn")
            .arg(lastRowsUpTo()),
        {date});
    QStringList named;
    int count = 0;
    while (q.next()) {
        if (++count <= kNamedShortfalls)
            named << QStringLiteral("%1 %2【%3】：%4")
                         .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              Decimal::fromVariant(q.value(3)).toString());
    }
    if (count == 0)
        return QString();
    QString text = QStringLiteral("结算日期【") + date + QStringLiteral("】以下商品的库存为负数：\r\n") +
                   named.join(QStringLiteral("\r\n"));
    if (count > kNamedShortfalls)
        text += QStringLiteral("\r\n……另有%1项").arg(count - kNamedShortfalls);
    return text + QStringLiteral("\r\n\r\n负库存将按目前的成本结转，以后入库补足时，其成本差额记在该入库单上。"
                                 "\r\n\r\n是否继续结算？");
}

void settleData(const QString &date, const QString &runDate)
{
    Transaction tx;
    // Inside the write lock, so that two workstations cannot both pass.
    refuseWhileOthersConnected();
    const QString refusal = settlementRefusal(date, runDate);
    if (!refusal.isEmpty())
        throw DbError(refusal);
    recordTotals(date, runDate);
    // With the registrations, receipts, payments and opening balances.
    deleteDocuments(date);
    carryStockForward(date);
    carryBalancesForward(date);
    // Log times carry the time of day, so the lines of the date itself stay.
    execSql(QStringLiteral("delete from jxc_log where log_time<=?"), {date});
    tx.commit();
}
