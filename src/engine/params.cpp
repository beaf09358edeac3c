/*
 * Fills the shared runtime state from the current account set: company, parameters, decimals,
 * rights, report names and backup settings. Each parameter is read from its table's first row, or
 * from the schema's seed when the row or column is absent, and turned into text by its declared
 * type. loadSystemParams returns an empty text on success and otherwise a message for the caller
 * to act on. The two text helpers at the end stand alone, though isTrue also decides how bits are
 * read.
 */
#include "params.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "datamodule.h"
#include "rights.h"
#include "runtime.h"
#include "schema_decl.h"

namespace {
// A parameter as the program reads it: bits read "True"/"False" whatever
// the database stores, numbers and texts as they are.
QString paramText(const QVariant &value, schema::Type type)
{
    if (type == schema::Type::Bit) {
        // A NULL bit stays empty rather than becoming False, so it can be told from a stored 0,
        // though isTrue treats both alike.
        if (value.isNull())
            return QString();
        const QString t = db::valueText(value);
        return isTrue(t) ? QStringLiteral("True") : QStringLiteral("False");
    }
    return db::valueText(value);
}

const schema::Column *declaredColumn(const QString &name)
{
    // Relies on the schema declaring jxc_xtcs, as seedValue does, which also needs a seed row
    // there.
    const schema::Table *t = schema::findTable(QStringLiteral("jxc_xtcs"));
    for (const schema::Column &c : t->columns)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

QVariant seedValue(const QString &name)
{
    const schema::Seed &seed = schema::findTable(QStringLiteral("jxc_xtcs"))->seeds.front();
    const int i = seed.columns.indexOf(name);
    // Columns and values are parallel lists, so one index serves both. A key without a seed gives
    // an invalid QVariant, which paramText turns into empty text for a bit.
    return i < 0 ? QVariant() : seed.values.at(i);
}

// "True" from the database becomes "1"; anything else stays as read.
QString backupFlag(const QVariant &value)
{
    const QString t = db::valueText(value);
    // Only two results are possible: 1 for a stored 1 or True, and False for the rest, an empty
    // column included.
    return (t == QLatin1String("1") || t == QLatin1String("True")) ? QStringLiteral("1") : QStringLiteral("False");
}
}  // namespace

const QStringList &loadedParamKeys()
{
    static const QStringList keys = {
        "cs_cgdj",      "cs_xsdj",     "cs_xgdj",   "cs_kc",     "cs_ysdh",       "cs_spbh",         "cs_hcj",
        "cs_ct",        "cs_xt",       "cs_shdj",   "cs_xjyh",   "cs_cbjs",       "cs_tx",           "cs_mryt",
        "cs_djrq",      "cs_dysx",     "cs_cs001",  "cs_cs002",  "cs_cs003",      "cs_cs007",        "cs_cs008",
        "cs_cs009",     "cs_cs010",    "cs_cs011",  "cs_cs013",  "cs_cs014",      "cs_bcqdy",        "cs_djzddy",
        "cs_djzddysl",  "cs_tmzdsc",   "cs_tmscff", "cs_tmtype", "cs_posfkws",    "cs_poshooktoday", "cs_barcode",
        "cs_barunique", "cs_zerocost", "cs_zjews",  "cs_jews",   "cs_pyjm",       "cs_zjbj",         "cs_possk",
        "cs_ys",        "cs_huojia",   "cs_chandi", "cs_xsjgts", "cs_activatets", "cs_activate",     "cs_employ",
        "cs_wxzf",      "cs_mchid",    "cs_key",    "cs_cgje",   "cs_xsje",       "cs_cgyh",         "cs_dbdj",
        "cs_jhzk",      "cs_zdzk",
    };
    return keys;
}

QString loadSystemParams()
{
    Runtime &r = runtime();

    QSqlQuery company = openSelectQuery(QStringLiteral("select * from jxc_company order by id"));
    // Without a company row the four fields are emptied, so nothing remains from an account set
    // loaded earlier.
    const bool hasCompany = company.next();
    r.companyName = hasCompany ? db::valueText(company.value("c_name")) : QString();
    r.companyTele = hasCompany ? db::valueText(company.value("c_tele")) : QString();
    r.companyAddress = hasCompany ? db::valueText(company.value("c_address")) : QString();
    r.companyShortName = hasCompany ? db::valueText(company.value("c_jc")) : QString();
    company.finish();

    // Each key from its column when the file has it, from the seed value
    // when an older file lacks it: never a mixture of old and new values.
    QSqlQuery row = openSelectQuery(QStringLiteral("select * from jxc_xtcs order by id"));
    const bool hasRow = row.next();
    const QSqlRecord rec = row.record();
    // Captures the open query by reference, so it may be called only until row.finish() below. A
    // key the schema does not declare is read as plain text.
    auto read = [&](const QString &key) -> QString {
        const schema::Column *c = declaredColumn(key);
        const schema::Type type = c ? c->type : schema::Type::VarChar;
        if (hasRow && rec.indexOf(key) >= 0)
            return paramText(db::columnValue(row, key), type);
        return paramText(seedValue(key), type);
    };
    for (const QString &key : loadedParamKeys())
        r.sysParams.insert(key, read(key));
    // cs_xsws is not among the loaded keys and reaches the runtime only as this number. toInt
    // gives 0 for empty or non-numeric text.
    r.amountDecimals = read(QStringLiteral("cs_xsws")).toInt();
    r.qtyDecimals = read(QStringLiteral("cs_cbjs")).toInt();
    row.finish();

    r.costPriceRight = hasRight(QStringLiteral("qtcz"), 13);
    r.salePriceRight = hasRight(QStringLiteral("qtcz"), 15);

    r.reportFileCgjh = QStringLiteral("cgjh.html");
    r.reportFileCgth = QStringLiteral("cgth.html");
    r.reportFileSpxs = QStringLiteral("spxs.html");
    r.reportFileXsth = QStringLiteral("xsth.html");
    r.reportFileKcdbd = QStringLiteral("kcdbd.html");
    // Has to follow the loop, which would overwrite it. Only an empty value becomes 2; a stored 0
    // is kept.
    if (r.sysParams.value(QStringLiteral("cs_jews")).isEmpty())
        r.sysParams.insert(QStringLiteral("cs_jews"), QStringLiteral("2"));

    QSqlQuery backup = openSelectQuery(QStringLiteral("select * from jxc_backup order by id"));
    if (backup.next()) {
        r.backupHours = db::valueText(backup.value("back_sj")).toInt();
        r.backupAuto = backupFlag(backup.value("back_auto"));
        r.backupOnExit = backupFlag(backup.value("back_exit"));
    } else {
        // Resets what an earlier load may have left. The flags become empty here, not False as
        // they would from a row.
        r.backupHours = 0;
        r.backupAuto.clear();
        r.backupOnExit.clear();
    }
    backup.finish();

    const QString pos = r.sysParams.value(QStringLiteral("cs_posfkws"));
    // Checked last, so the runtime is already filled when the message is returned; the caller must
    // look at the result. Empty and 0 pass, while 1, for example, is refused.
    if (!pos.isEmpty() && pos != QLatin1String("0"))
        return QStringLiteral("数据不符，系统将退出！");
    return QString();
}

bool isTrue(const QString &text)
{
    // Everything but these three spellings counts as true, including lower-case false, 0.0 and a
    // single blank.
    return !(text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("False"));
}

int nthPos(const QString &what, const QString &text, int n)
{
    // Positions count from 1, which leaves 0 free to mean not found. An empty search text would
    // match everywhere without moving on.
    if (n < 1 || what.isEmpty())
        return 0;
    int last = 0;
    int from = 0;
    for (int i = 0; i < n; ++i) {
        // For a comma in "a,b,c" and n = 2, the first hit at index 1 sets last to 2, and the
        // second at index 3 gives 4. With n = 5 the search stops early and still returns 4, the
        // last hit.
        const int at = text.indexOf(what, from);
        if (at < 0)
            break;
        last = at + 1;
        // Continues behind the whole match, so hits do not overlap: "aa" in "aaaa" is found at 1
        // and 3, not at 2.
        from = at + what.size();
    }
    return last;
}
