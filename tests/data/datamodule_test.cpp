/*
 * Runs the database layer's statement, error, settings and transaction functions and compares what
 * comes back, mostly as text. The tests on the DbTest fixture can run against SQLite or
 * PostgreSQL, and branch on the current dialect where the two rightly differ. They lean on seeded
 * rows: the goods row 00000000 and two units in jxc_dw, so a count of 4 there means two rows were
 * added. Statements, Transactions and ReusedSelect are three names for that one fixture; the plain
 * TEST cases build the input they need by hand. In the ReusedSelect tests each query that is
 * opened must also be given back with finishReusedSelect, which ends its read.
 */
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlResult>
#include <QTemporaryDir>

#include "datamodule.h"
#include "dberrortext.h"
#include "decimal.h"
#include "dialect.h"
#include "pgselect.h"
#include "programfolder.h"
#include "server.h"
#include "testdb.h"
#include "testfolder.h"
#include "transaction.h"
#include "userfolder.h"

using Statements = DbTest;

TEST_F(Statements, GetSqlValueReadsEmptyForNoRowAndForNull)
{
    // A missing row and an empty column both come back as an empty string, so a caller that must
    // tell them apart cannot do it by this value. The third line reads the same column as the
    // first for a row that exists, which shows that the first result comes from the row being
    // absent.
    EXPECT_EQ(getSqlValue("select g_name from jxc_goods where g_sn=?", {"no-such-code"}), "");
    EXPECT_EQ(getSqlValue("select g_tcje from jxc_goods where g_sn='00000000'"), "");
    EXPECT_EQ(getSqlValue("select g_name from jxc_goods where g_sn=?", {"00000000"}), QStringLiteral("优惠商品"));
}

TEST_F(Statements, NumbersReadAsPlainText)
{
    const db::Dialect d = db::currentDialect();
    // The column types are asked of the dialect, so one create statement serves both databases.
    execSql(QStringLiteral("create table t_num (a %1, b %2, c %3)")
                .arg(db::columnType(schema::Type::Numeric, 0, d), db::columnType(schema::Type::Int, 0, d),
                     db::columnType(schema::Type::Bit, 0, d)));
    execSql("insert into t_num values (?,?,?)", {QStringLiteral("12.50"), 7, 1});
    execSql("insert into t_num values (?,?,?)", {QStringLiteral("3"), 0, 0});
    // A check box's state is bound as it is: bits take 0 and 1.
    execSql("insert into t_num values (?,?,?)", {QStringLiteral("0.25"), 5, true});
    // The value went in as 12.50 and must come out without its trailing zero, whatever scale the
    // column has.
    EXPECT_EQ(getSqlValue("select a from t_num where b=7"), "12.5");
    EXPECT_EQ(getSqlValue("select a from t_num where b=0"), "3");
    EXPECT_EQ(getSqlValue("select c from t_num where b=7"), "1");
    EXPECT_EQ(getSqlValue("select c from t_num where b=5"), "1");
    // 12.50 + 3 + 0.25 = 15.75: an aggregate has no declared column behind it, yet must print in
    // the same plain form.
    EXPECT_EQ(getSqlValue("select sum(a) from t_num"), "15.75");
    // Joined with other text inside a statement.
    EXPECT_EQ(getSqlValue("select 'a=' || " + db::numberText("a") + " from t_num where b=7"), "a=12.5");
    // A whole number joined to text must not bring a decimal point or the column's scale with it:
    // a=3, not a=3.0 or a=3.000000.
    EXPECT_EQ(getSqlValue("select 'a=' || " + db::numberText("a") + " from t_num where b=0"), "a=3");
    EXPECT_EQ(getSqlValue("select " + db::numberText("sum(a)") + " from t_num"), "15.75");
}

