/*
 * Builds the SQL behind the partner ledgers and runs their recalculation in a transaction. A
 * LedgerSide supplies the partner table, its columns and the row type, so the same functions serve
 * customers and suppliers. The query functions join pieces of text and collect the values in one
 * list; placeholders are positional, so values must be added in the order their pieces take in the
 * finished statement. openingIds() gives both queries the balance before the period.
 */
#include "partnerledgerquery.h"

#include "balances.h"
#include "datamodule.h"
#include "dberror.h"
#include "transaction.h"

namespace {
// The entries fill LedgerSide by position. Many neighbouring fields are plain QStrings, so two
// swapped captions would still compile.
QList<LedgerSide> buildSides()
{
    const QString question = QStringLiteral("，\r\n\r\n并且不可恢复。现在是否重新计算？");
    return {
        {"TF_Yskgl",
         "应收款管理",
         PartnerKind::Customer,
         "kh",
         "期初应收",
         "客户编号",
         "客户名称",
         "收款方式",
         "期初应收",
         "本期应收",
         "本期已收",
         "期末应收",
         "所有客户",
         "yskmxb",
         "yshzb",
         "TF_Yskgl_Js",
         "重新计算应收款",
         "重新计算应收款说明",
         QStringLiteral("重新计算可能会修改期末应收金额") + question,
         3},
        {"TF_Yfkgl",
         "应付款管理",
         PartnerKind::Supplier,
         "ghs",
         "期初应付",
         "供货商编号",
         "供货商名称",
         "付款方式",
         "期初应付",
         "本期应付",
         "本期已付",
         "期末应付",
         "所有供货商",
         "yfkmxb",
         "yfkhzb",
         "TF_Yfkgl_Js",
         "重新计算应付款",
         "重新计算应付款说明",
         QStringLiteral("重新计算可能会修改期末应付金额") + question,
         6},
    };
}

// The partner's columns the lists show: customers also telephone and
// address.
QString partnerColumns(const LedgerSide &s, const QString &alias)
{
    const QString n = alias + QLatin1Char('.') + s.nameColumn();
    if (s.partnerKind == PartnerKind::Customer)
        return n + QStringLiteral(",%1.kh_tele,%1.kh_address").arg(alias);
    return n;
}

// The ids of each partner's opening row: his row with the largest id on
// his last date before the start. Appends its values to params.
QString openingIds(const LedgerSide &s, const QString &from, const QString &partner, QVariantList &params)
{
    // The inner select finds a partner's last date before the start, the outer one the largest id
    // on it. With start 2024-03-01, rows 9 and 12 on 2024-02-28 and row 15 on 2024-02-10, the date
    // leaves 9 and 12 and the result is 12; the largest id alone would give 15.
    QString sql = QStringLiteral("select max(x.id) from jxc_ysyfk x join (select k_ghskh,max(k_rq) as d from jxc_ysyfk "
                                 "where k_type=? and k_rq<?");
    params << s.type << from;
    if (!partner.isEmpty()) {
        sql += QStringLiteral(" and k_ghskh=?");
        params << partner;
    }
    sql += QStringLiteral(" group by k_ghskh) l on x.k_ghskh=l.k_ghskh and x.k_rq=l.d where x.k_type=? "
                          "group by x.k_ghskh");
    // The type is tested again outside, since the join on code and date could also meet a row of
    // the other type.
    params << s.type;
    return sql;
}

// Adds the filter text and its value together; an empty code means no filter. The value goes to
// the end of params, so call this when its text is appended.
QString partnerCondition(const QString &alias, const QString &partner, QVariantList &params)
{
    if (partner.isEmpty())
        return QString();
    params << partner;
    return QStringLiteral(" and %1.k_ghskh=?").arg(alias);
}
}  // namespace

QString LedgerSide::table() const { return partnerTable(partnerKind).table; }
QString LedgerSide::key() const { return partnerTable(partnerKind).column("sn"); }
QString LedgerSide::nameColumn() const { return partnerTable(partnerKind).column("name"); }

const QList<LedgerSide> &ledgerSides()
{
    // Built on the first call and kept until the program ends; registerPartnerLedgers() relies on
    // this, as it keeps pointers to the entries.
    static const QList<LedgerSide> sides = buildSides();
    return sides;
}

const LedgerSide &ledgerSide(const QString &screenClass)
{
    for (const LedgerSide &s : ledgerSides())
        if (s.screenClass == screenClass)
            return s;
    throw DbError(QStringLiteral("未知的往来账界面：") + screenClass);
}

