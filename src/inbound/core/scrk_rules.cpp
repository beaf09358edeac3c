/*
 * Serves production receipts and rework returns with one class, and isReturn() decides in each
 * step which of the two applies. A return has its amounts and quantities negated, is checked
 * against stock and picks from what production brought into the warehouse; a receipt skips the
 * stock checks. Approval runs the base checks, then the search for missing records, then the stock
 * check. Posting describes the ledger rows and the goods update in a StockPosting and hands it to
 * postStockDocument. The department takes the partner's place throughout.
 */
#include "scrk_rules.h"

#include <QSqlQuery>

#include "approvalchecks.h"
#include "datamodule.h"
#include "headeredit.h"
#include "params.h"
#include "posting.h"
#include "runtime.h"
#include "stockposting.h"

namespace {
// The select list in post() fills these columns by position, so a column added, removed or moved
// here needs the same change there. For example, the eighth, gl_dj, takes b.sc_dj, and the two
// placeholders fill gl_checker and gl_chkrq.
const char *const kLedgerColumns =
    "gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,gl_sl,gl_zje,gl_lr,a_name,ghs_sn,ghs_name,gg_name,"
    "color_name,gl_sysl,gl_fdmc,gl_dqkc,gl_note,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,gl_sqsl,gl_sqje,t_ph,ck_sn,"
    "ck_name,u_name";
}  // namespace

ScrkRules::ScrkRules(const QString &prefix) : KindRules(documentKind(prefix)) {}

HeaderRow ScrkRules::headerRow(const HeaderValues &h, const Decimal &total) const
{
    HeaderRow row = KindRules::headerRow(h, total);
    // Both amounts get the same value: a total of 250 is stored as 250 twice for a receipt and as
    // -250 twice for a return.
    const QVariant stored = (isReturn() ? -total : total).toVariant();
    row.append({QStringLiteral("sc_yfje"), stored});
    row.append({QStringLiteral("sc_sfje"), stored});
    if (isReturn())
        row.append({QStringLiteral("ghs_sn"), QStringLiteral("")});
    return row;
}

// Returns the text for the first missing record, in the order goods, warehouse, department,
// handler, or an empty string when none is missing. A number without a header also gives an empty
// string; checkApproval has run the base check by then.
QString ScrkRules::missingReference(const QString &number) const
{
    QSqlQuery h = openSelectQuery(QStringLiteral("select ck_sn,de_sn,u_sn from jxc_scrkd where gl_djh=?"), {number});
    if (!h.next())
        return QString();
    const QString warehouse = h.value(0).toString();
    const QString department = h.value(1).toString();
    const QString handler = h.value(2).toString();
    // The three values are copied out before this, because finish() ends the result set they are
    // read from.
    h.finish();
    const QString goods = getSqlValue(QStringLiteral(
                                          "select a.g_sn from jxc_scrksp a where a.gl_djh=? and not exists "
                                          "(select 1 from jxc_goods b where b.g_sn=a.g_sn) order by a.id limit 1"),
                                      {number});
    if (!goods.isEmpty())
        return QStringLiteral("单据%1中的商品“%2”已不存在，不能审核！").arg(number, goods);
    if (!recordExists(QStringLiteral("select 1 from jxc_ckxx where ck_sn=?"), {warehouse}))
        return QStringLiteral("单据%1的仓库“%2”已不存在，不能审核！").arg(number, warehouse);
    if (!recordExists(QStringLiteral("select 1 from jxc_dept where de_sn=?"), {department}))
        return QStringLiteral("单据%1的部门“%2”已不存在，不能审核！").arg(number, department);
    if (!recordExists(QStringLiteral("select 1 from jxc_user where u_sn=?"), {handler}))
        return QStringLiteral("单据%1的经办人“%2”已不存在，不能审核！").arg(number, handler);
    return QString();
}

CheckResult ScrkRules::checkApproval(const QString &number) const
{
    CheckResult r = KindRules::checkApproval(number);
    if (!r.outcome.ok())
        return r;
    // Missing records are looked for before the stock, so nobody is asked about a shortage on a
    // document that is refused anyway.
    r.outcome = Outcome::refusedIf(missingReference(number));
    if (!r.outcome.ok())
        return r;
    if (isReturn())
        addShortage(r, ownWarehouseShortage(number));
    return r;
}

