// A select read in its index's order: on the server it runs with sorting
// switched off, sent with its settings in one round trip outside the
// driver. Its rows read as the driver's would, and the settings never
// outlast it, whether it reads, fails or is cancelled, inside a
// transaction or not; the connection goes on with the driver's statements.

#include <QScopeGuard>
#include <QSqlRecord>

#include "changemark.h"
#include "datamodule.h"
#include "dberror.h"
#include "decimal.h"
#include "dialect.h"
#include "indexorder.h"
#include "testdb.h"
#include "testfolder.h"
#include "transaction.h"

using IndexOrderedSelect = DbTest;

TEST_F(IndexOrderedSelect, ReadsItsRowsAsTheDriverDoes)
{
    const QString sql = QStringLiteral(
        "select 7 as i,cast(3 as smallint) as s,cast(12345678901 as bigint) as b,cast(-2 as bigint) as nb,"
        "cast(2.5 as numeric(28,6)) as n,cast(-0.000001 as numeric(28,6)) as small,cast(null as numeric(28,6)) as nn,"
        "cast(-0.0000001 as numeric(28,6)) as negzero,cast(120 as numeric(28,6)) as whole,"
        "cast(-1.23456789 as numeric(20,8)) as eight,cast(12.50 as numeric) as free,"
        "cast('中文''s' as varchar(20)) as v,cast(null as varchar(20)) as nv,? as echoed,count(*) as c "
        "from jxc_ckxx where ck_sn<>?");
    const QVariantList params{QStringLiteral("it's 中文"), QStringLiteral("none")};
    QSqlQuery driver = openSelectQuery(sql, params);
    QSqlQuery ordered = openIndexOrderedSelect(sql, params);
    ASSERT_TRUE(driver.next());
    ASSERT_TRUE(ordered.next());
    const QSqlRecord fields = driver.record();
    ASSERT_EQ(ordered.record().count(), fields.count());
    for (int i = 0; i < fields.count(); ++i) {
        SCOPED_TRACE(qPrintable(fields.fieldName(i)));
        EXPECT_EQ(ordered.record().fieldName(i), fields.fieldName(i));
        EXPECT_EQ(ordered.value(i).typeId(), driver.value(i).typeId());
        EXPECT_EQ(ordered.value(i), driver.value(i));
        EXPECT_EQ(ordered.isNull(i), driver.isNull(i));
        EXPECT_EQ(db::columnValue(ordered, i), db::columnValue(driver, i));
    }
    EXPECT_EQ(db::columnText(ordered, "echoed"), "it's 中文");
    EXPECT_EQ(db::columnText(ordered, "n"), "2.5");
    EXPECT_EQ(db::columnText(ordered, "negzero"), "0");
    EXPECT_EQ(db::columnText(ordered, "whole"), "120");
    EXPECT_FALSE(ordered.next());
    finishReusedSelect(ordered);
}

// Read a row at a time as a grid reads a page: a value repeated from the
// row before, a value of the same length that differs, a null between
// two equal values, an empty text beside a null: each row reads as it
// holds them.
TEST_F(IndexOrderedSelect, ValuesRepeatedDownItsRowsReadAsEachRowHoldsThem)
{
    const QString sql = QStringLiteral(
        "select i,k,n,t from (select 1 as i,'ab' as k,cast(2.5 as numeric(28,6)) as n,'x' as t "
        "union all select 2,'ab',2.5,null union all select 3,'ac',2.6,null union all select 4,'ac',null,'' "
        "union all select 5,'ac',2.6,'y' union all select 6,'ab',2.6,'y') v where i<>? order by i");
    QSqlQuery driver = openSelectQuery(sql, {0});
    QSqlQuery ordered = openIndexOrderedSelect(sql, {0});
    db::ColumnReader driverCells(driver);
    db::ColumnReader orderedCells(ordered);
    int rows = 0;
    while (driver.next()) {
        ASSERT_TRUE(ordered.next());
        ++rows;
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(rows).arg(c).toStdString());
            const QVariant expected = driverCells.value(c);
            const QVariant read = orderedCells.value(c);
            EXPECT_EQ(read.isNull(), expected.isNull());
            EXPECT_EQ(read.toString(), expected.toString());
        }
    }
    EXPECT_EQ(rows, 6);
    EXPECT_FALSE(ordered.next());
    finishReusedSelect(ordered);
}

