/*
 * Reads the operator, role and local day afresh on each call.
 */
#include "actor.h"

#include <QDate>

#include "runtime.h"

Actor sessionActor()
{
    const Runtime &r = runtime();
    return {r.curOperatorName, r.curRoleSn, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))};
}
