/*
 * Works out what is still returnable of requisition lines and turns it into return lines or basket
 * rows. Both sorts of line live in jxc_bmlysp: ly_flag 1 marks a requisition line, -1 a return
 * line, whose id2 names its source. Single sources are read by returnSource and judged on approval
 * and rest; whole requisitions go through insertRequisitionRest, shared by the two functions that
 * copy one. Each writing function commits as its last database step, so a refusal returns before
 * anything is committed.
 */
#include "returnsources.h"

#include <QSqlQuery>

#include "datamodule.h"
#include "documentkind.h"
#include "drafts.h"
#include "linewrites.h"
#include "transaction.h"

namespace {
// What is left of a requisition line (alias s), and whether it has any.
const QString kRest = QStringLiteral("s.ly_sl-coalesce(s.ly_hhsl,0)-coalesce(s.ly_qxsl,0)");
// Strictly greater, so a line used up in full drops out. With 10 taken, 4 returned and a null
// consumed quantity, 10>4 holds and kRest gives 6; without coalesce the null would hide the line.
const QString kReturnable = QStringLiteral("s.ly_sl>coalesce(s.ly_hhsl,0)+coalesce(s.ly_qxsl,0)");

// insertRequisitionRest looks at the lines alone, so its callers must ask this first.
bool approvedRequisition(const QString &requisition)
{
    return recordExists(QStringLiteral("select 1 from jxc_bmlyd where gl_djh=? and ly_status=1 and ly_flag=1"),
                        {requisition});
}

// The returnable rest of the requisition's lines as the operator's lines
// under the number, each source line once: those the number holds already
// are left out, their names in skipped. Returns how many were written.
int insertRequisitionRest(const QString &number, const QString &requisition, const QString &operatorName,
                          QStringList *skipped)
{
    const QString onReturn = QStringLiteral("exists (select 1 from jxc_bmlysp l where l.gl_djh=? and l.id2=s.id)");
    const QString source = QStringLiteral("from jxc_bmlysp s where s.gl_djh=? and s.ly_flag=1 and ") + kReturnable;
    // Read before the insert: afterwards the lines just written would match onReturn too and be
    // named as skipped.
    if (skipped) {
        QSqlQuery q = openSelectQuery(QStringLiteral("select %1 %2 and %3 order by s.id")
                                          .arg(returnSourceName(QStringLiteral("s.g_sn"), QStringLiteral("s.gl_djh")),
                                               source, onReturn),
                                      {requisition, number});
        while (q.next())
            *skipped << q.value(0).toString();
    }
    // Values bind in the order of the text: number and operator in the select list, then
    // requisition, then number again for onReturn. The amount is the rest times the price, so 6
    // left at 2.5 gives 15.
    return execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,ly_sl,ly_dj,ly_zje,g_sn,a_name,ly_flag,t_ph,"
                                  "ly_hhsl,ly_qxsl,gl_djh2,id2) select cast(? as varchar(16)),%1,s.ly_dj,(%1)*s.ly_dj,"
                                  "s.g_sn,cast(? as varchar(50)),-1,s.t_ph,0,0,s.gl_djh,s.id %2 and not %3 "
                                  "order by s.id")
                       .arg(kRest, source, onReturn),
                   {number, operatorName, requisition, number});
}
}  // namespace

std::optional<ReturnSource> returnSource(qint64 id)
{
    // The inner join makes a line without its header count as missing, while one of an unapproved
    // requisition is still returned, so that checkReturnQty can name the requisition in its
    // refusal.
    QSqlQuery q = openSelectQuery(
        QStringLiteral("select s.id,s.gl_djh,s.g_sn,s.ly_sl,coalesce(s.ly_hhsl,0),coalesce(s.ly_qxsl,0),s.ly_dj,"
                       "h.ly_status from jxc_bmlysp s join jxc_bmlyd h on h.gl_djh=s.gl_djh and h.ly_flag=1 "
                       "where s.id=? and s.ly_flag=1"),
        {id});
    if (!q.next())
        return std::nullopt;
    ReturnSource r;
    r.id = q.value(0).toLongLong();
    r.requisition = q.value(1).toString();
    r.goods = q.value(2).toString();
    r.taken = Decimal::fromVariant(q.value(3));
    r.returned = Decimal::fromVariant(q.value(4));
    r.consumed = Decimal::fromVariant(q.value(5));
    r.price = Decimal::fromVariant(q.value(6));
    r.approved = q.value(7).toInt() == 1;
    return r;
}

