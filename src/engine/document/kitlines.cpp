/*
 * Turns a product made up of components into draft lines of a stock document, one line per
 * component, each quantity being the amount per set times the number of sets. A small table keyed
 * by the document kind's prefix decides which kinds may do this, which price they use and which
 * extra columns they write. The two open queries feed the choice of product and the view of its
 * components. The refusal and stock checks stand apart: writeKitLines calls neither, so they have
 * to run before it.
 */
#include "kitlines.h"

#include <QList>
#include <QPair>
#include <QVariant>

#include "datamodule.h"
#include "dberror.h"
#include "drafts.h"
#include "params.h"
#include "runtime.h"
#include "stockshortage.h"
#include "transaction.h"

namespace {

struct Component {
    QString goods;
    Decimal perSet;
    Decimal averageCost;  // g_pjjj
    Decimal salePrice;    // g_sj
};

using Row = QList<QPair<QString, QVariant>>;

// What a kind writes for one component beside the number, the goods, the
// quantity, the price and the amount.
struct KitRule {
    const char *prefix;
    bool salePrice;          // the line's price: the preset sale price, else the average cost
    const char *noteFormat;  // %1 the product's name, %2 the sets
    // Appends the columns that only this kind writes; the row holds name and value pairs, so new
    // columns need no change to the insert.
    void (*extra)(Row &row, const Component &c, const Decimal &qty, const Decimal &amount, int decimals);
};

void noExtra(Row &, const Component &, const Decimal &, const Decimal &, int) {}

// A sale line keeps its cost beside the price, undiscounted.
void saleExtra(Row &row, const Component &c, const Decimal &qty, const Decimal &amount, int decimals)
{
    // The amount goes in a second time as ls_zhje, and the total cost uses the same decimals as
    // the amount: cost 2.5 for quantity 6 gives 15.
    row << qMakePair(QStringLiteral("ls_dzl"), QVariant(1)) << qMakePair(QStringLiteral("ls_zhje"), amount.toVariant())
        << qMakePair(QStringLiteral("t_ph"), QVariant(QStringLiteral("")))
        << qMakePair(QStringLiteral("t_zp"), QVariant(QStringLiteral("")))
        << qMakePair(QStringLiteral("ls_cbj"), c.averageCost.toVariant())
        << qMakePair(QStringLiteral("ls_zcb"), c.averageCost.multipliedBy(qty, decimals).toVariant());
}

// A kind without an entry here takes no kits. The notes are read back with fromUtf8, so the
// literals must stay UTF-8.
const KitRule kRules[] = {
    {"LY", false, "%1：【数量：%2】  配料领用出库。", noExtra},
    {"XS", true, "%1：【数量：%2】 配料出库。", saleExtra},
};

const KitRule *ruleOf(const DocumentKind &kind)
{
    for (const KitRule &r : kRules)
        if (QLatin1String(r.prefix) == QLatin1String(kind.prefix))
            return &r;
    return nullptr;
}

// Values are read by position, so the select list must keep the order of the fields in Component.
// A component with no row in jxc_goods drops out of the join.
QList<Component> componentsOf(const QString &product)
{
    QList<Component> list;
    QSqlQuery q = openSelectQuery(QStringLiteral("select a.pl_gsn,a.pl_sl,b.g_pjjj,b.g_sj from jxc_plxx a,jxc_goods b "
                                                 "where a.pl_gsn=b.g_sn and a.g_sn=? order by a.id"),
                                  {product});
    while (q.next())
        list.append({q.value(0).toString(), Decimal::fromVariant(q.value(1)), Decimal::fromVariant(q.value(2)),
                     Decimal::fromVariant(q.value(3))});
    return list;
}

}  // namespace

QSqlQuery openKitProducts()
{
    // A null g_jy counts as 0 and keeps the product, while a null g_tssp fails the comparison and
    // leaves it out.
    return openSelectQuery(QStringLiteral("select *,g_kc as kc_sl from jxc_goods where coalesce(g_jy,0)=0 and g_tssp<>0 "
                                          "order by g_xspl desc,g_sn"));
}

