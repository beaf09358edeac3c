/*
 * Checks, costs and posts department requisitions and the returns made against them, and builds
 * the queries that list what can still go back. The state they share is in the requisition lines:
 * what is left is ly_sl less ly_hhsl (returned) less ly_qxsl (declared consumed), with null
 * counted as 0. Posting a requisition sets both counters to 0 and makes each line its own source,
 * posting a return raises ly_hhsl, and declareRestConsumed fills ly_qxsl. Approval checks come
 * before post, which costs the lines first, then stores the total, then hands the ledger insert to
 * postStockDocument.
 */
#include "bmly_rules.h"

#include <QSqlQuery>

#include "approvalchecks.h"
#include "approvalcost.h"
#include "datamodule.h"
#include "dialect.h"
#include "textsafety.h"
#include "headeredit.h"
#include "params.h"
#include "prices.h"
#include "returnsources.h"
#include "rights.h"
#include "runtime.h"
#include "stockposting.h"
#include "transaction.h"

namespace {
// The ledger columns both kinds fill; the select lists below follow them.
const QString kLedgerColumns = QStringLiteral(
    "gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gg_name,color_name,gl_dj,gl_sl,gl_zje,gl_lr,a_name,ghs_sn,"
    "ghs_name,gl_sysl,gl_fdmc,gl_dqkc,gl_note,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,gl_sqsl,gl_sqje,t_ph,ck_sn,"
    "ck_name,u_name,id2");

// The select list of one kind: flag and the sign of quantity and amount.
QString ledgerSelect(const char *flag, const char *sign)
{
    // The values follow kLedgerColumns position by position, so a column added there needs its
    // value at the same place here. The two question marks fall on gl_checker and gl_chkrq. With
    // the sign "-1*" a quantity of 3 becomes -3 in gl_sl and the amount is negated too, while
    // gl_sysl keeps the plain 3. The department's name comes from a subselect, so a missing
    // department gives null and does not drop the row.
    return QStringLiteral("'%1',b.gl_djh,c.ly_rq,b.g_sn,d.g_name,d.g_jm,d.dw_name,d.gg_name,d.color_name,b.ly_dj,"
                          "%2b.ly_sl,%2b.ly_zje,0,b.a_name,c.de_sn,(select g.de_name from jxc_dept g where "
                          "g.de_sn=c.de_sn),b.ly_sl,'',0,c.ly_note,0,d.g_pjjj,0,?,?,0,0,b.t_ph,c.ck_sn,e.ck_name,"
                          "f.u_name,b.id2")
        .arg(QLatin1String(flag), QLatin1String(sign));
}

// The header total: the lines' amounts, negated for a return. Of a
// pending document, or of the one being approved (status any).
void storeTotal(const DocumentKind &k, const QString &number, bool pendingOnly = true)
{
    // The coalesce makes a document without lines total 0 instead of null. Lines of 12.50 and 7.50
    // give 20; with a totalSign of -1 the header gets -20.
    const Decimal sum = Decimal::fromString(
        getSqlValue(QStringLiteral("select coalesce(sum(ly_zje),0) from jxc_bmlysp where gl_djh=?"), {number}));
    // With pendingOnly the status test makes this a no-op on an approved document, so a late
    // refresh cannot alter its total. The flag test keeps the update to the given kind, as both
    // kinds share the table.
    execSql(QStringLiteral("update jxc_bmlyd set ly_zje=? where gl_djh=? and ly_flag=?%1")
                .arg(pendingOnly ? QStringLiteral(" and ly_status=0") : QString()),
            {(sum * Decimal(k.storage.totalSign)).toVariant(), number, k.storage.sharedFlagValue});
}

// The map is taken by value, so the entries of the base class are kept and only deName is added or
// replaced. For these kinds the header's partner holds the department code.
QMap<QString, QString> withDepartment(QMap<QString, QString> v, const HeaderValues &h)
{
    v.insert(QStringLiteral("deName"),
             getSqlValue(QStringLiteral("select de_name from jxc_dept where de_sn=?"), {h.partner}));
    return v;
}
}  // namespace

