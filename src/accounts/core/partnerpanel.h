#pragma once
// The partner panel of the receivable and payable screens: the enabled
// customers or suppliers, filtered on the loaded rows by what is typed.

#include <QSqlQuery>
#include <QStringList>

#include "partnertables.h"

// Every enabled partner of the kind, by id.
QSqlQuery openPartnerPanelList(PartnerKind kind);
// The fields a typed text is looked for in: name and pinyin code, for
// suppliers also the code.
QStringList partnerPanelSearchFields(PartnerKind kind);