void ScrkRules::post(const QString &number, const Actor &actor) const
{
    const bool ret = isReturn();
    StockPosting p;
    // The sign goes in as %2, in front of quantity and amount. A return line of quantity 5 and
    // amount 60 is written as gl_sl -5 and gl_zje -60, while gl_sysl keeps 5, since it takes
    // b.sc_sl without the sign.
    p.inserts << LedgerInsert{
        QLatin1String(kLedgerColumns),
        QStringLiteral("'%1',b.gl_djh,c.sc_rq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.sc_dj,%2b.sc_sl,%2b.sc_zje,0,b.a_name,"
                       "c.de_sn,(select de_name from jxc_dept where de_sn=c.de_sn),d.gg_name,d.color_name,b.sc_sl,'',0,"
                       "c.sc_note,0,d.g_pjjj,0,?,?,0,0,b.t_ph,c.ck_sn,e.ck_name,f.u_name")
            .arg(QLatin1String(kind().flag), ret ? QStringLiteral("-1*") : QString())};
    // The goods update is only stored here and is run from the posting, so ret is captured by
    // value. The count moves by the rows figure from byGoods, not by a quantity, and coalesce
    // makes a null count start at 0. A return leaves g_scjj alone, as it brings no new purchase
    // price.
    p.afterMove = [ret](const QString &, const QList<LedgerRow> &rows) {
        const auto goods = byGoods(rows);
        for (auto it = goods.cbegin(); it != goods.cend(); ++it) {
            if (ret)
                execSql(QStringLiteral("update jxc_goods set g_cgpl=coalesce(g_cgpl,0)-? where g_sn=?"),
                        {it.value().rows, it.key()});
            else
                execSql(QStringLiteral("update jxc_goods set g_cgpl=coalesce(g_cgpl,0)+?,g_scjj=? where g_sn=?"),
                        {it.value().rows, it.value().lastPrice.toVariant(), it.key()});
        }
    };
    postStockDocument(kind(), p, number, actor);
}

SqlStatement ScrkRules::pickerGoods(const PickerQuery &q) const
{
    SqlStatement s;
    // A receipt can bring in goods the warehouse has never held, so its list comes from the goods
    // table alone and shows the total stock and average cost.
    if (!isReturn()) {
        s.sql = QStringLiteral("select %1,a.g_kc as kc_sl,a.g_pjjj as kc_cbj from jxc_goods a where a.g_jy=0 and "
                               "a.g_sn<>'00000000'")
                    .arg(pickerGoodsFields());
        if (q.byCategory) {
            s.sql += QStringLiteral(" and a.gc_sn=?");
            s.params << q.category;
        }
        s.sql += pickerOrder(q, {{QStringLiteral("kc_sl"), QStringLiteral("a.g_kc")}}, QStringLiteral("a.g_cgpl desc"));
        return s;
    }
    // The join needs a stock row in the warehouse but sets no minimum quantity, so goods with a
    // stock of 0 are listed too. sc_flag=1 is needed because rework returns lie in the same
    // tables, and exists keeps several receipts of one item from repeating it.
    s.sql = QStringLiteral("select %1,d.kc_cbj,d.kc_sl from jxc_goods a,jxc_kcsp d where a.g_sn=d.g_sn and a.g_jy=0 "
                           "and a.g_sn<>'00000000' and d.ck_sn=? and exists (select 1 from jxc_scrksp b,jxc_scrkd c "
                           "where b.gl_djh=c.gl_djh and b.g_sn=a.g_sn and c.ck_sn=d.ck_sn and c.sc_status=1 and "
                           "c.sc_flag=1)")
                .arg(pickerGoodsFields());
    s.params << q.target.warehouse;
    if (q.byCategory) {
        s.sql += QStringLiteral(" and a.gc_sn=?");
        s.params << q.category;
    }
    // Sorting by g_kc is mapped to the warehouse's stock as well, so both stock columns order the
    // list by the quantity in this warehouse.
    s.sql += pickerOrder(
        q, {{QStringLiteral("kc_sl"), QStringLiteral("d.kc_sl")}, {QStringLiteral("g_kc"), QStringLiteral("d.kc_sl")}},
        QStringLiteral("a.g_sn"));
    return s;
}

BasketCopy ScrkRules::basketCopy() const
{
    BasketCopy c;
    c.skipExisting = true;
    return c;
}

void ScrkRules::refreshPendingTotals(const QString &number) const
{
    const Decimal total = Decimal::fromString(
        getSqlValue(QStringLiteral("select sum(sc_zje) from jxc_scrksp where g_sn<>'00000000' and gl_djh=?"), {number}));
    const QVariant stored = (isReturn() ? -total : total).toVariant();
    // The sc_status=0 condition leaves the amounts of an approved document as they were posted.
    execSql(QStringLiteral("update jxc_scrkd set sc_yfje=?,sc_sfje=? where gl_djh=? and sc_status=0"),
            {stored, stored, number});
}

QMap<QString, QString> ScrkRules::entryVariables(const QString &number, const HeaderValues &h) const
{
    QMap<QString, QString> v = KindRules::entryVariables(number, h);
    // For this kind h.partner holds the department's de_sn, not a supplier.
    v.insert(QStringLiteral("deName"),
             getSqlValue(QStringLiteral("select de_name from jxc_dept where de_sn=?"), {h.partner}));
    // The firm heads the document as it does the stored one's print.
    v.insert(QStringLiteral("comName"), runtime().companyName);
    return v;
}

HeaderEditCheck ScrkRules::checkHeaderEdit(const HeaderEdit &e) const
{
    // A receipt adds stock, so moving it to another warehouse cannot cause a shortage and the
    // default result is enough.
    if (!isReturn())
        return {};
    return warehouseStockCheck(kind(), e.number, e.warehouse, false);
}
