#include "ledgerflags.h"

namespace {
bool oneOf(const QString &flag, std::initializer_list<const char *> flags)
{
    for (const char *f : flags)
        if (flag == QLatin1String(f))
            return true;
    return false;
}

LedgerFlagRule postingRule(const QString &flag)
{
    // Receipts move the average by their own amount; issues keep it.
    if (oneOf(flag, {"cj", "ct", "sc", "st", "pd", "jg"}))
        return {1, true, true, true, false};
    if (flag == QLatin1String("qc"))
        return {1, true, false, true, false};
    if (flag == QLatin1String("db"))
        return {1, true, true, true, true};
    if (oneOf(flag, {"xs", "xt", "ly", "lt", "dh"}))
        return {-1, false, false, false, false};
    // Flags that add without touching the average; any other flag passes
    // quantity and average through unchanged.
    if (oneOf(flag, {"bs", "by", "cf", "kb", "pl", "bf", "wp", "ws", "wt"}))
        return {1, false, false, false, false};
    return {};
}

}  // namespace

LedgerFlagRule ledgerFlagRule(const QString &flag) { return postingRule(flag); }

Decimal recomputedAverage(const Decimal &qtyBefore, const Decimal &qtyAfter, const Decimal &valueBefore,
                          const Decimal &rowQty, const Decimal &rowAmount, const Decimal &average, int decimals)
{
    const Decimal value = rowAmount + valueBefore;
    if (qtyBefore > Decimal() && qtyAfter > Decimal() && value >= Decimal())
        return value.dividedBy(qtyAfter, decimals);
    if (qtyAfter > qtyBefore && !rowQty.isZero())
        return rowAmount.dividedBy(rowQty, decimals);
    return average;
}

QStringList costSettingFlags()
{
    return {QStringLiteral("cj"), QStringLiteral("ct"), QStringLiteral("sc"), QStringLiteral("st"),
            QStringLiteral("pd"), QStringLiteral("jg"), QStringLiteral("qc"), QStringLiteral("db")};
}
