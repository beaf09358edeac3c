/*
 * Joins the document frame to kind CJ with its rules, columns and supplier field, and adds the
 * import command to the entry tab.
 */
#include "cgjh.h"

#include <QPushButton>

#include "cgjh_config.h"
#include "cgjh_import.h"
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
    QPushButton *import = plainButton(QStringLiteral("单据导入"), entry);
    import->setObjectName(QStringLiteral("btnImport"));
    import->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    // The screen is the connection's context object, so the handler goes when the screen is
    // destroyed.
    connect(import, &QPushButton::clicked, this, [this, entry] { importIntoEntryTab(this, entry); });
    entry->addCommand(import);
}
