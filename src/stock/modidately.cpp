#include "modidately.h"

namespace {
HeaderEditorConfig departmentConfig()
{
    HeaderEditorConfig c;
    c.warehouseLabel = QStringLiteral("仓库名称：");
    c.partnerLabel = QStringLiteral("部门名称：");
    c.partnerTable = QStringLiteral("jxc_dept");
    c.partnerDisplay = QStringLiteral("de_name");
    c.partnerKey = QStringLiteral("de_sn");
    c.partnerCondition = QStringLiteral("where 1=1");
    c.handlerCondition = QStringLiteral("where u_jy=0 and  (u_xs<>0 or u_cg<>0)");
    // A stored value no longer listed leaves the combo empty: the save
    // then asks for a choice instead of storing the first item unseen.
    c.warehouseFallsBack = false;
    c.partnerFallsBack = false;
    c.noteLabel = QStringLiteral("备         注：");
    return c;
}
}  // namespace

TF_ModiDateLy::TF_ModiDateLy(const QString &mode, const KindRules &rules, QWidget *parent)
    : HeaderEditor(rules, departmentConfig(), parent), m_mode(mode)
{
    setObjectName(QStringLiteral("TF_ModiDateLy"));
    Q_ASSERT(rules.kind().storage.department);
}
