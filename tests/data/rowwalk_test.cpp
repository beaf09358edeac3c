#include <algorithm>
#include <optional>
#include <vector>

#include "boundrows.h"
#include "bulkupdate.h"
#include "datamodule.h"
#include "dberror.h"
#include "dialect.h"
#include "rowwalk.h"
#include "testfolder.h"
#include "transaction.h"

namespace {
QStringList walk(const QString &sql, const QVariantList &params = {})
{
    QStringList out;
    db::walkRows(db::currentConnection(), sql, params, [&](const db::RowCursor &r) {
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(r.integer(0))
                   .arg(QString::fromUtf8(r.text(1)), r.isNull(2) ? QStringLiteral("null") : r.number(2).toString(),
                        r.number(3).toString());
    });
    return out;
}
}  // namespace

using RowWalk = DbTest;

TEST_F(RowWalk, ReadsNumbersAsStoredAndKeepsTheOrder)
{
    const db::Dialect d = db::currentDialect();
    execSql(QStringLiteral("create table t_walk (id %1, f %2, a %3, b %3)")
                .arg(db::columnType(schema::Type::Int, 0, d), db::columnType(schema::Type::VarChar, 8, d),
                     db::columnType(schema::Type::Numeric, 0, d)));
    execSql("insert into t_walk values (3,'cj',?,?)", {QStringLiteral("12.345678"), QStringLiteral("-0.000001")});
    execSql("insert into t_walk values (1,'xs',?,?)", {QVariant(), 20});
    execSql("insert into t_walk values (2,'中文',?,?)", {QStringLiteral("123456789.123456"), 0.1});
    EXPECT_EQ(walk("select id,f,a,b from t_walk where id<>? order by id", {qint64(-1)}),
              QStringList({"1|xs|null|20", "2|中文|123456789.123456|0.1", "3|cj|12.345678|-0.000001"}));
    EXPECT_EQ(walk("select id,f,a,b from t_walk where f=? order by id", {QStringLiteral("cj")}),
              QStringList({"3|cj|12.345678|-0.000001"}));
    EXPECT_THROW(walk("select nosuchcolumn from t_walk"), DbError);
}

// A list bound as one value matches its texts exactly, whatever they hold
// (quotes, backslashes, commas, braces, spaces, Chinese), and nothing else.
TEST_F(RowWalk, ABoundListMatchesExactlyItsTextsInOneStatement)
{
    const db::Dialect d = db::currentDialect();
    execSql(QStringLiteral("create table t_list (id %1, n %2)")
                .arg(db::columnType(schema::Type::Int, 0, d), db::columnType(schema::Type::VarChar, 20, d)));
    const QStringList texts{"XS001", "a\"b", "c\\d", "e,f", "{g}", " h ", "调拨'单", "NULL", ""};
    for (int i = 0; i < texts.size(); ++i)
        execSql("insert into t_list values (?,?)", {i, texts.at(i)});
    execSql("insert into t_list values (?,?)", {99, QStringLiteral("XS0011")});
    db::BoundList list;
    for (const QString &t : texts)
        list.add(t);
    QVariantList params;
    const QString in = list.condition(QStringLiteral("n"), params);
    ASSERT_EQ(params.size(), 1);
    QStringList found;
    db::walkRows(db::currentConnection(), QStringLiteral("select id,n from t_list where %1 order by id").arg(in),
                 params, [&](const db::RowCursor &r) { found << QString::fromUtf8(r.text(1)); });
    EXPECT_EQ(found, texts);
}

