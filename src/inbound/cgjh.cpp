#include "cgjh.h"

#include <QPushButton>

#include "cgjh_config.h"
#include "cgjh_rules.h"
#include "entrytab.h"
#include "keyeddialog.h"
#include "partnerfield.h"

TF_Cgjh::TF_Cgjh(QWidget *owner)
    : DocumentScreen(documentKind(QStringLiteral("CJ")), std::make_unique<CgjhRules>(), cgjhScreenConfig(), owner)
{
}

PartnerField *TF_Cgjh::makePartnerField(QWidget *parent) { return new SupplierField(kind(), parent, parent); }

void TF_Cgjh::addEntryCommands(EntryTab *entry)
{
    // The receipt import comes with its own dialog; until it is wired the
    // button shows what the import asks of the template, disabled.
    QPushButton *import = plainButton(QStringLiteral("单据导入"), entry);
    import->setObjectName(QStringLiteral("btnImport"));
    import->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    import->setEnabled(false);
    entry->addCommand(import);
}