// A reader that moves through the rows itself (as a grid reads a page)
// reads each row as the driver gives it, every type and the nulls among
// them, whether it reads them all, none, or stops early and the statement
// kept is run again; a row that cannot be read fails the read instead of
// ending the rows as if they were all.
TEST_F(IndexOrderedSelect, RowsMovedByTheReaderReadAsTheDriversAndAFaultFails)
{
    const db::Dialect d = db::currentDialect();
    execSql(QStringLiteral("create table t_moved (i integer, r double precision, t varchar(20), big bigint, n %1, b %2)")
                .arg(db::columnType(schema::Type::Numeric, 0, d), db::columnType(schema::Type::Bit, 0, d)));
    const auto number = [](const char *text) {
        return QVariant::fromValue(Decimal::parse(QString::fromLatin1(text)).value());
    };
    const QList<QVariantList> stored = {{1, 2.5, QStringLiteral("甲"), qlonglong(12345678901), number("12.5"), true},
                                        {2, 2.5, QStringLiteral("甲"), QVariant(), number("12.5"), false},
                                        {3, QVariant(), QStringLiteral(""), -7, number("3"), QVariant()},
                                        {4, -0.1, QVariant(), 0, QVariant(), true},
                                        {5, 123456.25, QStringLiteral("it's 中文"), -7, number("-0.000001"), true}};
    for (const QVariantList &row : stored)
        execSql("insert into t_moved (i,r,t,big,n,b) values (?,?,?,?,?,?)", row);
    const QString sql = QStringLiteral(
        "select i,r,t,big,n,b,t||'x' as joined,i*2 as twice from t_moved where i>? order by i");
    for (const int after : {0, 3, 5}) {
        for (const bool kept : {false, true}) {
            SCOPED_TRACE(QStringLiteral("after %1%2").arg(after).arg(kept ? ", kept" : "").toStdString());
            QSqlQuery driver = openSelectQuery(sql, {after});
            QSqlQuery moved = kept ? openIndexOrderedSelect(sql, {after}) : openSelectQuery(sql, {after});
            db::ColumnReader driverCells(driver);
            db::ColumnReader movedCells(moved);
            int rows = 0;
            while (driver.next()) {
                ASSERT_TRUE(movedCells.next());
                ++rows;
                for (int c = 0; c < driver.record().count(); ++c) {
                    SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(rows).arg(c).toStdString());
                    const QVariant expected = driverCells.value(c);
                    const QVariant read = movedCells.value(c);
                    EXPECT_EQ(read.typeId(), expected.typeId());
                    EXPECT_EQ(read.isNull(), expected.isNull());
                    EXPECT_EQ(read, expected);
                }
            }
            EXPECT_EQ(rows, 5 - after);
            EXPECT_FALSE(movedCells.next());
            if (kept)
                finishReusedSelect(moved);
        }
    }
    // Two rows of the kept statement, then the whole of it again.
    {
        QSqlQuery moved = openIndexOrderedSelect(sql, {0});
        db::ColumnReader cells(moved);
        ASSERT_TRUE(cells.next());
        ASSERT_TRUE(cells.next());
        EXPECT_EQ(cells.value(0).toInt(), 2);
        finishReusedSelect(moved);
    }
    {
        QSqlQuery moved = openIndexOrderedSelect(sql, {0});
        db::ColumnReader cells(moved);
        QStringList read;
        while (cells.next())
            read << cells.value(0).toString();
        EXPECT_EQ(read.join(','), "1,2,3,4,5");
        finishReusedSelect(moved);
    }
    // The fourth row divides by zero on the server and overflows on SQLite,
    // where the rows come as the table holds them, after the first rows.
    const QString failing = onServer() ? QStringLiteral("select i,10/(4-i) from t_moved where i>? order by i")
                                       : QStringLiteral("select i,abs(case when i=4 then -9223372036854775807-1 else i "
                                                        "end) from t_moved where i>?");
    int read = 0;
    const auto readAll = [&] {
        QSqlQuery moved = openIndexOrderedSelect(failing, {0});
        const auto finished = qScopeGuard([&] { finishReusedSelect(moved); });
        db::ColumnReader cells(moved);
        while (cells.next())
            ++read;
    };
    EXPECT_THROW(readAll(), DbError);
    EXPECT_EQ(read, onServer() ? 0 : 3);
}

TEST_F(IndexOrderedSelect, LeavesNoSettingBehindWhetherItReadsFailsOrIsCancelled)
{
    if (!onServer())
        GTEST_SKIP() << "the settings are the server's";
    const auto settings = [] {
        return getSqlValue("select current_setting('enable_sort')||current_setting('enable_incremental_sort')||"
                           "current_setting('plan_cache_mode')");
    };
    struct Case {
        const char *what;
        QString sql;
        QVariantList params;
        bool fails;
    };
    const QList<Case> cases = {
        {"read",
         "select current_setting('enable_sort'),current_setting('plan_cache_mode') from jxc_ckxx where ck_sn<>?",
         {"none"},
         false},
        {"failing as it runs", "select 1/(count(*)-count(*)) from jxc_ckxx where ck_sn<>?", {"none"}, true},
        {"refused", "select nothing from nowhere where x=?", {"none"}, true},
        {"cancelled", "select pg_sleep(5) from jxc_ckxx where ck_sn<>? limit 1", {"none"}, true},
    };
    for (const bool inTransaction : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (inTransaction ? " in a transaction" : ""));
            // The server cancels a statement that runs too long as it would
            // on a cancel request.
            execSql("set statement_timeout=200");
            {
                std::optional<Transaction> tx;
                if (inTransaction)
                    tx.emplace();
                bool failed = false;
                try {
                    QSqlQuery q = openIndexOrderedSelect(c.sql, c.params);
                    // Sorting was off while it ran, and is on again after.
                    ASSERT_TRUE(q.next());
                    EXPECT_EQ(db::columnText(q, 0), "off");
                    // Kept prepared outside a transaction, and planned
                    // for its values all the same.
                    if (q.record().count() > 1)
                        EXPECT_EQ(db::columnText(q, 1), inTransaction ? "auto" : "force_custom_plan");
                    EXPECT_EQ(settings(), "ononauto");
                } catch (const DbError &) {
                    failed = true;
                }
                EXPECT_EQ(failed, c.fails);
                if (tx && !failed)
                    tx->commit();
            }
            execSql("reset statement_timeout");
            EXPECT_EQ(settings(), "ononauto");
            EXPECT_EQ(getSqlValue("select count(*) from jxc_ckxx where ck_sn<>?", {"none"}),
                      getSqlValue("select count(*) from jxc_ckxx"));
        }
    }
}