TEST_F(RowWalk, BulkUpdateWritesEveryRowAcrossChunks)
{
    const db::Dialect d = db::currentDialect();
    execSql(QStringLiteral("create table t_bulk (%1, a %2, b %2)")
                .arg(db::autoKeyDefinition(d), db::columnType(schema::Type::Numeric, 0, d)));
    for (int i = 0; i < 7; ++i)
        execSql("insert into t_bulk (a,b) values (0,0)");
    Transaction tx;
    {
        // Chunks of three rows on the server: two whole chunks and a rest.
        db::NumericColumnsUpdate up(db::currentConnection(), QStringLiteral("t_bulk"),
                                    {QStringLiteral("a"), QStringLiteral("b")}, 3);
        QSqlQuery ids = openSelectQuery("select id from t_bulk order by id");
        int n = 0;
        while (ids.next()) {
            ++n;
            const Decimal v[2] = {Decimal::fromUnits(n * 1234567), -Decimal(n)};
            up.add(ids.value(0).toLongLong(), v);
        }
        up.flush();
    }
    tx.commit();
    EXPECT_EQ(getSqlColumn("select " + db::numberText("a") + " || '/' || " + db::numberText("b") +
                           " from t_bulk order by id"),
              QStringList({"1.234567/-1", "2.469134/-2", "3.703701/-3", "4.938268/-4", "6.172835/-5", "7.407402/-6",
                           "8.641969/-7"}));
}

namespace {
// A table t_num of numeric(28,6) values a, b keyed by id.
void makeNumberTable(int rows)
{
    const db::Dialect d = db::currentDialect();
    execSql(QStringLiteral("create table t_num (%1, g %2, a %3, b %3)")
                .arg(db::autoKeyDefinition(d), db::columnType(schema::Type::VarChar, 8, d),
                     db::columnType(schema::Type::Numeric, 0, d)));
    execSql(QStringLiteral("insert into t_num (id,g,a,b) with recursive n(i) as (select 1 union all select i+1 from n "
                           "where i<?) select i,case when i%2=0 then 'even' else 'odd' end,0,i from n"),
            {rows});
}
}  // namespace

TEST_F(RowWalk, NumbersTravelExactlyBothWays)
{
    // Values at the edges of the server's base-10000 digits and of the six
    // decimals; the largest ones only where the column keeps them exactly
    // (SQLite stores a double).
    QStringList values{"0",
                       "0.000001",
                       "-0.000001",
                       "1",
                       "-1",
                       "0.0001",
                       "0.00015",
                       "9999.999999",
                       "10000",
                       "-10000.000001",
                       "123456.7",
                       "100000000",
                       "-5000.5",
                       "0.1",
                       "99999999.999999",
                       "-100000000.000001",
                       "12345678.90123"};
    // Beyond sixteen places the digits come in more than one part.
    if (onServer())
        values << "1234567890123456789012.123456"
               << "-9999999999999999999999.999999"
               << "100000000000000000000"
               << "9999999999.999999"
               << "10000000000.000001"
               << "-1000000000000000000000"
               << "0.000100";
    makeNumberTable(int(values.size()));
    Transaction tx;
    {
        db::NumericColumnsUpdate up(db::currentConnection(), "t_num", {"a", "b"});
        for (int i = 0; i < values.size(); ++i) {
            const Decimal v[2] = {*Decimal::parse(values.at(i)), -*Decimal::parse(values.at(i))};
            up.add(i + 1, v);
        }
        up.flush();
    }
    tx.commit();
    QStringList read;
    db::walkRows(db::currentConnection(), "select id,g,a,b from t_num order by id", {}, [&](const db::RowCursor &r) {
        EXPECT_EQ(r.number(3), -r.number(2)) << r.integer(0);
        read << r.number(2).toString();
    });
    QStringList expected;
    for (const QString &v : values)
        expected << Decimal::parse(v)->toString();
    EXPECT_EQ(read, expected);
}

TEST_F(RowWalk, ServerNumbersBeyondSixDecimalsReadAsTheirTextWould)
{
    if (!onServer())
        GTEST_SKIP() << "numbers of any scale come only from the server";
    // Half a unit goes toward positive infinity, as every stored number
    // read as text; NaN and numbers too large to keep read as 0.
    const QStringList texts{"1.2345675",
                            "-1.2345675",
                            "0.00000050",
                            "0.0000004999",
                            "12345.123456789",
                            "NaN",
                            "123456789012345678901234567890"};
    for (const QString &t : texts) {
        Decimal got(99);
        db::walkRows(db::currentConnection(), "select 1,'x',cast(? as numeric),0", {t},
                     [&](const db::RowCursor &r) { got = r.number(2); });
        EXPECT_EQ(got, Decimal::fromString(t)) << qPrintable(t);
    }
    EXPECT_EQ(Decimal::fromString("1.2345675").toString(), "1.234568");
}

