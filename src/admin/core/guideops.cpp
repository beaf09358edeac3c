/*
 * Carries out the start-up wizard's answers: a clearing choice is passed to the matching table
 * routine, and the company fields are written to the database and then mirrored in the runtime.
 */
#include "guideops.h"

#include "datamodule.h"
#include "runtime.h"
#include "tablesets.h"
#include "transaction.h"

namespace guide {

QString clearingQuestion(Clearing clearing)
{
    if (clearing == Clearing::Nothing)
        return QStringLiteral("您确定不清除任何数据，准备进行下一步吗？");
    return QStringLiteral("您确定要进行数据清理操做吗？");
}

void runClearing(Clearing clearing)
{
    switch (clearing) {
    case Clearing::Everything:
        createAllTables();
        break;
    case Clearing::KeepGoods:
        clearDataKeepGoods();
        break;
    case Clearing::KeepPartners:
        clearDataKeepPartners();
        break;
    case Clearing::Nothing:
        break;
    }
}

bool saveCompany(const CompanyFields &company)
{
    if (company.name.trimmed().isEmpty())
        return false;
    Transaction t;
    const CompanyFields stored = writeCompanyRow(company);
    t.commit();
    // Taken only after the commit, so a write that throws leaves the runtime as it was; copied
    // from stored, not company, so it matches the row.
    Runtime &r = runtime();
    r.companyName = stored.name;
    r.companyShortName = stored.shortName;
    r.companyTele = stored.tele;
    r.companyAddress = stored.address;
    return true;
}

}  // namespace guide
