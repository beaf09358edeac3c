/*
 * Puts a set back into an older state, runs upgradeSchema and checks what it became. Some tests
 * set the date stored in jxc_xtcs, which decides the dated steps that run, and plant rows that a
 * step would visibly change. Others leave that date alone and undo only part of the layout, such
 * as width checks, fill factors or indexes, which the same call has to restore. Several tests call
 * it a second time to show that a set already up to date is left as it is.
 */
#include "datamodule.h"
#include "dberror.h"
#include "dberrortext.h"
#include "dialect.h"
#include "ledgermark.h"
#include "schema_build.h"
#include "testdb.h"
#include "testfolder.h"
#include "upgrade.h"

namespace {
// The date of the last step applied is kept in cs_employdate of the single parameter row; the
// tests move it to choose where an upgrade starts.
QString version() { return getSqlValue("select cs_employdate from jxc_xtcs"); }

// Takes a fresh database back to the layout of an old file: the columns and
// tables that later steps add are missing.
void makeOldLayout()
{
    const char *drops[] = {
        "alter table jxc_skin drop column a_name",
        "alter table jxc_bmlysp drop column id2",
        "alter table jxc_bmlysp drop column gl_djh2",
        "alter table jxc_bmlysp drop column ly_hhsl",
        "alter table jxc_bmlysp drop column ly_qxsl",
        "alter table jxc_bmlyd drop column ly_flag",
        "alter table jxc_xtcs drop column cs_djrq",
        "alter table jxc_xtcs drop column cs_hcj",
        "alter table jxc_user drop column u_jy",
        "alter table jxc_goodslist drop column gl_bz",
        "alter table jxc_goodsclass drop column gc_key",
        "alter table jxc_jxchz drop column id2",
        "drop table jxc_bsd",
        "drop table jxc_bssp",
        "drop table jxc_plxxtmp",
    };
    for (const char *sql : drops)
        execSql(sql);
    // An empty date counts as older than every step, so the next upgrade runs them all.
    execSql("update jxc_xtcs set cs_employdate=''");
}
}  // namespace

using Upgrade = DbTest;

TEST_F(Upgrade, FreshDatabaseEndsAtTheLastDate)
{
    // Null, unlike the empty text the other tests store, must also start from the first step.
    execSql("update jxc_xtcs set cs_employdate=null");
    upgradeSchema();
    EXPECT_EQ(version(), "2019-04-04");
    // The literal pins both the stored date and the program's own constant. A new step moves it
    // here and in the tests below.
    EXPECT_EQ(currentSchemaVersion(), "2019-04-04");
}

TEST_F(Upgrade, RunsOnlyTheStepsAfterTheStoredDate)
{
    // The starts lie on both sides of the steps that leave a trace. A step whose date equals the
    // stored one does not run again: from 2016-06-16 the step of 2016-08-08 empties jxc_jxchz (0
    // rows), from 2016-08-08 the row stays (1).
    const struct {
        const char *start;
        QString ysyfkHandler;  // the unguarded 2019-03-22 step empties no code when skipped
        QString njRows;        // the settlement history survives a replay
        QString importFields;  // the catalogue is rebuilt from its seeds by the step of 2015-03-23
        QString jxchzRows;     // the stock summary's scratch rows go with the step of 2016-08-08
    } cases[] = {
        {"", "100001", "1", "g_sn", "0"},        {"2015-03-22", "100001", "1", "g_sn", "0"},
        {"2015-03-23", "100001", "1", "x", "0"}, {"2016-06-16", "100001", "1", "x", "0"},
        {"2016-08-08", "100001", "1", "x", "1"}, {"2019-03-16", "100001", "1", "x", "1"},
        {"2019-03-22", "", "1", "x", "1"},       {"2019-04-04", "", "1", "x", "1"},
    };
    for (const auto &c : cases) {
        // The rows of the previous case go first, since the reads below take a single value
        // without a condition.
        execSql("delete from jxc_ysyfk");
        execSql("delete from jxc_nj");
        execSql("insert into jxc_ysyfk (gl_djh,u_sn) values ('X1','')");
        execSql("insert into jxc_nj (nj_jsrq,nj_xm) values ('2026-01-01','采购入库')");
        // A catalogue whose first field was replaced, in the current layout.
        execSql("update jxc_import set i_fieldid='x' where i_fieldid='g_sn'");
        execSql("delete from jxc_jxchz");
        execSql("insert into jxc_jxchz (g_sn,hz_kc) values ('A',1)");
        execSql("update jxc_xtcs set cs_employdate=?", {QString::fromLatin1(c.start)});
        upgradeSchema();
        EXPECT_EQ(version(), "2019-04-04") << c.start;
        EXPECT_EQ(getSqlValue("select u_sn from jxc_ysyfk"), c.ysyfkHandler) << c.start;
        EXPECT_EQ(getSqlValue("select count(*) from jxc_nj"), c.njRows) << c.start;
        // Looked up by the field's name, because its id is what the test replaced: 'g_sn' means
        // the catalogue was rebuilt, 'x' that it was left alone. Either way it holds 25 rows.
        EXPECT_EQ(getSqlValue("select i_fieldid from jxc_import where i_fieldname=? and i_tablename='jxc_goods'",
                              {QStringLiteral("商品编号")}),
                  c.importFields)
            << c.start;
        EXPECT_EQ(getSqlValue("select count(*) from jxc_import"), "25") << c.start;
        EXPECT_EQ(getSqlValue("select count(*) from jxc_jxchz"), c.jxchzRows) << c.start;
    }
}