// Gives the text for the first thing found missing, in the order warehouse, department, handler,
// goods, lines; an empty string means nothing is missing. BsbyRules uses it too, so table and
// column names come from the kind's storage. The empty literal for a kind without department keeps
// the handler at position 2.
QString missingRowsRefusal(const DocumentKind &k, const QString &number)
{
    // A kind without department (the stocktaking) reads an empty one.
    QSqlQuery h = openSelectQuery(QStringLiteral("select %1,%2,u_sn from %3 where gl_djh=?")
                                      .arg(QLatin1String(k.storage.warehouse),
                                           k.storage.department ? QLatin1String(k.storage.department)
                                                                : QStringLiteral("''"),
                                           QLatin1String(k.storage.header)),
                                  {number});
    if (!h.next())
        return QStringLiteral("单据%1已经审核或不存在，不能再审核！").arg(number);
    const QString warehouse = h.value(0).toString();
    const QString departmentSn = h.value(1).toString();
    const QString handler = h.value(2).toString();
    // finish() ends the select before the next queries run and makes its values unreadable, which
    // is why all three are copied out first.
    h.finish();
    const QString head = kindText(k.name) + number;
    if (!recordExists(QStringLiteral("select 1 from jxc_ckxx where ck_sn=?"), {warehouse}))
        return head + QStringLiteral("的仓库（编号：%1）已不存在，不能审核！").arg(warehouse);
    // A null department pointer marks a kind without departments; the check is then skipped, as
    // the empty code read above would match no row.
    if (k.storage.department && !recordExists(QStringLiteral("select 1 from jxc_dept where de_sn=?"), {departmentSn}))
        return head + QStringLiteral("的部门（编号：%1）已不存在，不能审核！").arg(departmentSn);
    if (!recordExists(QStringLiteral("select 1 from jxc_user where u_sn=?"), {handler}))
        return head + QStringLiteral("的经办人（编号：%1）已不存在，不能审核！").arg(handler);
    // The left join leaves d.g_sn null where the goods row is gone, and the lowest line id decides
    // which item is named.
    const QString goods =
        getSqlValue(QStringLiteral("select b.g_sn from %1 b left join jxc_goods d on d.g_sn=b.g_sn where b.gl_djh=? and "
                                   "d.g_sn is null order by b.id limit 1")
                        .arg(QLatin1String(k.storage.lines)),
                    {number});
    if (!goods.isEmpty())
        return head + QStringLiteral("中的商品“%1”已不存在，不能审核！").arg(goods);
    // The goods query also comes back empty for a document with no lines at all, so that case
    // needs its own test.
    if (!recordExists(QStringLiteral("select 1 from %1 where gl_djh=?").arg(QLatin1String(k.storage.lines)), {number}))
        return QStringLiteral("单据中没有业务发生，不能审核！");
    return QString();
}

// ---- requisition ----------------------------------------------------------

BmlyRules::BmlyRules() : KindRules(documentKind(QStringLiteral("LY"))) {}

// The cheaper refusals come first and end the check. The shortage is added to the base result
// instead of replacing it, so whatever the base check put there is kept.
CheckResult BmlyRules::checkApproval(const QString &number) const
{
    CheckResult r = KindRules::checkApproval(number);
    if (!r.outcome.ok())
        return r;
    if (const QString missing = missingRowsRefusal(kind(), number); !missing.isEmpty())
        return CheckResult::refused(missing);
    addShortage(r, ownWarehouseShortage(number));
    return r;
}

