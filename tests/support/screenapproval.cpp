#include "enginefixture.h"

#include "approval.h"
#include "approve.h"
#include "cgjh_rules.h"
#include "cgth_rules.h"
#include "spxs_rules.h"

namespace {
// The customer returns have no screen of their own yet: their rules post
// through the engine's posting of the kind, with the frame's default
// approval check.
class SalePostingRules : public KindRules {
public:
    using Posting = void (*)(const QString &number, const Actor &actor);
    SalePostingRules(const char *prefix, Posting posting)
        : KindRules(documentKind(QLatin1String(prefix))), m_posting(posting)
    {
    }
    void post(const QString &number, const Actor &actor) const override { m_posting(number, actor); }

private:
    Posting m_posting;
};

const KindRules *rulesOf(const QString &number)
{
    static const CgjhRules receipt;
    static const CgthRules purchaseReturn;
    static const SpxsRules sale;
    static const SalePostingRules saleReturn("XT", approveSaleReturn);
    for (const KindRules *r : std::initializer_list<const KindRules *>{&receipt, &purchaseReturn, &sale, &saleReturn})
        if (documentKindOf(number) == &r->kind())
            return r;
    return nullptr;
}
}  // namespace

QString approveDocument(const QString &number, const Actor &actor)
{
    const KindRules *rules = rulesOf(number);
    if (!rules)
        return QStringLiteral("未知的单据类型：") + number;
    return approveDocument(rules->kind(), *rules, number, actor.name, actor.date);
}
