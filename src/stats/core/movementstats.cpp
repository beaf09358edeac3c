/*
 * Builds bound select statements over the rows of jxc_goodslist for the movement lists, their
 * footers and two summaries. A MovementKind picks its rules from one table; shared helpers turn
 * these and the filter into conditions, each appending its values to the parameter list as it
 * writes its marks, so the order of calls must follow the order of the text. movementRows serves
 * both the list and its footer, which therefore cover the same rows. The builders take the rights
 * and the warehouse restriction from the filter, so applyOperator has to fill it beforehand.
 */
#include "movementstats.h"

#include <QSqlQuery>
#include <algorithm>

#include "datamodule.h"
#include "dialect.h"
#include "params.h"
#include "runtime.h"
#include "stockquery.h"
#include "warehouseaccess.h"

namespace {
QStringList words(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *w : list)
        out << QLatin1String(w);
    return out;
}

// The two closing switches are classJoined, then ownWarehouse; both are off unless a row of the
// table turns them on.
MovementRules rules(QStringList partner, QStringList department, PartyTable parties, QStringList keys,
                    QStringList prefixes, ColumnRight priceRight, bool classJoined = false, bool ownWarehouse = false)
{
    MovementRules r;
    r.partnerFlags = std::move(partner);
    r.departmentFlags = std::move(department);
    r.parties = parties;
    r.keyFields = std::move(keys);
    r.previewPrefixes = std::move(prefixes);
    r.classJoined = classJoined;
    r.ownWarehouse = ownWarehouse;
    r.priceRight = priceRight;
    return r;
}

