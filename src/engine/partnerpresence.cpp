/*
 * Looks a partner up by code in the table its PartnerAccount names and words the refusals shown
 * when he is gone, taking the noun in both from one type test.
 */
#include "partnerpresence.h"

#include "datamodule.h"

bool partnerExists(const PartnerAccount &p, const QString &code)
{
    // Identifiers cannot be bound in SQL, so table and key go into the text; only the code is
    // bound.
    return recordExists(QStringLiteral("select 1 from %1 where %2=?").arg(QLatin1String(p.table), QLatin1String(p.key)),
                        {code});
}

namespace {
QString partnerWord(const PartnerAccount &p)
{
    return QLatin1String(p.type) == QLatin1String("kh") ? QStringLiteral("客户") : QStringLiteral("供货商");
}
}  // namespace

QString partnerGoneRefusal(const PartnerAccount &p, const QString &name)
{
    const QString word = partnerWord(p);
    return word + QStringLiteral("“") + name + QStringLiteral("”已不存在，请重新选择") + word + QStringLiteral("！");
}

QString partnerGoneApprovalRefusal(const DocumentKind &k, const QString &number, const QString &code)
{
    return kindText(k.name) + number + QStringLiteral("的") + partnerWord(*k.partner) +
           QStringLiteral("（编号：%1）已不存在，不能审核！").arg(code);
}