void BmlyRules::post(const QString &number, const Actor &actor) const
{
    // The goods leave at the warehouse's average of now; the header's
    // total follows the lines.
    costLinesAtAverage(*this, number);
    // Passing false leaves out the status test, so the total is written whatever status the header
    // has by now. It has to follow the costing, which changes the amounts being summed.
    storeTotal(kind(), number, false);
    // The lines become the source lines of later returns.
    execSql(QStringLiteral("update jxc_bmlysp set id2=id,ly_qxsl=0,ly_hhsl=0 where gl_djh=?"), {number});
    // The id2 update above has to be done by this point, because the ledger select copies b.id2
    // into the ledger row.
    StockPosting p;
    p.inserts << LedgerInsert{kLedgerColumns, ledgerSelect("ly", "")};
    postStockDocument(kind(), p, number, actor);
}

// This price is provisional: post costs the lines again at the average of the moment of approval.
StagedLine BmlyRules::stage(const QString &goods, const DocTarget &t) const
{
    return {goods, getCostPrice(goods, t.warehouse, t.date)};
}

// Two texts go along: the first asks whether to go on into negative stock, the second refuses. The
// scan check below applies the same test with its own wording.
CheckResult BmlyRules::checkShortage(const QString &goods, const Decimal &wanted, const DocTarget &t) const
{
    return shortageCheck(goodsShortage(t.warehouse, goods, wanted,
                                       QStringLiteral("领用数量不能大于库存数量，领用后将产生负库存，继续领用吗?"),
                                       QStringLiteral("领用数量不能大于库存数量，重新输入！")));
}

CheckResult BmlyRules::checkScanShortage(const QString &goods, const Decimal &wanted, const DocTarget &t) const
{
    return shortageCheck(goodsShortage(t.warehouse, goods, wanted,
                                       QStringLiteral("库存数量小于领用数量，领用后将产生负库存，继续领用吗?"),
                                       QStringLiteral("库存数量小于领用数量，不能出库！")));
}

BasketCopy BmlyRules::basketCopy() const
{
    // Line columns and basket expressions pair up by position: t_ph takes t_ph and gl_djh2 takes
    // an empty text, as a requisition has no source document.
    BasketCopy c;
    c.lineColumns = QStringLiteral("t_ph,gl_djh2");
    c.basketSelect = QStringLiteral("t_ph,''");
    c.skipExisting = true;
    return c;
}

// Uses the default pendingOnly, so it has an effect on pending documents only; afterHeaderInsert
// comes through here as well.
void BmlyRules::refreshPendingTotals(const QString &number) const { storeTotal(kind(), number); }

QMap<QString, QString> BmlyRules::entryVariables(const QString &number, const HeaderValues &h) const
{
    return withDepartment(KindRules::entryVariables(number, h), h);
}

// The check runs against the warehouse chosen in the edit, not the one stored. Only the
// requisition overrides this, since it takes goods out and a return brings them in.
HeaderEditCheck BmlyRules::checkHeaderEdit(const HeaderEdit &e) const
{
    return warehouseStockCheck(kind(), e.number, e.warehouse, false);
}

// ---- return -----------------------------------------------------------------

BmthRules::BmthRules() : KindRules(documentKind(QStringLiteral("LT"))) {}

