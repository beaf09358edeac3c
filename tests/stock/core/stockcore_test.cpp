// The stock query's statements, the stock alarm and the ledger tools, on a
// small account set whose stock rows and ledger rows are written directly.

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <stdexcept>

#include "datamodule.h"
#include "dberror.h"
#include "approval.h"
#include "enginefixture.h"
#include "kcdb_rules.h"
#include "queryplan.h"
#include "stockalarm.h"
#include "stockquery.h"
#include "stockrows.h"
#include "stocktools.h"
#include "testdb.h"

// Checks the stock lists, their footers, the alarm and the ledger tools by writing rows straight
// into the tables and comparing whole result rows as text. SetUp puts in the categories and goods;
// tests and derived fixtures add stock rows and ledger rows, run a statement or a tool, and read
// the outcome back. Stock and ledger are written separately, so a test can make the two disagree
// on purpose. A derived fixture runs the SetUp above it first, because its rows refer to those
// goods. The last fixture stands apart: its ledger comes from approved documents.
class StockCore : public StockRowsTest {
protected:
    void SetUp() override
    {
        StockRowsTest::SetUp();
        // A skip raised in the base SetUp ends only that function; without this check the inserts
        // below would still run for a test that is already skipped.
        if (IsSkipped())
            return;
        execSql("insert into jxc_goodsclass (gc_sn,gc_name) values ('1001','饮料'),('2001','文具')");
        // code, name, category, minimum stock, sale price, average, disabled
        goods("A", QStringLiteral("可乐"), "1001", "5", "10", "3");
        goods("B", QStringLiteral("雪碧"), "1001", "4", "8", "2");
        goods("C", QStringLiteral("铅笔"), "2001", "0", "1", "0.5");
        // No category row has the code 9999, so a list must keep this item with a null category
        // name and not lose it in the join.
        goods("E", QStringLiteral("无类别"), "9999", "0", "2", "7");
        goods("D", QStringLiteral("停用品"), "1001", "0", "1", "1", 1);
        // Its minimum of 9 would put this item into the alarm at any lower stock; the tests expect
        // it in no list and no alarm.
        goods("00000000", QStringLiteral("折扣"), "1001", "9", "0", "0");
    }
    // A ledger row with its running columns as given; returns its id.
    qint64 ledger(const QString &goods, const QString &warehouse, const QString &date, const QString &flag,
                  const QString &qty, const QString &price, const QString &balance, const QString &average)
    {
        // Amount and stock value are worked out here, but balance and average are stored as passed
        // and not checked against earlier rows. Quantity 8 at 2 with balance 8 and average 2
        // stores 16 in both; a test passes 0 and 0 where a tool has to rebuild the figures.
        const Decimal amount = Decimal::fromString(qty) * Decimal::fromString(price);
        const Decimal value = Decimal::fromString(balance) * Decimal::fromString(average);
        execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,ck_name,gl_sl,gl_dj,gl_zje,gl_kc,gl_pjjj,"
                "gl_kczje) values (?,'',?,?,?,?,?,?,?,?,?,?)",
                {flag, date, goods, warehouse, warehouse == kMain ? QStringLiteral("主仓库") : QStringLiteral("分仓库"),
                 qty, price, amount.toVariant(), balance, average, value.toVariant()});
        // Ids grow with each insert, so the highest is the row just written, as long as no other
        // connection writes in between.
        return value_("select max(id) from jxc_goodslist").toLongLong();
    }
    QString value_(const QString &sql, const QVariantList &params = {}) { return getSqlValue(sql, params); }
    // The named columns of every row of the statement, joined with '|'.
    static QStringList listed(const SqlStatement &s, const QStringList &columns)
    {
        return rows(s.sql, s.params, columns);
    }
    // The footer of the stock at a date against the rows its list shows.
    static void expectAtDateFooterSumsTheList(const StockAtDateFilter &f, const char *name)
    {
        // Adds up the list row by row and compares exact decimals, so a footer that rounds at
        // another point than the list is caught. For an empty list the sums stay 0, and the footer
        // has to give 0 as well.
        int shown = 0;
        Decimal qty, value;
        QSqlQuery q = openStatement(stockAtDateStatement(f));
        while (q.next()) {
            ++shown;
            qty += Decimal::fromVariant(q.value(q.record().indexOf("gl_kc")));
            value += Decimal::fromVariant(q.value(q.record().indexOf("gl_kczje")));
        }
        const StockTotals t = stockAtDateTotals(f);
        EXPECT_EQ(t.rows, shown) << name;
        EXPECT_EQ(t.qty, qty) << name;
        EXPECT_EQ(t.stockValue, value) << name;
    }
};

TEST_F(StockCore, OneWarehouseListsItsStockWithCostsValuesAndTheRedFlag)
{
    // The cost is rounded to two places before it is multiplied: 2.675 becomes 2.68, and 4 × 2.68
    // = 10.72. Multiplying first would give 10.70.
    stock("A", kMain, "4", "2.675", "3");  // below its minimum 5: red
    stock("B", kMain, "4", "1.5");         // equal to its minimum 4: not red
    stock("C", kMain, "0", "0.5");
    stock("E", kMain, "2", "7");  // its category row is missing
    stock("D", kMain, "1", "1");  // disabled
    stock("00000000", kMain, "1", "1");
    stock("A", kBranch, "100", "9");
    CurrentStockFilter f;
    f.warehouse = kMain;
    const QStringList cols{"g_sn", "gc_name", "kcsl", "xssl", "cbjj", "kczje", "xszje", "below_min"};
    // C stays in the list with stock 0, as zero stock is hidden only on request. D, the discount
    // item and the branch's 100 of A are left out.
    EXPECT_EQ(listed(currentStockStatement(f), cols),
              QStringList({QStringLiteral("A|饮料|4|3|2.68|10.72|40|1"), QStringLiteral("B|饮料|4|0|1.5|6|32|0"),
                           QStringLiteral("C|文具|0|0|0.5|0|0|0"), QStringLiteral("E|null|2|0|7|14|4|0")}));
    f.showDisabled = true;
    f.hideZeroStock = true;
    // The two switches work together: D comes in and C drops out. The discount item stays out
    // although its stock is 1, so its exclusion does not depend on the disabled switch.
    EXPECT_EQ(listed(currentStockStatement(f), {"g_sn"}), QStringList({"A", "B", "D", "E"}));
}

