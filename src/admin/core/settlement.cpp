#include "settlement.h"

#include <QStringList>
#include <QVariantList>

#include "datamodule.h"
#include "stockledger.h"
#include "tablesets.h"
#include "transaction.h"

namespace {
// The tables of one document family: a header with its status and document
// date, and the tables of its lines.
struct DocumentTables {
    const char *header;
    const char *status;
    const char *date;
    QStringList lines;
};

const DocumentTables kPurchases{"jxc_jhd", "j_status", "j_jhrq", {"jxc_jhsp"}};
const DocumentTables kPurchaseReturns{"jxc_thd", "th_status", "th_thrq", {"jxc_thsp"}};
const DocumentTables kSales{"jxc_lsxsd", "ls_status", "ls_xsrq", {"jxc_lsxssp"}};
const DocumentTables kSaleReturns{"jxc_xsthd", "th_status", "th_xsrq", {"jxc_xsthsp"}};
const DocumentTables kTransfers{"jxc_kcdbd", "db_status", "db_dbrq", {"jxc_dbsp"}};
const DocumentTables kLosses{"jxc_bsd", "bs_status", "bs_bsrq", {"jxc_bssp"}};
const DocumentTables kOverflows{"jxc_byd", "by_status", "by_byrq", {"jxc_bysp"}};
const DocumentTables kStocktakings{"jxc_kcpd", "pd_status", "pd_rq", {"jxc_kcpdsp"}};
const DocumentTables kRequisitions{"jxc_bmlyd", "ly_status", "ly_rq", {"jxc_bmlysp"}};
const DocumentTables kProcessing{"jxc_scjgd", "jg_status", "jg_scrq", {"jxc_scjgdlb", "jxc_scjgdpl"}};
const DocumentTables kProduction{"jxc_scrkd", "sc_status", "sc_rq", {"jxc_scrksp"}};
const DocumentTables kPlans{"jxc_plan", "jg_status", "jg_rq", {"jxc_planlb", "jxc_planpl"}};

const DocumentTables *const kDocumentTables[] = {
    &kPurchases, &kPurchaseReturns, &kSales,    &kSaleReturns, &kTransfers,   &kLosses,
    &kOverflows, &kStocktakings,    &kRequisitions, &kProcessing, &kProduction, &kPlans,
};

// One line of the settlement history: the approved documents of a kind,
// their quantity and amount. Expressions read the header as h and the
// lines as l.
struct SettledKind {
    const char *caption;
    const DocumentTables *tables;
    const char *numberPrefix;  // kinds sharing a table; nullptr: every number
    const char *quantity;      // over the lines, or over the header when quantityOnHeader
    bool quantityOnHeader;
    const char *amount;        // nullptr: 0
    bool amountOnLines;
};

const SettledKind kSettledKinds[] = {
    {"采购进货单", &kPurchases, nullptr, "l.jh_sl", false, "h.j_yfje", false},
    {"采购退货单", &kPurchaseReturns, nullptr, "l.th_sl", false, "-1*h.th_yfje", false},
    {"商品销售单", &kSales, nullptr, "l.ls_sl", false, "h.ls_yfje", false},
    {"顾客退货单", &kSaleReturns, nullptr, "l.th_sl", false, "-1*h.th_yfje", false},
    {"库存调拨单", &kTransfers, nullptr, "l.db_sl", false, nullptr, false},
    {"商品报损单", &kLosses, nullptr, "l.bs_sl", false, "l.bs_zje", true},
    {"商品报溢单", &kOverflows, nullptr, "l.by_sl", false, "l.by_zje", true},
    // The stocktaking's amount is the book quantity of its headers.
    {"库存盘点单", &kStocktakings, nullptr, "h.pd_sl", true, "h.kc_sl", false},
    {"部门领用单", &kRequisitions, "LY%", "l.ly_sl", false, "h.ly_zje", false},
    {"部门退回单", &kRequisitions, "LT%", "l.ly_sl", false, "-1*h.ly_zje", false},
    {"生产入库单", &kProduction, "SC%", "l.sc_sl", false, "h.sc_yfje", false},
    {"生产退库单", &kProduction, "ST%", "l.sc_sl", false, "-1*h.sc_yfje", false},
    {"生产加工单", &kProcessing, nullptr, "l.jg_sl", false, "l.jg_zcb", true},
    {"生产计划单", &kPlans, nullptr, "l.jg_sl", false, "l.jg_zcb", true},
};

QString table(const char *name) { return QString::fromLatin1(name); }

// The approved headers of the kind dated on or before the date.
QString approvedCondition(const SettledKind &k, QVariantList &params, const QString &date)
{
    QString where = QStringLiteral("h.%1=1 and h.%2<=?").arg(table(k.tables->status), table(k.tables->date));
    params << date;
    if (k.numberPrefix) {
        where += QStringLiteral(" and h.gl_djh like ?");
        params << QString::fromLatin1(k.numberPrefix);
    }
    return where;
}

// Sum of an expression over the header alone, or over the lines joined to
// their headers.
Decimal sumOf(const SettledKind &k, const char *expression, bool onLines, const QString &date)
{
    QVariantList params;
    const QString where = approvedCondition(k, params, date);
    const QString from = onLines ? QStringLiteral("%1 l join %2 h on h.gl_djh=l.gl_djh")
                                       .arg(k.tables->lines.first(), table(k.tables->header))
                                 : QStringLiteral("%1 h").arg(table(k.tables->header));
    return Decimal::fromString(
        getSqlValue(QStringLiteral("select sum(%1) from %2 where %3").arg(table(expression), from, where), params));
}

void recordTotals(const QString &date, const QString &runDate)
{
    for (const SettledKind &k : kSettledKinds) {
        QVariantList params;
        const QString where = approvedCondition(k, params, date);
        const int count =
            getSqlValue(QStringLiteral("select count(*) from %1 h where %2").arg(table(k.tables->header), where), params)
                .toInt();
        const Decimal qty = sumOf(k, k.quantity, !k.quantityOnHeader, date);
        const Decimal amount = k.amount ? sumOf(k, k.amount, k.amountOnLines, date) : Decimal();
        execSql(QStringLiteral("insert into jxc_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) values (?,?,?,?,?,?)"),
                {runDate, date, QString::fromUtf8(k.caption), count, qty.toVariant(), amount.toVariant()});
    }
}

void deleteDocuments(const QString &date)
{
    for (const DocumentTables *t : kDocumentTables) {
        for (const QString &lines : t->lines)
            execSql(QStringLiteral("delete from %1 where gl_djh in (select gl_djh from %2 where %3<=?)")
                        .arg(lines, table(t->header), table(t->date)),
                    {date});
        execSql(QStringLiteral("delete from %1 where %2<=?").arg(table(t->header), table(t->date)), {date});
    }
}

// Keeps, per goods item and warehouse, the last row on or before the date
// (latest date, then largest id), whose running columns hold the stock at
// the date, and turns it into an opening row of that stock: a replay from
// it gives every later row the values it has now. Nothing precedes an
// opening row, so its "before" columns are 0.
void carryStockForward(const QString &date)
{
    // Each pair's last date, then the largest id on it: two grouped passes
    // over the ledger rather than a search per row.
    execSql(QStringLiteral("delete from jxc_goodslist where gl_kdrq<=? and id not in (select max(l.id) "
                           "from jxc_goodslist l join (select g_sn,ck_sn,max(gl_kdrq) as d from jxc_goodslist "
                           "where gl_kdrq<=? group by g_sn,ck_sn) m on l.g_sn=m.g_sn "
                           "and coalesce(l.ck_sn,'')=coalesce(m.ck_sn,'') and l.gl_kdrq=m.d "
                           "group by l.g_sn,coalesce(l.ck_sn,''))"),
            {date, date});
    execSql(QStringLiteral("update jxc_goodslist set gl_sl=gl_kc,gl_dj=gl_pjjj,gl_zje=gl_kczje,gl_sqsl=0,gl_sqje=0,"
                           "gl_djh='',gl_flag='qc',ghs_name=?,gl_note=?,gl_kdrq=? where gl_kdrq<=?"),
            {kCarryForwardText, kCarryForwardText, date, date});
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

QString settlementRefusal(const QString &date)
{
    if (recordExists(QStringLiteral("select 1 from jxc_nj where nj_year>=? limit 1"), {date}))
        return date + QStringLiteral("日期已经结算过了，不能重复结算！");
    return QString();
}

int pendingDocumentCount(const QString &upToDate)
{
    const auto countOf = [&upToDate](const QString &sql, const char *dateColumn) {
        if (upToDate.isEmpty())
            return getSqlValue(sql).toInt();
        return getSqlValue(sql + QStringLiteral(" and %1<=?").arg(table(dateColumn)), {upToDate}).toInt();
    };
    int count = 0;
    for (const DocumentTables *t : kDocumentTables)
        count += countOf(QStringLiteral("select count(*) from %1 where coalesce(%2,0)=0").arg(table(t->header),
                                                                                            table(t->status)),
                         t->date);
    return count + countOf(QStringLiteral("select count(*) from jxc_ysyfk_dj where coalesce(k_check,0)=0"), "k_rq");
}

QString settlementQuestion(const QString &date, int pendingDocuments)
{
    QString text = QStringLiteral("数据结算前将备份数据库。\r\n\r\n结算日期【") + date +
                   QStringLiteral("】及之前的所有数据将被删除。");
    if (pendingDocuments > 0)
        text += QStringLiteral("\r\n其中有%1张未审核的单据，也将被删除。").arg(pendingDocuments);
    return text + QStringLiteral("\r\n\r\n") + QStringLiteral("您确定要进行数据结算吗！");
}

void settleData(const QString &date, const QString &runDate)
{
    Transaction tx;
    // Inside the write lock, so that two workstations cannot both pass.
    refuseWhileOthersConnected();
    const QString refusal = settlementRefusal(date);
    if (!refusal.isEmpty())
        throw DbError(refusal);
    recordTotals(date, runDate);
    deleteDocuments(date);
    carryStockForward(date);
    carryBalancesForward(date);
    // Registrations, receipts, payments and opening balances, pending or
    // approved.
    execSql(QStringLiteral("delete from jxc_ysyfk_dj where k_rq<=?"), {date});
    // Log times carry the time of day, so the lines of the date itself stay.
    execSql(QStringLiteral("delete from jxc_log where log_time<=?"), {date});
    tx.commit();
}
