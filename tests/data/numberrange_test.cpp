// Numbers travel exactly between the program and either database, inside the
// range the database keeps exactly; outside it they are refused in words
// before anything is written.

#include <QSqlQuery>

#include "datamodule.h"
#include "dberrortext.h"
#include "decimal.h"
#include "dialect.h"
#include "numberrange.h"
#include "rowwalk.h"
#include "testdb.h"
#include "testfolder.h"
#include "transaction.h"

namespace {

Decimal dec(const char *text) { return Decimal::parse(QString::fromLatin1(text)).value(); }

class NumberRange : public DbTest {
protected:
    // The base fixture is set up first; the table is then created with whatever numeric type the
    // current dialect maps to, so one test body covers both databases.
    void SetUp() override
    {
        DbTest::SetUp();
        execSql(QStringLiteral("create table t_n (k integer, a %1)")
                    .arg(db::columnType(schema::Type::Numeric, 0, db::currentDialect())));
    }
    bool server() const { return db::currentDialect() == db::Dialect::Postgres; }
    // The stored value as each reader of the program reads it: a first
    // value, a query's column, a walk of rows.
    QStringList readBack(int k)
    {
        // This entry, the query's and the walk's make three, the length the caller compares with.
        QStringList out{getSqlValue("select a from t_n where k=?", {k})};
        QSqlQuery q = openSelectQuery("select a from t_n where k=?", {k});
        // If no row matches, an empty entry is added, which cannot equal a written number, so a
        // lost row fails the comparison.
        out << (q.next() ? Decimal::fromVariant(q.value(0)).toString() : QString());
        // Only one row was fetched, so the select is still active; finishing it frees the
        // statement before the walk runs on the connection.
        q.finish();
        // Adds one entry per matching row, so a duplicate k makes the list longer than three and a
        // missing one makes it shorter.
        db::walkRows(db::currentConnection(), "select a from t_n where k=?", {k},
                     [&](const db::RowCursor &row) { out << row.number(0).toString(); });
        return out;
    }
};

}  // namespace

TEST_F(NumberRange, NumbersInsideTheRangeComeBackAsTheyWereWritten)
{
    const struct {
        const char *value;
        bool onSqlite;  // within fifteen significant digits
    } cases[] = {
        {"123456789.123456", true},
        {"-999999999999999", true},
        {"12345678901234.5", true},
        {"0.000001", true},
        {"100000000000000000000", true},  // one significant digit
        {"12345678901234567", false},     // came back ...568 through a double
        {"12345678901.921953", false},    // came back ...922688 on the server
        {"1234567890123456789012.345678", false},
    };
    int k = 0;
    for (const auto &c : cases) {
        // Counted before the refusal check, so a refused case uses up its number and each stored
        // row keeps a k of its own.
        ++k;
        const Decimal v = dec(c.value);
        // On SQLite the insert itself must throw, and with no row stored there is nothing to read
        // back. 12345678901.921953, for example, has 11 + 6 = 17 significant digits, over the
        // fifteen.
        if (!server() && !c.onSqlite) {
            EXPECT_THROW(execSql("insert into t_n values (?,?)", {k, v.toVariant()}), DbError) << c.value;
            continue;
        }
        execSql("insert into t_n values (?,?)", {k, v.toVariant()});
        EXPECT_EQ(readBack(k), QStringList(3, v.toString())) << c.value;
        // Rows of earlier cases are still in the table, so the bound number must pick out its own
        // row: a neighbouring value matched by mistake would return another k.
        EXPECT_EQ(getSqlValue("select k from t_n where a=?", {v.toVariant()}), QString::number(k)) << c.value;
    }
    // The sum of what was stored is exact too.
    execSql("delete from t_n");
    // In binary doubles 0.1 + 0.2 gives 0.30000000000000004, so this pair shows whether such a
    // tail reaches the reader.
    execSql("insert into t_n values (1,?),(2,?)", {dec("0.1").toVariant(), dec("0.2").toVariant()});
    EXPECT_EQ(getSqlValue("select sum(a) from t_n"), "0.3");
}

TEST_F(NumberRange, ANumberOutsideTheRangeIsRefusedInWordsAndNothingIsWritten)
{
    const QString range = server() ? QStringLiteral("整数部分最多22位") : QStringLiteral("最多15位有效数字");
    EXPECT_EQ(db::exactRangeText(db::currentDialect()), range);
    // Each value is one digit too long for its database: 23 integer digits against 22 on the
    // server, 10 + 6 = 16 significant digits against 15 on SQLite.
    const Decimal outside = server() ? dec("12345678901234567890123") : dec("1234567890.123456");
    try {
        Transaction tx;
        // This row is valid by itself. The second insert throws before commit, and the transaction
        // is destroyed as the try block is left, so the count of 0 below proves that the valid row
        // went too.
        execSql("insert into t_n values (1,1)");
        execSql("insert into t_n values (2,?)", {outside.toVariant()});
        tx.commit();
        FAIL() << "stored " << outside.toString().toStdString();
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("数值超出了数据库能准确保存的范围（%1），不能保存！").arg(range));
    }
    EXPECT_EQ(getSqlValue("select count(*) from t_n"), "0");

    // A number the database itself computes beyond its range gets the same
    // words, not the driver's "numeric field overflow".
    execSql("insert into t_n values (1,?)", {dec("999999999999999").toVariant()});
    try {
        // On the server the square is about 10^30, too large for the column. SQLite would not
        // refuse that product, so there the sum goes one past the largest 64-bit integer, which
        // its sum() reports as an overflow.
        if (server())
            execSql("update t_n set a=a*a");
        else
            getSqlValue("select sum(a) from (select 9223372036854775807 as a union all select 1)");
        FAIL() << "no overflow";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("数值超出了数据库能准确保存的范围（%1），不能保存！").arg(range));
    }
}

