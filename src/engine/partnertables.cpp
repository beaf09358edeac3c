/*
 * Builds one constant record of facts per partner kind and hands out references to them, with the
 * ledger flags gathered from the document kinds.
 */
#include "partnertables.h"

#include "document/documentkind.h"

namespace {

QStringList ledgerFlagsOf(const char *type)
{
    QStringList flags;
    // Kinds without a partner are skipped before their type is read; the flags keep the order of
    // documentKinds().
    for (const DocumentKind &k : documentKinds())
        if (k.partner && qstrcmp(k.partner->type, type) == 0)
            flags << QLatin1String(k.flag);
    return flags;
}

PartnerTable makeTable(PartnerKind kind)
{
    // The values are positional: they must follow the member order of PartnerTable, and swapped
    // texts would still compile.
    if (kind == PartnerKind::Supplier)
        return {QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs"),        QStringLiteral("ghs"),
                QStringLiteral("YF"),        QStringLiteral("期初应付款"), QStringLiteral("供货商的期初应付款"),
                QStringLiteral("供货商"),    ledgerFlagsOf("ghs")};
    return {QStringLiteral("jxc_khxx"), QStringLiteral("kh"),         QStringLiteral("kh"),
            QStringLiteral("YS"),       QStringLiteral("期初应收款"), QStringLiteral("客户的期初应收款"),
            QStringLiteral("客户"),     ledgerFlagsOf("kh")};
}

}  // namespace

const PartnerTable &partnerTable(PartnerKind kind)
{
    static const PartnerTable supplier = makeTable(PartnerKind::Supplier);
    static const PartnerTable customer = makeTable(PartnerKind::Customer);
    return kind == PartnerKind::Supplier ? supplier : customer;
}