TEST_F(Upgrade, OldLayoutIsBroughtUpToDateAndASecondRunChangesNothing)
{
    // Written while the columns still exist, then stripped of them, so whatever the columns hold
    // afterwards was filled in by the steps. The flag follows the number's prefix: 'LY' gives 1,
    // 'LT' gives -1.
    execSql("insert into jxc_bmlyd (gl_djh) values ('LY26121210001'),('LT26121210001')");
    execSql("insert into jxc_bmlysp (gl_djh) values ('LY26121210001')");
    makeOldLayout();
    upgradeSchema();

    EXPECT_EQ(version(), "2019-04-04");
    EXPECT_EQ(getSqlValue("select a_name from jxc_skin"), "admin");
    EXPECT_EQ(testdb::column("select ly_flag from jxc_bmlyd order by id"), (QStringList{"1", "-1"}));
    EXPECT_EQ(getSqlValue("select id2=id from jxc_bmlysp"), "1");
    EXPECT_EQ(getSqlValue("select cs_djrq||'|'||cs_hcj from jxc_xtcs"), "0|0");
    EXPECT_EQ(getSqlValue("select u_jy from jxc_user"), "0");
    EXPECT_EQ(testdb::column("select gc_key from jxc_goodsclass order by id"), (QStringList{"1", "2"}));
    EXPECT_EQ(getSqlValue("select cs_cs013 from jxc_xtcs"), "1");
    EXPECT_EQ(getSqlValue("select count(*) from jxc_import"), "25");
    // jxc_byd and jxc_bysp were not dropped by makeOldLayout: for them this checks that the steps
    // leave existing tables standing.
    for (const char *t : {"jxc_bsd", "jxc_bssp", "jxc_byd", "jxc_bysp", "jxc_plxxtmp"})
        EXPECT_TRUE(tableExists(t)) << t;
    EXPECT_TRUE(columnExists("jxc_goodslist", "gl_bz"));
    EXPECT_TRUE(columnExists("jxc_jxchz", "id2"));

    // A second run finds the stored date current and changes nothing.
    execSql("update jxc_skin set a_name='changed'");
    upgradeSchema();
    // If the step that fills a_name ran again, this would read 'admin' as it did after the first
    // run.
    EXPECT_EQ(getSqlValue("select a_name from jxc_skin"), "changed");
}

