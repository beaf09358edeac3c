#include "upgrade.h"

#include <QRegularExpression>
#include <functional>
#include <vector>

#include "datamodule.h"
#include "dberrortext.h"
#include "dialect.h"
#include "ledgermark.h"
#include "schema_build.h"
#include "transaction.h"

namespace {
using schema::Type;

struct Step {
    const char *date;
    // True when the database already has what the step brings; the step
    // then only records its date. Empty: the step always runs.
    std::function<bool()> done;
    std::function<void()> run;
    bool writesVersion = true;
};

// A file touched by an interrupted earlier release can hold some of a
// step's columns already: those are left as they are.
void addColumn(const QString &table, const char *column, Type type, int width = 0)
{
    if (columnExists(table, QLatin1String(column)))
        return;
    const schema::Column c{column, type, width};
    for (const QString &sql : schema::columnTypeStatements(table, c, schema::currentDialect()))
        execSql(sql);
    execSql(QStringLiteral("alter table %1 add column %2")
                .arg(table, schema::columnDefinition(table, c, schema::currentDialect())));
}

// Sets built while the ledger's width checks were the table's: each checked
// text column takes its domain (schema_build.h), in one transaction. The
// rows passed the table's checks, so the domain's check is added without a
// pass over them (not valid: it checks what is assigned from then on), and
// a column whose type only takes a name keeps its storage and its indexes.
void moveWidthChecksToDomains(const QString &table)
{
    if (!schema::checksWidthInDomains(table, schema::currentDialect()))
        return;
    const QStringList checks = getSqlColumn(
        QStringLiteral("select conname from pg_constraint where conrelid=to_regclass(?) and contype='c'"), {table});
    if (checks.isEmpty())
        return;
    Transaction tx;
    QStringList alters, domainChecks;
    for (const schema::Column &c : schema::findTable(table)->columns) {
        const QString column = QLatin1String(c.name);
        const QString check = widthCheckName(table, column);
        if (!checks.contains(check))
            continue;
        const QString domain = schema::widthDomainName(table, column);
        execSql(QStringLiteral("drop domain if exists ") + domain);
        execSql(
            QStringLiteral("create domain %1 as %2").arg(domain, db::columnType(c.type, c.width, db::Dialect::Postgres)));
        alters << QStringLiteral("drop constraint ") + check
               << QStringLiteral("alter column %1 type %2").arg(column, domain);
        domainChecks << QStringLiteral("alter domain %1 add %2 not valid")
                            .arg(domain, db::widthCheck(check, QStringLiteral("value"), c.width));
    }
    // The ledger marks' triggers name some of the columns; made again after
    // the upgrade (addLedgerMarks).
    if (!alters.isEmpty() && table == QLatin1String("jxc_goodslist"))
        dropLedgerMarkTriggers();
    if (!alters.isEmpty())
        execSql(QStringLiteral("alter table %1 %2").arg(table, alters.join(QStringLiteral(", "))));
    for (const QString &sql : domainChecks)
        execSql(sql);
    tx.commit();
}

// Sets built before a ledger left room in its pages on the server take
// the setting; the pages written from then on leave it, the rows stay
// where they are.
void leaveRoomInLedgerPages(const QString &table)
{
    const int fill = schema::serverFillFactor(table);
    if (schema::currentDialect() != db::Dialect::Postgres || fill == 0 || !tableExists(table))
        return;
    const QString setting = QStringLiteral("fillfactor=%1").arg(fill);
    if (recordExists(QStringLiteral("select 1 from pg_class where oid=to_regclass(?) and ?=any(reloptions)"),
                     {table, setting}))
        return;
    execSql(QStringLiteral("alter table %1 set (%2)").arg(table, setting));
}

bool indexExists(const QString &name)
{
    return schema::currentDialect() == db::Dialect::Postgres
               ? recordExists(QStringLiteral("select 1 from pg_indexes where schemaname=current_schema() and indexname=?"),
                              {name})
               : recordExists(QStringLiteral("select 1 from sqlite_master where type='index' and name=?"), {name});
}

// Sets made before the stock row of a goods item and warehouse was unique
// may hold the pair twice. The rows of a pair are merged into the one with
// the lowest id, which takes the sums of the quantities (nothing counted is
// lost; it keeps its own cost), and the unique index is added, all in one
// transaction. A set that has the index is left alone.
void makeStockRowsUnique()
{
    const QString index = QStringLiteral("ux_jxc_kcsp_g_sn_ck_sn");  // the name the schema gives it
    if (indexExists(index))
        return;
    Transaction tx;
    const QString pair = QStringLiteral("d.g_sn=jxc_kcsp.g_sn and d.ck_sn=jxc_kcsp.ck_sn");
    const QString keep = QStringLiteral("select min(id) from jxc_kcsp where g_sn is not null and ck_sn is not null "
                                        "group by g_sn,ck_sn");
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=(select sum(d.kc_sl) from jxc_kcsp d where %1),"
                           "kc_xssl=(select sum(d.kc_xssl) from jxc_kcsp d where %1) "
                           "where id in (%2 having count(*)>1)")
                .arg(pair, keep));
    execSql(
        QStringLiteral("delete from jxc_kcsp where g_sn is not null and ck_sn is not null and id not in (%1)").arg(keep));
    execSql(QStringLiteral("create unique index %1 on jxc_kcsp (g_sn,ck_sn)").arg(index));
    tx.commit();
}