// A null reads as the same value on both databases, whatever the column's
// type and however the rows are read: null, and nothing as text (the
// server's driver gives a null of the column's type, and a null number
// would read "0" as text).
TEST_F(Statements, ANullReadsAlikeOnBothDatabasesWhateverItsType)
{
    const db::Dialect d = db::currentDialect();
    execSql(QStringLiteral("create table t_null (a %1, b %2, c %3, e %4, f %5)")
                .arg(db::columnType(schema::Type::Numeric, 0, d), db::columnType(schema::Type::Int, 0, d),
                     db::columnType(schema::Type::Bit, 0, d), db::columnType(schema::Type::VarChar, 8, d),
                     db::columnType(schema::Type::Text, 0, d)));
    // Only a is named; b, c, e and f have no default and so become null as well.
    execSql("insert into t_null (a) values (null)");
    // Expects a query that has run but not yet been stepped. The ASSERT leaves only this lambda,
    // so a query without a row is reported and the test carries on with its next check.
    const auto expectNulls = [](QSqlQuery &q, const char *how) {
        ASSERT_TRUE(q.next()) << how;
        db::ColumnReader reader(q);
        // Six columns: the five of the table and sum(a). The bound has to follow the select list
        // below.
        for (int c = 0; c < 6; ++c) {
            const QVariant v = reader.value(c);
            EXPECT_TRUE(v.isNull()) << how << " column " << c;
            // A null must come as a string null even from a numeric column, since a null number
            // turned into text would read "0".
            EXPECT_EQ(v.typeId(), QMetaType::QString) << how << " column " << c;
            EXPECT_EQ(v.toString(), QString()) << how << " column " << c;
            EXPECT_EQ(db::columnText(q, c), QString()) << how << " column " << c;
        }
    };
    // Grouping by all five columns allows them to stand beside sum(a). A sum over nothing but
    // nulls is itself null, which adds a null whose type comes from an expression and not from a
    // column.
    const QString sql = QStringLiteral("select a,b,c,e,f,sum(a) from t_null group by a,b,c,e,f");
    QSqlQuery read = openSelectQuery(sql);
    expectNulls(read, "openSelectQuery");
    if (d == db::Dialect::Postgres) {
        // The same statement goes through pgSelect directly, so that both ways of reading are held
        // to the same result on the server.
        QSqlQuery own = db::pgSelect(db::currentConnection(), sql, {});
        expectNulls(own, "pgSelect");
    }
}

TEST_F(Statements, DecimalsAreBoundExactlyAndStayNumbers)
{
    const db::Dialect d = db::currentDialect();
    execSql(QStringLiteral("create table t_dec (k integer, a %1)").arg(db::columnType(schema::Type::Numeric, 0, d)));
    // value() throws when the text is no number, so a mistyped literal ends the test instead of
    // going in as zero.
    auto dec = [](const char *text) { return Decimal::parse(QString::fromLatin1(text)).value(); };
    // Values a firm meets, and the widest a numeric(28,6) holds.
    const QList<QPair<int, Decimal>> values{{1, dec("12.5")},
                                            {2, dec("-0.000001")},
                                            {3, dec("3")},
                                            {4, dec("1234567890123456789012.345678")},
                                            {5, dec("-9876543210987654321.123456")}};
    // Rows 4 and 5 have 28 and 25 digits. After this loop SQLite holds rows 1 to 3 and the server
    // all five, which is why later expectations differ or are limited to k<=3.
    for (const auto &[k, v] : values) {
        // SQLite keeps no more than fifteen digits exactly: the widest
        // values are refused there (numberrange.h).
        if (d == db::Dialect::Sqlite && k >= 4)
            EXPECT_THROW(execSql("insert into t_dec values (?,?)", {k, v.toVariant()}), DbError);
        else
            execSql("insert into t_dec values (?,?)", {k, v.toVariant()});
    }

    // Sums, comparisons and arithmetic with bound Decimals work on numbers.
    EXPECT_EQ(getSqlValue("select " + db::numberText("sum(a)") + " from t_dec where k<=3"), "15.499999");
    // Above 3 lie 12.5 and, on the server, the large positive row 4; row 5 is negative and row 3
    // is equal, so neither counts. Compared as text, the order would go by the first character
    // instead.
    EXPECT_EQ(getSqlValue("select count(*) from t_dec where a>?", {dec("3").toVariant()}),
              d == db::Dialect::Postgres ? "2" : "1");
    EXPECT_EQ(getSqlValue("select k from t_dec where a=?", {dec("12.5").toVariant()}), "1");
    // Row 3 goes from 3 to 3.25, which the next query finds between 3.2 and 3.3. From here on it
    // no longer matches its entry in values.
    execSql("update t_dec set a=a+? where k=3", {dec("0.25").toVariant()});
    EXPECT_EQ(getSqlValue("select k from t_dec where a>? and a<?", {dec("3.2").toVariant(), dec("3.3").toVariant()}),
              "3");

    if (d == db::Dialect::Postgres) {
        // The server receives every digit: what it stores is the value bound.
        for (const auto &[k, v] : values) {
            // Row 3 was changed to 3.25 by the update above, so it cannot be compared with the
            // value first bound.
            if (k == 3)
                continue;
            EXPECT_EQ(getSqlValue("select " + db::numberText("a") + " from t_dec where k=?", {k}), v.toString()) << k;
        }
        // The list counts from 0, so index 3 is the entry with k = 4.
        const Decimal big = values.at(3).second;
        EXPECT_EQ(getSqlValue("select k from t_dec where a=?", {big.toVariant()}), "4");
        // One unit less is the smallest step down, so row 4 must still lie above the bound value,
        // and no other row may.
        EXPECT_EQ(getSqlValue("select k from t_dec where a>?", {(big - Decimal::fromUnits(1)).toVariant()}), "4");
    } else {
        // SQLite keeps numbers as numbers, not as text.
        EXPECT_EQ(testdb::column("select typeof(a) from t_dec where k<=3 order by k"),
                  (QStringList{"real", "real", "real"}));
        // The two refused inserts must not have left a row.
        EXPECT_EQ(getSqlValue("select count(*) from t_dec"), "3");
    }
}