qint64 returnLineSource(qint64 lineId)
{
    return getSqlValue(QStringLiteral("select id2 from jxc_bmlysp where id=? and ly_flag=-1"), {lineId}).toLongLong();
}

qint64 basketRowSource(qint64 rowId, const QString &operatorName)
{
    return getSqlValue(QStringLiteral("select ghs_sn from jxc_tempspxf where id=? and a_name=?"), {rowId, operatorName})
        .toLongLong();
}

QString checkReturnQty(qint64 source, const Decimal &qty)
{
    if (qty.isZero() || qty.isNegative())
        return kReturnQtyNotPositiveText;
    const std::optional<ReturnSource> s = returnSource(source);
    if (!s)
        return kReturnSourceGoneText;
    if (!s->approved)
        return QStringLiteral("部门领用单%1不是已审核的单据，不能退回！").arg(s->requisition);
    // The whole rest may go back: with 10 taken, 4 returned and 1 consumed, 5 passes and 6 is
    // refused.
    if (qty > s->rest())
        return kReturnQtyAboveRestText;
    return QString();
}

QString returnSourceName(const QString &goodsColumn, const QString &numberColumn)
{
    // A null operand makes the whole || chain null, hence the coalesce around the name and the
    // number. The columns passed in must not use the alias g, which the sub-select takes for
    // itself.
    return QStringLiteral("%1||' '||coalesce((select g.g_name from jxc_goods g where g.g_sn=%1),'')||"
                          "'（领用单号：'||coalesce(%2,'')||'）'")
        .arg(goodsColumn, numberColumn);
}

int stageReturnSources(const KindRules &rules, const QList<qint64> &sources, const QString &operatorName)
{
    Transaction tx;
    Basket basket(rules, operatorName);
    int added = 0;
    for (const qint64 id : sources) {
        const std::optional<ReturnSource> s = returnSource(id);
        // Each source is read again here, so a selection that has gone stale is passed over
        // without failing the others.
        if (!s || !s->approved || !(s->rest() > Decimal()))
            continue;
        const Decimal rest = s->rest();
        basket.add(s->goods, {rest, s->price, lineAmount(rest, s->price), QString()},
                   {QString::number(s->id), s->requisition});
        ++added;
    }
    tx.commit();
    return added;
}

Basket::Copy returnWholeRequisition(const KindRules &rules, const QString &requisition, const DocTarget &t,
                                    bool pending, const QString &operatorName)
{
    Transaction tx;
    if (!approvedRequisition(requisition))
        return {t.number, 0, Outcome::refused(QStringLiteral("部门领用单%1已没有可退回的商品！").arg(requisition)), {}, {}};
    QStringList skipped;
    Basket::Copy c = writeIntoDocument(rules, operatorName, t, pending, [&](const QString &number) {
        return insertRequisitionRest(number, requisition, operatorName, &skipped);
    });
    if (!c.outcome.ok())
        return c;
    // No lines written but some skipped is not a refusal: the caller then gets the notice naming
    // them.
    if (c.lines == 0 && skipped.isEmpty())
        return {t.number, 0, Outcome::refused(QStringLiteral("部门领用单%1已没有可退回的商品！").arg(requisition)), {}, {}};
    tx.commit();
    c.skipped = skipped;
    if (!skipped.isEmpty())
        c.notice = kReturnSkippedNotice.arg(skipped.join(QStringLiteral("\r\n")));
    return c;
}

QString copyRequisitionRest(const QString &requisition, const QString &shownNumber, const QString &date,
                            const QString &operatorName)
{
    const DocumentKind &k = documentKind(QStringLiteral("LT"));
    Transaction tx;
    if (!approvedRequisition(requisition))
        return QString();
    DraftLines drafts(k, operatorName);
    const QString number = drafts.claim(shownNumber, date);
    // Must come before the insert, or the operator's old drafts would count as already on the
    // return and their sources would be left out. It uses the claimed number, which may differ
    // from shownNumber.
    execSql(QStringLiteral("delete from jxc_bmlysp where gl_djh=? and a_name=?"), {number, operatorName});
    if (insertRequisitionRest(number, requisition, operatorName, nullptr) == 0)
        return QString();
    tx.commit();
    return number;
}
