/*
 * Exercises the numbering rules against a real database: next master codes, document numbers by
 * kind and day, category codes by tree level, goods codes by category, and the repair of headers
 * that share one number. Most tests are tables of cases that empty the table, insert a known set
 * of codes and compare the next one issued. The fixtures build on each other and share an operator
 * called "A", whom the ownership checks and the repair results refer to. Issuing a number only
 * computes it, so a row has to be stored before the next call can count it.
 */
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>
#include <atomic>
#include <thread>

#include "codes.h"
#include "datamodule.h"
#include "goodscodes.h"
#include "runtime.h"
#include "testfolder.h"
#include "transaction.h"

namespace {

// Base fixture for every test here. isDjhUsedByOther and clearTempLines take no operator argument,
// so the name set in SetUp decides whose rows count as one's own.
class Codes : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The reset comes before the name is set, since a later reset would clear the operator
        // again.
        resetRuntime();
        runtime().curOperatorName = "A";
    }
    void TearDown() override
    {
        // Runtime state is global to the process, so it is reset here to keep operator "A" from
        // leaking into tests of other fixtures.
        resetRuntime();
        DbTest::TearDown();
    }
};

// Table and column names cannot be bound as SQL parameters, so they are formatted into the
// statement while the codes are bound. Rows go in in list order, which matters to the goods code
// cases, where the newest code decides.
void insertCodes(const QString &table, const QString &column, const QStringList &codes)
{
    for (const QString &code : codes)
        execSql(QStringLiteral("insert into %1 (%2) values (?)").arg(table, column), {code});
}

QStringList columnValues(const QString &sql, const QVariantList &params = {}) { return getSqlColumn(sql, params); }

}  // namespace

// ---- master codes ----

