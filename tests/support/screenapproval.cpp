/*
 * Approves a document from its number alone: the number gives the kind, the kind picks one of four
 * rule objects, and the approval runs with those. A number of no such kind is refused.
 */
#include "enginefixture.h"

#include "approval.h"
#include "cgjh_rules.h"
#include "cgth_rules.h"
#include "spxs_rules.h"
#include "xsth_rules.h"

namespace {
const KindRules *rulesOf(const QString &number)
{
    // Static, because the pointer returned outlives the call.
    static const CgjhRules receipt;
    static const CgthRules purchaseReturn;
    static const SpxsRules sale;
    static const XsthRules saleReturn;
    // Kinds are matched by address, not by content.
    for (const KindRules *r : std::initializer_list<const KindRules *>{&receipt, &purchaseReturn, &sale, &saleReturn})
        if (documentKindOf(number) == &r->kind())
            return r;
    return nullptr;
}
}  // namespace

Outcome approveDocument(const QString &number, const Actor &actor)
{
    const KindRules *rules = rulesOf(number);
    if (!rules)
        return Outcome::refused(QStringLiteral("未知的单据类型：") + number);
    return approveDocument(rules->kind(), *rules, number, actor.name, actor.date);
}