TEST_F(NumberRange, TypedAndComputedNumbersAreCheckedForTheirField)
{
    const QString range = db::exactRangeText(db::currentDialect());
    const QString tooLarge = QStringLiteral("数量超出了数据库能准确保存的范围（%1），不能保存！").arg(range);
    const struct {
        const char *text;
        const char *value;     // nullptr: refused
        const char *onSqlite;  // where SQLite differs: the value, or "" for refused
        bool outOfRange;
    } cases[] = {
        {" 12.5 ", "12.5", nullptr, false},
        {"", "0", nullptr, false},
        {"123456789012345", "123456789012345", nullptr, false},
        {"12345678901234567", "12345678901234567", "", true},
        {"9999999999999999999999.999999", "9999999999999999999999.999999", "", true},
        {"99999999999999999999999", nullptr, nullptr, true},      // 23 integer digits
        {"123456789012345678901234567", nullptr, nullptr, true},  // more than a Decimal holds
        {"12a", nullptr, nullptr, false},
        {"1e5", nullptr, nullptr, false},
    };
    for (const auto &c : cases) {
        const db::FieldNumber n = db::fieldNumber(QStringLiteral("数量"), QString::fromLatin1(c.text));
        // An empty onSqlite becomes null, so both kinds of refusal take the same branch.
        // 12345678901234567 expects its value on the server and a refusal on SQLite; "12a" has a
        // null onSqlite and uses its null value on both.
        const char *expected = !server() && c.onSqlite ? (*c.onSqlite ? c.onSqlite : nullptr) : c.value;
        if (expected) {
            EXPECT_TRUE(n.ok()) << c.text << " " << n.refusal.toStdString();
            EXPECT_EQ(n.value.toString(), QString::fromLatin1(expected)) << c.text;
        } else {
            // Too large and not a number are worded differently; exponent notation such as 1e5
            // counts as not a number.
            EXPECT_EQ(n.refusal, c.outOfRange ? tooLarge : QStringLiteral("数量必须是数字！")) << c.text;
            EXPECT_EQ(n.outOfRange, c.outOfRange) << c.text;
        }
    }

    // A product beyond what a Decimal holds never wraps around.
    const db::FieldNumber huge = db::fieldProduct(QStringLiteral("金额"), dec("999999999999999"), dec("999999999999999"));
    EXPECT_EQ(huge.refusal, QStringLiteral("金额超出了数据库能准确保存的范围（%1），不能保存！").arg(range));
    // The refused product, about 10^30, still carries a value: the largest Decimal.
    EXPECT_EQ(huge.value, Decimal::largest());
    // The exact product is -3.125, a tie at two places; it goes toward positive infinity to -3.12,
    // where rounding away from zero would give -3.13.
    EXPECT_EQ(db::fieldProduct(QStringLiteral("金额"), dec("-2.5"), dec("1.25"), 2).value.toString(), "-3.12");
}

// Needs no fixture: the errors are built by hand, so the wording for both databases is checked
// whichever one is in use.
TEST(DbErrorText, TheDatabasesOwnWordsComeAfterASentenceOfOurs)
{
    // The code alone does not decide the wording: "1" comes with both an overflow and a missing
    // table, and P0001 with both an English text, which gets the introductory sentence and loses
    // its ERROR prefix and code suffix, and a Chinese one, which is shown unchanged.
    const struct {
        const char *driverText;
        const char *code;
        const char *shown;
    } cases[] = {
        {"ERROR:  numeric field overflow\nDETAIL:  A field with precision 28, scale 6 must round to an absolute value "
         "less than 10^22.\n(22003)",
         "22003", "数值超出了数据库能准确保存的范围（整数部分最多22位），不能保存！"},
        {"integer overflow", "1", "数值超出了数据库能准确保存的范围（最多15位有效数字），不能保存！"},
        {"ERROR:  injected failure\n(P0001)", "P0001",
         "数据库报告了错误，本次操作没有完成。\r\n数据库的说明：injected failure"},
        {"no such table: x", "1", "数据库报告了错误，本次操作没有完成。\r\n数据库的说明：no such table: x"},
        {"单据已被删除", "P0001", "单据已被删除"},
    };
    for (const auto &c : cases) {
        // The text goes in as QSqlError's second argument, the database's text, and the driver's
        // own text stays empty.
        const QSqlError error(QString(), QString::fromUtf8(c.driverText), QSqlError::StatementError,
                              QString::fromUtf8(c.code));
        EXPECT_EQ(describeDbError(error, "update x set a=1"), QString::fromUtf8(c.shown)) << c.driverText;
    }
}
