/*
 * Supplies two pieces of the schema: the seed row of jxc_company, filled from the running
 * program's product information whenever it is asked for, and the definition of jxc_xtzt with its
 * one seeded account set.
 */
#include "schema_build.h"
#include "productinfo.h"

namespace schema {

std::vector<Seed> runtimeSeeds(const QString &tableName)
{
    if (tableName == QLatin1String("jxc_company")) {
        // The firm's row carries the product information of this program.
        const ProductInfo &info = productInfo();
        return {{{"c_sn", "c_name", "c_jc", "c_tele"},
                 {QStringLiteral("100001"), info.companyName, info.companyName2, info.telephone}}};
    }
    // Other names get an empty list, not an error, so the function can be asked about a table
    // without checking first whether it has runtime seeds.
    return {};
}

Table accountSetListTable()
{
    return {"jxc_xtzt",
            {
                {"zt_sn", Type::VarChar, 8},
                {"zt_name", Type::NVarChar, 64},
                {"zt_default", Type::Bit},
                {"zt_forbid", Type::Bit},
                {"zt_note", Type::NVarChar, 64},
                {"zt_dbname", Type::VarChar, 64},
                {"zt_dbpwd", Type::VarChar, 32},
            },
            {
                // The built-in account set, whose database ships as data/jxc.db.
                {{"zt_sn", "zt_name", "zt_default", "zt_forbid", "zt_note", "zt_dbname", "zt_dbpwd"},
                 {QStringLiteral("100001"), QStringLiteral("默认帐套"), 1, 0, QStringLiteral(""),
                  QStringLiteral("jxc.db"), QStringLiteral("")}},
            }};
}

}  // namespace schema
