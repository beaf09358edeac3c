/*
 * Values a transferred quantity at its own or its sale price, as parameters choose.
 */
#include "transfervalue.h"

#include "params.h"
#include "runtime.h"

bool transferValuedAtSalePrice() { return runtime().param(QStringLiteral("cs_dbdj")) == QLatin1String("1"); }

Decimal transferAmount(const Decimal &qty, const Decimal &price, const Decimal &salePrice)
{
    // The quantity's sign carries over: -3 at 2 gives -6.
    const Decimal value = qty * (transferValuedAtSalePrice() ? salePrice : price);
    if (isTrue(runtime().param(QStringLiteral("cs_zjews"))))
        return value.rounded(runtime().param(QStringLiteral("cs_jews")).toInt());
    return value;
}