// Access paths declared after a set was made are added to it. Only plain
// indexes: they change no result, so they need nothing done to the rows.
void addMissingIndexes()
{
    for (const schema::Index &ix : schema::indexes()) {
        const QString table = QLatin1String(ix.table);
        if (ix.unique || !tableExists(table) || indexExists(schema::indexName(ix, table)))
            continue;
        execSql(schema::createIndexStatement(ix, table));
    }
}

// The one-time works an upgrade leaves for the engine (upgrade.h), a row
// each by name, pending 1 or done 0: a table of this program's own beside
// the declared ones, so that the declared tables keep their shape and a
// backup of an older set, which lacks it, is still a whole set. The
// parameters' defaults, a clean-up and a restore leave it alone.
const QString kUpgradeWork = QStringLiteral("jxc_upgradework");
const QString kTransferWork = QStringLiteral("transfers");
// Done once the unkeyed rows were paired with their lines by the current
// rule: a set keyed by an earlier rule, which left the rows of a document's
// repeated goods without, is keyed again when it lacks the row.
const QString kLineKeyWork = QStringLiteral("linekeys");

bool upgradeWorkListed(const QString &name)
{
    return tableExists(kUpgradeWork) &&
           !getSqlValue(QStringLiteral("select 1 from jxc_upgradework where uw_name=?"), {name}).isEmpty();
}

void listUpgradeWork(const QString &name, const QString &pendingCondition)
{
    if (!tableExists(kUpgradeWork))
        execSql(QStringLiteral("create table jxc_upgradework (uw_name varchar(32) primary key,uw_pending int)"));
    execSql(QStringLiteral("insert into jxc_upgradework (uw_name,uw_pending) select ?,%1").arg(pendingCondition),
            {name});
}

// Sets written before each ledger row named the line it was posted from
// (gl_lineid) take the column, and every row without one, of a document
// kind whose line is certain, takes its line's id. Rows and lines of one
// document, goods item, warehouse and quantity are paired in order (a
// posting writes its rows in the order of its lines) where both sides
// count alike, lines named by a row already left out; the others stay
// without, and the recalculation names them. Transfers and stocktakings
// name their line in id2 already. In one transaction: the column is there
// only with its keys.
struct PostedLines {
    const char *flag;
    const char *lines;
    const char *qty;
    const char *header;  // its ck_sn is the warehouse of the lines
};
constexpr PostedLines kPostedLines[] = {
    {"cj", "jxc_jhsp", "jh_sl", "jxc_jhd"},     {"ct", "jxc_thsp", "th_sl", "jxc_thd"},
    {"xs", "jxc_lsxssp", "ls_sl", "jxc_lsxsd"}, {"xt", "jxc_xsthsp", "th_sl", "jxc_xsthd"},
    {"sc", "jxc_scrksp", "sc_sl", "jxc_scrkd"}, {"st", "jxc_scrksp", "sc_sl", "jxc_scrkd"},
    {"ly", "jxc_bmlysp", "ly_sl", "jxc_bmlyd"}, {"lt", "jxc_bmlysp", "ly_sl", "jxc_bmlyd"},
    {"bs", "jxc_bssp", "bs_sl", "jxc_bsd"},     {"by", "jxc_bysp", "by_sl", "jxc_byd"},
};