TEST_F(RowWalk, BulkUpdateRefusesARowItCannotWrite)
{
    makeNumberTable(4);
    const Decimal v[2] = {Decimal(7), Decimal(8)};
    const auto write = [&](qint64 id, const db::RowScope &scope) {
        Transaction tx;
        db::NumericColumnsUpdate up(db::currentConnection(), "t_num", {"a", "b"},
                                    db::NumericColumnsUpdate::kServerChunk, scope);
        up.add(2, v);
        up.add(id, v);
        up.flush();
        tx.commit();
    };
    // A key that is not there, and on the server a row outside the scope
    // (through which it finds the rows): the whole write fails and nothing
    // of it stays.
    EXPECT_THROW(write(99, {}), DbError);
    if (onServer()) {
        EXPECT_THROW(write(3, {"g=?", {QStringLiteral("even")}}), DbError);
    }
    EXPECT_EQ(getSqlValue("select count(*) from t_num where a<>0"), "0");
    write(4, {"g=?", {QStringLiteral("even")}});
    EXPECT_EQ(getSqlColumn("select id from t_num where a=7 and b=8 order by id"), QStringList({"2", "4"}));
}

TEST_F(RowWalk, BulkUpdateOfManyRowsWritesEachRowItsOwnValues)
{
    // Enough rows for SQLite's one statement over their keys' range, in
    // the shapes that decide how it writes them.
    const int rows = 3000;
    makeNumberTable(rows);
    const struct {
        const char *shape;
        int first, step;  // the keys written: first, first+step, ...
        bool descending;  // added from the last key down
        bool twice;       // the first key added once more, with other values
    } shapes[] = {
        {"every key, ascending", 1, 1, false, false}, {"every key, descending", 1, 1, true, false},
        {"a middle range", 501, 1, false, false},     {"every third key", 1, 3, false, false},
        {"a key twice", 1, 1, false, true},
    };
    for (const auto &c : shapes) {
        SCOPED_TRACE(c.shape);
        execSql("update t_num set a=0,b=0");
        std::vector<qint64> ids;
        for (int id = c.first; id <= rows; id += c.step)
            ids.push_back(id);
        if (c.descending)
            std::reverse(ids.begin(), ids.end());
        const auto write = [&] {
            Transaction tx;
            db::NumericColumnsUpdate up(db::currentConnection(), "t_num", {"a", "b"});
            for (const qint64 id : ids) {
                // Whole numbers and fractions, as a running balance holds.
                const Decimal v[2] = {Decimal::fromUnits(__int128(id) * 1250000), -Decimal(int(id))};
                up.add(id, v);
            }
            if (c.twice) {
                const Decimal v[2] = {Decimal(5), Decimal(6)};
                up.add(ids.front(), v);
            }
            up.flush();
            tx.commit();
        };
        // The server's statement writes a row once: a key twice fails its
        // count. SQLite writes it twice, the later values last.
        if (c.twice && onServer()) {
            EXPECT_THROW(write(), DbError);
            continue;
        }
        write();
        EXPECT_EQ(getSqlValue("select count(*) from t_num where b<>0"), QString::number(ids.size()));
        EXPECT_EQ(getSqlValue("select count(*) from t_num where b<>0 and (b<>-id or a*4<>id*5)"), c.twice ? "1" : "0");
        EXPECT_EQ(getSqlValue("select " + db::numberText("a") + " from t_num where id=3"),
                  c.first == 1 && c.step == 1 ? "3.75" : "0");
        if (c.twice) {
            EXPECT_EQ(getSqlValue("select " + db::numberText("a") + " || '/' || " + db::numberText("b") +
                                      " from t_num where id=?",
                                  {ids.front()}),
                      "5/6");
        }
    }
    // A key missing among many fails the whole write; nothing of it stays.
    execSql("update t_num set a=0,b=0");
    execSql("delete from t_num where id=1700");
    try {
        Transaction tx;
        db::NumericColumnsUpdate up(db::currentConnection(), "t_num", {"a", "b"});
        for (int id = 1; id <= rows; ++id) {
            const Decimal v[2] = {Decimal(1), Decimal(2)};
            up.add(id, v);
        }
        up.flush();
        tx.commit();
        ADD_FAILURE() << "a missing key was written";
    } catch (const DbError &) {
    }
    EXPECT_EQ(getSqlValue("select count(*) from t_num where a<>0"), "0");
}

