/*
 * Opens the header editor of a pending purchase receipt or return; the mode word and the rules'
 * prefix must name the same kind.
 */
#include "modidatejh.h"

#include "keptdialogs.h"

TF_ModiDateJh::TF_ModiDateJh(const QString &mode, const KindRules &rules, QWidget *parent)
    : HeaderEditor(rules, {}, parent), m_mode(mode)
{
    Q_ASSERT(QLatin1String(rules.kind().prefix) ==
             (mode == QLatin1String("cgth") ? QLatin1String("CT") : QLatin1String("CJ")));
}

QString editPendingHeaderJh(DocumentScreen *screen, const QString &number)
{
    return keptdialogs::openHeaderEditor<TF_ModiDateJh>(screen, number);
}
