/*
 * Answers small questions about the master tables, with one or two selects each, and adds a
 * missing region. The defaults look for a flagged row first and fall back to the first eligible
 * one by id. Handler conditions come from a fixed table keyed by the screen's word.
 */
#include "lookups.h"

#include "codes.h"
#include "datamodule.h"
#include "pinyin.h"
#include "transaction.h"

namespace {

// A partner column of the default partner: flagged and usable, else the
// first usable one.
QString defaultPartnerValue(const QString &table, const QString &column, const QString &defaultFlag,
                            const QString &forbidFlag)
{
    // A row with a NULL forbid flag matches neither select, because NULL=0 is not true in SQL.
    const QString flagged = getSqlValue(QStringLiteral("select %1 from %2 where %3<>0 and %4=0 order by id limit 1")
                                            .arg(column, table, defaultFlag, forbidFlag));
    // An empty result means no flagged row or a flagged row whose column is empty; both go on to
    // the fallback.
    if (!flagged.isEmpty())
        return flagged;
    return getSqlValue(QStringLiteral("select %1 from %2 where %3=0 order by id limit 1").arg(column, table, forbidFlag));
}

}  // namespace

QString getDefaultGhsSn()
{
    return defaultPartnerValue(QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_sn"), QStringLiteral("ghs_default"),
                               QStringLiteral("ghs_forbid"));
}

QString getDefaultGhsName()
{
    return defaultPartnerValue(QStringLiteral("jxc_ghsxx"), QStringLiteral("ghs_name"), QStringLiteral("ghs_default"),
                               QStringLiteral("ghs_forbid"));
}

QString getDefaultKhSn()
{
    return defaultPartnerValue(QStringLiteral("jxc_khxx"), QStringLiteral("kh_sn"), QStringLiteral("kh_default"),
                               QStringLiteral("kh_forbid"));
}

QString getDefaultKhName()
{
    return defaultPartnerValue(QStringLiteral("jxc_khxx"), QStringLiteral("kh_name"), QStringLiteral("kh_default"),
                               QStringLiteral("kh_forbid"));
}

QString getDefaultCkName()
{
    // Unlike the partners, warehouses are not filtered by a forbid flag, in either select.
    const QString flagged = getSqlValue(
        QStringLiteral("select ck_name from jxc_ckxx where ck_default<>0 order by id limit 1"));
    if (!flagged.isEmpty())
        return flagged;
    return getSqlValue(QStringLiteral("select ck_name from jxc_ckxx order by id limit 1"));
}

QString getDefaultUserName() { return getSqlValue(QStringLiteral("select u_name from jxc_user order by id limit 1")); }

bool recordExists(const QString &table, const QString &column, const QString &condition, const QVariantList &params)
{
    // What is tested is the value, not the row: a row whose column is empty counts as absent, so
    // the column should be one that is filled in.
    return !getSqlValue(QStringLiteral("select %1 from %2 %3 limit 1").arg(column, table, condition), params).isEmpty();
}

void addZoneIfMissing(const QString &name)
{
    if (name.isEmpty())
        return;
    // The check, the choice of the next code and the insert share one transaction, so they belong
    // to the same unit of work.
    Transaction tx;
    if (!recordExists(QStringLiteral("select z_name from jxc_zone where z_name=?"), {name}))
        execSql(QStringLiteral("insert into jxc_zone (z_sn,z_name,z_jm,z_default) values (?,?,?,0)"),
                {getNextSn(QStringLiteral("jxc_zone"), QStringLiteral("z_sn")), name, getPyjm(name)});
    // Reached also when the region already exists, so both paths end the transaction the same way.
    tx.commit();
}

const QList<HandlerCaller> &handlerCallers()
{
    static const QString purchase = QStringLiteral("where u_jy=0 and u_cg<>0");
    static const QString sales = QStringLiteral("where u_jy=0 and u_xs<>0");
    static const QString stock = QStringLiteral("where u_jy=0 and u_kc<>0");
    // The three conditions are declared first because this initializer copies them. Department
    // issues and returns (bmly, bmth) share the sales condition.
    static const QList<HandlerCaller> callers{
        {QStringLiteral("jh"), purchase},   {QStringLiteral("th"), purchase}, {QStringLiteral("scrk"), purchase},
        {QStringLiteral("sctk"), purchase}, {QStringLiteral("xs"), sales},    {QStringLiteral("xsth"), sales},
        {QStringLiteral("bmly"), sales},    {QStringLiteral("bmth"), sales},  {QStringLiteral("kcdb"), stock},
        {QStringLiteral("kcpd"), stock},    {QStringLiteral("bsby"), stock},
    };
    return callers;
}

QString handlerCondition(const QString &callerWord)
{
    // An unknown word gives an empty condition, which keyedRows reads as no restriction at all, so
    // a misspelt word would offer all employees.
    for (const HandlerCaller &c : handlerCallers())
        if (c.word == callerWord)
            return c.condition;
    return {};
}
