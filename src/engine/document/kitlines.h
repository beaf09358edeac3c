#pragma once
// Kits: a composite goods item with its bill of materials (jxc_plxx),
// issued as a number of sets. The kit chooser lists the products and their
// components; a document screen (the requisition, the sale) turns the
// chosen kit into its draft lines, one per component, in place of the
// operator's drafts under the shown number.

#include <QSqlQuery>
#include <QString>

#include "decimal.h"
#include "documentkind.h"
#include "kindrules.h"

inline const QString kKitNoStockText = QStringLiteral("库存为零不能销售！");
inline const QString kKitQtyText = QStringLiteral("数量不能为0或负数，重新输入！");
inline const QString kKitShortQuestion = QStringLiteral("配料库存数量小于出库数量，出库后将产生负库存，继续出库吗?");

// The products of the chooser: enabled composite items, the most often sold
// first, with their stock over all warehouses as kc_sl.
QSqlQuery openKitProducts();
// The components of a product in the order they were entered, with their
// names and their stock over all warehouses (g_kc).
QSqlQuery openKitComponents(const QString &product);

// The chooser's confirmation of a product with this stock over all
// warehouses and this number of sets: the refusal, or empty. A product out
// of stock is refused unless negative stock is allowed (cs_kc).
QString kitChoiceRefusal(const Decimal &productStock, const Decimal &sets);

// Before the lines are written: the question when some component's stock
// over all warehouses is below its quantity for the sets.
CheckResult checkKitStock(const QString &product, const Decimal &sets);

// Whether kits can be issued on documents of the kind (requisitions and
// sales).
bool kindTakesKits(const DocumentKind &kind);

struct KitLines {
    QString number;  // the number the lines went under (shown by the screen)
    QString note;    // the document note naming the kit and the sets
    int lines = 0;
};

// In one transaction: claims the shown number for the operator, removes his
// drafts under it and writes one draft line per component of the product,
// in the bill's order, with the quantity per set times the sets and the
// price of the kind's rule (requisitions the component's average cost,
// sales its preset sale price with the average cost as the line's cost).
// Amounts are rounded to cs_jews decimals when cs_zjews is on, else to the
// amount decimals. Throws DbError for a kind that takes no kits.
KitLines writeKitLines(const DocumentKind &kind, const QString &operatorName, const DocTarget &target,
                       const QString &product, const Decimal &sets);