TEST_F(Codes, NextSnIsLargestNumericCodePlusOne)
{
    // The largest code is taken by number, not by text: "99" sorts after "100002" as text, yet
    // 100002 + 1 = 100003 is expected. Codes that are not numbers are passed over, and with no
    // number left the series starts at 100001.
    struct Case {
        const char *name;
        QStringList codes;
        const char *expected;
    };
    const Case cases[] = {
        {"empty table", {}, "100001"},
        {"six-digit codes", {"100001", "100002"}, "100003"},
        {"gap in the middle", {"100001", "100007", "100003"}, "100008"},
        {"hand-typed code beside numbers", {"100001", "A01", "100002"}, "100003"},
        {"only hand-typed codes", {"ABC", "X-1"}, "100001"},
        {"short number sorts after as text", {"99", "100002"}, "100003"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied for each case because the fresh database already has units in it,
        // which would raise the result.
        execSql("delete from jxc_dw");
        insertCodes("jxc_dw", "dw_sn", c.codes);
        EXPECT_EQ(getNextSn("jxc_dw", "dw_sn"), c.expected);
    }
}

TEST_F(Codes, NextSnZtReadsTheAccountSetList)
{
    // The account set list is reached through its own connection, which must be open before
    // getNextSnZt or execSqlZt is called and is closed again at the end of the test.
    connectZtDatabase();
    EXPECT_EQ(getNextSnZt(), "100002");  // the built-in set is 100001
    execSqlZt("insert into jxc_xtzt (zt_sn,zt_name) values (?,?)", {"100005", "B"});
    EXPECT_EQ(getNextSnZt(), "100006");
    closeZtDatabase();
}

// Two workstations issuing codes or document numbers at once, each
// computing "largest + 1" and inserting the row in one transaction: none is
// issued twice.
TEST_F(Codes, ConcurrentWritersGetDistinctCodesAndNumbers)
{
    struct Case {
        const char *name;
        // A plain function pointer, so the lambdas below must not capture anything. Both worker
        // threads call it, and each call works on the connection its own thread has selected.
        QString (*issue)();  // computes the next value and inserts its row
        const char *issued;  // the values the workstations inserted
        const char *next;    // what is issued after them
    };
    const Case cases[] = {
        {"unit codes",
         [] {
             // The read and the insert have to share the caller's transaction. With a gap between
             // them, both threads could read the same largest code and insert it twice.
             const QString sn = getNextSn("jxc_dw", "dw_sn");
             execSql("insert into jxc_dw (dw_sn,dw_name) values (?,'workstation')", {sn});
             return sn;
         },
         "select dw_sn from jxc_dw where dw_name='workstation'", "100063"},  // 2 seeded units + 60
        {"receipt numbers",
         [] {
             const QString number = getNextDjh("jxc_jhd", "gl_djh", "CJ", "2026-03-01");
             execSql("insert into jxc_jhd (gl_djh,a_name) values (?,'workstation')", {number});
             return number;
         },
         "select gl_djh from jxc_jhd where a_name='workstation'", "CJ26030110061"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Atomic because both threads may add to it.
        std::atomic<int> failures{0};
        // Each thread opens its own connection under its own name, since Qt allows a connection to
        // be used only in the thread that created it. DbError is caught inside the worker because
        // an exception leaving a std::thread ends the whole process.
        const auto worker = [&](const QString &connection) {
            try {
                openAccountSet(connection, "jxc.db");
                {
                    // The inner scope ends the use of this connection before it is closed and
                    // removed below.
                    db::UseConnection use(connection);
                    for (int i = 0; i < 30; ++i) {
                        // One transaction per number, 30 in each thread, so the two workstations
                        // take turns on the database instead of one holding it for the whole loop.
                        Transaction tx;
                        c.issue();
                        tx.commit();
                    }
                }
            } catch (const DbError &e) {
                ADD_FAILURE() << connection.toStdString() << ": " << e.message().toStdString();
                ++failures;
            }
            db::closeConnection(connection);
            QSqlDatabase::removeDatabase(connection);
        };
        std::thread first(worker, QStringLiteral("workstation1"));
        std::thread second(worker, QStringLiteral("workstation2"));
        first.join();
        second.join();

        // Stops here if a worker failed, as the counts below would then only repeat that error.
        ASSERT_EQ(failures.load(), 0);
        const QStringList values = columnValues(c.issued);
        EXPECT_EQ(values.size(), 60);
        // Turning the list into a set drops duplicates, so 60 values that are still 60 in the set
        // prove that none was issued twice.
        EXPECT_EQ(QSet<QString>(values.begin(), values.end()).size(), 60);
        Transaction tx;
        // No gaps either: 60 receipts from 10001 on end at 10060, so 10061 comes next. This last
        // value is issued inside a transaction that is not committed.
        EXPECT_EQ(c.issue(), c.next);
    }
}

// ---- document numbers ----

TEST_F(Codes, NextDjhFollowsPrefixDateAndSerialValue)
{
    // A number is the prefix, the date as yymmdd and a serial that starts at 10001. A stored
    // serial below 10000 does not lower that start: 00007 still leads to 10001. After 99999 the
    // serial grows to six digits, and from then on it has to be compared by value, because
    // "100000" sorts before "99999" as text.
    struct Case {
        const char *name;
        QStringList stored;  // numbers in jxc_jhsp
        const char *date;
        const char *expected;
    };
    const Case cases[] = {
        {"first of the day", {}, "2019-04-05", "CJ19040510001"},
        {"next of the day", {"CJ19040510001"}, "2019-04-05", "CJ19040510002"},
        {"other days and kinds do not count", {"CJ19040610007", "CT19040510005"}, "2019-04-05", "CJ19040510001"},
        {"serial below 10000", {"CJ19040500007"}, "2019-04-05", "CJ19040510001"},
        {"past 99999", {"CJ19040510001", "CJ19040599999"}, "2019-04-05", "CJ190405100000"},
        {"beyond 99999 by value, not text", {"CJ19040599999", "CJ190405100000"}, "2019-04-05", "CJ190405100001"},
        {"month and day without leading zero", {"CJ19040510003"}, "2019-4-5", "CJ19040510004"},
        {"year 2000", {}, "2000-12-31", "CJ00123110001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        execSql("delete from jxc_jhsp");
        insertCodes("jxc_jhsp", "gl_djh", c.stored);
        EXPECT_EQ(getNextDjh("jxc_jhsp", "gl_djh", "CJ", c.date), c.expected);
    }
}

TEST_F(Codes, NextDjhRefusesAnInvalidDate)
{
    // Covers an empty text, a day that does not exist, a wrong order of parts and a word. The
    // error must quote the refused text, which is why the exception is caught and read instead of
    // using EXPECT_THROW.
    for (const char *date : {"", "2019-02-30", "05/04/2019", "yesterday"}) {
        SCOPED_TRACE(date);
        try {
            getNextDjh("jxc_jhsp", "gl_djh", "CJ", date);
            ADD_FAILURE() << "no error for an invalid date";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("日期格式不正确：") + date);
        }
    }
}

// Receivable and payable registrations are numbered across the posted
// ledger and the pending registrations; other kinds only in their table.
TEST_F(Codes, RegistrationNumbersCountPendingRegistrations)
{
    struct Case {
        const char *prefix;
        const char *ledger;   // in jxc_ysyfk
        const char *pending;  // in jxc_ysyfk_dj
        const char *expected;
    };
    // The larger serial of the two tables wins, whichever holds it: for YS the pending 10005 gives
    // 10006, for SK the ledger's 10009 gives 10010. XS is asked of the same ledger table but
    // ignores the pending 10005, so its 10001 gives 10002.
    const Case cases[] = {
        {"YS", "YS19040510003", "YS19040510005", "YS19040510006"},
        {"SK", "SK19040510009", "SK19040510002", "SK19040510010"},
        {"YF", "YF19040599999", "YF19040510002", "YF190405100000"},
        {"FK", "FK19040510001", "FK190405100000", "FK190405100001"},
        {"XS", "XS19040510001", "XS19040510005", "XS19040510002"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prefix);
        execSql("delete from jxc_ysyfk");
        execSql("delete from jxc_ysyfk_dj");
        insertCodes("jxc_ysyfk", "gl_djh", {c.ledger});
        insertCodes("jxc_ysyfk_dj", "gl_djh", {c.pending});
        EXPECT_EQ(getNextDjh("jxc_ysyfk", "gl_djh", c.prefix, "2019-04-05"), c.expected);
    }
}

TEST_F(Codes, DjhUsedByOtherOnlyWhenNoRowIsTheOperators)
{
    struct Case {
        const char *name;
        QStringList owners;  // operators with a line under the number
        bool expected;
    };
    // In the last case B's row is inserted first, so an answer taken from the first row alone
    // would be wrong.
    const Case cases[] = {
        {"nobody", {}, false},
        {"the operator only", {"A"}, false},
        {"another operator only", {"B"}, true},
        {"both", {"B", "A"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        execSql("delete from jxc_jhsp");
        for (const QString &owner : c.owners)
            execSql("insert into jxc_jhsp (gl_djh,a_name) values (?,?)", {"CJ19040510001", owner});
        // A's line under a different number must not count. If the number were ignored, this row
        // would turn the "another operator only" case to false.
        execSql("insert into jxc_jhsp (gl_djh,a_name) values (?,?)", {"CJ19040510002", "A"});
        EXPECT_EQ(isDjhUsedByOther("jxc_jhsp", "gl_djh", "CJ19040510001"), c.expected);
    }
}

TEST_F(Codes, ClearTempLinesKeepsOtherOperatorsLines)
{
    for (const char *owner : {"A", "B", "A"})
        execSql("insert into jxc_tempspxf (g_sn,a_name) values ('1',?)", {owner});
    clearTempLines();
    EXPECT_EQ(columnValues("select a_name from jxc_tempspxf"), QStringList{"B"});
}

// ---- repair of duplicate numbers ----

namespace {

// The table and column names in which the document kinds differ. The columns gl_djh, a_name and
// g_sn have the same name in all of them, so the helpers below write those out.
struct Kind {
    const char *kind;
    const char *header;
    const char *status;
    const char *date;
    const char *lines;
};

const Kind kKinds[] = {
    {"CJ", "jxc_jhd", "j_status", "j_jhrq", "jxc_jhsp"},
    {"CT", "jxc_thd", "th_status", "th_thrq", "jxc_thsp"},
    {"XS", "jxc_lsxsd", "ls_status", "ls_xsrq", "jxc_lsxssp"},
    {"XT", "jxc_xsthd", "th_status", "th_xsrq", "jxc_xsthsp"},
};

// Headers of several operators under one number: the workstations computed
// the same number and saved before either saw the other's. The unique index
// on the header numbers refuses that, so the fixture drops it, as a database
// of several workstations without it holds such rows.
class DuplicateNumbers : public Codes {
protected:
    static constexpr const char *N = "CJ19040510001";

    // Call this once per kind and before the second header is inserted. Dropping an index that is
    // already gone is an error, and with the index in place the second insert fails.
    void allowDuplicates(const Kind &k)
    {
        execSql(QStringLiteral("drop index ux_%1_gl_djh").arg(QLatin1String(k.header)));
    }
    // Inserts one header. The date matters to the repair because a moved header gets a number of
    // its own day.
    QString header(const Kind &k, const QString &number, const QString &owner, int status,
                   const QString &date = "2019-04-05")
    {
        execSql(QStringLiteral("insert into %1 (gl_djh,a_name,%2,%3) values (?,?,?,?)")
                    .arg(QLatin1String(k.header), QLatin1String(k.status), QLatin1String(k.date)),
                {number, owner, status, date});
        return getSqlValue(QStringLiteral("select max(id) from %1").arg(QLatin1String(k.header)));
    }
    // Lines belong to a header through number and operator together. That pair is how the repair
    // can tell B's lines from A's while both are stored under the same number.
    void line(const Kind &k, const QString &number, const QString &owner, const QString &goods)
    {
        execSql(QStringLiteral("insert into %1 (gl_djh,a_name,g_sn) values (?,?,?)").arg(QLatin1String(k.lines)),
                {number, owner, goods});
    }
    // "number status owner" per header, by id.
    QStringList headers(const Kind &k)
    {
        return columnValues(QStringLiteral("select gl_djh || ' ' || %2 || ' ' || a_name from %1 order by id")
                                .arg(QLatin1String(k.header), QLatin1String(k.status)));
    }
    QStringList linesOf(const Kind &k, const QString &owner)
    {
        return columnValues(
            QStringLiteral("select gl_djh || ' ' || g_sn from %1 where a_name=? order by id").arg(QLatin1String(k.lines)),
            {owner});
    }
};

}  // namespace

TEST_F(DuplicateNumbers, FirstOperatorKeepsTheNumberOthersMoveWithTheirLines)
{
    for (const Kind &k : kKinds) {
        SCOPED_TRACE(k.kind);
        const QString n = QString::fromLatin1(k.kind) + "19040510001";
        allowDuplicates(k);
        header(k, n, "A", 0);
        line(k, n, "A", "g1");
        // A date with a time of day must still yield the day part 190405.
        header(k, n, "B", 0, "2019-04-05 10:20:30");
        line(k, n, "B", "g2");
        line(k, n, "B", "g3");
        header(k, n, "B", 0);  // a second copy of B's header

        fixDuplicateDjh(n, k.kind);

        const QString fresh = QString::fromLatin1(k.kind) + "19040510002";
        // Three headers go in and two remain: B's copies are merged into one, which moves to 10002
        // and takes both of B's lines along. A came first and keeps 10001.
        EXPECT_EQ(headers(k), (QStringList{n + " 0 A", fresh + " 0 B"}));
        EXPECT_EQ(linesOf(k, "A"), QStringList{n + " g1"});
        EXPECT_EQ(linesOf(k, "B"), (QStringList{fresh + " g2", fresh + " g3"}));
    }
}

TEST_F(DuplicateNumbers, ApprovedHeaderKeepsTheNumber)
{
    const Kind &k = kKinds[0];
    allowDuplicates(k);
    header(k, N, "A", 1);
    header(k, N, "A", 0);  // A's stale pending copy
    header(k, N, "B", 0);
    line(k, N, "B", "g2");

    fixDuplicateDjh(N, "CJ");

    // The approved header stays, the pending copy of the same operator is removed, and only B
    // moves. An approved number must not change, so approval ranks above any pending header.
    EXPECT_EQ(headers(k), (QStringList{QString(N) + " 1 A", "CJ19040510002 0 B"}));
    EXPECT_EQ(linesOf(k, "B"), QStringList{"CJ19040510002 g2"});
}

TEST_F(DuplicateNumbers, ApprovedHeaderWithOnlyItsOwnCopyLeft)
{
    const Kind &k = kKinds[0];
    allowDuplicates(k);
    header(k, N, "A", 1);
    header(k, N, "A", 0);
    line(k, N, "A", "g1");

    fixDuplicateDjh(N, "CJ");

    // No other operator is involved, so no new number is issued. The pending copy goes, and the
    // line stays under the old number with the approved header.
    EXPECT_EQ(headers(k), QStringList{QString(N) + " 1 A"});
    EXPECT_EQ(linesOf(k, "A"), QStringList{QString(N) + " g1"});
}

// Operators whose headers have no lines yet still get numbers of their own.
TEST_F(DuplicateNumbers, EveryMovedOperatorGetsADifferentNumber)
{
    const Kind &k = kKinds[0];
    allowDuplicates(k);
    header(k, N, "A", 0);
    header(k, N, "B", 0);
    header(k, N, "C", 0);
    // D's date is a day later, so D starts that day's series at 10001 instead of following C's
    // 10003.
    header(k, N, "D", 0, "2019-04-06");

    fixDuplicateDjh(N, "CJ");

    EXPECT_EQ(headers(k),
              (QStringList{QString(N) + " 0 A", "CJ19040510002 0 B", "CJ19040510003 0 C", "CJ19040610001 0 D"}));
}

TEST_F(DuplicateNumbers, UniqueNumberOrUnknownKindChangesNothing)
{
    const Kind &k = kKinds[0];
    // The unique index stays in place here, as a single header does not violate it.
    header(k, N, "A", 0);
    line(k, N, "A", "g1");
    fixDuplicateDjh(N, "CJ");
    EXPECT_EQ(headers(k), QStringList{QString(N) + " 0 A"});
    EXPECT_THROW(fixDuplicateDjh(N, "DB"), DbError);
    // The refused kind must not leave a transaction open, or later writes on this connection would
    // become part of it.
    EXPECT_FALSE(Transaction::active());
}

// A header whose date cannot be read stops the repair, and the operators
// moved before it keep their old number: all of it or nothing.
TEST_F(DuplicateNumbers, FailedRepairLeavesEveryRowAsItWas)
{
    const Kind &k = kKinds[0];
    allowDuplicates(k);
    header(k, N, "A", 0);
    header(k, N, "B", 0);
    line(k, N, "B", "g2");
    header(k, N, "C", 0, "");
    // Taken after all rows are in, so the comparison below covers B, whose move has to be undone,
    // as well as C.
    const QStringList before = headers(k);

    EXPECT_THROW(fixDuplicateDjh(N, "CJ"), DbError);

    EXPECT_EQ(headers(k), before);
    EXPECT_EQ(linesOf(k, "B"), QStringList{QString(N) + " g2"});
}

// ---- goods categories and goods ----

namespace {

class GoodsCodes : public Codes {
protected:
    // The fresh database has the root (key 1) and the default category
    // "1000" (key 2) under it.
    void category(int key, int parent, const QString &name = "新类别", const QString &sn = QString())
    {
        // An empty sn is stored as NULL, the state of a category that has not been given its code
        // yet.
        execSql("insert into jxc_goodsclass (gc_key,gc_pid,gc_name,gc_sn) values (?,?,?,?)",
                {key, parent, name, sn.isEmpty() ? QVariant() : QVariant(sn)});
    }
    QString classValue(int key, const QString &column)
    {
        return getSqlValue(QStringLiteral("select %1 from jxc_goodsclass where gc_key=?").arg(column), {key});
    }
};

}  // namespace

TEST_F(GoodsCodes, CategoryCodesPerLevel)
{
    // Top-level codes have four digits, and each level below adds three to its parent's code,
    // starting at 100. Key 4 under 1000 gets 1000100, and key 6 under key 4 gets 1000100100.
    category(3, 1);
    EXPECT_EQ(getNextClassSn(3), "1001");  // next to the default category 1000
    // getNextClassSn only computes. The code must be stored before a sibling or child is asked
    // for, since key 5 gets 101 only because key 4 holds 100, and key 7 builds on the stored 1001.
    setGoodsClassCodes(3);

    category(4, 2);
    EXPECT_EQ(getNextClassSn(4), "1000100");
    setGoodsClassCodes(4);
    category(5, 2);
    EXPECT_EQ(getNextClassSn(5), "1000101");

    category(6, 4);
    EXPECT_EQ(getNextClassSn(6), "1000100100");
    category(7, 3);
    EXPECT_EQ(getNextClassSn(7), "1001100");
}

TEST_F(GoodsCodes, FirstTopLevelCategoryIs1000)
{
    // With the default category gone, no top-level code is left to count from, so the series
    // begins at 1000 itself.
    execSql("delete from jxc_goodsclass where gc_key=2");
    category(3, 1);
    EXPECT_EQ(getNextClassSn(3), "1000");
}

TEST_F(GoodsCodes, CategoryWithoutFreeCodeIsRefused)
{
    // 9999 + 1 would need a fifth digit and break the fixed width of the level.
    category(3, 1, "满", "9999");
    category(4, 1);
    EXPECT_THROW(getNextClassSn(4), DbError);

    // 1000999 + 1 = 1001000 would no longer begin with the parent's 1000 but with the code of
    // another top-level category.
    category(5, 2, "末", "1000999");
    category(6, 2);
    EXPECT_THROW(getNextClassSn(6), DbError);

    EXPECT_THROW(getNextClassSn(99), DbError);  // no such category
}

TEST_F(GoodsCodes, ClassCodesAndNameWithPinyin)
{
    category(3, 1, "饮料");
    setGoodsClassCodes(3);
    EXPECT_EQ(classValue(3, "gc_sn"), "1001");
    EXPECT_EQ(classValue(3, "gc_cid"), "3");
    // The initials of the name's pinyin, yin liao. The insert leaves this column out, so it is
    // setGoodsClassCodes that fills it.
    EXPECT_EQ(classValue(3, "gc_jm"), "YL");

    setGoodsClassName(3, "啤酒");
    EXPECT_EQ(classValue(3, "gc_name"), QStringLiteral("啤酒"));
    EXPECT_EQ(classValue(3, "gc_jm"), "PJ");
    // Renaming refreshes name and initials but leaves the code alone, since the codes of
    // subcategories begin with it.
    EXPECT_EQ(classValue(3, "gc_sn"), "1001");
}

TEST_F(GoodsCodes, NextGoodsSnFromTheCategoryNumber)
{
    // Goods codes normally have eight digits: the category number, then zeros, then a serial.
    // Membership goes by leading digits alone, so categories 2 and 20 share the codes starting
    // with 20. The newest numeric code sets the length to continue with: after "2005" comes 2006.
    // When that would leave the category (2999 + 1 = 3000) or the newest code is longer than eight
    // digits, the eight-digit series goes on instead, from 20000003 to 20000004.
    struct Case {
        const char *name;
        QStringList codes;  // in insertion order, newest last
        const char *category;
        const char *expected;
    };
    const Case cases[] = {
        {"first of a one-digit category", {}, "2", "20000001"},
        {"first of a two-digit category", {}, "20", "20000001"},
        {"first of a three-digit category", {}, "123", "12300001"},
        {"first beyond the 32-bit product", {}, "2148", "21480001"},
        {"first of a seven-digit category", {}, "1234567", "12345671"},
        {"continues after the category's goods", {"20000001", "20000005", "30000001"}, "2", "20000006"},
        {"category 20's codes count for category 2", {"20000007"}, "2", "20000008"},
        {"and category 2's for category 20", {"20000001"}, "20", "20000002"},
        {"hand-typed codes do not count", {"2A", "20000003", "2-5"}, "2", "20000004"},
        {"at the length of the newest code", {"20000003", "2005"}, "2", "2006"},
        {"short code past its digits", {"20000003", "2999"}, "2", "20000004"},
        {"short code past its digits, no long code", {"2999"}, "2", "20000001"},
        {"newest code longer than eight digits", {"20000003", "200000009"}, "2", "20000004"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Goods 00000000 is spared because discount lines are booked on it. It cannot disturb the
        // cases, as no category number starts with 0.
        execSql("delete from jxc_goods where g_sn<>'00000000'");
        insertCodes("jxc_goods", "g_sn", c.codes);
        EXPECT_EQ(getNextGoodsSn(c.category), c.expected);
    }
}

TEST_F(GoodsCodes, NoGoodsSnOutsideTheCategory)
{
    insertCodes("jxc_goods", "g_sn", {"29999999"});
    EXPECT_THROW(getNextGoodsSn("2"), DbError);  // 30000000 would belong to category 3
    // A category number must be digits without a leading zero. "02" is refused and not read as 2,
    // because codes are matched by their leading digits.
    for (const char *bad : {"", "abc", "02", "0"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(getNextGoodsSn(bad), DbError);
    }
}

TEST_F(GoodsCodes, ImportFieldIdByCaptionAndTable)
{
    EXPECT_EQ(getImportFieldId(QStringLiteral("商品编号"), "jxc_goods"), "g_sn");
    // The same caption gives nothing for a table it does not belong to. An unknown caption also
    // gives an empty text and no error, so callers have to test for that.
    EXPECT_EQ(getImportFieldId(QStringLiteral("商品编号"), "jxc_khxx"), "");
    EXPECT_EQ(getImportFieldId(QStringLiteral("没有的列"), "jxc_goods"), "");
}
