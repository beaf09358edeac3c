#include "xsth.h"

#include "approvaldialog.h"
#include "keptdialogs.h"
#include "modidatexs.h"
#include "partnerfield.h"
#include "xsth_add.h"
#include "xsth_config.h"
#include "xsth_rules.h"
#include "xsth_sele.h"

namespace {
// TF_Xsth_Check ("单据审核确认"): the approval dialog in the return's words,
// made for each approval; the refund shows with salePriceRight and the rest
// always goes to the account, so there is no settlement to choose.
class TF_Xsth_Check : public ApprovalDialog {
public:
    TF_Xsth_Check(const KindRules &rules, QWidget *parent) : ApprovalDialog(rules, checkConfig(), parent)
    {
        setObjectName(QStringLiteral("F_Xsth_Check"));
    }

private:
    static ApprovalDialogConfig checkConfig()
    {
        ApprovalDialogConfig c;
        c.partnerLabel = QStringLiteral("客户名称：");
        c.handlerAndWarehouse = true;
        return c;
    }
};
}  // namespace

TF_Xsth::TF_Xsth(QWidget *owner)
    : DocumentScreen(documentKind(QStringLiteral("XT")), std::make_unique<XsthRules>(), xsthScreenConfig(), owner)
{
    setObjectName(QStringLiteral("F_Xsth"));
}

PartnerField *TF_Xsth::makePartnerField(QWidget *parent) { return new SupplierField(kind(), parent, parent); }

QString TF_Xsth::openPicker(const DocTarget &target, bool pending)
{
    return keptdialogs::openPicker<TF_Xsth_Add, TF_Xsth_Sele>(this, target, pending);
}

bool TF_Xsth::openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId)
{
    return keptdialogs::openLineDialog<TF_Xsth_Sele>(this, mode, target, goods, lineId);
}

void TF_Xsth::openApprovalDialog(const QString &number)
{
    keptdialogs::openApprovalDialog<TF_Xsth_Check>(this, number);
}

QString TF_Xsth::openHeaderEditor(const QString &number) { return editPendingHeaderXs(this, number); }
