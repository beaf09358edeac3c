/*
 * Sets up the shared header editor for documents of the sales family: labels, customer table and
 * list conditions go to the HeaderEditor base as one config.
 */
#include "modidatexs.h"

#include "keptdialogs.h"

namespace {
HeaderEditorConfig customerEditorConfig()
{
    HeaderEditorConfig c;
    c.warehouseLabel = QStringLiteral("出货仓库：");
    c.partnerLabel = QStringLiteral("客户名称：");
    c.partnerTable = QStringLiteral("jxc_khxx");
    c.partnerDisplay = QStringLiteral("kh_name");
    c.partnerKey = QStringLiteral("kh_sn");
    c.partnerCondition = QStringLiteral("where kh_forbid=0");
    c.handlerCondition = QStringLiteral("where u_jy=0 and  u_xs<>0");
    // Neither list falls back to another entry; only the customer may stay although the condition
    // above leaves him out.
    c.warehouseFallsBack = false;
    c.partnerFallsBack = false;
    c.keepsUnlistedPartner = true;
    return c;
}
}  // namespace

TF_ModiDateXs::TF_ModiDateXs(const QString &mode, const KindRules &rules, QWidget *parent)
    : HeaderEditor(rules, customerEditorConfig(), parent), m_mode(mode)
{
    setObjectName(QStringLiteral("F_ModiDateXs"));
    Q_ASSERT(rules.kind().family == KindFamily::Sales);
}

QString editPendingHeaderXs(DocumentScreen *screen, const QString &number)
{
    return keptdialogs::openHeaderEditor<TF_ModiDateXs>(screen, number);
}