QSqlQuery openLedgerDetail(const LedgerSide &s, const QString &from, const QString &to, const QString &partner)
{
    const QString forbid = partnerTable(s.partnerKind).column("forbid");
    QVariantList params;
    // The labels are the program's own words, never typed by a user.
    const QString label = QLatin1Char('\'') + s.openingLabel + QLatin1Char('\'');
    // A union matches columns by position, so this list must keep the order of the period select
    // below. The found row's k_ljje serves as opening and as running balance: a last balance of
    // 100 shows as 100 in both, with 0 owed and paid.
    QString opening = QStringLiteral(
                          "select o.id,o.k_ghskh,'' as a_name,'' as u_sn,%1 as k_fkfs,0 as k_sfje,0 as k_yhje,"
                          "o.k_ljje as k_qcje,o.k_ljje as k_ljje,0 as k_yfje,'' as k_type,%1 as k_djlx,%1 as k_djtxt,"
                          "'' as k_note,null as k_flag,cast(? as varchar(10)) as k_rq,'' as gl_djh,%2,1 as dsort "
                          "from jxc_ysyfk o join %3 p on p.%4=o.k_ghskh where coalesce(p.%5,0)=0 and o.id in (")
                          .arg(label, partnerColumns(s, QStringLiteral("p")), s.table(), s.key(), forbid);
    params << from;
    opening += openingIds(s, from, partner, params) + QLatin1Char(')');
    QString period = QStringLiteral(
                         "select a.id,a.k_ghskh,a.a_name,a.u_sn,a.k_fkfs,a.k_sfje,a.k_yhje,a.k_qcje,a.k_ljje,a.k_yfje,"
                         "a.k_type,a.k_djlx,a.k_djtxt,a.k_note,a.k_flag,a.k_rq,a.gl_djh,%1,2 as dsort "
                         "from jxc_ysyfk a join %2 p on p.%3=a.k_ghskh where a.k_type=? and coalesce(p.%4,0)=0 "
                         "and a.k_rq>=? and a.k_rq<=?")
                         .arg(partnerColumns(s, QStringLiteral("p")), s.table(), s.key(), forbid);
    // With the last second of the day added, a row stamped 2024-03-31 15:20:00 still falls within
    // a period ending 2024-03-31.
    params << s.type << from << to + QStringLiteral(" 23:59:59");
    period += partnerCondition(QStringLiteral("a"), partner, params);
    return openSelectQuery(QStringLiteral("select * from (") + opening + QStringLiteral(" union all ") + period +
                               QStringLiteral(") t order by k_ghskh,k_rq,dsort,id"),
                           params);
}

QSqlQuery openLedgerSummary(const LedgerSide &s, const QString &from, const QString &to, const QString &partner,
                            bool allPartners)
{
    const QString forbid = partnerTable(s.partnerKind).column("forbid");
    const QString end = to + QStringLiteral(" 23:59:59");
    QVariantList params;
    QString sql;
    if (allPartners) {
        // Partners with earlier rows and none in the period: the balance at
        // the start is their whole story.
        sql = QStringLiteral("select o.k_ghskh,%1,0 as yfje,0 as sfje,o.k_ljje as qcje,o.k_ljje as wfje "
                             "from jxc_ysyfk o join %2 p on p.%3=o.k_ghskh where o.id in (")
                  .arg(partnerColumns(s, QStringLiteral("p")), s.table(), s.key());
        sql += openingIds(s, from, partner, params);
        // One null code in the subquery would keep "not in" from being true for any row, hence the
        // null test.
        sql += QStringLiteral(") and o.k_ghskh not in (select k_ghskh from jxc_ysyfk where k_type=? and k_rq>=? "
                              "and k_rq<=? and k_ghskh is not null) union all ");
        params << s.type << from << end;
    }
    // Null plus a number is null, so without coalesce a row with just one of the two amounts would
    // drop out of the total.
    QString moved = QStringLiteral("select k_ghskh,sum(coalesce(k_yfje,0)+coalesce(k_qcje,0)) as yfje,"
                                   "sum(coalesce(k_sfje,0)) as sfje from jxc_ysyfk where k_type=? and k_rq>=? "
                                   "and k_rq<=?");
    params << s.type << from << end;
    if (!partner.isEmpty()) {
        moved += QStringLiteral(" and k_ghskh=?");
        params << partner;
    }
    moved += QStringLiteral(" group by k_ghskh");
    // moved stands before the opening ids in this text, so its values are already in params. With
    // 100 before the start, 50 owed and 30 paid, wfje is 50+100-30=120. The left join keeps
    // partners without earlier rows.
    sql += QStringLiteral("select m.k_ghskh,%1,m.yfje,m.sfje,coalesce(n.qcje,0) as qcje,"
                          "m.yfje+coalesce(n.qcje,0)-m.sfje as wfje from (%2) m join %3 p on p.%4=m.k_ghskh "
                          "left join (select k_ghskh,k_ljje as qcje from jxc_ysyfk where id in (")
               .arg(partnerColumns(s, QStringLiteral("p")), moved, s.table(), s.key());
    sql += openingIds(s, from, partner, params);
    sql += QStringLiteral(")) n on n.k_ghskh=m.k_ghskh where coalesce(p.%1,0)=0").arg(forbid);
    return openSelectQuery(QStringLiteral("select * from (") + sql + QStringLiteral(") t order by k_ghskh"), params);
}

void recalcLedger(const LedgerSide &s, const QString &partner, const QString &from,
                  const std::function<void(qint64, qint64)> &progress)
{
    // The commit is reached only after the whole recalculation has returned; an exception halfway
    // skips it.
    Transaction tx;
    if (partner.isEmpty()) {
        recalcAllBalances(s.type, from, progress);
    } else {
        recalcBalances(partner, s.type, from);
        if (progress)
            progress(1, 1);
    }
    tx.commit();
}
