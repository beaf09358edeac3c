#pragma once
// What the sale (XS) and the customer return (XT) share: the report
// variables of the firm and the customer, and the unit cost each line
// carries (the cost of its warehouse at the document's date) with its total.

#include <QMap>
#include <QString>

#include "kindrules.h"
#include "linewrites.h"

// The firm (comName, comTele, comAddress), the customer typed (khName) and
// the details of the one chosen (khBh, khLxr, khTele, khAddress, khNote),
// and his balance over all dates (khqk), which it returns.
Decimal addCustomerVariables(QMap<QString, QString> &v, const HeaderValues &h);

// The unit cost of the goods at the target's warehouse and date as the line
// dialog writes it: into the line's cost column and the basket row's ts_cbj
// and ts_zcb. Nothing where the dialog does not know the warehouse (the
// lines then keep or get theirs in completeLineCosts).
void addUnitCost(LineValues &v, const QString &lineCostColumn, const QString &goods, const DocTarget &t);

// Inside a write of the document's lines: a line without a unit cost gets
// the cost of the document's warehouse at its date (the stored header's, or
// the target's while it is a draft), and every line's total cost is its
// quantity times its unit cost (rounded with cs_zjews).
void completeLineCosts(const DocumentKind &k, const QString &number, const DocTarget &t, const QString &costColumn,
                       const QString &totalColumn);