// Over all warehouses a goods item is worth what its warehouses hold,
// whatever the signs of their stock, and costs its goods average: on the
// current list, its footer, and the stock at a date alike.
class StockQueryTotals : public StockCore {
protected:
    void SetUp() override
    {
        StockCore::SetUp();
        if (IsSkipped())
            return;
        addWarehouse(kThird, QStringLiteral("三号库"));
        // F: -18 at 1, 20 at 3, -5 at 3; its average by the postings' rule
        // is 60 / 20 = 3, the warehouses hold -18 + 60 - 15 = 27.
        goods("F", QStringLiteral("反号品"), "1001", "0", "10", "3");
        // Each holding goes into both the stock row and the ledger, with the quantity as the
        // balance and the cost as the average, so the current list and the list at a date must
        // agree on F.
        const struct {
            const char *warehouse, *qty, *cost;
        } held[] = {{"100001", "-18", "1"}, {"100002", "20", "3"}, {"100003", "-5", "3"}};
        for (const auto &h : held) {
            stock("F", h.warehouse, h.qty, h.cost);
            ledger("F", h.warehouse, "2026-03-01", "cj", h.qty, h.cost, h.qty, h.cost);
        }
        // A: 2 at 3 and 6 at 5 (average 4.5 by the rule); C sums to 0 stock
        // and holds -3.
        goods("G", QStringLiteral("同号品"), "1001", "0", "1", "4.5");
        stock("G", kMain, "2", "3");
        stock("G", kBranch, "6", "5");
        ledger("G", kMain, "2026-03-01", "cj", "2", "3", "2", "3");
        ledger("G", kBranch, "2026-03-01", "cj", "6", "5", "6", "5");
        // The quantities cancel out but the values do not: 3 × 1 - 3 × 2 = -3. A cost taken as
        // value by quantity would divide by zero here, so this item shows where the average comes
        // from.
        goods("H", QStringLiteral("零存品"), "1001", "0", "1", "0.5");
        stock("H", kMain, "3", "1");
        stock("H", kBranch, "-3", "2");
        ledger("H", kMain, "2026-03-01", "cj", "3", "1", "3", "1");
        ledger("H", kBranch, "2026-03-01", "xs", "3", "2", "-3", "2");
    }
    const QString kThird = QStringLiteral("100003");
    // In order: warehouse, category prefix, search key, hide zero stock, show disabled.
    CurrentStockFilter m_all{kAllWarehouses, "", "", false, false};
};

TEST_F(StockQueryTotals, CurrentStockOverAllWarehouses)
{
    const QStringList cols{"g_sn", "kcsl", "cbjj", "kczje"};
    // F shows its goods average 3, not 27 / -3 = -9, and H shows 0.5 although its quantity is 0.
    // Value and cost are therefore independent columns here: quantity times cost need not give the
    // value.
    EXPECT_EQ(listed(currentStockStatement(m_all), cols), QStringList({"F|-3|3|27", "G|8|4.5|36", "H|0|0.5|-3"}));
    // The same through the server's other statement, sorted by value.
    EXPECT_EQ(listed(currentStockStatement(m_all, {"kczje", true}), {"g_sn", "kczje"}),
              QStringList({"G|36", "F|27", "H|-3"}));
    // The footer sums the rows' own figures: -3 + 8 + 0 = 5 pieces, worth 27 + 36 - 3 = 60.
    const StockTotals t = currentStockTotals(m_all);
    EXPECT_EQ(t.rows, 3);
    EXPECT_EQ(t.qty, Decimal::fromString("5"));
    EXPECT_EQ(t.stockValue, Decimal::fromString("60"));
    // One warehouse keeps its own cost and value.
    CurrentStockFilter branch = m_all;
    branch.warehouse = kBranch;
    // Here value is again quantity times cost, also below zero: H is -3 × 2 = -6.
    EXPECT_EQ(listed(currentStockStatement(branch), cols), QStringList({"F|20|3|60", "G|6|5|30", "H|-3|2|-6"}));
}

TEST_F(StockQueryTotals, StockAtADateOverAllWarehouses)
{
    // After the day: not seen.
    ledger("F", kBranch, "2026-03-09", "cj", "10", "9", "30", "5");
    const StockAtDateFilter f{kAllWarehouses, QDate(2026, 3, 5), "", ""};
    // The average counts only warehouses with positive stock at the date: F is 60 / 20 = 3, G is
    // 36 / 8 = 4.5 and H is 3 / 3 = 1. The current list gives H as 0.5 because it reads the goods
    // average instead.
    EXPECT_EQ(listed(stockAtDateStatement(f), {"g_sn", "gl_kc", "gl_pjjj", "gl_kczje"}),
              QStringList({"F|-3|3|27", "G|8|4.5|36", "H|0|1|-3"}));
    expectAtDateFooterSumsTheList(f, "all warehouses");
    EXPECT_EQ(stockAtDateTotals(f).stockValue, Decimal::fromString("60"));
    // No warehouse holding stock at the date: the goods' average of now.
    execSql("update jxc_goodslist set gl_kc=-3,gl_kczje=-3 where g_sn='H' and ck_sn=?", {kMain});
    // With both warehouses at -3 there is no positive stock to average, so 0.5 comes from the
    // goods row. The value is still the plain sum, -3 - 6 = -9.
    EXPECT_EQ(listed(stockAtDateStatement(f), {"g_sn", "gl_kc", "gl_pjjj", "gl_kczje"}).last(),
              QStringLiteral("H|-6|0.5|-9"));
}