CheckResult BmthRules::checkApproval(const QString &number) const
{
    CheckResult r = KindRules::checkApproval(number);
    if (!r.outcome.ok())
        return r;
    if (const QString missing = missingRowsRefusal(kind(), number); !missing.isEmpty())
        return CheckResult::refused(missing);
    // Per source line: what this return takes of it against what it has
    // left; a source line gone or no longer in an approved requisition
    // leaves the joined columns empty.
    QSqlQuery q = openSelectQuery(
        QStringLiteral("select r.g_sn,r.gl_djh2,r.sl,s.id,s.ly_sl-coalesce(s.ly_hhsl,0)-coalesce(s.ly_qxsl,0),"
                       "h.ly_status from (select id2,min(g_sn) as g_sn,min(gl_djh2) as gl_djh2,sum(ly_sl) as sl "
                       "from jxc_bmlysp where gl_djh=? group by id2) r left join jxc_bmlysp s on s.id=r.id2 and "
                       "s.ly_flag=1 left join jxc_bmlyd h on h.gl_djh=s.gl_djh and h.ly_flag=1 order by r.id2"),
        {number});
    // Each row is one source line with this return's lines on it added up. Of 10 issued with 3
    // returned and 2 consumed, 5 are left; two return lines of 3 would each pass alone, but
    // together they want 6 and are refused. The first failing row in id2 order ends the check.
    while (q.next()) {
        // Goods code and source number are read from the return's own lines, so a message can name
        // them even when the source line is gone.
        const QString goods = q.value(0).toString();
        const QString source = q.value(1).toString();
        // Also met when id2 is null or points to a line that is not a requisition's, because the
        // join then finds nothing.
        if (q.value(3).isNull())
            return CheckResult::refused(QStringLiteral("退回商品“%1”的领用明细已不存在，不能审核！").arg(goods));
        // A missing header gives a null status, which toInt() turns into 0, so it is refused in
        // the same way as a pending one.
        if (q.value(5).toInt() != 1)
            return CheckResult::refused(
                QStringLiteral("退回商品“%1”的部门领用单%2不是已审核的单据，不能审核！").arg(goods, source));
        const Decimal wanted = Decimal::fromVariant(q.value(2));
        const Decimal rest = Decimal::fromVariant(q.value(4));
        // Taking exactly the rest is allowed and leaves the source line with 0.
        if (wanted > rest)
            return CheckResult::refused(QStringLiteral("退回商品“%1”的退回数量%2大于部门领用单%3的剩余数量%4，不能审核！")
                                            .arg(goods, wanted.toString(), source, rest.toString()));
    }
    // No shortage is added here, as a return puts goods into the warehouse.
    return r;
}

void BmthRules::post(const QString &number, const Actor &actor) const
{
    // The goods come back at the warehouse's average of now, as a customer
    // return's do: the row brings in exactly the value the line books (the
    // requisition's cost would make value or lose it).
    costLinesAtAverage(*this, number);
    storeTotal(kind(), number, false);
    StockPosting p;
    p.inserts << LedgerInsert{kLedgerColumns, ledgerSelect("lt", "-1*")};
    // Runs on the ledger rows, whose quantity is negative, so subtracting it raises the counter:
    // with 2 already returned and a row of -3, ly_hhsl becomes 2-(-3)=5. Here id2 still names the
    // requisition line, since post leaves it untouched for a return.
    p.afterMove = [](const QString &, const QList<LedgerRow> &rows) {
        // The rows carry minus the returned quantity.
        for (const LedgerRow &r : rows)
            execSql(QStringLiteral("update jxc_bmlysp set ly_hhsl=coalesce(ly_hhsl,0)-(?) where id=?"),
                    {r.qty.toVariant(), r.sourceLine});
    };
    postStockDocument(kind(), p, number, actor);
}

SqlStatement BmthRules::pickerGoods(const PickerQuery &q) const
{
    SqlStatement s;
    // The tables are inner joined, so a line whose goods item or handler no longer exists is not
    // offered. The id is selected again as src_id to give the source line a name of its own beside
    // b.*.
    s.sql = QStringLiteral(
        "select a.g_name,a.g_jm,a.gg_name,a.dw_name,a.g_sptm,a.color_name,d.u_name,b.*,b.id as src_id,"
        "b.ly_sl-coalesce(b.ly_hhsl,0)-coalesce(b.ly_qxsl,0) as rest_sl from jxc_goods a,jxc_bmlysp b,jxc_bmlyd c,"
        "jxc_user d where a.g_jy=0 and a.g_sn<>'00000000' and a.g_sn=b.g_sn and b.gl_djh=c.gl_djh and c.u_sn=d.u_sn "
        "and c.ly_status=1 and b.ly_sl>coalesce(b.ly_hhsl,0)+coalesce(b.ly_qxsl,0) and c.ly_flag=1 and b.ly_flag=1 "
        "and c.ck_sn=? and c.de_sn=?");
    // Order matters: warehouse and department answer the two question marks above, and the
    // category is appended only together with its own condition.
    s.params = {q.target.warehouse, q.target.partner};
    if (q.byCategory) {
        s.sql += QStringLiteral(" and a.gc_sn=?");
        s.params << q.category;
    }
    s.sql += QStringLiteral(" order by b.gl_djh,b.g_sn,b.id");
    return s;
}