void keyRowsToLines(const PostedLines &k)
{
    // r: the unkeyed rows, l: the lines no row of the kind names (of a
    // number one header carries), each numbered in order within its
    // document, goods item, warehouse and quantity, and counted there; a
    // row takes the line of the same place where both counts agree.
    const QString group = QStringLiteral("partition by %1gl_djh,%1g_sn,%2,abs(%1%3)");
    const QString rowGroup = group.arg(QString(), QStringLiteral("ck_sn"), QStringLiteral("gl_sl"));
    const QString lineGroup = group.arg(QStringLiteral("l."), QStringLiteral("h.w"), QLatin1String(k.qty));
    execSql(QStringLiteral(
                "with r as (select id,gl_djh as d,g_sn as g,ck_sn as w,abs(gl_sl) as q,row_number() over (%1 order by "
                "id) as n,count(*) over (%1) as c from jxc_goodslist where gl_flag=? and gl_djh<>'' and gl_lineid is "
                "null),"
                "l as (select l.id,l.gl_djh as d,l.g_sn as g,h.w,abs(l.%3) as q,row_number() over (%2 order by l.id) "
                "as n,count(*) over (%2) as c from %4 l join (select gl_djh,min(ck_sn) as w from %5 group by gl_djh "
                "having count(*)=1) h on h.gl_djh=l.gl_djh where l.gl_djh in (select d from r) and not exists "
                "(select 1 from jxc_goodslist x where x.gl_djh=l.gl_djh and x.gl_lineid=l.id and x.gl_flag=?)),"
                "u as (select r.id as rid,l.id as lid from r join l on l.d=r.d and l.g=r.g and l.w=r.w and l.q=r.q "
                "and l.n=r.n and l.c=r.c) "
                "update jxc_goodslist set gl_lineid=u.lid from u where jxc_goodslist.id=u.rid")
                .arg(rowGroup, lineGroup, QLatin1String(k.qty), QLatin1String(k.lines), QLatin1String(k.header)),
            {QLatin1String(k.flag), QLatin1String(k.flag)});
}