TEST_F(StockCore, FiltersNarrowTheListAndTheFooterSumsTheShownRows)
{
    stock("A", kMain, "4", "2.675", "3");
    stock("A", kBranch, "1", "2");
    stock("B", kMain, "0", "1.5");
    // A cost with three places makes the point of rounding visible: in the branch, 7 pieces are
    // worth 7 × 0.33 = 2.31, while the unrounded cost would give 2.331. The footer has to follow
    // the list.
    stock("C", kBranch, "7", "0.333", "1");
    stock("E", kMain, "2", "7");
    stock("D", kMain, "1", "1");
    // An empty filter means all warehouses, since C, held only in the branch, is expected there.
    // In the last case C is missing because it has no stock row in the main warehouse, not because
    // its stock is zero.
    const struct {
        const char *name;
        CurrentStockFilter filter;
        QStringList codes;
    } cases[] = {
        {"all", {}, {"A", "B", "C", "E"}},
        {"category prefix", {kAllWarehouses, "10", "", false, false}, {"A", "B"}},
        {"key in the name", {kAllWarehouses, "", QStringLiteral(" 铅 "), false, false}, {"C"}},
        {"key in the short code, any case", {kAllWarehouses, "", "B", false, false}, {"B"}},
        {"a percent sign is typed text", {kAllWarehouses, "", "%", false, false}, {}},
        {"zero stock hidden", {kAllWarehouses, "", "", true, false}, {"A", "C", "E"}},
        {"one warehouse", {kBranch, "", "", false, true}, {"A", "C"}},
        {"disabled shown", {kMain, "", "", false, true}, {"A", "B", "D", "E"}},
    };
    for (const auto &c : cases) {
        const SqlStatement s = currentStockStatement(c.filter);
        EXPECT_EQ(listed(s, {"g_sn"}), c.codes) << c.name;
        // Rebuilt for each case from the rows the list returns, so list and footer have to apply
        // the same filter and not only the same arithmetic.
        Decimal qty, sold, value, sale;
        QSqlQuery q = openStatement(s);
        while (q.next()) {
            qty += Decimal::fromVariant(q.value(q.record().indexOf("kcsl")));
            sold += Decimal::fromVariant(q.value(q.record().indexOf("xssl")));
            value += Decimal::fromVariant(q.value(q.record().indexOf("kczje")));
            sale += Decimal::fromVariant(q.value(q.record().indexOf("xszje")));
        }
        const StockTotals t = currentStockTotals(c.filter);
        EXPECT_EQ(t.rows, c.codes.size()) << c.name;
        EXPECT_EQ(t.qty, qty) << c.name;
        EXPECT_EQ(t.sold, sold) << c.name;
        EXPECT_EQ(t.stockValue, value) << c.name;
        EXPECT_EQ(t.saleValue, sale) << c.name;
    }
}

TEST_F(StockCore, TheDatabaseSortsAndPages)
{
    stock("A", kMain, "4", "1");  // value 4
    stock("B", kMain, "1", "9");  // value 9
    stock("C", kMain, "3", "1");  // value 3
    stock("E", kMain, "2", "2");  // value 4
    CurrentStockFilter f;
    f.warehouse = kMain;
    // The second field of the sort asks for descending order. A and E are both worth 4 and come
    // out as A, E: equal values fall back to the code in ascending order, which keeps pages
    // stable.
    EXPECT_EQ(listed(currentStockStatement(f, {"kczje", true}), {"g_sn"}), QStringList({"B", "A", "E", "C"}));
    EXPECT_EQ(listed(currentStockStatement(f, {"kcsl", false}), {"g_sn"}), QStringList({"B", "E", "C", "A"}));
    EXPECT_EQ(listed(currentStockStatement(f, {"g_sn", true}), {"g_sn"}), QStringList({"E", "C", "B", "A"}));
    // The arguments are the rows to skip and the rows to take: skipping 1 of A, B, C, E and taking
    // 2 gives B, C. Skipping all 4 gives an empty page, not an error.
    EXPECT_EQ(listed(pageOf(currentStockStatement(f), 1, 2), {"g_sn"}), QStringList({"B", "C"}));
    EXPECT_EQ(listed(pageOf(currentStockStatement(f), 4, 2), {"g_sn"}), QStringList());
    // A sort column becomes part of the statement's text and cannot be bound as a parameter, so an
    // unknown name has to be refused before anything reaches the database.
    EXPECT_THROW(currentStockStatement(f, {"kcsl;drop table jxc_goods", false}), std::invalid_argument);

    // Over all warehouses SQLite sums goods item by goods item for the order
    // by code and sums first for any other; the rows are the same.
    stock("A", kBranch, "5", "1");   // 9 in all
    stock("C", kBranch, "-3", "1");  // 0 in all
    const CurrentStockFilter all;
    const struct {
        const char *name;
        StockSort sort;
        int offset;
        QStringList codes;
    } cases[] = {
        {"by code", {}, 0, {"A", "B", "C", "E"}},
        {"by code, descending", {"g_sn", true}, 0, {"E", "C", "B", "A"}},
        {"second page by code", {}, 1, {"B", "C"}},
        {"by quantity", {"kcsl", false}, 0, {"C", "B", "E", "A"}},
        {"by value, descending", {"kczje", true}, 0, {"A", "B", "E", "C"}},
    };
    // An offset of 0 stands for the whole list here, not for a first page. By value, A and B tie
    // at 9 and again follow the code.
    for (const auto &c : cases) {
        const SqlStatement s = currentStockStatement(all, c.sort);
        EXPECT_EQ(listed(c.offset ? pageOf(s, c.offset, 2) : s, {"g_sn"}), c.codes) << c.name;
    }
    EXPECT_EQ(listed(currentStockStatement(all), {"g_sn", "kcsl", "kczje"}),
              QStringList({"A|9|9", "B|1|9", "C|0|0", "E|2|4"}));
}

TEST_F(StockCore, AGoodsItemIsOneRowWhateverItsCategoryRowsHold)
{
    // A category code written twice names the row; it never doubles it.
    execSql("insert into jxc_goodsclass (gc_sn,gc_name) values ('1001','饮料')");
    stock("A", kMain, "4", "2");
    stock("A", kBranch, "1", "2");
    for (const QString &warehouse : {kAllWarehouses, kMain}) {
        CurrentStockFilter f;
        f.warehouse = warehouse;
        EXPECT_EQ(listed(currentStockStatement(f), {"g_sn", "gc_name"}), QStringList({QStringLiteral("A|饮料")}))
            << qPrintable(warehouse);
        // A join that doubled the row would also count it twice in the footer, so the list alone
        // is not enough to check.
        EXPECT_EQ(currentStockTotals(f).rows, 1) << qPrintable(warehouse);
    }
    ledger("A", kMain, "2026-03-01", "cj", "4", "2", "4", "2");
    for (const QString &warehouse : {kAllWarehouses, kMain})
        EXPECT_EQ(listed(stockAtDateStatement({warehouse, QDate(2026, 3, 5), "", ""}), {"g_sn", "gc_name"}),
                  QStringList({QStringLiteral("A|饮料")}))
            << qPrintable(warehouse);
}