BasketCopy BmthRules::basketCopy() const
{
    BasketCopy c;
    // The pairs by position are t_ph from t_ph, both counters from 0, gl_djh2 from t_zp and id2
    // from ghs_sn. The basket carries the source line's id as text, hence the cast to integer.
    c.lineColumns = QStringLiteral("t_ph,ly_hhsl,ly_qxsl,gl_djh2,id2");
    c.basketSelect = QStringLiteral("t_ph,0,0,t_zp,cast(ghs_sn as integer)");
    // A source line goes on a return once.
    c.skipExisting = true;
    // The line's id2 is cast to text so that it compares with the basket's ghs_sn in the same
    // type.
    c.skipLineKey = QStringLiteral("cast(l.id2 as varchar(16))");
    c.skipBasketKey = QStringLiteral("ghs_sn");
    c.skipRepeatedRows = true;
    c.skippedName = returnSourceName(QStringLiteral("t.g_sn"), QStringLiteral("t.t_zp"));
    c.skippedNotice = kReturnSkippedNotice;
    return c;
}

void BmthRules::refreshPendingTotals(const QString &number) const { storeTotal(kind(), number); }

QMap<QString, QString> BmthRules::entryVariables(const QString &number, const HeaderValues &h) const
{
    return withDepartment(KindRules::entryVariables(number, h), h);
}

// The false returns come before either counter has been changed. A second call on the same
// requisition finds no line with a rest and gives false.
bool declareRestConsumed(const QString &requisition, const QString &operatorName)
{
    Transaction tx;
    if (!recordExists(QStringLiteral("select 1 from jxc_bmlyd where gl_djh=? and ly_status=1 and ly_flag=1"),
                      {requisition}))
        return false;
    // The counter is set, not added to: with 10 issued, 3 returned and 2 already consumed it
    // becomes 7, which leaves 10-3-7=0.
    const int changed = execSql(QStringLiteral("update jxc_bmlysp set ly_qxsl=ly_sl-coalesce(ly_hhsl,0) where "
                                               "ly_sl>coalesce(ly_hhsl,0)+coalesce(ly_qxsl,0) and gl_djh=? and ly_flag=1"),
                                {requisition});
    if (changed == 0)
        return false;
    // Covers all lines of the document, including those the first update passed over because they
    // had no rest.
    execSql(QStringLiteral("update jxc_bmlysp set ly_qxsl=0 where ly_qxsl<0 and gl_djh=?"), {requisition});
    writeLogAs(operatorName, QStringLiteral("取消退回部门领用单：") + requisition);
    tx.commit();
    return true;
}

namespace {
// The department and warehouse-binding conditions shared by the lists.
void addFilter(SqlStatement &s, const RequisitionFilter &f, const QString &header, const QString &warehouse)
{
    // The table aliases are spliced into the text while the values are bound. The base statement
    // must therefore already have its where clause and parameters, and the order by may only be
    // added after this call.
    if (!f.department.isEmpty() && f.department != QLatin1String("-1")) {
        s.sql += QStringLiteral(" and %1.de_sn=?").arg(header);
        s.params << f.department;
    }
    if (!f.boundOperatorSn.isEmpty()) {
        s.sql += QStringLiteral(" and ") + db::likeMatch(warehouse + QStringLiteral(".ck_asn"));
        s.params << likePattern(f.boundOperatorSn);
    }
}
}  // namespace