TEST_F(Statements, BoundValuesKeepQuotesAndBackslashes)
{
    // After C++ unescaping the text holds an apostrophe, a single backslash, double quotes and, at
    // its end, the two signs that are wildcards in a LIKE pattern.
    const QString odd = QStringLiteral("O'Neil \\ \"x\" %_");
    execSql("update jxc_goods set g_bz=? where g_sn='00000000'", {odd});
    EXPECT_EQ(getSqlValue("select g_bz from jxc_goods where g_sn='00000000'"), odd);
    EXPECT_TRUE(recordExists("select 1 from jxc_goods where g_bz=?", {odd}));

    // Searches: a backslash escapes the pattern's signs, and the case of
    // letters does not count.
    const struct {
        // Each pair of backslashes in these literals is one in the pattern. So "%\\%\\_" reaches
        // the database as %\%\_ and asks for text that ends in a literal percent sign and
        // underscore, as the stored text does. The reversed pair must not match, or the escapes
        // would be working as wildcards.
        const char *pattern;
        bool found;
    } cases[] = {
        {"%o'neil \\\\%", true},                              // the apostrophe and an escaped backslash
        {"O'Neil \\\\ \"X\"%", true}, {"%\\%\\_", true},      // ends with the signs themselves
        {"%\\_\\%", false},           {"%\\\\\\\\%", false},  // two backslashes: there is one
        {"O'Neil _ %", true},                                 // an unescaped _ stands for any one character
    };
    // likeMatch supplies the condition around one placeholder and the pattern is bound to it, so
    // the apostrophe in a pattern needs no doubling.
    for (const auto &c : cases)
        EXPECT_EQ(recordExists("select 1 from jxc_goods where " + db::likeMatch("g_bz"), {QString::fromUtf8(c.pattern)}),
                  c.found)
            << c.pattern;
}

TEST_F(Statements, AllDigitsTellsNumberedCodesFromTypedOnes)
{
    const struct {
        // Only a non-empty run of digits counts: a letter at either end, a leading space, a
        // decimal point or a minus sign each makes the answer false, and so does the empty text.
        const char *text;
        bool digits;
    } cases[] = {{"100001", true}, {"0", true},    {"", false},    {"A01", false},
                 {"12a", false},   {" 12", false}, {"1.5", false}, {"-3", false}};
    // The subselect gives the bound text the name t, because allDigits takes a column name or
    // expression and not a value.
    for (const auto &c : cases)
        EXPECT_EQ(recordExists("select 1 from (select ? as t) x where " + db::allDigits("t"), {QString::fromUtf8(c.text)}),
                  c.digits)
            << '"' << c.text << '"';
}