TEST_F(StockCore, StockAtADateIsTheLastLedgerRowOnOrBeforeIt)
{
    stock("A", kMain, "9", "1");
    stock("B", kMain, "1", "1");
    stock("D", kMain, "1", "1");
    ledger("A", kMain, "2026-03-01", "cj", "5", "1", "5", "1");
    ledger("A", kMain, "2026-03-02", "cj", "2", "1", "7", "1");
    ledger("A", kMain, "2026-03-02", "xs", "1", "2", "6", "1");  // same day, higher id: it counts
    ledger("A", kMain, "2026-03-05", "cj", "3", "1", "9", "1");
    ledger("A", kBranch, "2026-03-02", "cj", "8", "1", "8", "1");  // another warehouse
    ledger("B", kMain, "2026-03-04", "cj", "1", "1", "1", "1");
    ledger("C", kMain, "2026-03-01", "cj", "1", "1", "1", "1");  // no stock row: not listed
    ledger("D", kMain, "2026-03-01", "cj", "1", "1", "1", "1");  // disabled
    // The balance comes from the ledger, not from the stock row. On 2 March A has 7 and then 6,
    // and the later id wins. Between ledger days the last balance holds, so on the 4th A still has
    // 6. Before the first row an item is missing, not shown with 0.
    const struct {
        const char *date;
        QStringList rows;
    } cases[] = {
        {"2026-02-28", {}},
        {"2026-03-02", {QStringLiteral("A|6|主仓库")}},
        {"2026-03-04", {QStringLiteral("A|6|主仓库"), QStringLiteral("B|1|主仓库")}},
        {"2026-03-05", {QStringLiteral("A|9|主仓库"), QStringLiteral("B|1|主仓库")}},
    };
    for (const auto &c : cases) {
        StockAtDateFilter f{kMain, QDate::fromString(c.date, "yyyy-MM-dd"), "", ""};
        EXPECT_EQ(listed(stockAtDateStatement(f), {"g_sn", "gl_kc", "ck_name"}), c.rows) << c.date;
        expectAtDateFooterSumsTheList(f, c.date);
    }
    StockAtDateFilter byKey{kMain, QDate(2026, 3, 5), "", QStringLiteral("雪")};
    EXPECT_EQ(listed(stockAtDateStatement(byKey), {"g_sn"}), QStringList({"B"}));
    expectAtDateFooterSumsTheList(byKey, "by key");
    // Only C has a category beginning with 2, and it has no stock row in this test, so this
    // compares the footer with an empty list.
    StockAtDateFilter byCategory{kMain, QDate(2026, 3, 5), "2", ""};
    expectAtDateFooterSumsTheList(byCategory, "by category");
    // The screen reads it a page at a time, in the order of the code.
    const StockAtDateFilter all{kMain, QDate(2026, 3, 5), "", ""};
    // Skips A and takes one row, which is B only if the statement has a fixed order.
    EXPECT_EQ(listed(pageOf(stockAtDateStatement(all), 1, 1), {"g_sn"}), QStringList({"B"}));
    // A goods item without a category code shows until a category is chosen.
    execSql("update jxc_goods set gc_sn=null where g_sn='B'");
    EXPECT_EQ(listed(stockAtDateStatement(all), {"g_sn"}), QStringList({"A", "B"}));
    EXPECT_EQ(listed(stockAtDateStatement({kMain, QDate(2026, 3, 5), "1", ""}), {"g_sn"}), QStringList({"A"}));
}

TEST_F(StockCore, StockAtADateFindsTheLastRowsThroughTheIndex)
{
    if (onServer())
        GTEST_SKIP() << "the plan is read from SQLite";
    for (const QString &warehouse : {kMain, kAllWarehouses}) {
        const QString text = queryPlan(stockAtDateStatement({warehouse, QDate(2026, 3, 5), "", ""}));
        // The names tested are the aliases in the statement, so renaming x there makes this fail
        // although the plan is still good. A covering index counts as well, and any index whose
        // name starts this way.
        EXPECT_TRUE(text.contains(QRegularExpression("SEARCH x USING (COVERING )?INDEX ix_jxc_goodslist")))
            << qPrintable(text);
        // A search on x alone would not be enough: the plan could still scan x or d in another
        // step and read the whole ledger. The word boundary keeps longer aliases out of the match.
        EXPECT_FALSE(text.contains(QRegularExpression("SCAN (x|d)\\b"))) << qPrintable(text);
    }
}

TEST_F(StockCore, AlarmListsWhatIsBelowItsMinimumOrOneWarehouseByQuantity)
{
    stock("A", kMain, "5", "1");   // equal to its minimum 5: not listed
    stock("B", kMain, "3", "1");   // below 4
    stock("C", kMain, "-2", "1");  // minimum 0, negative: listed
    stock("D", kMain, "-1", "1");  // disabled
    stock("E", kMain, "50", "1");
    stock("00000000", kMain, "0", "0");  // below its minimum 9, never listed
    // Below means strictly below: -2 < 0 lists C and 3 < 4 lists B, while A with 5 against 5 is
    // left out. The lowest quantity comes first.
    EXPECT_EQ(listed(stockAlarmStatement(kAllWarehouses, ""), {"g_sn", "kc"}), QStringList({"C|-2", "B|3"}));
    EXPECT_EQ(listed(stockAlarmStatement(kAllWarehouses, QStringLiteral("雪")), {"g_sn"}), QStringList({"B"}));
    // With a warehouse chosen the minimum no longer matters and disabled goods are shown too: -2,
    // -1, 3, 5, 50. Only the discount item is still left out.
    EXPECT_EQ(listed(stockAlarmStatement(kMain, ""), {"g_sn"}), QStringList({"C", "D", "B", "A", "E"}));
    EXPECT_EQ(listed(stockAlarmStatement(kBranch, ""), {"g_sn"}), QStringList());
}

