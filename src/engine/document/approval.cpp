#include "approval.h"

#include "datamodule.h"
#include "transaction.h"

QString approveDocument(const DocumentKind &k, const KindRules &rules, const QString &number,
                        const QString &operatorName, const QString &day)
{
    if (&rules.kind() != &k || documentKindOf(number) != &k)
        return QStringLiteral("单据%1不是%2！").arg(number, kindText(k.name));
    try {
        Transaction tx;
        const CheckResult check = rules.checkApproval(number);
        if (!check.refusal.isEmpty())
            return check.refusal;
        const int changed = execSql(QStringLiteral("update %1 set %2=1,%3=?,%4=? where gl_djh=? and %2=0")
                                        .arg(QLatin1String(k.header), QLatin1String(k.status),
                                             QLatin1String(k.checker), QLatin1String(k.checkDate)),
                                    {operatorName, day, number});
        if (changed != 1)
            return QStringLiteral("单据%1已经审核或不存在，不能再审核！").arg(number);
        rules.post(number, Actor{operatorName, QString(), day});
        tx.commit();
    } catch (const DbError &e) {
        return e.message();
    }
    return QString();
}
