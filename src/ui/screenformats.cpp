/*
 * Reads runtime() afresh at each call, so a result is not updated later.
 */
#include "screenformats.h"

#include "params.h"
#include "runtime.h"

DisplayFormatSettings currentDisplayFormatSettings()
{
    const Runtime &r = runtime();
    return {r.amountDecimals, r.qtyDecimals, isTrue(r.param(QStringLiteral("cs_cs003")))};
}