void addLedgerLineKeys()
{
    const bool hasColumn = columnExists(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_lineid"));
    if (hasColumn && upgradeWorkListed(kLineKeyWork))
        return;
    Transaction tx;
    if (!hasColumn)
        addColumn(QStringLiteral("jxc_goodslist"), "gl_lineid", Type::Int);
    for (const PostedLines &k : kPostedLines)
        if (tableExists(QLatin1String(k.lines)) && tableExists(QLatin1String(k.header)))
            keyRowsToLines(k);
    for (const char *flag : {"db", "pd"})
        execSql(QStringLiteral("update jxc_goodslist set gl_lineid=id2 where gl_flag=? and id2 is not null and "
                               "gl_lineid is null"),
                {QLatin1String(flag)});
    if (!upgradeWorkListed(kLineKeyWork))
        listUpgradeWork(kLineKeyWork, QStringLiteral("0"));
    tx.commit();
}

// A set without the row was written by an older program: its transfers
// are to be brought into agreement when it holds any, which that program
// may have left out of agreement. A set made now holds none.
void markTransfersForAgreement()
{
    if (upgradeWorkListed(kTransferWork))
        return;
    Transaction tx;
    listUpgradeWork(kTransferWork,
                    QStringLiteral("case when exists (select 1 from jxc_goodslist where gl_flag='db') then 1 else 0 end"));
    tx.commit();
}

// The width a text column's check allows in the database, 0 when it has
// none.
int checkedWidth(const QString &table, const QString &column)
{
    const QString check = widthCheckName(table, column);
    const bool pg = schema::currentDialect() == db::Dialect::Postgres;
    const QString definition =
        pg ? getSqlValue(QStringLiteral("select pg_get_constraintdef(oid) from pg_constraint "
                                        "where conrelid=to_regclass(?) and conname=?"),
                         {table, check})
           : getSqlValue(QStringLiteral("select sql from sqlite_master where type='table' and name=?"), {table});
    // The server's text is the check alone; SQLite's is the whole table's.
    const QString limit = QStringLiteral("[^,]*?<=\\s*(\\d+)");
    const QRegularExpression width(pg ? limit : QRegularExpression::escape(check) + QStringLiteral("\\b") + limit,
                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = width.match(definition);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// A text column declared wider than its check in the database (a set made
// before it was widened) takes the declared width, its rows kept. The
// server changes the check; SQLite, which cannot, rebuilds the table under
// its declaration in one transaction.
void widenTextColumn(const QString &table, const QString &column)
{
    const schema::Table *t = schema::findTable(table);
    int declared = 0;
    for (const schema::Column &c : t->columns)
        if (QLatin1String(c.name) == column)
            declared = c.width;
    const int width = checkedWidth(table, column);
    if (width == 0 || width >= declared)
        return;
    Transaction tx;
    const QString check = widthCheckName(table, column);
    if (schema::currentDialect() == db::Dialect::Postgres) {
        execSql(QStringLiteral("alter table %1 drop constraint %2, add %3")
                    .arg(table, check, db::widthCheck(check, column, declared)));
    } else {
        QStringList statements = schema::createStatements(*t, QString(), db::Dialect::Sqlite);
        const QString widened = table + QStringLiteral("_widened");
        const QString create = statements.takeFirst();
        execSql(QStringLiteral("create table ") + widened +
                create.mid(QStringLiteral("create table ").size() + table.size()));
        QStringList columns{QStringLiteral("id")};
        for (const schema::Column &c : t->columns)
            if (columnExists(table, QLatin1String(c.name)))
                columns << QLatin1String(c.name);
        execSql(
            QStringLiteral("insert into %1 (%3) select %3 from %2").arg(widened, table, columns.join(QLatin1Char(','))));
        execSql(QStringLiteral("drop table ") + table);
        execSql(QStringLiteral("alter table %1 rename to %2").arg(widened, table));
        for (const QString &sql : statements)
            execSql(sql);
    }
    tx.commit();
}

std::function<bool()> hasColumn(const QString &table, const QString &column)
{
    return [=] { return columnExists(table, column); };
}

// The settlement history is kept with its rows when its layout already
// matches its declaration (a replay after the parameters row was reset);
// the step recreates it only when it is missing or lacks a column.
std::function<bool()> hasCurrentLayout(const QString &table)
{
    return [=] {
        const schema::Table *t = schema::findTable(table);
        if (!tableExists(table))
            return false;
        for (const schema::Column &c : t->columns)
            if (!columnExists(table, QLatin1String(c.name)))
                return false;
        return true;
    };
}

void addBits(const QString &table, int from, int to)
{
    for (int i = from; i <= to; ++i)
        addColumn(table, QStringLiteral("cs_cs%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1().constData(), Type::Bit);
}

const std::vector<Step> &steps()
{
    static const std::vector<Step> list = {
        {"2013-12-08", hasColumn("jxc_skin", "a_name"),
         [] {
             addColumn("jxc_skin", "a_name", Type::VarChar, 32);
             execSql("update jxc_skin set a_name='admin'");
         }},
        {"2013-12-10", hasColumn("jxc_bmlysp", "id2"),
         [] {
             addColumn("jxc_bmlysp", "gl_djh2", Type::VarChar, 16);
             addColumn("jxc_bmlysp", "id2", Type::Int);
             addColumn("jxc_bmlysp", "ly_hhsl", Type::Numeric);
             addColumn("jxc_bmlysp", "ly_qxsl", Type::Numeric);
             execSql("update jxc_bmlysp set gl_djh2='',id2=id,ly_hhsl=0,ly_qxsl=0");
             addColumn("jxc_bmlyd", "ly_flag", Type::Int);
             execSql("update jxc_bmlyd set ly_flag=1 where substr(gl_djh,1,2)='LY'");
             execSql("update jxc_bmlyd set ly_flag=-1 where substr(gl_djh,1,2)='LT'");
         }},
        {"2015-02-21", hasColumn("jxc_xtcs", "cs_djrq"),
         [] {
             addColumn("jxc_xtcs", "cs_djrq", Type::Int);
             execSql("update jxc_xtcs set cs_djrq=0");
         }},
        {"2015-02-22", {}, [] { execSql("update jxc_goods set g_tclb=0,g_tc=0"); }},
        {"2015-02-27", hasColumn("jxc_xtcs", "cs_hcj"),
         [] {
             addColumn("jxc_xtcs", "cs_hcj", Type::Bit);
             execSql("update jxc_xtcs set cs_hcj=0");
         }},
        {"2015-03-10", hasColumn("jxc_xtcs", "cs_zjews"),
         [] {
             addColumn("jxc_xtcs", "cs_zjews", Type::Bit);
             execSql("update jxc_xtcs set cs_zjews=0");
         }},
        {"2015-03-12", [] { return tableExists("jxc_bsd"); },
         [] {
             createTableBsd();
             createTableBssp();
             createTableByd();
             createTableBysp();
         }},
        {"2015-03-16", hasColumn("jxc_xtcs", "cs_wxzf"),
         [] {
             createTableWxfk();
             addColumn("jxc_xtcs", "cs_wxzf", Type::Bit);
             addColumn("jxc_xtcs", "cs_mchid", Type::VarChar, 64);
             addColumn("jxc_xtcs", "cs_key", Type::VarChar, 64);
             execSql("update jxc_xtcs set cs_wxzf=0,cs_mchid='',cs_key=''");
             addColumn("jxc_lsxsd", "ls_zftype", Type::VarChar, 32);
             addColumn("jxc_lsxsd", "ls_transactionid", Type::VarChar, 64);
         }},
        {"2015-03-22", hasColumn("jxc_xtcs", "cs_jews"),
         [] {
             addColumn("jxc_xtcs", "cs_jews", Type::Int);
             execSql("update jxc_xtcs set cs_jews=0");
         }},
        // The import catalogue holds only its seed rows: rebuilt whatever it holds.
        {"2015-03-23", {}, [] { createTableImport(); }},
        {"2015-03-24", [] { return tableExists("jxc_plxxtmp"); },
         [] {
             execSql("update jxc_plxx set ck_sn='100001'");
             createTablePlxxtmp();
         }},
        {"2015-04-22", hasColumn("jxc_xtcs", "cs_bcqdy"),
         [] {
             addColumn("jxc_xtcs", "cs_bcqdy", Type::Bit);
             addBits("jxc_xtcs", 1, 3);
             execSql("update jxc_xtcs set cs_bcqdy=0,cs_cs001=0,cs_cs002=0,cs_cs003=0");
         }},
        {"2015-04-26", hasColumn("jxc_xtcs", "cs_dysx"),
         [] {
             addColumn("jxc_xtcs", "cs_dysx", Type::Int);
             for (const char *c : {"cs_cs004", "cs_cs005", "cs_cs006"})
                 addColumn("jxc_xtcs", c, Type::Int);
             execSql("update jxc_xtcs set cs_dysx=0,cs_cs004=0,cs_cs005=0,cs_cs006=0");
         }},
        {"2015-05-08", hasColumn("jxc_user", "ck_sn"),
         [] {
             addColumn("jxc_user", "ck_sn", Type::VarChar, 8);
             addColumn("jxc_user", "ck_name", Type::NVarChar, 64);
             execSql("update jxc_user set ck_sn='-1',ck_name='所有仓库'");
         }},
        {"2015-10-08", hasColumn("jxc_user", "u_jy"),
         [] {
             addColumn("jxc_user", "u_jy", Type::Bit);
             execSql("update jxc_user set u_jy=0");
         }},
        {"2016-06-06", hasColumn("jxc_goodslist", "gl_bz"),
         [] { addColumn("jxc_goodslist", "gl_bz", Type::NVarChar, 64); }},
        {"2016-06-09", hasColumn("jxc_user", "u_tcfs"),
         [] {
             addColumn("jxc_user", "u_tcfs", Type::Int);
             addColumn("jxc_user", "u_zdlr", Type::Numeric);
             addColumn("jxc_user", "u_tctxt", Type::NVarChar, 8);
             execSql("update jxc_user set u_tcfs=0,u_zdlr=0,u_tctxt='按销售额提成'");
         }},
        {"2016-06-16", hasColumn("jxc_goodslist", "gl_fdmc"),
         [] { addColumn("jxc_goodslist", "gl_fdmc", Type::NVarChar, 128); }},
        // Scratch rows of the stock summary: recreated empty.
        {"2016-08-08", {}, [] { createTableJxchz(); }},
        {"2016-09-02", hasCurrentLayout("jxc_nj"), [] { createTableNj(); }},
        {"2018-12-28", hasColumn("jxc_goodsclass", "gc_key"),
         [] {
             addColumn("jxc_goodsclass", "gc_key", Type::Int);
             execSql("update jxc_goodsclass set gc_key=gc_cid");
             addBits("jxc_xtcs", 7, 14);
             execSql("update jxc_xtcs set cs_cs007=0,cs_cs008=0,cs_cs009=0,cs_cs010=0,cs_cs011=0,cs_cs012=0,"
                     "cs_cs013=1,cs_cs014=0");
             createTableImport();
         }},
        {"2019-03-16", hasColumn("jxc_xtcs", "cs_jhzk"),
         [] {
             addColumn("jxc_xtcs", "cs_jhzk", Type::Bit);
             addColumn("jxc_xtcs", "cs_zdzk", Type::Numeric);
             execSql("update jxc_xtcs set cs_jhzk=0,cs_zdzk=0");
         }},
        {"2019-03-22", {}, [] { execSql("update jxc_ysyfk set u_sn='100001' where u_sn=''"); }, false},
        {"2019-04-01", hasColumn("jxc_xtcs", "cs_cs015"),
         [] {
             addBits("jxc_xtcs", 15, 20);
             execSql("update jxc_xtcs set cs_cs015=0,cs_cs016=0,cs_cs017=0,cs_cs018=0,cs_cs019=0,cs_cs020=0");
         }},
        {"2019-04-04", hasColumn("jxc_jxchz", "id2"), [] { addColumn("jxc_jxchz", "id2", Type::Int); }},
    };
    return list;
}
}  // namespace

QString currentSchemaVersion() { return QLatin1String(steps().back().date); }

void upgradeSchema()
{
    const QString stored = getSqlValue(QStringLiteral("select cs_employdate from jxc_xtcs"));
    for (const Step &step : steps()) {
        const QString date = QLatin1String(step.date);
        if (!(stored < date))
            continue;
        Transaction tx;
        if (step.writesVersion)
            execSql(QStringLiteral("update jxc_xtcs set cs_employdate=?"), {date});
        if (!step.done || !step.done())
            step.run();
        tx.commit();
    }
    // Not steps of their own: the schema version stays the release's.
    for (const QString &ledger : schema::rewrittenLedgerTables()) {
        moveWidthChecksToDomains(ledger);
        leaveRoomInLedgerPages(ledger);
    }
    makeStockRowsUnique();
    // The password hashes of the current form (passwords.h) are longer
    // than the 32 characters of earlier sets' column.
    widenTextColumn(QStringLiteral("jxc_admin"), QStringLiteral("a_pwd"));
    addMissingIndexes();
    addLedgerLineKeys();
    addLedgerMarks();
    markTransfersForAgreement();
}

bool transferAgreementPending()
{
    return tableExists(kUpgradeWork) &&
           getSqlValue(QStringLiteral("select uw_pending from jxc_upgradework where uw_name=?"), {kTransferWork}) ==
               QLatin1String("1");
}

void clearTransferAgreementPending()
{
    execSql(QStringLiteral("update jxc_upgradework set uw_pending=0 where uw_name=?"), {kTransferWork});
}