TEST_F(Statements, ExecSqlCountsChangedRows)
{
    // Setting a column to itself still counts: the result is the number of rows matched, here the
    // two seeded units, not the number whose content differs.
    EXPECT_EQ(execSql("update jxc_dw set dw_name=dw_name"), 2);
    EXPECT_EQ(execSql("delete from jxc_dw where dw_sn=?", {"999999"}), 0);
}

// A failed statement must surface as an exception, so that callers cannot mistake it for an empty
// result.
TEST_F(Statements, FailedStatementRaisesDriverText) { EXPECT_THROW(execSql("select nothing from nowhere"), DbError); }

TEST_F(Statements, DropTableIfExistsIgnoresMissingTable)
{
    EXPECT_NO_THROW(dropTableIfExists("jxc_not_there"));
    execSql("create table t_drop (a int)");
    dropTableIfExists("t_drop");
    EXPECT_FALSE(tableExists("t_drop"));
}

// On PostgreSQL a failed statement aborts the transaction around it, and later statements are
// refused until a rollback. The second insert and the commit can therefore succeed only if the
// refused drop is undone by itself, without taking the first insert along.
TEST_F(Statements, RefusedDropInsideATransactionLetsItGoOn)
{
    execSql("create table t_dep (a integer)");
    execSql("create view v_dep as select a from t_dep");  // the server refuses to drop t_dep
    {
        Transaction tx;
        execSql("insert into jxc_dw (dw_sn,dw_name) values ('100003','箱')");
        dropTableIfExists("t_dep");
        execSql("insert into jxc_dw (dw_sn,dw_name) values ('100004','盒')");
        tx.commit();
    }
    // Two seeded units and both inserts: neither the one before the drop nor the one after it was
    // lost.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_dw"), "4");
}

// Probes compare names without regard to case. A view does not count as a table, and asking for a
// column of a table that does not exist answers false instead of raising an error.
TEST_F(Statements, CatalogueProbesSeeTablesAndColumnsButNotViews)
{
    execSql("create view v_goods as select g_sn from jxc_goods");
    EXPECT_TRUE(tableExists("jxc_goods"));
    EXPECT_TRUE(tableExists("JXC_GOODS"));
    EXPECT_FALSE(tableExists("v_goods"));
    EXPECT_FALSE(tableExists("jxc_nothing"));
    EXPECT_TRUE(columnExists("jxc_goods", "g_pjjj"));
    EXPECT_TRUE(columnExists("jxc_goods", "G_PJJJ"));
    EXPECT_FALSE(columnExists("jxc_goods", "g_nothing"));
    EXPECT_FALSE(columnExists("jxc_nothing", "g_sn"));
}

TEST_F(Statements, TextLongerThanColumnIsRefusedWithClearMessage)
{
    try {
        execSql("update jxc_dw set dw_sn=? where dw_sn='100001'", {QStringLiteral("123456789")});
        // FAIL records the failure and returns; it throws nothing, so the handler below sees only
        // what execSql raises.
        FAIL() << "a nine-character code was stored in an eight-character column";
    } catch (const DbError &e) {
        // The message has to name the column and its limit, since it is the text a user gets to
        // see.
        EXPECT_EQ(e.message(), QStringLiteral("“dw_sn”的内容超过了8个字符，不能保存！"));
    }
    // The refused update must leave the old code in place.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_dw where dw_sn='100001'"), "1");
    // Chinese text counts characters, not bytes.
    EXPECT_NO_THROW(execSql("update jxc_dw set dw_sn=? where dw_sn='100001'", {QStringLiteral("一二三四五六七八")}));
}