// "a.gl_flag in (?,?)" with the flags appended to params.
QString flagCondition(const QStringList &flags, QVariantList *params)
{
    // One mark is written for each value appended, so the two cannot drift apart. An empty list
    // would give "in ()", which PostgreSQL rejects; partyCondition takes the department flags only
    // when there are some.
    QStringList marks;
    for (const QString &f : flags) {
        marks << QStringLiteral("?");
        params->append(f);
    }
    return QStringLiteral("a.gl_flag in (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

// A supplier or customer sees the rows of the partner flags, a department
// ("d" + code) those of the department flags, no party all of them.
QString partyCondition(const MovementRules &r, const QString &party, QVariantList *params)
{
    if (party.isEmpty())
        return flagCondition(r.allFlags(), params);
    // For InboundReturn the party "d01" becomes the flag st with ghs_sn 01. GrossProfit has no
    // department flags, so there "d01" is matched whole as a customer code.
    const bool department = !r.departmentFlags.isEmpty() && party.startsWith(QLatin1Char('d'));
    const QString code = department ? party.mid(1) : party;
    // flagCondition appends the flags before the code is appended below, as the marks stand in the
    // text.
    QString sql = flagCondition(department ? r.departmentFlags : r.partnerFlags, params) +
                  QStringLiteral(" and a.ghs_sn=?");
    params->append(code);
    return sql;
}

// The conditions every statistics statement shares: posted document rows
// of the period, the operator's warehouses, the chosen warehouse, the key.
QString commonConditions(const MovementRules &r, const StatsFilter &f, QVariantList *params)
{
    // The comparison drops rows with an empty document number and also those with a null one,
    // since null<>'' is not true in SQL.
    QString sql = QStringLiteral("a.gl_djh<>'' and ") + periodCondition(f, QStringLiteral("a.gl_kdrq"), params);
    if (!f.boundOperatorSn.isEmpty()) {
        // The condition names b.ck_asn, so a statement that uses these conditions must join
        // jxc_ckxx as b.
        const QString bound = warehouseAccessCondition(QStringLiteral("0"), f.boundOperatorSn, QStringLiteral("1"),
                                                       params, QStringLiteral("b.ck_asn"));
        if (!bound.isEmpty())
            sql += QStringLiteral(" and ") + bound;
    }
    // DeliveryStatement is the one kind with ownWarehouse set; for the others a warehouse in the
    // filter is ignored here.
    if (r.ownWarehouse && f.hasWarehouse()) {
        sql += QStringLiteral(" and a.ck_sn=?");
        params->append(f.warehouse);
    }
    QStringList keyFields;
    for (const QString &k : r.keyFields)
        keyFields << QStringLiteral("a.") + k;
    const QString key = keyCondition(keyFields, f.key, params);
    if (!key.isEmpty())
        sql += QStringLiteral(" and ") + key;
    return sql;
}

QString categoryCondition(const MovementRules &r, const StatsFilter &f, QVariantList *params)
{
    // The alias g is certain to be joined only for classJoined kinds; without this test the
    // condition could name a table the statement does not have.
    if (!r.classJoined || f.category.isEmpty())
        return {};
    params->append(f.category);
    return QStringLiteral(" and g.gc_sn=?");
}

// These columns are selected whatever rights the operator holds. A column that reveals a price or
// cost belongs in kCostColumns or behind a figureColumn call in movementRows.
const QStringList kPlainColumns = words(
    {"id",      "gl_flag", "gl_djh",  "gl_kdrq",  "g_sn",       "g_name",     "g_jm",    "dw_name",
     "gl_sl",   "gl_dzl",  "gl_kc",   "gl_sqsl",  "gl_checker", "gl_chkrq",   "u_name",  "a_name",
     "ck_sn",   "ck_name", "ghs_sn",  "ghs_name", "gg_name",    "color_name", "gl_sysl", "gl_fdmc",
     "gl_note", "gl_bz",   "gl_dqkc", "t_ph",     "t_zp",       "t_scrq",     "g_xlh"});
const QStringList kCostColumns = words({"gl_cbj", "gl_zcb", "gl_lr", "gl_pjjj", "gl_kczje", "gl_sqje"});

// The booked cost of a shipped row (alias a): a requisition or department
// return is entered and posted at cost, so its own price and amount are the
// cost it booked; a sale or customer return keeps its cost beside its price.
QString bookedCost(const char *saleColumn, const char *departmentColumn)
{
    // The department column fills the first place although it is the second parameter:
    // bookedCost("gl_zcb", "gl_zje") reads gl_zje for ly and lt and gl_zcb for other flags. The
    // flags are literals, not marks, so the expression can stand in a select list without shifting
    // the bound values.
    return QStringLiteral("case when a.gl_flag in ('ly','lt') then a.%1 else a.%2 end")
        .arg(QLatin1String(departmentColumn), QLatin1String(saleColumn));
}
}  // namespace

namespace {
// Whether the period covers at most a fifth of the days from the ledger's
// first date to its last (the part outside them holds no rows). Both ends
// are one descent of the date index each.
bool narrowPeriod(const StatsFilter &f)
{
    // This runs a query each time periodCondition is called, so even building a statement needs an
    // open database.
    QSqlQuery q = openSelectQuery(
        QStringLiteral("select (select min(gl_kdrq) from jxc_goodslist),(select max(gl_kdrq) from jxc_goodslist)"));
    if (!q.next())
        return true;
    const QDate first = QDate::fromString(db::columnText(q, 0).left(10), Qt::ISODate);
    const QDate last = QDate::fromString(db::columnText(q, 1).left(10), Qt::ISODate);
    // An empty ledger gives null for both ends and so no valid dates; the period then counts as
    // narrow.
    if (!first.isValid() || !last.isValid())
        return true;
    // Clamping to the ledger's own dates keeps empty days from making a period look wide: a filter
    // of ten years over one month of rows is measured as that month.
    const QDate from = std::max(f.from, first);
    const QDate to = std::min(f.to, last);
    // daysTo leaves out the starting day, hence the +1 on both sides. With a ledger of 1000 days,
    // a period of 200 gives 1000<=1000 and is narrow, one of 201 gives 1005 and is not. After
    // clamping, from > to means the period lies wholly outside the ledger.
    return from > to || (from.daysTo(to) + 1) * 5 <= first.daysTo(last) + 1;
}
}  // namespace

QString periodCondition(const StatsFilter &filter, const QString &column, QVariantList *params)
{
    // Only the way the column is written depends on the width; both ends of the period are
    // included either way, and the start is bound before the end.
    const QString c = narrowPeriod(filter) ? column : db::withoutIndex(column);
    *params << filter.fromText() << filter.toText();
    return QStringLiteral("%1>=? and %1<=?").arg(c);
}

void applyOperator(StatsFilter *filter)
{
    const Runtime &rt = runtime();
    // An empty code tells commonConditions to add no warehouse restriction. It is assigned in both
    // cases, so a reused filter does not keep an earlier operator.
    filter->boundOperatorSn = warehousesBound(rt.curRoleSn, rt.param(QStringLiteral("cs_cgyh"))) ? rt.curOperatorSn
                                                                                                 : QString();
    filter->costRight = rt.costPriceRight;
    filter->saleRight = rt.salePriceRight;
}

const MovementRules &movementRules(MovementKind kind)
{
    static const QStringList plainKey = words({"g_sn", "g_name", "g_jm"});
    using R = ColumnRight;
    // The rows are found by position, so they must stay in the order of MovementKind; a new kind
    // needs its row at the same place. The table is static, which keeps the returned references
    // valid between calls.
    static const QList<MovementRules> table = {
        rules(words({"cj"}), words({"sc"}), PartyTable::Suppliers, words({"g_sn", "g_name", "g_jm", "gl_note", "t_ph"}),
              words({"CJ", "SC"}), R::Cost),
        rules(words({"ct"}), words({"st"}), PartyTable::Suppliers, plainKey, words({"CT", "ST"}), R::Cost),
        rules(words({"xs"}), words({"ly"}), PartyTable::Customers,
              words({"g_sn", "g_name", "g_jm", "gl_note", "t_ph", "u_name"}), words({"XS", "LY"}), R::CostAndSale),
        rules(words({"xt"}), words({"lt"}), PartyTable::Customers, plainKey, words({"XT", "LT"}), R::CostAndSale),
        rules(words({"cj", "ct"}), words({"sc", "st"}), PartyTable::Suppliers, plainKey,
              words({"CJ", "SC", "CT", "ST"}), R::Cost),
        rules(words({"xs", "xt"}), words({"ly", "lt"}), PartyTable::Customers, plainKey,
              words({"XS", "LY", "XT", "LT"}), R::CostAndSale, true, true),
        rules(words({"xs", "xt"}), {}, PartyTable::Customers, words({"g_sn", "g_name", "g_jm", "ck_name"}),
              words({"XS", "XT"}), R::Sale, true),
        rules(words({"xs", "xt"}), words({"ly", "lt"}), PartyTable::Customers, plainKey,
              words({"XS", "LY", "XT", "LT"}), R::Sale),
    };
    return table.at(static_cast<int>(kind));
}

SqlStatement partyListStatement(MovementKind kind)
{
    const MovementRules &r = movementRules(kind);
    // The prefix builds every column name, so customers read kh_sn, kh_name and so on from
    // jxc_khxx. A null in the forbid column counts as enabled.
    const QString p = r.parties == PartyTable::Suppliers ? QStringLiteral("ghs") : QStringLiteral("kh");
    SqlStatement s;
    s.sql = QStringLiteral("select %1_sn as code,%1_name as name,%1_tele as tele,%1_address as address,%1_lxr as contact,"
                           "%1_jm as jm from jxc_%2 where coalesce(%1_forbid,0)=0")
                .arg(p, r.parties == PartyTable::Suppliers ? QStringLiteral("ghsxx") : QStringLiteral("khxx"));
    // The "d" put before the code here is what partyCondition strips again; the two must change
    // together.
    if (!r.departmentFlags.isEmpty())
        s.sql += QStringLiteral(" union all select 'd'||de_sn,de_name,'','','','' from jxc_dept");
    // The union is wrapped so that one order by sorts both halves together by the alias code.
    s.sql = QStringLiteral("select * from (%1) p order by code").arg(s.sql);
    return s;
}

namespace {
// The movement list's rows in no order: the columns as aliases and the
// statement that selects them.
SqlStatement movementRows(MovementKind kind, const StatsFilter &f, QStringList *aliases)
{
    const MovementRules &r = movementRules(kind);
    SqlStatement s;
    QStringList columns;
    for (const QString &c : kPlainColumns) {
        columns << QStringLiteral("a.") + c;
        *aliases << c;
    }
    // Keeps the column texts and their aliases in step. movementTotalsStatement sums a field only
    // if its alias was recorded here, so a column added past this helper would have no total.
    const auto add = [&](const QString &expression, const QString &alias) {
        columns << expression;
        *aliases << alias;
    };
    // The price and value by the kind's right; the profit needs the sale
    // right only where the sale price is shown by it.
    const bool priced = rightHeld(r.priceRight, f.costRight, f.saleRight);
    // For kinds whose priceRight is not Sale this is true at once, so an Inbound list shows gl_lr
    // with the cost right alone, while GrossProfit needs both rights for it.
    const bool sale = r.priceRight != ColumnRight::Sale || f.saleRight;
    add(figureColumn(priced, QStringLiteral("a.gl_dj"), QStringLiteral("gl_dj")), QStringLiteral("gl_dj"));
    add(figureColumn(priced, QStringLiteral("a.gl_zje"), QStringLiteral("gl_zje")), QStringLiteral("gl_zje"));
    const bool shipment = kind == MovementKind::ShipmentCost;
    // The shipment list asks for both rights on every cost column, the same test
    // shipmentCostSummaryStatement applies to its zje, so list and summary hide the cost together.
    const bool cost = shipment ? f.costRight && f.saleRight : f.costRight;
    for (const QString &c : kCostColumns) {
        QString expression = QStringLiteral("a.") + c;
        if (shipment && c == QLatin1String("gl_cbj"))
            expression = bookedCost("gl_cbj", "gl_dj");
        else if (shipment && c == QLatin1String("gl_zcb"))
            expression = bookedCost("gl_zcb", "gl_zje");
        add(figureColumn(cost && (c != QLatin1String("gl_lr") || sale), expression, c), c);
    }
    if (kind == MovementKind::GrossProfit) {
        add(figureColumn(cost, QStringLiteral("a.gl_zcb"), QStringLiteral("glcbj")), QStringLiteral("glcbj"));
        add(figureColumn(cost && sale, QStringLiteral("a.gl_lr"), QStringLiteral("xslr")), QStringLiteral("xslr"));
    }
    if (shipment)
        add(figureColumn(cost, bookedCost("gl_zcb", "gl_zje"), QStringLiteral("zje")), QStringLiteral("zje"));
    QString from = QStringLiteral("jxc_goodslist a join jxc_ckxx b on a.ck_sn=b.ck_sn");
    if (r.classJoined) {
        // A goods item whose record or class row is missing still belongs
        // on the list.
        add(QStringLiteral("c.gc_name"), QStringLiteral("gc_name"));
        from += QStringLiteral(" left join jxc_goods g on g.g_sn=a.g_sn left join jxc_goodsclass c on c.gc_sn=g.gc_sn");
    }
    // The selected columns hold no marks, so the values start with this condition; category, party
    // and flag follow in the order their texts are joined.
    QString where = commonConditions(r, f, &s.params);
    where += categoryCondition(r, f, &s.params);
    where += QStringLiteral(" and ") + partyCondition(r, f.party, &s.params);
    // The flag narrows the party condition and does not replace it: a flag outside the kind's own,
    // such as xs on an Inbound list, leaves no rows.
    if (!f.flag.isEmpty()) {
        where += QStringLiteral(" and a.gl_flag=?");
        s.params << f.flag;
    }
    // One arg call with several values fills all places at once, so a percent sign inside an
    // inserted text is not taken for another place.
    s.sql = QStringLiteral("select %1 from %2 where %3").arg(columns.join(QLatin1Char(',')), from, where);
    return s;
}
}  // namespace

SqlStatement movementStatement(MovementKind kind, const StatsFilter &f)
{
    QStringList aliases;
    SqlStatement s = movementRows(kind, f, &aliases);
    // Sorting is added only here, since the footer wraps the same rows in an aggregate where their
    // order is of no use.
    s.sql += QStringLiteral(" order by a.id desc");
    return s;
}

SqlStatement movementTotalsStatement(MovementKind kind, const StatsFilter &f, const QStringList &sumFields)
{
    QStringList aliases;
    SqlStatement rows = movementRows(kind, f, &aliases);
    // Only the list's own columns are summed; any other name sums nothing.
    QStringList sums{QStringLiteral("count(*) as n")};
    // A column name cannot be bound and goes into the text itself, so only recorded aliases are
    // let in. An unknown name still yields a null column, which keeps the later sums at the
    // positions readListTotals expects.
    for (const QString &field : sumFields)
        sums << (aliases.contains(field) ? QStringLiteral("sum(t.%1)").arg(field) : QStringLiteral("null"));
    rows.sql = QStringLiteral("select %1 from (%2) t").arg(sums.join(QLatin1Char(',')), rows.sql);
    return rows;
}

ListTotals readListTotals(const SqlStatement &totals, const QStringList &sumFields)
{
    ListTotals t;
    QSqlQuery q = openStatement(totals);
    if (!q.next())
        return t;
    t.rows = q.value(0).toLongLong();
    // Column 0 is the row count, so field i stands at i + 1. sumFields must be the list the
    // statement was built with, in the same order, or sums land under the wrong names.
    for (int i = 0; i < sumFields.size(); ++i)
        t.sums.insert(sumFields.at(i), Decimal::fromVariant(db::columnValue(q, i + 1)));
    return t;
}

SqlStatement grossProfitSummaryStatement(const StatsFilter &f)
{
    const MovementRules &r = movementRules(MovementKind::GrossProfit);
    SqlStatement s;
    QString where = commonConditions(r, f, &s.params);
    where += categoryCondition(r, f, &s.params);
    where += QStringLiteral(" and ") + partyCondition(r, f.party, &s.params);
    // Grouping by the two codes alone gives one line even where the rows carry different names for
    // the same code; max then picks one of them. The goods table is joined inside as well because
    // the category condition refers to g.
    const QString sums =
        QStringLiteral(
            "select a.g_sn,a.ghs_sn,max(a.ghs_name) as ghs_name,max(a.g_name) as g_name,sum(a.gl_zcb) as glzcb,"
            "sum(a.gl_sl) as zsl,sum(a.gl_zje) as zje,sum(a.gl_lr) as zlr from jxc_goodslist a join jxc_ckxx b on a.ck_sn=b.ck_sn "
            "left join jxc_goods g on g.g_sn=a.g_sn where %1 group by a.g_sn,a.ghs_sn")
            .arg(where);
    // A customer or goods item deleted since keeps its line under the name
    // on its rows.
    s.sql = QStringLiteral(
                "select t.g_sn,t.ghs_sn,coalesce(k.kh_name,t.ghs_name) as kh_name,k.kh_address,"
                "coalesce(g.g_name,t.g_name) as g_name,g.dw_name,g.gg_name,g.color_name,c.gc_name,%1,t.zsl,%2,%3 "
                "from (%4) t left join jxc_goods g on g.g_sn=t.g_sn left join jxc_goodsclass c on c.gc_sn=g.gc_sn "
                "left join jxc_khxx k on k.kh_sn=t.ghs_sn order by t.g_sn desc,t.ghs_sn")
                .arg(figureColumn(f.costRight, QStringLiteral("t.glzcb"), QStringLiteral("glzcb")),
                     figureColumn(f.saleRight, QStringLiteral("t.zje"), QStringLiteral("zje")),
                     figureColumn(f.costRight && f.saleRight, QStringLiteral("t.zlr"), QStringLiteral("zlr")), sums);
    return s;
}

SqlStatement shipmentCostSummaryStatement(const StatsFilter &f)
{
    const MovementRules &r = movementRules(MovementKind::ShipmentCost);
    SqlStatement s;
    // No category condition is added: ShipmentCost is not classJoined, and the inner select has no
    // goods table to test.
    QString where = commonConditions(r, f, &s.params);
    where += QStringLiteral(" and ") + partyCondition(r, f.party, &s.params);
    // Department rows carry the department's code in ghs_sn: the kind of
    // party keeps a department apart from a customer of the same code.
    QVariantList params;
    // This condition stands in the select list, ahead of the where text, so its values must come
    // first: ly, lt, then the period's start and end and the rest. Appending them to s.params
    // would shift every mark.
    const QString isDepartment = flagCondition(r.departmentFlags, &params);
    params += s.params;
    s.params = params;
    // party_kind is worked out in the inner select so that group by can name it without repeating
    // its marks. Customer 01 and department 01 with the same goods item thus give two lines, kinds
    // 0 and 1, and the outer order puts the customer first.
    const QString sums =
        QStringLiteral(
            "select g_sn,ghs_sn,party_kind,max(ghs_name) as ghs_name,max(g_name) as g_name,sum(gl_sl) as zsl,"
            "sum(gl_zcb) as zje from (select a.g_sn,a.ghs_sn,a.ghs_name,a.g_name,a.gl_sl,%3 as gl_zcb,case when %1 then 1 else 0 end as party_kind "
            "from jxc_goodslist a join jxc_ckxx b on a.ck_sn=b.ck_sn where %2) x group by g_sn,ghs_sn,party_kind")
            .arg(isDepartment, where, bookedCost("gl_zcb", "gl_zje"));
    s.sql = QStringLiteral(
                "select t.g_sn,t.ghs_sn,t.ghs_name,coalesce(g.g_name,t.g_name) as g_name,g.dw_name,g.gg_name,g.color_name,t.zsl,%1 "
                "from (%2) t left join jxc_goods g on g.g_sn=t.g_sn order by t.g_sn,t.party_kind,t.ghs_sn")
                .arg(figureColumn(f.costRight && f.saleRight, QStringLiteral("t.zje"), QStringLiteral("zje")), sums);
    return s;
}