TEST_F(Upgrade, FailingStepKeepsTheVersionAndRunsAgainNextTime)
{
    // With the column gone, the step has to add it before its update meets the trigger, so the
    // failure comes halfway through the step.
    execSql("alter table jxc_user drop column u_jy");
    execSql("update jxc_xtcs set cs_employdate='2015-05-08'");
    {
        // The step of 2015-10-08 fails: its update hits a trigger.
        const testdb::FailingTrigger fail("before update", "jxc_user", "injected");
        EXPECT_THROW(upgradeSchema(), DbError);
        EXPECT_EQ(version(), "2015-05-08");
        // The added column is undone together with the failed update, and the date has not moved,
        // so the next call meets the same layout and takes the step again.
        EXPECT_FALSE(columnExists("jxc_user", "u_jy"));
    }
    upgradeSchema();
    EXPECT_EQ(version(), "2019-04-04");
    EXPECT_EQ(getSqlValue("select u_jy from jxc_user"), "0");
}

// Rebuilds each ledger's old form by hand and checks that the upgrade changes only the catalogue,
// not the stored rows. Each ledger goes through the same sequence: undo the domains and the fill
// factor, upgrade, compare, try texts at and over the limit, upgrade again.
TEST_F(Upgrade, LedgersOfAnOlderServerSetMoveTheirWidthChecksIntoDomainsAndLeaveRoomInTheirPages)
{
    if (!onServer())
        GTEST_SKIP() << "SQLite keeps the width checks in the table";
    const struct {
        const char *table;
        const char *fillFactor;
        const char *row;  // one row, found by "key"
        // The condition leaves out the checked column, which the updates below overwrite. For
        // jxc_kcsp that is g_sn, so its row is found by warehouse and quantity.
        const char *key;
        const char *column;  // a checked text
        int width;
        const char *insertOne;  // a new row with that text bound
    } ledgers[] = {
        {"jxc_goodslist", "fillfactor=50",
         "insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,g_name) values ('cj','2026-03-01','G','100001','商品甲')",
         "g_sn='G'", "g_name", 64, "insert into jxc_goodslist (g_sn,g_name) values ('G2',?)"},
        {"jxc_ysyfk", "fillfactor=50",
         "insert into jxc_ysyfk (gl_djh,k_rq,k_ghskh,k_type,k_note) values ('YS1','2026-03-01','K1','kh','备注甲')",
         "gl_djh='YS1'", "k_note", 200, "insert into jxc_ysyfk (gl_djh,k_note) values ('YS2',?)"},
        {"jxc_kcsp", "fillfactor=50", "insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('G','100001',1)",
         "ck_sn='100001' and kc_sl=1", "g_sn", 32, "insert into jxc_kcsp (g_sn,ck_sn) values (?,'100002')"},
    };
    for (const auto &l : ledgers) {
        SCOPED_TRACE(l.table);
        const QString table = QLatin1String(l.table);
        // The ledger as the server's sets were built before: plain texts,
        // checked by the table, pages filled, no ledger marks.
        if (table == QLatin1String("jxc_goodslist"))
            dropLedgerMarkTriggers();
        int texts = 0;
        // Driven by the schema's own column list, so a text column added to a ledger is taken back
        // and counted without a change here.
        for (const schema::Column &c : schema::findTable(table)->columns) {
            if (c.type != schema::Type::VarChar && c.type != schema::Type::NVarChar)
                continue;
            const QString column = QLatin1String(c.name);
            // The column must leave the domain first: the server refuses to drop a domain that a
            // column still uses. The table's check then takes over the same width.
            execSql(QStringLiteral("alter table %1 alter column %2 type varchar").arg(table, column));
            execSql(QStringLiteral("drop domain ") + schema::widthDomainName(table, column));
            execSql(QStringLiteral("alter table %1 add ").arg(table) +
                    db::widthCheck(widthCheckName(table, column), column, c.width));
            ++texts;
        }
        execSql(QStringLiteral("alter table %1 reset (fillfactor)").arg(table));
        execSql(l.row);
        // Counts only checks that belong to the table. A domain's check has no table in
        // pg_constraint, so the move shows as a fall from the number of texts to 0.
        const auto checks = [&] {
            return getSqlValue("select count(*) from pg_constraint where conrelid=to_regclass(?) and contype='c'",
                               {table});
        };
        const auto domains = [&] {
            return getSqlValue("select count(*) from information_schema.columns where table_schema=current_schema() and "
                               "table_name=? and domain_name like ?",
                               {table, QStringLiteral("w\\_%1\\_%").arg(QString(table).replace('_', "\\_"))});
        };
        const auto options = [&] {
            return getSqlValue("select array_to_string(reloptions,',') from pg_class where oid=to_regclass(?)", {table});
        };
        // The files of the table and of its indexes.
        const auto storage = [&] {
            // The server gives a table or index a new relfilenode when it rewrites it, so equal
            // lists of name and number mean that nothing was rewritten.
            return getSqlColumn("select relname || ':' || relfilenode from pg_class where relname like ? order by relname",
                                {QStringLiteral("%") + QString(table).replace('_', "\\_") + QStringLiteral("%")});
        };
        ASSERT_EQ(checks(), QString::number(texts));
        ASSERT_EQ(options(), "");
        const QStringList before = storage();
        // Guards the comparison below: two empty lists would be equal and prove nothing.
        ASSERT_GE(before.size(), 3);

        // The opening rows' index states gl_flag in its condition, so the
        // server builds that small index again when the column moves into
        // its domain (one read of the table, no row written).
        const auto withoutOpeningRowsIndex = [](QStringList files) {
            files.removeIf([](const QString &f) { return f.startsWith("ix_jxc_goodslist_g_sn_ck_sn_gl_kdrq_id_qc:"); });
            return files;
        };

        upgradeSchema();
        // And the ledger marks again.
        EXPECT_FALSE(ledgerChangeMarkRead(QStringLiteral("G")).isEmpty());
        EXPECT_EQ(checks(), "0");
        EXPECT_EQ(domains(), QString::number(texts));
        EXPECT_EQ(options(), l.fillFactor);
        // No row and no other index was rewritten; the rows are as they were.
        EXPECT_EQ(withoutOpeningRowsIndex(storage()), withoutOpeningRowsIndex(before));
        const QStringList upgraded = storage();
        const QString read = QStringLiteral("select %1 from %2 where %3").arg(l.column, table, l.key);
        const QString stored = getSqlValue(read);
        // An empty value would mean that the condition missed the row, and the later check that
        // the refused update left it unchanged would pass for nothing.
        EXPECT_FALSE(stored.isEmpty());
        // Too long a text is refused in the same words, written or changed.
        const QString message = QStringLiteral("“%1”的内容超过了%2个字符，不能保存！").arg(l.column).arg(l.width);
        for (const QString &sql : {QStringLiteral("update %1 set %2=? where %3").arg(table, l.column, l.key),
                                   QString::fromUtf8(l.insertOne)}) {
            try {
                // One character over the limit, so 65 for g_name, whose width is 64. The update
                // meets the check on an existing row, the insert on a new one.
                execSql(sql, {QString(l.width + 1, QLatin1Char('x'))});
                ADD_FAILURE() << qPrintable(sql);
            } catch (const DbError &e) {
                EXPECT_EQ(e.message(), message) << qPrintable(sql);
            }
        }
        EXPECT_EQ(getSqlValue(read), stored);
        // The width counts characters, not bytes: 64 of these take 192 bytes in UTF-8 and must
        // still fit.
        EXPECT_NO_THROW(execSql(QStringLiteral("update %1 set %2=? where %3").arg(table, l.column, l.key),
                                {QString(l.width, QChar(0x4e00))}));
        // A second run finds nothing to do.
        upgradeSchema();
        // Here the opening rows' index is compared too: with its column already in the domain, a
        // second run has no cause to build it again.
        EXPECT_EQ(storage(), upgraded);
        EXPECT_EQ(domains(), QString::number(texts));
        EXPECT_EQ(options(), l.fillFactor);
    }
}

