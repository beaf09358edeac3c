#pragma once
// Whether the partner an entry names still exists: another workstation may
// delete a customer or supplier while a document or a registration of his
// is being entered. One check and one refusal for every screen that saves
// or approves such an entry.

#include <QString>

#include "documentkind.h"

// The partner of that code is a row of the kind's partner table.
bool partnerExists(const PartnerAccount &partner, const QString &code);

// "客户“name”已不存在，请重新选择客户！" (供货商 for a supplier).
QString partnerGoneRefusal(const PartnerAccount &partner, const QString &name);

// The refusal to approve a document of the kind whose partner of that code
// is gone: kind name and number, "的客户（编号：code）已不存在，不能审核！",
// as the approvals say of a warehouse, department or handler gone.
QString partnerGoneApprovalRefusal(const DocumentKind &kind, const QString &number, const QString &code);
