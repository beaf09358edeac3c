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

// The recalculation also counts the kit rows (bh, hh) and their issue (jh),
// and averages the receipts of kits and stock moves (kb, ws; bh and cf
// only inbound). Its opening rows keep the average at zero stock like the
// postings' do. It sets the warehouse cost after every pair, whatever flag.
LedgerFlagRule recalculationRule(const QString &flag)
{
    if (oneOf(flag, {"cj", "ct", "sc", "st", "pd", "jg", "kb", "ws"}))
        return {1, true, true, false, false};
    if (flag == QLatin1String("qc"))
        return {1, true, false, false, false};
    if (oneOf(flag, {"db", "bh", "cf"}))
        return {1, true, true, false, true};
    if (oneOf(flag, {"xs", "xt", "ly", "lt", "dh", "jh"}))
        return {-1, false, false, false, false};
    if (oneOf(flag, {"bs", "by", "pl", "bf", "wp", "wt", "hh"}))
        return {1, false, false, false, false};
    return {};
}
}  // namespace

LedgerFlagRule ledgerFlagRule(const QString &flag, LedgerRuleSet set)
{
    return set == LedgerRuleSet::Posting ? postingRule(flag) : recalculationRule(flag);
}

QStringList costSettingFlags()
{
    return {QStringLiteral("cj"), QStringLiteral("ct"), QStringLiteral("sc"), QStringLiteral("st"), QStringLiteral("pd"),
            QStringLiteral("jg"), QStringLiteral("qc"), QStringLiteral("db")};
}
