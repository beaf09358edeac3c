/*
 * Looks up sale prices, costs and stock quantities through chains of fallbacks, each tried when
 * the one before gives nothing. amountOf keeps a missing amount apart from an amount of 0, and the
 * chains rest on that. Two parameters choose the path: cs_xsdj the source of the sale price,
 * cs_cs009 whether the ledger is asked for a cost.
 */
#include "prices.h"

#include "datamodule.h"
#include "params.h"
#include "runtime.h"

namespace {
// The amount of the first row's first column; nothing without a row or
// for NULL.
std::optional<Decimal> amountOf(const QString &sql, const QVariantList &params)
{
    return Decimal::parse(getSqlValue(sql, params));
}

std::optional<Decimal> goodsColumn(const QString &column, const QString &goods)
{
    // A column name cannot be bound as a parameter, so it is put into the text; the callers here
    // build it from fixed names.
    return amountOf(QStringLiteral("select %1 from jxc_goods where g_sn=?").arg(column), {goods});
}

// The level price: g_sj1 .. g_sj5 for the levels "1001" .. "1005".
std::optional<Decimal> levelPrice(const QString &level, const QString &goods)
{
    // The fourth character picks the column: "1003" reads g_sj3. A shorter level gives a null
    // character, which like the 0 of "1000" lies below 1 and yields no price.
    const QChar n = level.size() >= 4 ? level.at(3) : QChar();
    if (n < QLatin1Char('1') || n > QLatin1Char('5'))
        return std::nullopt;
    return goodsColumn(QStringLiteral("g_sj") + n, goods);
}
}  // namespace

QString getCustomerPriceLevel(const QString &customer)
{
    if (!isTrue(runtime().param(QStringLiteral("cs_cs013"))))
        return QStringLiteral("1000");
    const QString level = getSqlValue(QStringLiteral("select kt_sn from jxc_khxx where kh_sn=? limit 1"), {customer});
    return level.isEmpty() ? QStringLiteral("1000") : level;
}

Decimal getSalePrice(const QString &customer, const QString &goods)
{
    const QString level = getCustomerPriceLevel(customer);
    const QString source = runtime().param(QStringLiteral("cs_xsdj"));
    std::optional<Decimal> price;
    if (source == QLatin1String("1")) {
        if (level == QLatin1String("1000")) {
            price = amountOf(QStringLiteral("select kb_dj from jxc_khbj where kh_sn=? and g_sn=?"), {customer, goods});
            // A customer price of 0 counts as a price and stands; a missing one falls to g_sj.
            if (!price)
                price = goodsColumn(QStringLiteral("g_sj"), goods);
        } else {
            price = levelPrice(level, goods);
        }
    } else if (source == QLatin1String("0") && level != QLatin1String("1000")) {
        price = levelPrice(level, goods);
    }
    // Reached with no price for any other cs_xsdj, for the retail level under "0", or when the
    // level's column is empty.
    if (!price)
        price = goodsColumn(QStringLiteral("g_sj"), goods);
    return price.value_or(Decimal()).rounded(runtime().amountDecimals);
}

Decimal getCostPrice(const QString &goods, const QString &warehouse, const QString &date)
{
    std::optional<Decimal> cost;
    if (!isTrue(runtime().param(QStringLiteral("cs_cs009")))) {
        cost = amountOf(QStringLiteral("select gl_pjjj from jxc_goodslist where ck_sn=? and g_sn=? and gl_kdrq<=? "
                                       "order by gl_kdrq desc,id desc limit 1"),
                        {warehouse, goods, date});
        // With no ledger row up to the date, the earliest later one is taken: for day 5 with rows
        // on days 8 and 9, that of day 8.
        if (!cost)
            cost = amountOf(QStringLiteral("select gl_pjjj from jxc_goodslist where ck_sn=? and g_sn=? and gl_kdrq>? "
                                           "order by gl_kdrq,id limit 1"),
                            {warehouse, goods, date});
    }
    // A ledger average of 0 counts as missing and is replaced by the warehouse's cost. A kc_cbj of
    // 0 stands, since the next step tests for a missing value alone.
    if (!cost || cost->isZero())
        cost = amountOf(QStringLiteral("select kc_cbj from jxc_kcsp where ck_sn=? and g_sn=?"), {warehouse, goods});
    if (!cost)
        cost = goodsColumn(QStringLiteral("g_pjjj"), goods);
    return cost.value_or(Decimal()).rounded(runtime().amountDecimals);
}

Decimal getStockQty(const QString &warehouse, const QString &goods)
{
    return amountOf(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"), {goods, warehouse})
        .value_or(Decimal());
}
