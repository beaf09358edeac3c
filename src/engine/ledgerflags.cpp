#include "ledgerflags.h"

LedgerFlagRule ledgerFlagRule(const QString &flag)
{
    // Receipts move the average by their own amount; issues keep it.
    if (flag == QLatin1String("cj") || flag == QLatin1String("ct") || flag == QLatin1String("sc") ||
        flag == QLatin1String("st") || flag == QLatin1String("pd") || flag == QLatin1String("jg"))
        return {1, true, true, true, false};
    if (flag == QLatin1String("qc"))
        return {1, true, false, true, false};
    if (flag == QLatin1String("db"))
        return {1, true, true, true, true};
    if (flag == QLatin1String("xs") || flag == QLatin1String("xt") || flag == QLatin1String("ly") ||
        flag == QLatin1String("lt") || flag == QLatin1String("dh"))
        return {-1, false, false, false, false};
    // Flags that add without touching the average; any other flag passes
    // quantity and average through unchanged.
    static const char *const adding[] = {"bs", "by", "cf", "kb", "pl", "bf", "wp", "ws", "wt"};
    for (const char *f : adding)
        if (flag == QLatin1String(f))
            return {1, false, false, false, false};
    return {};
}

QStringList costSettingFlags()
{
    return {QStringLiteral("cj"), QStringLiteral("ct"), QStringLiteral("sc"), QStringLiteral("st"), QStringLiteral("pd"),
            QStringLiteral("jg"), QStringLiteral("qc"), QStringLiteral("db")};
}
