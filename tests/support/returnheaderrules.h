#pragma once
// The purchase return's rules as far as its header editor needs them, for
// the tests of the editor's kind hook until the return has its own rules:
// the goods checked against the chosen warehouse, a stock refusal or a No
// closing the editor. Header-only: the programs that include it link the
// document core.

#include "headeredit.h"
#include "kindrules.h"

class ReturnHeaderRules : public KindRules {
public:
    ReturnHeaderRules() : KindRules(documentKind(QStringLiteral("CT"))) {}
    void post(const QString &, const Actor &) const override {}
    HeaderEditCheck checkHeaderEdit(const HeaderEdit &e) const override
    {
        return warehouseStockCheck(kind(), e.number, e.warehouse, true);
    }
};