QSqlQuery openKitComponents(const QString &product)
{
    // Same join and order as componentsOf, so the components appear in the order their lines are
    // written.
    return openSelectQuery(QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.g_kc from jxc_plxx a,jxc_goods b "
                                          "where a.pl_gsn=b.g_sn and a.g_sn=? order by a.id"),
                           {product});
}

// An empty result means the choice may go ahead. Stock is tested first, so with both at zero the
// stock text wins unless negative stock is allowed.
QString kitChoiceRefusal(const Decimal &productStock, const Decimal &sets)
{
    if (productStock <= Decimal() && !negativeStockAllowed())
        return kKitNoStockText;
    if (sets <= Decimal())
        return kKitQtyText;
    return {};
}

CheckResult checkKitStock(const QString &product, const Decimal &sets)
{
    QSqlQuery q = openSelectQuery(QStringLiteral("select a.pl_sl,b.g_kc from jxc_plxx a,jxc_goods b "
                                                 "where a.pl_gsn=b.g_sn and a.g_sn=?"),
                                  {product});
    // One short component is enough to ask: 2 per set for 3 sets needs 6, so a stock of 5 raises
    // the question and 6 passes. A product without components passes too.
    while (q.next())
        if (Decimal::fromVariant(q.value(1)) < Decimal::fromVariant(q.value(0)) * sets)
            return {{}, {kKitShortQuestion}};
    return {};
}

bool kindTakesKits(const DocumentKind &kind) { return ruleOf(kind) != nullptr; }

KitLines writeKitLines(const DocumentKind &kind, const QString &operatorName, const DocTarget &target,
                       const QString &product, const Decimal &sets)
{
    const KitRule *rule = ruleOf(kind);
    // Refused before the transaction opens, so no number is claimed for a kind without a rule.
    if (!rule)
        throw DbError(QStringLiteral("%1不能按套料出库！").arg(kindText(kind.name)));
    const bool totalDecimals = isTrue(runtime().param(QStringLiteral("cs_zjews")));
    const int decimals = totalDecimals ? runtime().param(QStringLiteral("cs_jews")).toInt() : runtime().amountDecimals;

    Transaction tx;
    DraftLines drafts(kind, operatorName);
    KitLines result;
    result.number = drafts.claim(target.number, target.date);
    // Works on the number just claimed and must precede the inserts, which store their lines under
    // that same number.
    drafts.discard(result.number);
    const QString name = getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn=?"), {product});
    // The two-argument arg fills both places in one pass, so a product name that itself contains
    // %2 is left as it is.
    result.note = QString::fromUtf8(rule->noteFormat).arg(name, sets.toString());

    for (const Component &c : componentsOf(product)) {
        const Decimal qty = c.perSet * sets;
        const Decimal price = rule->salePrice ? c.salePrice : c.averageCost;
        // With 2 per set, 3 sets and a price of 1.25, the quantity is 6 and the amount 7.5.
        const Decimal amount = price.multipliedBy(qty, decimals);
        Row row{{QStringLiteral("gl_djh"), result.number},
                {QStringLiteral("g_sn"), c.goods},
                {QLatin1String(kind.storage.lineQty), qty.toVariant()},
                {QLatin1String(kind.storage.linePrice), price.toVariant()},
                {QLatin1String(kind.storage.lineAmount), amount.toVariant()},
                {QStringLiteral("a_name"), operatorName}};
        if (kind.storage.sharedFlag)
            row.append({QLatin1String(kind.storage.sharedFlag), kind.storage.sharedFlagValue});
        rule->extra(row, c, qty, amount, decimals);

        QStringList columns;
        QStringList marks;
        QVariantList values;
        for (const auto &[column, value] : row) {
            columns << column;
            marks << QStringLiteral("?");
            values << value;
        }
        // Table and column names cannot be bound, so they go into the text, while the values are
        // bound in the same order as the columns.
        execSql(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(QLatin1String(kind.storage.lines), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                values);
        ++result.lines;
    }
    tx.commit();
    return result;
}
