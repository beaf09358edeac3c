#include "ledgermark.h"

#include <QHash>
#include <QSqlDatabase>

#include "datamodule.h"
#include "dialect.h"
#include "transaction.h"

namespace {
// The goods items written by the statement, from its rows before and after
// (the names its trigger gives them), each given the sequence's next value.
QString touch(const QString &rows)
{
    return QStringLiteral("insert into jxc_ledgermark (g_sn,lm_version) select g,nextval('jxc_ledgermark_seq') from "
                          "(%1) r on conflict (g_sn) do update set lm_version=excluded.lm_version;")
        .arg(rows);
}

// The set's marks on its current connection, by the set: asked once.
QHash<QString, bool> &present()
{
    static QHash<QString, bool> known;
    return known;
}

// The triggers a set with ledger marks has, quoted.
const QStringList &triggerNames(db::Dialect dialect = db::currentDialect())
{
    static const QStringList server = {QStringLiteral("'jxc_ledgermark_ins'"), QStringLiteral("'jxc_ledgermark_update'"),
                                       QStringLiteral("'jxc_ledgermark_trunc'"), QStringLiteral("'jxc_ledgermark_del'")};
    static const QStringList sqlite = {QStringLiteral("'jxc_ledgermark_ins'"), QStringLiteral("'jxc_ledgermark_upd'"),
                                       QStringLiteral("'jxc_ledgermark_del'")};
    return dialect == db::Dialect::Postgres ? server : sqlite;
}

// The columns whose change moves a row's mark: those that place and sum it
// in a list of its goods item.
const char *const kListedColumns[] = {"g_sn", "ck_sn", "ck_name", "gl_kdrq", "gl_flag", "gl_sl", "gl_zje", "g_name"};

// The update triggers of older server sets, which the statement trigger
// replaces: the row-by-row one, and the statement trigger whose join was
// planned once, for the rows of the session's first update.
const QStringList kOlderUpdateTriggers = {QStringLiteral("jxc_ledgermark_upd"), QStringLiteral("jxc_ledgermark_updset")};

QString dropTrigger(const QString &name, db::Dialect dialect = db::currentDialect())
{
    return dialect == db::Dialect::Postgres ? QStringLiteral("drop trigger if exists %1 on jxc_goodslist").arg(name)
                                            : QStringLiteral("drop trigger if exists %1").arg(name);
}

QString setKey()
{
    const QSqlDatabase d = db::currentConnection();
    return QStringList{db::currentConnectionName(), d.hostName(), QString::number(d.port()), d.databaseName()}.join(
        QChar(0x1f));
}

bool hasLedgerMarks()
{
    const QString key = setKey();
    if (const auto known = present().constFind(key); known != present().constEnd())
        return *known;
    const QString count = db::currentDialect() == db::Dialect::Postgres
                              ? QStringLiteral("select count(*) from pg_trigger where "
                                               "tgrelid=to_regclass('jxc_goodslist') and tgname in (%1)")
                              : QStringLiteral("select count(*) from sqlite_master where type='trigger' and "
                                               "tbl_name='jxc_goodslist' and name in (%1)");
    const bool has = getSqlValue(count.arg(triggerNames().join(QLatin1Char(',')))).toInt() == int(triggerNames().size());
    present().insert(key, has);
    return has;
}
}  // namespace

namespace {
// SQLite's: a row trigger for each way of writing, each moving the item's
// own count, the update's only where a listed column changed.
QStringList sqliteLedgerMarkStatements()
{
    const auto touch = [](const QString &row, const QString &condition) {
        return QStringLiteral("insert into jxc_ledgermark (g_sn,lm_version) select coalesce(%1.g_sn,''),1 where %2 "
                              "on conflict (g_sn) do update set lm_version=lm_version+1;")
            .arg(row, condition);
    };
    QStringList columns, changed;
    for (const char *column : kListedColumns) {
        columns << QLatin1String(column);
        changed << QStringLiteral("old.%1 is not new.%1").arg(QLatin1String(column));
    }
    const QString trigger = QStringLiteral("create trigger jxc_ledgermark_%1 after %2 on jxc_goodslist %3 begin %4 end");
    return {QStringLiteral("create table if not exists jxc_ledgermark (g_sn text primary key,lm_version integer not null)"),
            dropTrigger(QStringLiteral("jxc_ledgermark_ins"), db::Dialect::Sqlite),
            trigger.arg(QStringLiteral("ins"), QStringLiteral("insert"), QString(),
                        touch(QStringLiteral("new"), QStringLiteral("1"))),
            dropTrigger(QStringLiteral("jxc_ledgermark_upd"), db::Dialect::Sqlite),
            trigger.arg(QStringLiteral("upd"), QStringLiteral("update of ") + columns.join(QLatin1Char(',')),
                        QStringLiteral("when ") + changed.join(QStringLiteral(" or ")),
                        touch(QStringLiteral("new"), QStringLiteral("1")) +
                            touch(QStringLiteral("old"), QStringLiteral("old.g_sn is not new.g_sn"))),
            dropTrigger(QStringLiteral("jxc_ledgermark_del"), db::Dialect::Sqlite),
            trigger.arg(QStringLiteral("del"), QStringLiteral("delete"), QString(),
                        touch(QStringLiteral("old"), QStringLiteral("1")))};
}
}  // namespace