TEST_F(Statements, LedgerTextLongerThanItsColumnIsRefusedWithTheSameMessage)
{
    // The server checks the ledger's texts in domains of their own
    // (schema_build.h), whose refusal the server words differently.
    execSql("insert into jxc_goodslist (gl_flag,g_sn,ck_sn,gl_djh) values ('cj','G','100001','CJ1')");
    // Each value is exactly one character over its column's limit: 17 for 16, 201 for 200 and 9
    // for 8. The last case goes through an insert, so both kinds of write are covered.
    const struct {
        const char *sql;
        QString value;
        QString message;
    } cases[] = {
        {"update jxc_goodslist set gl_djh=? where g_sn='G'", QString(17, QLatin1Char('1')),
         "“gl_djh”的内容超过了16个字符，不能保存！"},
        {"update jxc_goodslist set gl_note=? where g_sn='G'", QString(201, QChar(0x4e00)),
         "“gl_note”的内容超过了200个字符，不能保存！"},
        {"insert into jxc_goodslist (g_sn,ck_sn) values ('G',?)", QStringLiteral("123456789"),
         "“ck_sn”的内容超过了8个字符，不能保存！"},
    };
    for (const auto &c : cases) {
        try {
            execSql(c.sql, {c.value});
            // ADD_FAILURE does not return, unlike FAIL, so the remaining cases still run.
            ADD_FAILURE() << c.sql;
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), c.message) << c.sql;
        }
    }
    EXPECT_EQ(getSqlValue("select gl_djh from jxc_goodslist where g_sn='G'"), "CJ1");
    // Exactly 200 characters must pass, which together with the 201 above fixes the limit from
    // both sides.
    EXPECT_NO_THROW(execSql("update jxc_goodslist set gl_note=? where g_sn='G'", {QString(200, QChar(0x4e00))}));
}

TEST_F(Statements, ConnectDatabaseRefusesMissingAndForeignFiles)
{
    // SQLite by default creates a database file that is missing, so without a check a wrong name
    // would silently open an empty set.
    EXPECT_THROW(connectDatabase("jxc_999999.db"), DbOpenError);
    QFile f(ProgramFolder::file("data/broken.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a database file, just some text that is long enough to matter");
    // Closing writes the buffered text out, so that connectDatabase finds the whole content on
    // disk.
    f.close();
    // SQLite looks into a file only when something is first read from it. The exception must
    // nevertheless come from connectDatabase itself and not from some later statement.
    EXPECT_THROW(connectDatabase("broken.db"), DbOpenError);
}

TEST_F(Statements, AFailureWithoutWordsOfOurOwnIsSaidInChineseBeforeTheDatabasesText)
{
    try {
        getSqlValue("select x from jxc_no_such_table");
        ADD_FAILURE() << "the statement ran";
    } catch (const DbError &e) {
        // Given an empty string, dbFailureText yields the lead sentence alone; the message must
        // begin with it and then go on with the database's own text.
        EXPECT_TRUE(e.message().startsWith(dbFailureText(QString()))) << e.message().toStdString();
        // The database's own words stay, for whoever looks after the system,
        // without the server's severity and code.
        EXPECT_TRUE(e.message().contains("jxc_no_such_table")) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains("ERROR:"));
        EXPECT_FALSE(e.message().contains("42P01"));
    }
}

// The errors are built by hand, so the wording of both drivers is checked whichever database the
// other tests use.
TEST(DbErrorText, ALockNotGrantedInTimeIsTheBusyMessageOnBothDatabases)
{
    const struct {
        const char *driverText;
        const char *code;
        bool busy;
    } cases[] = {
        {"ERROR:  canceling statement due to lock timeout\n(55P03)", "55P03", true},
        {"database is locked", "5", true},  // SQLite's busy timeout
        {"ERROR:  relation \"x\" does not exist\n(42P01)", "42P01", false},
        {"no such table: x", "1", false},
    };
    for (const auto &c : cases) {
        const QSqlError error(QString(), QString::fromUtf8(c.driverText), QSqlError::StatementError,
                              QString::fromUtf8(c.code));
        // The comparison is made to equal the busy flag, so the last two cases also prove that an
        // ordinary failure is not reported as a busy database.
        EXPECT_EQ(describeDbError(error, "update x set a=1") == busyText(), c.busy) << c.driverText;
    }
}

TEST_F(Statements, AccountSetListHasTheBuiltInSet)
{
    // The list of account sets is opened by a call of its own, which has to come before
    // getSqlValueZt and is paired with the close below.
    connectZtDatabase();
    EXPECT_EQ(getSqlValueZt("select zt_dbname from jxc_xtzt where zt_sn='100001'"), "jxc.db");
    closeZtDatabase();
}