// Exactly one pair disagrees: A in the main warehouse has 10 in stock, but its last ledger row
// says 8. That row is the latest by date, while a row written after it has a higher id, an earlier
// day and balance 12. Code that took the highest id would find 12, so the tests tell the two
// readings apart.
class StockTools : public StockCore {
protected:
    void SetUp() override
    {
        StockCore::SetUp();
        if (IsSkipped())
            return;
        stock("A", kMain, "10", "2");
        stock("A", kBranch, "5", "4");
        stock("B", kMain, "3", "1");
        stock("C", kMain, "1", "1");  // no ledger row: never a difference
        ledger("A", kMain, "2026-03-01", "qc", "8", "2", "8", "2");
        lastA = ledger("A", kMain, "2026-03-03", "cj", "0", "2", "8", "2");
        ledger("A", kMain, "2026-03-02", "cj", "4", "2", "12", "2");   // higher id, earlier day
        ledger("A", kBranch, "2026-03-01", "qc", "5", "4", "5", "4");  // agrees
        ledger("B", kMain, "2026-03-01", "qc", "3", "1", "3", "1");
        ledger("B", kBranch, "2026-03-01", "qc", "2", "1", "2", "1");  // no stock row there
    }
    // The id of the latest row by date of A in the main warehouse. Tests count on from it: lastA +
    // 1 is the row of 2 March and lastA + 4 the last of the six, so rows added or reordered in
    // SetUp move these.
    qint64 lastA = 0;
};

TEST_F(StockTools, CheckListsThePairsWhoseStockDiffersFromTheLastLedgerRow)
{
    // A pair needs both a stock row and a ledger row to be compared. C lacks the ledger row and B
    // in the branch lacks the stock row, so neither is listed.
    EXPECT_EQ(listed(stockCheckStatement({}), {"g_sn", "ck_sn", "kc_sl", "gl_kc"}), QStringList({"A|100001|10|8"}));
    EXPECT_EQ(listed(stockCheckStatement({kBranch, ""}), {"g_sn"}), QStringList());
    // The second field is a search key that also matches the warehouse's name, not only the goods.
    EXPECT_EQ(listed(stockCheckStatement({kAllWarehouses, QStringLiteral("主仓")}), {"g_sn"}), QStringList({"A"}));
    EXPECT_EQ(listed(stockCheckStatement({kAllWarehouses, QStringLiteral("雪碧")}), {"g_sn"}), QStringList());
}

TEST_F(StockTools, SynchronisingTakesTheLedgerBalanceIntoTheStock)
{
    QList<int> steps;
    // The result is the number of pairs corrected, and the progress is called once for that one
    // pair, with 1 of 1.
    EXPECT_EQ(synchroniseStock({}, SyncMode::StockFromLedger, "admin", QDate(2026, 4, 1),
                               [&](int done, int total) {
                                   steps << done << total;
                                   return true;
                               }),
              1);
    EXPECT_EQ(steps, QList<int>({1, 1}));
    EXPECT_EQ(row("select kc_sl from jxc_kcsp where g_sn='A' and ck_sn=?", {kMain}), "8");
    // The goods total has to follow the stock row: 8 in the main warehouse and 5 in the branch
    // make 13.
    EXPECT_EQ(value_("select g_kc from jxc_goods where g_sn='A'"), "13");
    EXPECT_EQ(value_("select count(*) from jxc_goodslist"), "6");
    EXPECT_TRUE(stockDifferences({}).isEmpty());
}

TEST_F(StockTools, SynchronisingTheOtherWayAppendsOneOpeningRowPerDifference)
{
    // The branch agrees: nothing is written for it.
    EXPECT_EQ(synchroniseStock({kBranch, ""}, SyncMode::LedgerFromStock, "admin", QDate(2026, 4, 1)), 0);
    EXPECT_EQ(value_("select count(*) from jxc_goodslist"), "6");
    EXPECT_EQ(synchroniseStock({}, SyncMode::LedgerFromStock, QStringLiteral("张三"), QDate(2026, 4, 1)), 1);
    // The row closes the gap and does not restate the stock: quantity 2 = 10 - 8, on top of a
    // previous 8 worth 8 × 2 = 16, giving the balance 10. Ids above lastA + 4 are those written
    // after the fixture's six rows.
    EXPECT_EQ(row("select gl_flag,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_sl,gl_sqsl,gl_sqje,gl_kc,ghs_name,gl_note,a_name "
                  "from jxc_goodslist where id>?",
                  {lastA + 4}),
              QStringLiteral("qc|2026-04-01|A|可乐|100001|主仓库|2|8|16|10|同步|库存同步|张三"));
    EXPECT_EQ(row("select kc_sl from jxc_kcsp where g_sn='A' and ck_sn=?", {kMain}), "10");
    EXPECT_TRUE(stockDifferences({}).isEmpty());
}

TEST_F(StockTools, RecalculationReplaysEveryPairAndRebuildsTotalsAndSales)
{
    execSql("update jxc_goods set g_kc=99");  // wrong everywhere, also for goods of the branch
    // Written with balance and average 0, so only a replay can give the right figure: 3 - 1 = 2.
    ledger("B", kMain, "2026-03-05", "xs", "1", "5", "0", "0");
    execSql("update jxc_kcsp set kc_xssl=7 where g_sn='C'");  // never sold: kept
    QList<int> steps;
    recalculateStock(kMain, QDate(2026, 3, 1), [&](int done, int total) {
        steps << done << total;
        return true;
    });
    // In thousandths: the start, the sales survey (a tenth), then the
    // ledger's ten steps within the next 84 hundredths (A's and B's rows
    // counted, each replayed and written, the third pair without rows from
    // the date, the costs), the goods totals, the sold quantities, the
    // commit.
    EXPECT_EQ(steps, QList<int>({0,   1000, 100, 1000, 184, 1000, 268, 1000, 436, 1000, 520,  1000,
                                 688, 1000, 856, 1000, 940, 1000, 960, 1000, 980, 1000, 1000, 1000}));
    // A in the main warehouse: 8, +4 on the 2nd, +0 on the 3rd.
    EXPECT_EQ(row("select gl_kc from jxc_goodslist where id=?", {lastA}), "12");
    EXPECT_EQ(row("select gl_kc from jxc_goodslist where g_sn='B' and gl_flag='xs'"), "2");
    // Only the main warehouse is replayed, to 12, but the goods total still includes the branch's
    // 5, so it is 15.
    EXPECT_EQ(value_("select g_kc from jxc_goods where g_sn='A'"), "15");
    // An item without stock rows must be set to 0 and not skipped, or the 99 would stay.
    EXPECT_EQ(value_("select g_kc from jxc_goods where g_sn='E'"), "0");
    EXPECT_EQ(value_("select kc_xssl from jxc_kcsp where g_sn='B' and ck_sn=?", {kMain}), "1");
    EXPECT_EQ(value_("select kc_xssl from jxc_kcsp where g_sn='C'"), "7");
}

