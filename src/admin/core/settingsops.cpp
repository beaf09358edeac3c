/*
 * Reads and writes the settings dialog's data: the company row and the parameters row of jxc_xtcs.
 * The table in settingParams drives both directions: its columns name what is read and updated,
 * and its kinds decide how a value is converted. saveSettings writes both rows in one transaction
 * and calls writeCompanyRow for the first.
 */
#include "settingsops.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "datamodule.h"
#include "params.h"
#include "textsafety.h"
#include "transaction.h"

// An entry added here is read and saved without further code. The column names go into the SQL as
// they stand.
const QList<SettingParam> &settingParams()
{
    using K = SettingKind;
    static const QList<SettingParam> params = {
        {"cs_cbjs", K::Number},  {"cs_xsws", K::Number},      {"cs_employ", K::Check}, {"cs_mryt", K::Check},
        {"cs_tx", K::Check},     {"cs_possk", K::Check},      {"cs_chandi", K::Check}, {"cs_huojia", K::Check},
        {"cs_ys", K::Check},     {"cs_xgdj", K::Check},       {"cs_kc", K::Check},     {"cs_ct", K::Check},
        {"cs_xt", K::Check},     {"cs_spbh", K::Check},       {"cs_pyjm", K::Check},   {"cs_activate", K::Check},
        {"cs_shdj", K::Check},   {"cs_tmzdsc", K::Check},     {"cs_cgyh", K::Binary},  {"cs_djzddy", K::Check},
        {"cs_hcj", K::Check},    {"cs_bcqdy", K::Check},      {"cs_djrq", K::Index},   {"cs_dysx", K::Index},
        {"cs_xsjgts", K::Index}, {"cs_activatets", K::Index}, {"cs_cgje", K::Index},   {"cs_xsje", K::Index},
        {"cs_dbdj", K::Index},
    };
    return params;
}

CompanyFields readCompany()
{
    CompanyFields c;
    QSqlQuery q = openSelectQuery(QStringLiteral("select c_name,c_jc,c_tele,c_address from jxc_company order by id"));
    if (q.next())
        c = {db::valueText(q.value(0)), db::valueText(q.value(1)), db::valueText(q.value(2)), db::valueText(q.value(3))};
    q.finish();
    return c;
}

CompanyFields writeCompanyRow(const CompanyFields &typed)
{
    // The cut comes last, so the limit holds for the text as it is stored, whatever length
    // safeText2 returns.
    const auto clean = [](const QString &text, int max) { return safeText2(text.trimmed()).left(max); };
    const CompanyFields stored{clean(typed.name, kCompanyNameMax), clean(typed.shortName, kCompanyShortNameMax),
                               clean(typed.tele, kCompanyTeleMax), clean(typed.address, kCompanyAddressMax)};
    const QVariantList values{stored.name, stored.shortName, stored.tele, stored.address};
    // The update has no condition; a count of 0 is taken to mean that there is no row yet, and
    // only then is one inserted.
    if (execSql(QStringLiteral("update jxc_company set c_name=?,c_jc=?,c_tele=?,c_address=?"), values) == 0)
        execSql(QStringLiteral("insert into jxc_company (c_sn,c_name,c_jc,c_tele,c_address) values ('100001',?,?,?,?)"),
                values);
    return stored;
}

SettingValues readSettingValues()
{
    SettingValues values;
    QSqlQuery q = openSelectQuery(QStringLiteral("select * from jxc_xtcs order by id"));
    const bool hasRow = q.next();
    for (const SettingParam &p : settingParams()) {
        // Without a parameters row every text is empty, and the numbers and indexes become 0.
        const QString text = hasRow ? db::columnText(q, p.column).trimmed() : QString();
        switch (p.kind) {
        case SettingKind::Check:
            values.insert(p.column, isTrue(text) ? 1 : 0);
            break;
        case SettingKind::Binary:
            // Stricter than a Check: a stored "2" reads as unchecked.
            values.insert(p.column, text == QLatin1String("1") ? 1 : 0);
            break;
        case SettingKind::Number:
        case SettingKind::Index:
            // Text that is not a whole number gives 0, for example "2.5".
            values.insert(p.column, text.toInt());
            break;
        }
    }
    q.finish();
    return values;
}

Outcome saveSettings(const CompanyFields &company, const SettingValues &values)
{
    // Trimmed only for the check, so that spaces alone count as empty; writeCompanyRow trims again
    // for itself.
    const QString name = company.name.trimmed();
    const QString shortName = company.shortName.trimmed();
    if (name.isEmpty() || shortName.isEmpty())
        return Outcome::refused(QStringLiteral("公司信息必须填写！"));

    Transaction tx;
    writeCompanyRow(company);

    QStringList sets;
    QVariantList params;
    for (const SettingParam &p : settingParams()) {
        sets << p.column + QStringLiteral("=?");
        // A column missing from the map is written as 0 and doesn't keep its stored value, so the
        // caller has to pass the full set, such as one begun with readSettingValues.
        const int v = values.value(p.column);
        if (p.kind == SettingKind::Check)
            params << QVariant(v != 0);
        else if (p.kind == SettingKind::Binary)
            params << (v != 0 ? 1 : 0);
        else
            params << v;
    }
    // A fixed value without a placeholder, so it adds nothing to params and the two lists still
    // match.
    sets << QStringLiteral("cs_posfkws=0");
    // Unlike the company row, a missing parameters row is not created here. The exception leaves
    // before the commit, which covers the company fields written above as well.
    if (execSql(QStringLiteral("update jxc_xtcs set ") + sets.join(QLatin1Char(',')), params) == 0)
        throw DbError(QStringLiteral("系统参数表没有数据，请先恢复默认系统设置！"));
    tx.commit();
    return Outcome::success();
}