TEST(ServerSettings, FileInDataChoosesTheServerAndNamesItsDatabases)
{
    QTemporaryDir dir;
    ProgramFolder::set(dir.path());
    UserFolder::set(dir.path());
    // QFile creates the file but not its folder, so data/ must be there before server.ini is
    // written.
    QDir().mkpath(dir.path() + "/data");
    EXPECT_FALSE(serverSettings().has_value());  // no file: SQLite files in data/

    QFile f(dir.path() + "/data/server.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The password is quoted because it contains a semicolon, a hash sign and a space, which must
    // all survive; the line at the top that starts with a semicolon must be skipped as a comment.
    f.write("; the firm's server\n[postgresql]\nhost=db.firm.lan\nport=5433\nuser=jxc\npassword=\"p;a#s s\"\n"
            "database=firm_list\nprefix=firm_\n");
    f.close();
    // The same call returned nothing before the file existed, so the settings must be read from
    // disk again and not remembered from the first call.
    const auto s = serverSettings();
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->host, "db.firm.lan");
    EXPECT_EQ(s->port, 5433);
    EXPECT_EQ(s->user, "jxc");
    EXPECT_EQ(s->password, "p;a#s s");
    EXPECT_EQ(s->listDatabase, "firm_list");

    // The database name is the prefix followed by the set's name in lower case, without a .db
    // ending and with other signs turned into underscores: "a-b c" becomes firm_a_b_c.
    const struct {
        const char *dbName;
        const char *database;
    } cases[] = {{"jxc.db", "firm_jxc"},
                 {"jxc_100002.db", "firm_jxc_100002"},
                 {"JXC_100003.DB", "firm_jxc_100003"},
                 {"a-b c", "firm_a_b_c"}};
    for (const auto &c : cases)
        EXPECT_EQ(accountSetDatabase(*s, c.dbName), c.database) << c.dbName;

    // Written back and read again.
    ServerSettings other = *s;
    // An apostrophe and a backslash must come through writing and reading unchanged, so the
    // writer's escaping and the reader's unescaping have to be altered together.
    other.password = "x'y\\z";
    other.prefix.clear();
    writeServerSettings(dir.path() + "/data/server.ini", other);
    EXPECT_EQ(serverSettings()->password, "x'y\\z");
    // An empty prefix is valid and leaves the bare name: jxc.db gives jxc.
    EXPECT_EQ(accountSetDatabase(*serverSettings(), "jxc.db"), "jxc");

    // A database name is never pasted into a statement unchecked.
    other.listDatabase = "list; drop database jxc";
    writeServerSettings(dir.path() + "/data/server.ini", other);
    // Writing accepts the name; it is reading the settings that refuses it, so a file edited by
    // hand meets the same check.
    EXPECT_THROW(serverSettings(), DbOpenError);
}

TEST(ExcelConnection, ChoosesReaderByLowerCasedExtension)
{
    const struct {
        const char *path;
        bool legacy;
    } cases[] = {
        {"/tmp/a.XLS", true}, {"/tmp/a.xls", true}, {"/tmp/a.xlsx", false}, {"/tmp/a.csv", false}, {"/tmp/a", false}};
    for (const auto &c : cases) {
        // Connecting only picks the reader by the path's ending and opens nothing yet, as the open
        // flag below shows. A path without an extension counts as not legacy.
        connectExcelFile(c.path);
        EXPECT_EQ(excelConnection().legacyXls, c.legacy) << c.path;
        EXPECT_FALSE(excelConnection().open);
        closeExcelFile();
    }
}

using Transactions = DbTest;

TEST_F(Transactions, FailureHalfWayLeavesNothingBehind)
{
    try {
        // The guard lives inside the try block, so an exception destroys it before the handler
        // runs, and the checks below see the state after the rollback.
        Transaction tx;
        execSql("insert into jxc_dw (dw_sn,dw_name) values ('100003','箱')");
        execSql("update jxc_goods set g_name='改' where g_sn='00000000'");
        // This statement fails after two that succeeded, so both an insert and an update have
        // something to undo.
        execSql("insert into no_such_table values (1)");
        tx.commit();
        FAIL();
    } catch (const DbError &) {
    }
    EXPECT_EQ(getSqlValue("select count(*) from jxc_dw"), "2");
    EXPECT_EQ(getSqlValue("select g_name from jxc_goods where g_sn='00000000'"), QStringLiteral("优惠商品"));
    // A transaction left open here would swallow the writes that follow on this connection.
    EXPECT_FALSE(Transaction::active());
}