TEST_F(StockTools, RecalculationRemovesTheOpeningRowsEarlierVersionsCarriedForward)
{
    // Carried before the date, it would start the replay at 30.
    const qint64 carried = ledger("A", kMain, "2026-02-01", "qc", "30", "2", "30", "2");
    // This row lies in the branch while only the main warehouse is recalculated below; it is
    // expected to go all the same.
    const qint64 synced = ledger("B", kBranch, "2026-03-09", "qc", "1", "1", "3", "1");
    const qint64 kept = ledger("B", kMain, "2026-03-09", "qc", "1", "1", "4", "1");
    // The supplier name decides which rows go: the first two names mark rows to remove, while the
    // third is the one the synchronisation writes today, as the test above shows, and must
    // survive.
    const struct {
        qint64 id;
        const char *name;
    } names[] = {{carried, "期初结转"}, {synced, "库存同步"}, {kept, "同步"}};
    for (const auto &n : names)
        execSql("update jxc_goodslist set ghs_name=? where id=?", {QString::fromUtf8(n.name), n.id});
    ledger("A", kBranch, "2026-03-04", "xs", "2", "5", "3", "4");  // sold where nothing is replayed
    recalculateStock(kMain, QDate(2026, 3, 1));
    EXPECT_EQ(value_("select count(*) from jxc_goodslist where id in (?,?)", {carried, synced}), "0");
    EXPECT_EQ(value_("select count(*) from jxc_goodslist where id=?", {kept}), "1");
    EXPECT_EQ(row("select gl_kc from jxc_goodslist where id=?", {lastA}), "12");
    // The sold quantity is rebuilt for warehouses outside the replay too, here from the branch's
    // one sale of 2.
    EXPECT_EQ(value_("select kc_xssl from jxc_kcsp where g_sn='A' and ck_sn=?", {kBranch}), "2");
}

TEST_F(StockTools, RecalculationSumsTheSalesOfALongLedgerOnce)
{
    // More rows than the server hands over in the first part of a walk.
    execSql("with recursive n(i) as (select 1 union all select i+1 from n where i<1500) "
            "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,ck_name,gl_sl,gl_dj,gl_zje) "
            "select 'xs','','2026-03-05','B',?,'主仓库',1,1,1 from n",
            {kMain});
    // The inserted rows name no balance or average, so each of the 1500 has to be filled in by the
    // replay. A row skipped or read twice between two parts of the walk would show in both checks:
    // 1500 sold, and 3 - 1500 = -1497 left.
    recalculateStock(kMain, QDate(2026, 3, 1));
    EXPECT_EQ(value_("select kc_xssl from jxc_kcsp where g_sn='B' and ck_sn=?", {kMain}), "1500");
    EXPECT_EQ(value_("select gl_kc from jxc_goodslist where g_sn='B' and ck_sn=? order by gl_kdrq desc,id desc limit 1",
                     {kMain}),
              "-1497");
}