TEST_F(RowWalk, AKeptWriteLeavesWhatEachRowDoesNotChangeAsItStands)
{
    // Rows that change a, b, both or neither in one write, the server's
    // scope naming them: what a row leaves stays exactly, a null as a null.
    // A few rows go row by row on SQLite, many in its one statement over
    // their keys' range.
    const int rows = 3000;
    makeNumberTable(rows);
    for (const int written : {6, rows}) {
        SCOPED_TRACE(written);
        execSql("update t_num set a=id+0.123457,b=case when id%3=0 then null else -id end");
        {
            Transaction tx;
            db::NumericColumnsUpdate up(db::currentConnection(), "t_num", {"a", "b"}, {"g<>?", {QStringLiteral("x")}},
                                        3);
            for (int id = 1; id <= written; ++id) {
                const Decimal v[2] = {Decimal(1000 + id), Decimal(2000 + id)};
                up.addKeeping(id, v, quint64(id % 4));  // bit 0 leaves a, bit 1 b
            }
            up.flush();
            tx.commit();
        }
        int checked = 0;
        db::walkRows(db::currentConnection(), "select id,g,a,b from t_num order by id", {}, [&](const db::RowCursor &r) {
            const qint64 id = r.integer(0);
            const bool setsA = id <= written && (id % 4 & 1) == 0, setsB = id <= written && (id % 4 & 2) == 0;
            EXPECT_EQ(r.number(2), setsA ? Decimal(1000 + int(id)) : Decimal(int(id)) + *Decimal::parse("0.123457"))
                << id;
            if (setsB)
                EXPECT_EQ(r.number(3), Decimal(2000 + int(id))) << id;
            else if (id % 3 == 0)
                EXPECT_TRUE(r.isNull(3)) << id;
            else
                EXPECT_EQ(r.number(3), -Decimal(int(id))) << id;
            ++checked;
        });
        EXPECT_EQ(checked, rows);
    }
}

TEST_F(RowWalk, LongWalksKeepEveryRowInOrderInsideAndOutsideATransaction)
{
    // Around the server's first statement (1000 rows) and its cursor's
    // chunks (50000 rows); a walk in any order sees every row once.
    const int sizes[] = {0, 999, 1000, 1001, 51000, 52345};
    makeNumberTable(52345);
    for (const int n : sizes) {
        for (const bool inTransaction : {false, true}) {
            for (const int how : {0, 1, 2}) {
                const bool anyOrder = how == 1;
                SCOPED_TRACE(QStringLiteral("%1 rows%2%3")
                                 .arg(n)
                                 .arg(inTransaction ? " in a transaction" : "", how == 1   ? " in any order"
                                                                                : how == 2 ? " in the index's order"
                                                                                           : "")
                                 .toStdString());
                std::optional<Transaction> tx;
                if (inTransaction)
                    tx.emplace();
                qint64 count = 0, last = 0;
                Decimal sum;
                bool ordered = true;
                std::vector<bool> seen(size_t(n) + 1);
                bool once = true;
                const auto visit = [&](const db::RowCursor &r) {
                    ordered = ordered && r.integer(0) == last + 1;
                    last = r.integer(0);
                    once = once && last >= 1 && last <= n && !seen[size_t(last)];
                    if (once)
                        seen[size_t(last)] = true;
                    sum += r.number(2);
                    ++count;
                };
                if (anyOrder)
                    db::walkRowsInAnyOrder(db::currentConnection(), "select id,g,b,a from t_num where id<=?", {n}, visit);
                else if (how == 2)
                    db::walkRowsInIndexOrder(db::currentConnection(),
                                             "select id,g,b,a from t_num where id<=? order by id", {n}, visit);
                else
                    db::walkRows(db::currentConnection(), "select id,g,b,a from t_num where id<=? order by id", {n},
                                 visit);
                EXPECT_TRUE(ordered || anyOrder);
                EXPECT_TRUE(once);
                EXPECT_EQ(count, n);
                EXPECT_EQ(sum, Decimal(int(qint64(n) * (n + 1) / 2)));
                if (tx)
                    tx->commit();
            }
        }
    }
}