SqlStatement requisitionLineQuery(const RequisitionFilter &f)
{
    SqlStatement s;
    const QString key = likePattern(safeText(f.key.trimmed()));
    s.sql = QStringLiteral(
                "select b.*,a.ly_rq,a.ly_checker,a.ly_chkrq,a.ly_note,g.de_name,c.ck_name,u.u_name,d.g_name,d.dw_name,"
                "d.color_name,d.gg_name from jxc_bmlysp b join jxc_bmlyd a on a.gl_djh=b.gl_djh left join jxc_goods d on "
                "d.g_sn=b.g_sn left join jxc_dept g on g.de_sn=a.de_sn left join jxc_ckxx c on c.ck_sn=a.ck_sn left join "
                "jxc_user u on u.u_sn=a.u_sn where a.ly_status=1 and a.ly_flag=1 and b.ly_flag=1 and a.ly_rq>=? and "
                "a.ly_rq<=? and (%1 or %2 or %3 or %4 or %5)")
                .arg(db::likeMatch(QStringLiteral("a.gl_djh")), db::likeMatch(QStringLiteral("a.ly_note")),
                     db::likeMatch(QStringLiteral("b.g_sn")), db::likeMatch(QStringLiteral("d.g_jm")),
                     db::likeMatch(QStringLiteral("d.g_name")));
    // The time suffix takes in the whole end day: a document of 14:30 on that day still counts.
    // The key is bound five times, once for each of the five like conditions, and the dates come
    // first as in the text.
    s.params = {f.from, f.to + QStringLiteral(" 23:59:59"), key, key, key, key, key};
    addFilter(s, f, QStringLiteral("a"), QStringLiteral("c"));
    s.sql += QStringLiteral(" order by a.ly_rq desc,a.gl_djh desc,b.id");
    return s;
}

SqlStatement returnableRequisitions(const RequisitionFilter &f)
{
    SqlStatement s;
    const QString key = likePattern(safeText(f.key.trimmed()));
    // Only lines with something left enter the sums, and the inner join drops requisitions without
    // such a line. With one line of 10 issued and 4 returned and another of 5 issued and 5
    // returned, the second is ignored: zsl is 10, hhsl 4 and dtsl 6.
    s.sql = QStringLiteral(
                "select a.*,g.de_name,d.zsl,d.hhsl,d.zsl-d.hhsl as dtsl,a.ly_zje as zje,c.ck_name,u.u_name from jxc_bmlyd a "
                "join (select m.gl_djh,sum(m.ly_sl) as zsl,sum(coalesce(m.ly_hhsl,0)) as hhsl from jxc_bmlysp m where "
                "m.ly_flag=1 and m.ly_sl>coalesce(m.ly_hhsl,0)+coalesce(m.ly_qxsl,0) group by m.gl_djh) d on "
                "d.gl_djh=a.gl_djh left join jxc_dept g on g.de_sn=a.de_sn left join jxc_ckxx c on c.ck_sn=a.ck_sn left "
                "join jxc_user u on u.u_sn=a.u_sn where a.ly_status=1 and a.ly_flag=1 and a.ly_rq>=? and a.ly_rq<=? and "
                "(%1 or %2)")
                .arg(db::likeMatch(QStringLiteral("a.gl_djh")), db::likeMatch(QStringLiteral("a.ly_note")));
    s.params = {f.from, f.to + QStringLiteral(" 23:59:59"), key, key};
    addFilter(s, f, QStringLiteral("a"), QStringLiteral("c"));
    s.sql += QStringLiteral(" order by a.id desc");
    return s;
}

SqlStatement returnableLines(const QString &requisition)
{
    // The comparison is strict, so a line with nothing left is not listed. The left join keeps a
    // line whose goods row is gone, with empty names.
    return {QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_bmlysp a left join jxc_goods b "
                           "on a.g_sn=b.g_sn where a.ly_flag=1 and a.ly_sl>coalesce(a.ly_hhsl,0)+coalesce(a.ly_qxsl,0) "
                           "and a.gl_djh=? order by a.id"),
            {requisition}};
}