TEST_F(StockTools, AFailingToolChangesNothing)
{
    // A wrong total gives the recalculation something to correct in the goods table, so that it
    // reaches the trigger. The snapshot is taken after this, as the wrong total is part of the
    // state to keep.
    execSql("update jxc_goods set g_kc=99");
    const auto before = snapshot();
    {
        testdb::FailingTrigger fault("before update", "jxc_goods", "fault");
        EXPECT_ANY_THROW(recalculateStock(kAllWarehouses, QDate(2026, 3, 1)));
        EXPECT_ANY_THROW(synchroniseStock({}, SyncMode::StockFromLedger, "admin", QDate(2026, 4, 1)));
        EXPECT_ANY_THROW(changeAverageCost("A", kAllWarehouses, "3"));
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(StockTools, AToolStoppedOnTheWayLeavesEveryTableAsItWas)
{
    execSql("update jxc_goods set g_kc=99");
    ledger("B", kMain, "2026-03-05", "xs", "1", "5", "0", "0");
    const auto before = snapshot();
    // Each trigger fires on a table the tool reaches late, when earlier writes are already made,
    // so an unchanged snapshot proves a rollback and not merely that nothing had started. Wrong
    // totals and the sale with zero balance above make sure there are earlier writes to undo.
    const struct {
        const char *name;
        const char *timing;
        const char *table;
        std::function<void()> tool;
    } faults[] = {
        {"recalculation: the costs after the ledger rows", "before update", "jxc_kcsp",
         [] { recalculateStock(kAllWarehouses, QDate(2026, 3, 1)); }},
        {"synchronisation into the ledger", "before insert", "jxc_goodslist",
         [] { synchroniseStock({}, SyncMode::LedgerFromStock, "admin", QDate(2026, 4, 1)); }},
        {"average change of one warehouse: the ledger after the stock row", "before update", "jxc_goodslist",
         [] { static_cast<void>(changeAverageCost("A", kMain, "3")); }},
    };
    for (const auto &f : faults) {
        {
            testdb::FailingTrigger fault(f.timing, f.table, "fault");
            EXPECT_ANY_THROW(f.tool()) << f.name;
        }
        EXPECT_EQ(snapshot(), before) << f.name;
    }
    // Stopped from its progress dialog after the first pair.
    EXPECT_FALSE(recalculateStock(kAllWarehouses, QDate(2026, 3, 1), [](int, int) { return false; }));
    EXPECT_FALSE(
        synchroniseStock({}, SyncMode::StockFromLedger, "admin", QDate(2026, 4, 1), [](int, int) { return false; }));
    // Still the first snapshot: no fault and no stop has left anything behind for the next.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(StockTools, AToolHoldsOffOtherWorkstationsWhileItRuns)
{
    const QString second = openSecondConnection();
    // Switches the connection only for the length of this call, since it runs inside the tool's
    // callback and the tool must go on with its own connection afterwards.
    const auto writeOnSecond = [&] {
        db::UseConnection use(second);
        // A row the tool does not touch otherwise.
        execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn) values ('qc','2026-01-01','E','100002')");
    };
    {
        db::UseConnection use(second);
        // The tool waits for its callback, so its lock cannot be released while the second
        // connection waits for it. The short limit, 200 milliseconds in both forms, turns that
        // wait into an error soon.
        execSql(onServer() ? "set lock_timeout=200" : "pragma busy_timeout=200");
    }
    int refused = 0;
    int calls = 0;
    recalculateStock(kAllWarehouses, QDate(2026, 3, 1), [&](int done, int total) {
        // The last call comes after the commit.
        if (done == total)
            return true;
        ++calls;
        try {
            writeOnSecond();
        } catch (const DbError &) {
            ++refused;
        }
        return true;
    });
    // Guards the next check, which would also hold for 0 refused out of 0 calls.
    EXPECT_GT(calls, 3);
    // Every call before the commit has to be refused, including the first one with nothing done
    // yet, so the lock must be taken before the tool reports any progress.
    EXPECT_EQ(refused, calls);
    // The same write succeeds now, which shows it was refused because of the lock and not for a
    // fault of its own.
    EXPECT_NO_THROW(writeOnSecond());
}

TEST_F(StockTools, AverageCostChangeSetsTheStockRowsAndTheLastLedgerRows)
{
    EXPECT_TRUE(succeeded(changeAverageCost("A", kMain, "3")));
    EXPECT_EQ(row("select kc_cbj from jxc_kcsp where g_sn='A' and ck_sn=?", {kMain}), "3");
    // The last row is the latest day's, not the highest id.
    EXPECT_EQ(row("select gl_pjjj,gl_kczje from jxc_goodslist where id=?", {lastA}), "3|24");
    // The row of 2 March has the higher id and keeps its average of 2. In the row that did change,
    // the value uses the ledger's balance and not the stock: 8 × 3 = 24.
    EXPECT_EQ(row("select gl_pjjj from jxc_goodslist where id=?", {lastA + 1}), "2");
    // (10 × 3 + 5 × 4) / 15
    EXPECT_EQ(row("select g_pjjj,g_cbj from jxc_goods where g_sn='A'"), "3.33|3.33");

    // Spaces around the typed price are ignored. Over all warehouses each stock row gets the same
    // cost, so the goods average is that cost too.
    EXPECT_TRUE(succeeded(changeAverageCost("A", kAllWarehouses, " 2.5 ")));
    EXPECT_EQ(row("select min(kc_cbj),max(kc_cbj) from jxc_kcsp where g_sn='A'"), "2.5|2.5");
    EXPECT_EQ(row("select g_pjjj,g_cbj from jxc_goods where g_sn='A'"), "2.5|2.5");
    // The last ledger row of each warehouse is changed, also the branch's: 5 × 2.5 = 12.5.
    EXPECT_EQ(row("select gl_pjjj,gl_kczje from jxc_goodslist where g_sn='A' and ck_sn=? order by id desc", {kBranch}),
              "2.5|12.5");
}

TEST_F(StockTools, AverageCostChangeRefusesWhatIsNoPrice)
{
    const auto before = snapshot();
    // An empty text is refused and not read as 0, and a comma is no decimal point. A negative
    // price has its own message, so it must be recognised as a number first.
    const struct {
        const char *typed;
        QString message;
    } cases[] = {
        {"", QStringLiteral("新均价必须是数字！")},
        {"abc", QStringLiteral("新均价必须是数字！")},
        {"1,5", QStringLiteral("新均价必须是数字！")},
        {"-0.01", QStringLiteral("商品均价不能为负数！")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(changeAverageCost("A", kMain, c.typed).message(), c.message) << c.typed;
    EXPECT_EQ(snapshot(), before);
}

// An account set whose ledger the postings wrote: receipts, sales into
// negative stock and back, a purchase return, a back-dated receipt, a
// transfer and a cancelled sale.
class StockToolsOnPostings : public EngineTest {
protected:
    // The order of the postings matters more than their dates. A goes 10, 15, then to -7 with the
    // sale of 22, and to -4 with the next receipt. B goes 5, 8, 6 and, after the return, 2.
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲"), "4");
        addGoods("B", QStringLiteral("乙"), "2");
        addWarehouse("100002", QStringLiteral("分仓库"));
        openingStock("A", "100001", "10", "4", "2026-01-01");
        openingStock("B", "100001", "5", "2.04", "2026-01-01");
        const auto post = [](const QString &number) {
            ASSERT_TRUE(succeeded(approveDocument(number))) << number.toStdString();
        };
        purchase("CJ26020110001", "2026-02-01", {{"A", "5", "4.4"}, {"B", "3", "2.1"}});
        post("CJ26020110001");
        sale("XS26020510001", "2026-02-05", {{"A", "22", "9"}, {"B", "2", "5"}});
        post("XS26020510001");  // A: -7
        purchase("CJ26021010001", "2026-02-10", {{"A", "3", "1.38"}});
        post("CJ26021010001");  // onto negative stock
        purchaseReturn("CT26021210001", "2026-02-12", {{"B", "4", "4.68"}});
        post("CT26021210001");  // back below the average
        // Posted after the later rows exist, so they have to be moved: the balance after the sale
        // turns from -7 to 13, and the last one from -4 to 16.
        purchase("CJ26020310001", "2026-02-03", {{"A", "20", "5"}});
        post("CJ26020310001");  // back-dated: every later row of A moves
        sale("XS26021510001", "2026-02-15", {{"B", "1", "5"}});
        post("XS26021510001");
        // Approved and then cancelled, so B is back at 2 and the ledger has been through both
        // directions.
        ASSERT_TRUE(succeeded(cancelApproval("XS26021510001")));
        execSql("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,u_sn,db_note,a_name,db_status,db_checker,db_chkrq) "
                "values ('DB26021610001','100001','100002','2026-02-16','100001','','admin',0,'','')");
        execSql("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,db_sj,db_zje,a_name) values "
                "('DB26021610001','A','4',1,0,4,'admin')");
        KcdbRules transfer;
        // A transfer is approved with its own rules object. It moves 4 of A, leaving 12 in the
        // main warehouse and 4 in the branch.
        ASSERT_TRUE(succeeded(approveDocument(transfer.kind(), transfer, "DB26021610001", "admin", "2026-02-16")));
    }
};

// The recalculation replays by the postings' rule: a ledger the postings
// wrote stays exactly as it is, every row, stock row and goods average.
TEST_F(StockToolsOnPostings, RecalculationOfAHealthyLedgerWritesNothing)
{
    const auto before = snapshot();
    // The date lies before the opening stock, so the whole ledger is replayed from nothing.
    ASSERT_TRUE(recalculateStock(kAllWarehouses, QDate(2025, 1, 1)));
    EXPECT_EQ(snapshot(), before);
    // Starting in the middle, the replay must pick up the balance before the date, 13 for A, and
    // not begin at 0.
    ASSERT_TRUE(recalculateStock(kAllWarehouses, QDate(2026, 2, 10)));
    EXPECT_EQ(snapshot(), before);

    // A damaged ledger comes back to what the postings gave it.
    execSql("update jxc_goodslist set gl_pjjj=99,gl_kczje=0,gl_kc=gl_kc+1 where gl_kdrq>='2026-02-01'");
    execSql("update jxc_kcsp set kc_cbj=0");
    // The date is that of the first damaged row. The opening rows before it are intact and give
    // the replay its start; with a later date the damage before it would be taken as right.
    ASSERT_TRUE(recalculateStock(kAllWarehouses, QDate(2026, 2, 1)));
    EXPECT_EQ(snapshot(), before);
}

// A figure the operator's rights withhold never leaves the database: the
// current stock and the stock at a date, on every warehouse and over all,
// give it as null on every row and leave it out of the footer's sums,
// while the other columns stay as they are.
TEST_F(StockCore, WithheldFiguresAreNullFromTheDatabase)
{
    stock("A", kMain, "4", "2.675", "3");
    stock("A", kBranch, "2", "3");
    stock("B", kMain, "4", "1.5");
    ledger("A", kMain, "2026-04-01", "cj", "4", "2.675", "4", "2.675");
    ledger("A", kBranch, "2026-04-01", "cj", "2", "3", "2", "3");
    ledger("B", kMain, "2026-04-01", "cj", "4", "1.5", "4", "1.5");
    // Gives this column a value, so that a null in the results below can only come from the
    // missing right.
    execSql("update jxc_goods set g_scjj=1");
    const auto nulls = [](const SqlStatement &s, const QStringList &columns) { return listed(s, columns); };
    // The order counts: the first four columns depend on the cost right and the last two on the
    // sale right, and the checks below split the list at 4.
    const QStringList current{"cbjj", "kczje", "g_scjj", "g_pjjj", "g_sj", "xszje"};
    const QStringList currentCost{"null|null|null|null", "null|null|null|null"};
    for (const QString &warehouse : {QString(kMain), QString(kAllWarehouses)}) {
        SCOPED_TRACE(warehouse.toStdString());
        // An empty list of expected rows means the right is given; the columns are then only
        // checked to hold no null.
        const struct {
            bool cost, sale;
            QStringList costs, sales;  // cbjj..g_pjjj, then g_sj|xszje
            bool valueSummed, saleSummed;
        } cases[] = {
            {false, false, currentCost, {"null|null", "null|null"}, false, false},
            {false, true, currentCost, {}, false, true},
            {true, false, {}, {"null|null", "null|null"}, true, false},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "cost " << c.cost << " sale " << c.sale);
            CurrentStockFilter f;
            f.warehouse = warehouse;
            f.costRight = c.cost;
            f.saleRight = c.sale;
            const SqlStatement s = currentStockStatement(f);
            if (!c.costs.isEmpty())
                EXPECT_EQ(nulls(s, current.mid(0, 4)), c.costs);
            else
                EXPECT_FALSE(nulls(s, current.mid(0, 4)).join('|').contains("null"));
            if (!c.sales.isEmpty())
                EXPECT_EQ(nulls(s, current.mid(4)), c.sales);
            else
                EXPECT_FALSE(nulls(s, current.mid(4)).join('|').contains("null"));
            // Withholding figures must not drop rows: both goods and their quantities remain.
            EXPECT_EQ(listed(s, {"g_sn", "kcsl"}).size(), 2);
            const StockTotals t = currentStockTotals(f);
            EXPECT_EQ(t.rows, 2);
            // The true sums are not zero, for one warehouse A is worth 10.72 and B 6, so a zero
            // footer means the figure was left out.
            EXPECT_EQ(t.stockValue.isZero(), !c.valueSummed);
            EXPECT_EQ(t.saleValue.isZero(), !c.saleSummed);
        }
        StockAtDateFilter d;
        d.warehouse = warehouse;
        d.date = QDate(2026, 4, 30);
        d.costRight = false;
        // Only the quantity is left, and it differs by scope: A has 4 in the main warehouse and 4
        // + 2 = 6 over all.
        EXPECT_EQ(nulls(stockAtDateStatement(d), {"gl_kc", "gl_pjjj", "gl_kczje", "g_pjjj"}),
                  warehouse == kMain ? QStringList({"4|null|null|null", "4|null|null|null"})
                                     : QStringList({"6|null|null|null", "4|null|null|null"}));
        EXPECT_TRUE(stockAtDateTotals(d).stockValue.isZero());
        d.costRight = true;
        // The same filter with the right given back shows the figures, so the nulls above came
        // from the right and not from the rows.
        EXPECT_FALSE(nulls(stockAtDateStatement(d), {"gl_pjjj", "gl_kczje", "g_pjjj"}).join('|').contains("null"));
    }
}