TEST_F(RowWalk, AWalkLeftByAnExceptionLeavesTheConnectionReady)
{
    // Left in the first rows, in the first chunk of the server's cursor
    // (the next one then already asked for) and in the last one.
    makeNumberTable(52345);
    Transaction tx;
    for (const int stopAt : {10, 1500, 50500}) {
        int seen = 0;
        EXPECT_THROW(db::walkRows(db::currentConnection(), "select id,g,b,a from t_num order by id", {},
                                  [&](const db::RowCursor &) {
                                      if (++seen == stopAt)
                                          throw DbError(QStringLiteral("stop"));
                                  }),
                     DbError);
        EXPECT_EQ(seen, stopAt);
        int count = 0;
        db::walkRows(db::currentConnection(), "select count(*) from t_num", {},
                     [&](const db::RowCursor &r) { count = int(r.integer(0)); });
        EXPECT_EQ(count, 52345) << stopAt;
        EXPECT_EQ(getSqlValue("select count(*) from t_num"), "52345") << stopAt;
    }
    execSql("update t_num set a=1 where id=1");
    tx.commit();
    EXPECT_EQ(getSqlValue("select count(*) from t_num where a=1"), "1");
}

TEST_F(RowWalk, AWalkInTheIndexsOrderLeavesTheServersPlanningAsItWas)
{
    // Ended, and left by an exception in the first rows and in the
    // cursor's first chunk, inside and outside a transaction: sorting is
    // the server's own choice again afterwards.
    makeNumberTable(52345);
    const auto planning = [] {
        if (db::currentDialect() != db::Dialect::Postgres)
            return QStringLiteral("on|on");
        return getSqlValue("select current_setting('enable_sort')||'|'||current_setting('enable_incremental_sort')");
    };
    for (const bool inTransaction : {false, true}) {
        std::optional<Transaction> tx;
        if (inTransaction)
            tx.emplace();
        for (const int stopAt : {0, 10, 1500}) {
            SCOPED_TRACE(
                QStringLiteral("stop at %1%2").arg(stopAt).arg(inTransaction ? " in a transaction" : "").toStdString());
            int seen = 0;
            qint64 last = 0;
            bool ordered = true;
            const auto walk = [&] {
                db::walkRowsInIndexOrder(db::currentConnection(), "select id,g,b,a from t_num order by id", {},
                                         [&](const db::RowCursor &r) {
                                             ordered = ordered && r.integer(0) == last + 1;
                                             last = r.integer(0);
                                             if (++seen == stopAt)
                                                 throw DbError(QStringLiteral("stop"));
                                         });
            };
            if (stopAt)
                EXPECT_THROW(walk(), DbError);
            else
                walk();
            EXPECT_TRUE(ordered);
            EXPECT_EQ(seen, stopAt ? stopAt : 52345);
            EXPECT_EQ(planning(), "on|on");
        }
        if (tx)
            tx->commit();
    }
    EXPECT_EQ(planning(), "on|on");
}