TEST_F(Transactions, NestedGuardJoinsAndFailureDoomsTheWhole)
{
    {
        Transaction outer;
        execSql("insert into jxc_dw (dw_sn,dw_name) values ('100003','箱')");
        {
            // A second guard on the same connection joins the transaction that is already open
            // instead of starting its own.
            Transaction inner;
            EXPECT_FALSE(inner.isOutermost());
            execSql("insert into jxc_dw (dw_sn,dw_name) values ('100004','盒')");
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(getSqlValue("select count(*) from jxc_dw"), "4");

    // The second half starts from four committed units, so a delete that slipped through would
    // show as three.
    Transaction outer;
    execSql("delete from jxc_dw where dw_sn='100003'");
    {
        Transaction inner;  // ends without commit: an error inside
    }
    // The inner guard ended without a commit, so the outer one must refuse to commit and has to
    // say so by throwing; returning quietly would let the caller believe the delete was stored.
    EXPECT_THROW(outer.commit(), DbError);
    // The outer guard is still in scope, so the delete must already be undone at this point and
    // not only when the guard is destroyed.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_dw"), "4");
}

TEST_F(Transactions, WriterHoldsTheLockAgainstASecondWorkstation)
{
    const QString second = openSecondConnection();
    Transaction tx;
    execSql("insert into jxc_dw (dw_sn,dw_name) values ('100003','箱')");
    {
        // Statements go to the current connection, and this guard switches it for the length of
        // the block. The block must end before the commit, which belongs to the first connection.
        db::UseConnection use(second);
        // The second workstation still reads the committed state.
        EXPECT_EQ(getSqlValue("select count(*) from jxc_dw"), "2");
    }
    tx.commit();
    db::UseConnection use(second);
    // Once committed, the third unit is visible to the other connection too.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_dw"), "3");
}

using ReusedSelect = DbTest;

namespace {
// The tests below share this one text, because a prepared statement can serve again only for the
// same SQL; the start code and the row limit vary as bound values. Starting at 200001 leaves the
// seeded units out, and the ordering makes the expected lists fixed.
const QString kUnitsFrom = QStringLiteral("select dw_sn from jxc_dw where dw_sn>=? order by dw_sn limit ?");

// Reads from wherever the query stands, so rows already stepped over are not returned. It does not
// give the statement back; that remains the caller's task.
QStringList readAll(QSqlQuery &q)
{
    QStringList values;
    while (q.next())
        values << db::columnText(q, 0);
    return values;
}
}  // namespace

TEST_F(ReusedSelect, AStatementGivenBackRunsAgainWithNewValuesAndHoldsNoReadOpen)
{
    for (const char *sn : {"200001", "200002", "200003"})
        execSql("insert into jxc_dw (dw_sn,dw_name) values (?,?)", {sn, sn});
    // True on SQLite only, where a statement is kept between runs; the expectations about open
    // reads and statement identity follow it.
    const bool kept = !testdb::serverRun();
    QSqlQuery first = openReusedSelect(kUnitsFrom, {"200001", 2});
    // Serves purely as an identity to compare with later; it is not used to reach the statement.
    const QSqlResult *statement = first.result();
    // Two rows asked, the second one read: the statement is still open.
    ASSERT_TRUE(first.next());
    // With a limit of 2 this is the last row, but SQLite learns that only from a further step.
    // Until then, or until the statement is reset, its read stays open.
    ASSERT_TRUE(first.next());
    EXPECT_EQ(db::columnText(first, 0), "200002");
    EXPECT_EQ(testdb::aReadIsOpen(), kept);
    // Must end the read even though the query was not stepped to its end; an open read could stand
    // in the way of other work on the database.
    finishReusedSelect(first);
    EXPECT_FALSE(testdb::aReadIsOpen());

    QSqlQuery again = openReusedSelect(kUnitsFrom, {"200002", 5});
    // SQLite runs the kept statement; the server plans each run afresh.
    EXPECT_EQ(again.result() == statement, kept);
    // Bound to 200002 and 5, the run must show neither the old start code nor the old limit of 2.
    EXPECT_EQ(readAll(again), QStringList({"200002", "200003"}));
    finishReusedSelect(again);
    EXPECT_FALSE(testdb::aReadIsOpen());
}

TEST_F(ReusedSelect, ASecondReaderWhileTheStatementIsOutGetsOneOfItsOwn)
{
    for (const char *sn : {"200001", "200002", "200003"})
        execSql("insert into jxc_dw (dw_sn,dw_name) values (?,?)", {sn, sn});
    QSqlQuery outer = openReusedSelect(kUnitsFrom, {"200001", 10});
    ASSERT_TRUE(outer.next());
    EXPECT_EQ(db::columnText(outer, 0), "200001");
    {
        QSqlQuery inner = openReusedSelect(kUnitsFrom, {"200003", 10});
        // Sharing one statement would rebind and restart it under the outer loop, which would then
        // lose its place.
        EXPECT_NE(inner.result(), outer.result());
        EXPECT_EQ(readAll(inner), QStringList({"200003"}));
        finishReusedSelect(inner);
    }
    // The outer read goes on where it stood.
    EXPECT_EQ(readAll(outer), QStringList({"200002", "200003"}));
    finishReusedSelect(outer);
    EXPECT_FALSE(testdb::aReadIsOpen());
    // Both came back, one is kept: the next run reads right either way.
    QSqlQuery next = openReusedSelect(kUnitsFrom, {"200002", 1});
    EXPECT_EQ(readAll(next), QStringList({"200002"}));
    finishReusedSelect(next);
}

TEST_F(ReusedSelect, ATableChangedWhileTheStatementIsKeptIsReadAsItIsNow)
{
    QSqlQuery q = openReusedSelect(kUnitsFrom, {"200001", 10});
    // The first run finds nothing from 200001 on, so an empty result remembered with the statement
    // would show up in the second run.
    EXPECT_EQ(readAll(q), QStringList());
    finishReusedSelect(q);
    execSql("insert into jxc_dw (dw_sn,dw_name) values ('200001','x')");
    // A new index changes the schema beneath the kept statement, which SQLite then has to prepare
    // afresh before running it.
    execSql("create index ix_test_dw on jxc_dw (dw_name)");
    QSqlQuery after = openReusedSelect(kUnitsFrom, {"200001", 10});
    EXPECT_EQ(readAll(after), QStringList({"200001"}));
    finishReusedSelect(after);
}

TEST_F(Statements, StoredNumbersReadAsTheProgramWritesThemWhateverTheirDigits)
{
    const db::Dialect d = db::currentDialect();
    execSql(QStringLiteral("create table t_num (k %1, a %2)")
                .arg(db::columnType(schema::Type::Int, 0, d), db::columnType(schema::Type::Numeric, 0, d)));
    const struct {
        // Trailing zeros go, a negative zero loses its sign, and a seventh decimal is rounded
        // away: 1.0000005 reads as 1.000001.
        const char *stored;
        const char *read;
    } cases[] = {
        {"2", "2"},
        {"100", "100"},
        {"10.10", "10.1"},
        {"-2.5", "-2.5"},
        {"0", "0"},
        {"-0.000000", "0"},
        {"0.000001", "0.000001"},
        {"-0.000001", "-0.000001"},
        {"0.5", "0.5"},
        {"-0.5", "-0.5"},
        {"1200000", "1200000"},
        {"123456789.123456", "123456789.123456"},
        {"1.0000005", "1.000001"},
    };
    // Numbers the rows from 1 in the order of the cases, since ++k runs before each insert.
    int k = 0;
    for (const auto &c : cases)
        execSql("insert into t_num values (?,?)", {++k, QString::fromLatin1(c.stored)});
    // Starts over so that the second loop meets each case under the key it was stored with.
    k = 0;
    for (const auto &c : cases)
        EXPECT_EQ(getSqlValue("select a from t_num where k=?", {++k}), QString::fromLatin1(c.read)) << c.stored;
}
