#pragma once
// What the purchase receipt and the purchase return share: the price a
// goods item is entered at and the report variables of the firm and the
// supplier.

#include <QMap>
#include <QString>

#include "kindrules.h"

// The price of a goods item received or returned: its average cost, or with
// cs_cgdj "1" the last purchase price, "2" the purchase price of the goods
// list; rounded to the amount decimals.
StagedLine purchaseStage(const QString &goods);

// The firm's name, telephone and address, the supplier typed and the
// contact details of the one chosen (comName, comTele, comAddress, ghsName,
// ghsLxr, ghsTele, ghsAddress).
void addSupplierVariables(QMap<QString, QString> &v, const HeaderValues &h);