QStringList ledgerMarkStatements(db::Dialect dialect)
{
    if (dialect == db::Dialect::Sqlite)
        return sqliteLedgerMarkStatements();
    // An update moves the mark of a row whose place or figures in a list
    // of its goods item changed: the replay rewrites the balances of a long
    // history, which no list's rows or sums depend on, and is left alone.
    // Once per statement, from its rows before and after: a mark moved row
    // by row is one row of jxc_ledgermark updated again for every ledger
    // row, which a replay that re-values a busy item's history (tens of
    // thousands of rows in one statement) paid for many times over.
    // The rows whose listed columns changed are those of the rows after
    // that no row before matches in all of them with its id (and the other
    // way round, for the items they left): set differences, which the
    // server works out in one pass for any number of rows, where a join of
    // the rows before and after, planned once for a session's first update
    // of a row or two, compared every row with every other in a long one.
    QStringList listed{QStringLiteral("id")};
    for (const char *column : kListedColumns)
        listed << QLatin1String(column);
    const QString columns = listed.join(QLatin1Char(','));
    const QString leftOut = QStringLiteral("select coalesce(g_sn,'') g from (select %1 from %2 except select %1 from %3) c");
    const QString ofNew = QStringLiteral("select distinct coalesce(g_sn,'') g from new_rows");
    const QString ofOld = QStringLiteral("select distinct coalesce(g_sn,'') g from old_rows");
    const QString ofChanged = leftOut.arg(columns, QStringLiteral("new_rows"), QStringLiteral("old_rows")) +
                              QStringLiteral(" union ") +
                              leftOut.arg(columns, QStringLiteral("old_rows"), QStringLiteral("new_rows"));
    const QString function =
        QStringLiteral("create or replace function jxc_ledgermark_touch() returns trigger language plpgsql as $f$ "
                       "begin if tg_op='INSERT' then %1 elsif tg_op='DELETE' then %2 elsif tg_op='UPDATE' then %3 "
                       "else update jxc_ledgermark set lm_version=nextval('jxc_ledgermark_seq'); end if; "
                       "return null; end $f$")
            .arg(touch(ofNew), touch(ofOld), touch(ofChanged));
    // Each trigger made anew, so that a set left with some of them (a
    // failed making) gets them whole.
    const QString trigger = QStringLiteral("drop trigger if exists jxc_ledgermark_%1 on jxc_goodslist;"
                                           "create trigger jxc_ledgermark_%1 after %2 on jxc_goodslist %3 "
                                           "execute function jxc_ledgermark_touch()");
    QStringList statements{
        QStringLiteral("create table if not exists jxc_ledgermark (g_sn text primary key,lm_version bigint not null)"),
        QStringLiteral("create sequence if not exists jxc_ledgermark_seq"), function};
    for (const QString &older : kOlderUpdateTriggers)
        statements << dropTrigger(older);
    return statements +
           QStringList{
               trigger.arg(QStringLiteral("ins"), QStringLiteral("insert"),
                           QStringLiteral("referencing new table as new_rows for each statement")),
               trigger.arg(QStringLiteral("update"), QStringLiteral("update"),
                           QStringLiteral("referencing old table as old_rows new table as new_rows for each statement")),
               trigger.arg(QStringLiteral("trunc"), QStringLiteral("truncate"), QStringLiteral("for each statement")),
               trigger.arg(QStringLiteral("del"), QStringLiteral("delete"),
                           QStringLiteral("referencing old table as old_rows for each statement"))};
}

void addLedgerMarks()
{
    if (!tableExists(QStringLiteral("jxc_goodslist")))
        return;
    present().remove(setKey());
    if (hasLedgerMarks())
        return;
    present().remove(setKey());
    Transaction tx;
    // Two workstations that log in at once: the second finds them made
    // (on SQLite the transaction's write lock keeps them apart).
    if (db::currentDialect() == db::Dialect::Postgres)
        execSql(QStringLiteral("select pg_advisory_xact_lock(7346101)"));
    if (!hasLedgerMarks()) {
        for (const QString &sql : ledgerMarkStatements(db::currentDialect()))
            execSql(sql);
    }
    tx.commit();
    present().insert(setKey(), true);
}

void dropLedgerMarkTriggers()
{
    present().remove(setKey());
    for (const QString &name : triggerNames())
        execSql(dropTrigger(name.mid(1).chopped(1)));
    // And an older server set's update triggers, which name columns too.
    if (db::currentDialect() == db::Dialect::Postgres)
        for (const QString &name : kOlderUpdateTriggers)
            execSql(dropTrigger(name));
}

ChangeMarkRead ledgerChangeMarkRead(const QString &goodsSn)
{
    if (!hasLedgerMarks())
        return {};
    // A goods item without rows yet has no mark row: its rows' first
    // statement makes one.
    return {QStringLiteral("select 'goods:'||coalesce((select lm_version from jxc_ledgermark where g_sn=?),0)"),
            {goodsSn}};
}