// A select read again and again keeps its statements prepared on the
// server: each run with other values reads their rows, and where the
// server no longer holds a statement, or one's result no longer fits its
// table, the read prepares it anew instead of failing.
TEST_F(IndexOrderedSelect, KeptStatementsReadNewValuesAndComeBackWhereTheServerLostThem)
{
    if (!onServer())
        GTEST_SKIP() << "statements are kept prepared on the server";
    execSql("create table kept_t (k varchar(10), v integer)");
    execSql("insert into kept_t values ('a',1),('a',2),('b',3)");
    const auto read = [](const QString &key) {
        QString mark;
        QSqlQuery q = openIndexOrderedSelect("select v from kept_t where k=? order by v", {key}, &mark);
        QStringList values;
        while (q.next())
            values << db::columnText(q, 0);
        finishReusedSelect(q);
        EXPECT_FALSE(mark.isEmpty());
        return values.join(',');
    };
    const auto keptNames = [] {
        return getSqlColumn("select name from pg_prepared_statements where name like 'jxc\\_kept\\_%'");
    };
    EXPECT_EQ(read("a"), "1,2");
    const QStringList kept = keptNames();
    EXPECT_EQ(kept.size(), 2) << "the mark with the settings, and the select";
    EXPECT_EQ(read("b"), "3");
    EXPECT_EQ(keptNames(), kept) << "the same statements run again";

    for (const QString &name : kept)
        execSql("deallocate " + name);
    EXPECT_EQ(read("a"), "1,2");
    EXPECT_EQ(keptNames().size(), 2);

    execSql("alter table kept_t alter column v type varchar(10)");
    execSql("update kept_t set v='x'||v");
    EXPECT_EQ(read("a"), "x1,x2");
    EXPECT_EQ(read("b"), "x3");
}

// The database's mark taken with the rows (on the server in their round
// trip) is the mark read alone: it moves with a commit of another
// connection, and there is none inside a transaction. On the server the mark
// is the cluster's snapshot, which other databases' commits (tests running
// beside this one) move at any moment: the comparison counts only a reading
// bracketed by two equal marks read alone.
TEST_F(IndexOrderedSelect, TakesTheChangeMarkWithItsRowsAsTheMarkReadAlone)
{
    const QString sql = QStringLiteral("select count(*) from jxc_ckxx where ck_sn<>?");
    const auto readMarked = [&](QString *mark) {
        QSqlQuery q = openIndexOrderedSelect(sql, {QStringLiteral("none")}, mark);
        const QString count = q.next() ? db::columnText(q, 0) : QString();
        finishReusedSelect(q);
        return count;
    };
    // Reads until the marks read alone before and after agree; returns
    // the count read and sets the mark taken with it and the one read alone.
    const auto readBracketed = [&](QString *mark, QString *alone) {
        QString count;
        for (int attempt = 0; attempt < 200; ++attempt) {
            const QString before = databaseChangeMark();
            count = readMarked(mark);
            *alone = databaseChangeMark();
            if (before == *alone)
                break;
        }
        return count;
    };
    QString mark, alone;
    const QString before = readBracketed(&mark, &alone);
    EXPECT_FALSE(mark.isEmpty());
    EXPECT_EQ(mark, alone);

    const QString second = openSecondConnection();
    {
        db::UseConnection use(second);
        execSql("insert into jxc_ckxx (ck_sn,ck_name) values ('M1','另一仓库')");
    }
    QString moved;
    EXPECT_EQ(readBracketed(&moved, &alone).toInt(), before.toInt() + 1);
    EXPECT_NE(moved, mark);
    EXPECT_EQ(moved, alone);

    Transaction tx;
    QString inside = QStringLiteral("unset");
    EXPECT_EQ(readMarked(&inside), readMarked(nullptr));
    EXPECT_TRUE(inside.isEmpty());
}
