/*
 * Keeps the ledger's flags in one table, built on first use, and answers questions about a flag by
 * scanning it. Unknown flags part ways here: ledgerFlagRule gives a neutral rule, while stockSign
 * throws. The moving average is plain arithmetic on the values passed in and reads no table.
 */
#include "ledgerflags.h"

#include "dberror.h"

namespace {
// Receipts move the average by their own amount; issues keep it. The flags
// that add without touching the average are those of older programs'
// documents (and losses and overflows, valued at the average).
constexpr LedgerFlagRule kReceipt{1, true, true, true, false};
constexpr LedgerFlagRule kIssue{-1, false, false, false, false};
constexpr LedgerFlagRule kPlain{1, false, false, false, false};

QList<LedgerFlag> buildFlags()
{
    // Inner braces follow the rule's field order, so qc differs from a receipt in lacking the
    // zero-stock fallback, and db in recomputing for inbound quantities only.
    return {
        {"cj", kReceipt},
        {"ct", kReceipt},
        {"sc", kReceipt},
        {"st", kReceipt},
        {"pd", kReceipt, true},
        {"jg", kReceipt},
        {"qc", {1, true, false, true, false}, true},
        {"db", {1, true, true, true, true}},
        {"xs", kIssue},
        {"xt", kIssue},
        {"ly", kIssue},
        {"lt", kIssue},
        {"dh", kIssue},
        {"bs", kPlain},
        {"by", kPlain},
        {"cf", kPlain},
        {"kb", kPlain},
        {"pl", kPlain},
        {"bf", kPlain},
        {"wp", kPlain},
        {"ws", kPlain},
        {"wt", kPlain},
    };
}

const LedgerFlag *find(const QString &flag)
{
    // The match is exact, without trimming or case folding. The pointer returned stays valid
    // because the list is static and const.
    for (const LedgerFlag &f : ledgerFlags())
        if (flag == QLatin1String(f.flag))
            return &f;
    return nullptr;
}
}  // namespace

const QList<LedgerFlag> &ledgerFlags()
{
    static const QList<LedgerFlag> flags = buildFlags();
    return flags;
}

bool isLedgerFlag(const QString &flag) { return find(flag) != nullptr; }

LedgerFlagRule ledgerFlagRule(const QString &flag)
{
    const LedgerFlag *f = find(flag);
    return f ? f->rule : LedgerFlagRule{};
}

int stockSign(const QString &flag)
{
    const LedgerFlag *f = find(flag);
    if (!f)
        throw DbError(QStringLiteral("未知的库存流水标志：") + flag);
    return f->rule.sign;
}

Decimal recomputedAverage(const Decimal &qtyBefore, const Decimal &qtyAfter, const Decimal &valueBefore,
                          const Decimal &rowQty, const Decimal &rowAmount, const Decimal &average, int decimals)
{
    const Decimal value = rowAmount + valueBefore;
    // Ten pieces worth 50 plus five for 40 give 90 / 15 = 6. The test of qtyAfter also keeps the
    // divisor above zero.
    if (qtyBefore > Decimal() && qtyAfter > Decimal() && value >= Decimal())
        return value.dividedBy(qtyAfter, decimals);
    // Four pieces for 20 onto empty stock give 20 / 4 = 5.
    if (qtyAfter > qtyBefore && !rowQty.isZero())
        return rowAmount.dividedBy(rowQty, decimals);
    return average;
}

QStringList costSettingFlags()
{
    QStringList flags;
    for (const LedgerFlag &f : ledgerFlags())
        if (f.rule.setsCost)
            flags << QLatin1String(f.flag);
    return flags;
}
