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
    const QString name = company.name.trimmed().left(kCompanyNameMax);
    if (name.isEmpty())
        return false;
    const QString shortName = company.shortName.trimmed().left(kCompanyShortNameMax);
    const QString tele = company.tele.trimmed().left(kCompanyTeleMax);
    const QString address = company.address.trimmed().left(kCompanyAddressMax);
    Transaction t;
    writeCompanyRow({name, shortName, tele, address});
    t.commit();
    Runtime &r = runtime();
    r.companyName = name;
    r.companyShortName = shortName;
    r.companyTele = tele;
    r.companyAddress = address;
    return true;
}

}  // namespace guide