TEST_F(Upgrade, TransferLinesOfAnOlderServerSetLeaveRoomInTheirPagesAndKeepTheTablesWidthChecks)
{
    if (!onServer())
        GTEST_SKIP() << "SQLite has no room to leave in its pages";
    const auto options = [] {
        return getSqlValue("select array_to_string(reloptions,',') from pg_class where oid=to_regclass('jxc_dbsp')");
    };
    const auto checks = [] {
        return getSqlValue("select count(*) from pg_constraint where conrelid=to_regclass('jxc_dbsp') and contype='c'");
    };
    EXPECT_EQ(options(), "fillfactor=70");  // a new set's
    const QString tableChecks = checks();
    // With no checks to begin with, the equality at the end would hold whatever the upgrade did.
    ASSERT_NE(tableChecks, "0");
    execSql("alter table jxc_dbsp reset (fillfactor)");
    upgradeSchema();
    EXPECT_EQ(options(), "fillfactor=70");
    // Unlike the ledgers, this table gets its fill factor back while its width checks stay where
    // they are.
    EXPECT_EQ(checks(), tableChecks);
}

TEST_F(Upgrade, DuplicateStockRowsAreMergedIntoTheLowestIdBeforeThePairBecomesUnique)
{
    // The unique index has to go first, or the repeated pairs below could not be inserted.
    execSql("drop index ux_jxc_kcsp_g_sn_ck_sn");
    execSql("delete from jxc_kcsp");
    const char *rows[][5] = {
        {"A", "100001", "2", "3", "1"}, {"A", "100002", "7", "5", "0"},      {"A", "100001", "5", "4", "2"},
        {"B", "100001", "1", "1", "0"}, {"A", "100001", "-1.5", "9", "0.5"},
    };
    for (const auto &r : rows)
        execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values (?,?,?,?,?)",
                {r[0], r[1], r[2], r[3], r[4]});
    const QString first = getSqlValue("select min(id) from jxc_kcsp");
    upgradeSchema();
    // The three rows of A in 100001 become one: quantities 2+5-1.5 give 5.5 and the last column
    // 1+2+0.5 gives 3.5, while the cost is not summed but stays 3, that of the lowest id. Pairs
    // that occur once keep their values.
    const QStringList merged{"A|100001|5.5|3|3.5", "A|100002|7|5|0", "B|100001|1|1|0"};
    EXPECT_EQ(testdb::rows("select g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl from jxc_kcsp order by id"), merged);
    EXPECT_EQ(getSqlValue("select id from jxc_kcsp where g_sn='A' and ck_sn='100001'"), first);
    // The pair is unique again: a second row for B in 100001 is refused.
    EXPECT_THROW(execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('B','100001',1)"), DbError);
    upgradeSchema();
    // A second run finds single rows and adds nothing to their sums.
    EXPECT_EQ(testdb::rows("select g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl from jxc_kcsp order by id"), merged);
}

