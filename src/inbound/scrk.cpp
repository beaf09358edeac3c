/*
 * Builds two document screens from one class. The prefix picks the document kind, the rules and
 * the column set, and the dialogs open through keptdialogs with the same picker, line dialog and
 * header editor classes for both screens.
 */
#include "scrk.h"

#include "keptdialogs.h"
#include "modidately.h"
#include "partnerfield.h"
#include "runtime.h"
#include "scrk_add.h"
#include "scrk_config.h"
#include "scrk_rules.h"

TF_Scrk::TF_Scrk(QWidget *owner) : TF_Scrk(QStringLiteral("SC"), owner) {}

// Prefix ST turns the rework configuration on; any other value gets the receipt's.
TF_Scrk::TF_Scrk(const QString &prefix, QWidget *owner)
    : DocumentScreen(documentKind(prefix), std::make_unique<ScrkRules>(prefix),
                     scrkScreenConfig(prefix == QLatin1String("ST")), owner)
{
}

TF_Sctk::TF_Sctk(QWidget *owner) : TF_Scrk(QStringLiteral("ST"), owner) {}

PartnerField *TF_Scrk::makePartnerField(QWidget *parent) { return new DepartmentField(kind(), parent); }

QString TF_Scrk::openPicker(const DocTarget &target, bool pending)
{
    return keptdialogs::openPicker<TF_Scrk_Add, TF_Scrk_Sele>(this, target, pending);
}

bool TF_Scrk::openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId)
{
    return keptdialogs::openLineDialog<TF_Scrk_Sele>(this, mode, target, goods, lineId);
}

QString TF_Scrk::openHeaderEditor(const QString &number)
{
    return keptdialogs::openHeaderEditor<TF_ModiDateLy>(this, number);
}