TEST_F(Upgrade, AccessPathsMissingFromAnOlderSetAreAddedWithoutTouchingItsRows)
{
    // The stock card's paths, the statistics' period path and the pairs'
    // opening rows.
    const QStringList indexes{QStringLiteral("ix_jxc_goodslist_g_sn_ck_name_gl_kdrq_id"),
                              QStringLiteral("ix_jxc_goodslist_g_sn_gl_kdrq"),
                              QStringLiteral("ix_jxc_goodslist_gl_kdrq"),
                              QStringLiteral("ix_jxc_goodslist_g_sn_ck_sn_gl_kdrq_id_qc")};
    // Gives "1" or "0" from whichever catalogue the database keeps, so the same checks serve both.
    const auto present = [](const QString &index) {
        return testdb::serverRun()
                   ? getSqlValue("select count(*) from pg_indexes where schemaname=current_schema() and indexname=?",
                                 {index})
                   : getSqlValue("select count(*) from sqlite_master where type='index' and name=?", {index});
    };
    for (const QString &index : indexes) {
        // The set must hold the index before it is dropped, so a name that no longer matches the
        // schema stops the test here.
        ASSERT_EQ(present(index), "1") << qPrintable(index);
        execSql("drop index " + index);
    }
    // An opening row ('qc'), so that the index kept for such rows is built over data and not over
    // an empty table.
    execSql(
        "insert into jxc_goodslist (gl_flag,g_sn,ck_sn,ck_name,gl_kdrq,gl_sl) values ('qc','A','100001','主仓库','2026-01-01',3)");
    upgradeSchema();
    for (const QString &index : indexes)
        EXPECT_EQ(present(index), "1") << qPrintable(index);
    EXPECT_EQ(testdb::rows("select g_sn,ck_name,gl_sl from jxc_goodslist"), QStringList({"A|主仓库|3"}));
    upgradeSchema();  // a second run finds them and leaves them
    for (const QString &index : indexes)
        EXPECT_EQ(present(index), "1") << qPrintable(index);
}
