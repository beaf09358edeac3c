// The movement statistics, the statements of account, the gross profit and
// the shipment cost, on ledger rows written directly.

#include <QRandomGenerator>
#include <QSqlRecord>
#include <algorithm>

#include "movementstats.h"
#include "statsrows.h"
#include "testdb.h"

namespace {
// The "d" prefix marks a department code in a filter's party. Ledger rows store the bare code, so
// customer 300001 and department 300001 look the same there, and only the prefix and the row's
// flag tell them apart.
const QString kDept = QStringLiteral("d300001");
const QStringList kRowColumns = {QStringLiteral("gl_djh"), QStringLiteral("gl_flag"), QStringLiteral("gl_sl")};
}  // namespace

// Fixture whose nine ledger rows, one for each flag used, are the baseline of the tests below.
// Many expected counts and sums are worked out by hand from these rows, so adding or changing one
// here means recalculating them. Tests that need other data either add rows or empty jxc_goodslist
// first.
class MovementStats : public StatsRowsTest {
protected:
    void SetUp() override
    {
        StatsRowsTest::SetUp();
        // A skip raised in the base SetUp only ends that function, so it has to be checked again
        // here before anything is written to the ledger.
        if (IsSkipped())
            return;
        // Inbound: a purchase, a production receipt, a purchase return and
        // a rework return; outbound: a sale, a requisition, a customer
        // return and a department return; an opening row without number.
        ledger("qc", "", "2026-03-01", "A", kMain, "100", "300", "");
        // The last fixed arguments are quantity, amount and partner code. Sales and their returns
        // add cost and profit, and department rows pass "0", "0" there just to reach the partner
        // name that follows.
        ledger("cj", "CJ01", "2026-03-02", "A", kMain, "10", "30", "200001");
        ledger("sc", "SC01", "2026-03-03", "A", kMain, "5", "15", "300001", "0", "0", QStringLiteral("生产部"));
        // Returns are stored with negative quantity and amount, so a plain sum over a goods
        // movement and its return gives the net figure.
        ledger("ct", "CT01", "2026-03-04", "A", kMain, "-3", "-9", "200001");
        ledger("st", "ST01", "2026-03-05", "A", kMain, "-1", "-3", "300001", "0", "0", QStringLiteral("生产部"));
        // The amount of a sale splits into cost and profit: 20 = 12 + 8. The return XT01 mirrors
        // this with -5 = -3 + -2, which leaves a net amount of 15, cost of 9 and profit of 6.
        ledger("xs", "XS01", "2026-03-06", "A", kMain, "4", "20", "300001", "12", "8");
        ledger("ly", "LY01", "2026-03-07", "A", kMain, "2", "6", "300001", "0", "0", QStringLiteral("生产部"));
        ledger("xt", "XT01", "2026-03-08", "A", kMain, "-1", "-5", "300001", "-3", "-2");
        // Dated on the last day of March on purpose: the boundary test relies on this row to show
        // that the end date is included.
        ledger("lt", "LT01", "2026-03-31", "A", kMain, "-1", "-3", "300001", "0", "0", QStringLiteral("生产部"));
    }
    // Document numbers in the order the statement returns them, so comparing the result with a
    // list also checks the sorting.
    QStringList numbers(MovementKind kind, const StatsFilter &f)
    {
        QStringList out;
        for (const QString &row : listed(movementStatement(kind, f), {QStringLiteral("gl_djh")}))
            out << row;
        return out;
    }
};

TEST_F(MovementStats, APartyRoutesToItsOwnFlagsAndNoPartyListsBothNewestFirst)
{
    struct Case {
        MovementKind kind;
        QString party;
        QStringList expected;
    };
    // Plain codes and department codes pick different flags within one kind. For Outbound,
    // "300001" gives the sale XS01 while "d300001" gives the requisition LY01, although both rows
    // carry partner 300001. An empty party lists both sorts, and GrossProfit leaves department
    // movements out altogether.
    const QList<Case> cases = {
        {MovementKind::Inbound, "", {"SC01", "CJ01"}},
        {MovementKind::Inbound, "200001", {"CJ01"}},
        {MovementKind::Inbound, kDept, {"SC01"}},
        {MovementKind::InboundReturn, "", {"ST01", "CT01"}},
        {MovementKind::InboundReturn, kDept, {"ST01"}},
        {MovementKind::Outbound, "300001", {"XS01"}},
        {MovementKind::Outbound, kDept, {"LY01"}},
        {MovementKind::OutboundReturn, "", {"LT01", "XT01"}},
        {MovementKind::ReceivingStatement, "200001", {"CT01", "CJ01"}},
        {MovementKind::ReceivingStatement, kDept, {"ST01", "SC01"}},
        {MovementKind::ReceivingStatement, "", {"ST01", "CT01", "SC01", "CJ01"}},
        {MovementKind::DeliveryStatement, "300001", {"XT01", "XS01"}},
        {MovementKind::DeliveryStatement, kDept, {"LT01", "LY01"}},
        {MovementKind::GrossProfit, "", {"XT01", "XS01"}},
        {MovementKind::ShipmentCost, "", {"LT01", "XT01", "LY01", "XS01"}},
        {MovementKind::ShipmentCost, kDept, {"LT01", "LY01"}},
    };
    const StatsFilter f = period("2026-03-01", "2026-03-31");
    for (const Case &c : cases) {
        StatsFilter withParty = f;
        withParty.party = c.party;
        // The comparison is exact, order included, so a case fails on wrong sorting as well as on
        // a wrong row. The kind and party are printed because all cases share this line.
        EXPECT_EQ(numbers(c.kind, withParty), c.expected) << int(c.kind) << " " << c.party.toStdString();
    }
}

TEST_F(MovementStats, ThePeriodIncludesItsLastDayAndAnInvertedPeriodListsNothing)
{
    EXPECT_EQ(numbers(MovementKind::OutboundReturn, period("2026-03-31", "2026-03-31")), QStringList{"LT01"});
    // With the start after the end no date can qualify, so the result is an empty list and not the
    // rows between the two dates swapped round.
    EXPECT_EQ(numbers(MovementKind::OutboundReturn, period("2026-03-30", "2026-03-01")), QStringList{});
    // The opening row has no number and never appears.
    EXPECT_EQ(numbers(MovementKind::Inbound, period("2000-01-01", "9999-12-31")).size(), 2);
}

TEST_F(MovementStats, TheKeyIsMatchedInTheKindsFieldsOnlyAndRefusedSignsAreHarmless)
{
    StatsFilter f = period("2026-03-01", "2026-03-31");
    f.key = QStringLiteral("可乐");
    // Both outbound rows, XS01 and LY01, are for goods A, so a key that fits the goods finds the
    // two of them.
    EXPECT_EQ(numbers(MovementKind::Outbound, f).size(), 2);
    f.key = QStringLiteral("x'; drop table jxc_goodslist; --");
    EXPECT_TRUE(numbers(MovementKind::Outbound, f).isEmpty());
    // The count still equals the nine rows from SetUp, which shows that the statement inside the
    // key was not executed.
    EXPECT_EQ(getSqlValue("select count(*) from jxc_goodslist"), "9");
    // The gross profit also finds the warehouse name.
    f.key = QStringLiteral("主仓");
    // The same key gives XS01 and XT01 here and nothing for Outbound on the next line, so the
    // searched fields depend on the kind.
    EXPECT_EQ(numbers(MovementKind::GrossProfit, f).size(), 2);
    EXPECT_TRUE(numbers(MovementKind::Outbound, f).isEmpty());
}

TEST_F(MovementStats, ABoundOperatorSeesOnlyTheWarehousesThatListHim)
{
    // ck_asn holds operator codes, each ended by a comma. The operator 90000 tried first is a
    // prefix of 900001, so matching without the comma would wrongly show him this warehouse.
    execSql("update jxc_ckxx set ck_asn='900001,' where ck_sn=?", {kMain});
    StatsFilter f = period("2026-03-01", "2026-03-31");
    f.boundOperatorSn = QStringLiteral("90000");
    EXPECT_TRUE(numbers(MovementKind::Outbound, f).isEmpty());
    f.boundOperatorSn = QStringLiteral("900001");
    EXPECT_EQ(numbers(MovementKind::Outbound, f).size(), 2);
}

TEST_F(MovementStats, TheDeliveryStatementNarrowsByItsWarehouseAndTheCategoryItself)
{
    ledger("xs", "XS02", "2026-03-10", "C", kBranch, "1", "1", "300001");
    StatsFilter f = period("2026-03-01", "2026-03-31");
    f.warehouse = kBranch;
    EXPECT_EQ(numbers(MovementKind::DeliveryStatement, f), QStringList{"XS02"});
    // "-1" as warehouse means no narrowing: the four delivery rows of the main warehouse come
    // back, and XS02 is now kept out by its category alone.
    f.warehouse = QStringLiteral("-1");
    f.category = QStringLiteral("1001");
    EXPECT_EQ(numbers(MovementKind::DeliveryStatement, f).size(), 4);
    f.category = QStringLiteral("2001");
    EXPECT_EQ(numbers(MovementKind::DeliveryStatement, f), QStringList{"XS02"});
    // A goods item whose category row is gone is still delivered.
    execSql("update jxc_goods set gc_sn='7777' where g_sn='C'");
    // The category filter has to be cleared, since goods C no longer belongs to 2001. The five
    // rows are SetUp's four deliveries plus XS02.
    f.category.clear();
    EXPECT_EQ(numbers(MovementKind::DeliveryStatement, f).size(), 5);
}

TEST_F(MovementStats, ASaleAndItsReturnNetToTheGrossProfitOfTheRest)
{
    // Starts from an empty ledger so that the summary has a single line, made of the two rows
    // below.
    execSql("delete from jxc_goodslist");
    ledger("xs", "XS09", "2026-04-01", "B", kMain, "10", "10", "300002", "6", "4");
    ledger("xt", "XT09", "2026-04-02", "B", kMain, "-2", "-2", "300002", "-1.2", "-0.8");
    const QStringList cols = {"g_sn", "ghs_sn", "kh_name", "zsl", "glzcb", "zje", "zlr"};
    // Sale plus return, column by column: quantity 10 - 2 = 8, cost 6 - 1.2 = 4.8, amount 10 - 2 =
    // 8, profit 4 - 0.8 = 3.2.
    EXPECT_EQ(listed(grossProfitSummaryStatement(period("2026-04-01", "2026-04-30")), cols),
              QStringList{QStringLiteral("B|300002|同名客户|8|4.8|8|3.2")});
    // A customer or goods item deleted since keeps the line under the names
    // on the rows, in the summary and in the delivery statement.
    execSql("delete from jxc_khxx where kh_sn='300002'");
    execSql("delete from jxc_goods where g_sn='B'");
    EXPECT_EQ(listed(grossProfitSummaryStatement(period("2026-04-01", "2026-04-30")), {"g_name", "kh_name", "zsl"}),
              QStringList{QStringLiteral("雪碧|同名客户|8")});
    EXPECT_EQ(listed(movementStatement(MovementKind::DeliveryStatement, period("2026-04-01", "2026-04-30")), {"gl_djh"}),
              (QStringList{"XT09", "XS09"}));
}

TEST_F(MovementStats, WithoutTheCostRightNoCostOrProfitLeavesTheDatabase)
{
    StatsFilter f = period("2026-03-01", "2026-03-31");
    f.costRight = false;
    const QStringList cost = {"gl_cbj", "gl_zcb", "gl_lr", "gl_pjjj", "gl_kczje"};
    for (MovementKind kind : {MovementKind::Inbound, MovementKind::Outbound, MovementKind::DeliveryStatement,
                              MovementKind::GrossProfit, MovementKind::ShipmentCost})
        for (const QString &row : listed(movementStatement(kind, f), cost))
            EXPECT_EQ(row, "null|null|null|null|null") << int(kind);
    // Only the first two columns must be null. gl_zje is the sale amount, which depends on the
    // sale right, and that is still on here.
    for (const QString &row : listed(movementStatement(MovementKind::GrossProfit, f), {"glcbj", "xslr", "gl_zje"}))
        EXPECT_EQ(row.section('|', 0, 1), "null|null");
    for (const QString &row : listed(movementStatement(MovementKind::ShipmentCost, f), {"zje"}))
        EXPECT_EQ(row, "null");
    // The amount stays readable without the cost right: 20 from the sale less 5 from the return is
    // 15.
    for (const QString &row : listed(grossProfitSummaryStatement(f), {"glzcb", "zlr", "zje"}))
        EXPECT_EQ(row, "null|null|15");
    for (const QString &row : listed(shipmentCostSummaryStatement(f), {"zje"}))
        EXPECT_EQ(row, "null");
    // Without the sale right the gross profit shows no value or profit.
    f.costRight = true;
    f.saleRight = false;
    // The reverse of the check above: the cost remains, 12 - 3 = 9, while amount and profit are
    // withheld. Profit needs both rights, because together with one of the other figures it would
    // give away the third.
    for (const QString &row : listed(grossProfitSummaryStatement(f), {"glzcb", "zlr", "zje"}))
        EXPECT_EQ(row, "9|null|null");
}

// Purchase prices need the cost right, sale prices the sale right, and a
// list of sales with requisitions (at cost) both.
TEST_F(MovementStats, TheRowsPriceAndAmountLeaveTheDatabaseOnlyWithTheKindsRight)
{
    using K = MovementKind;
    const struct {
        K kind;
        bool cost;
        bool sale;
        bool shown;
    } cases[] = {
        {K::Inbound, true, false, true},
        {K::Inbound, false, true, false},
        {K::ReceivingStatement, false, true, false},
        {K::Outbound, true, false, false},
        {K::Outbound, false, true, false},
        {K::Outbound, true, true, true},
        {K::DeliveryStatement, true, false, false},
        {K::GrossProfit, false, true, true},
        {K::GrossProfit, true, false, false},
        {K::ShipmentCost, false, true, true},
    };
    for (const auto &c : cases) {
        StatsFilter f = period("2026-03-01", "2026-03-31");
        f.costRight = c.cost;
        f.saleRight = c.sale;
        const QStringList rows = listed(movementStatement(c.kind, f), {"gl_dj", "gl_zje"});
        // Without this check an empty list would skip the loop below and the case would pass
        // without testing anything.
        ASSERT_FALSE(rows.isEmpty()) << int(c.kind);
        for (const QString &row : rows)
            EXPECT_EQ(row == "null|null", !c.shown) << int(c.kind) << " " << c.cost << c.sale << " " << row.toStdString();
    }
}

TEST_F(MovementStats, TheShipmentCostKeepsPartnersApartByCodeAndKind)
{
    // Two customers of one name, and a department sharing a customer's code.
    ledger("xs", "XS03", "2026-03-09", "A", kMain, "7", "35", "300002", "21", "14");
    const QStringList lines = listed(shipmentCostSummaryStatement(period("2026-03-01", "2026-03-31")),
                                     {"g_sn", "ghs_sn", "ghs_name", "zsl", "zje"});
    // Merging by name would join the two customers, and merging by bare code would join customer
    // 300001 with the department. Kept apart, the first line is 4 - 1 = 3 at cost 12 - 3 = 9, and
    // the department's is 2 - 1 = 1 at 6 - 3 = 3.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("A|300001|同名客户|3|9"), QStringLiteral("A|300002|同名客户|7|21"),
                                  QStringLiteral("A|300001|生产部|1|3")}));
}

TEST_F(MovementStats, PartiesAreTheEnabledPartnersThenTheDepartments)
{
    execSql("update jxc_khxx set kh_forbid=1 where kh_sn='300002'");
    EXPECT_EQ(listed(partyListStatement(MovementKind::Outbound), {"code", "name"}),
              (QStringList{QStringLiteral("300001|同名客户"), QStringLiteral("d300001|生产部")}));
    // Requisitions and department returns are not part of the gross profit, so its party list
    // offers no departments.
    EXPECT_EQ(listed(partyListStatement(MovementKind::GrossProfit), {"code"}), QStringList{"300001"});
    EXPECT_EQ(listed(partyListStatement(MovementKind::Inbound), {"code"}), (QStringList{"200001", "200002", "d300001"}));
}

// The statistics agree with a sum over the ledger rows written, on a
// generated set.
TEST_F(MovementStats, TheFiguresAgreeWithAnIndependentSumOverTheLedger)
{
    execSql("delete from jxc_goodslist");
    // The fixed seed produces the same rows on each run, so a failure can be repeated.
    QRandomGenerator rng(35);
    const QStringList flags = {"cj", "sc", "ct", "st", "xs", "ly", "xt", "lt"};
    QMap<QString, Decimal> expected;  // flag -> sum of quantities in March
    for (int i = 0; i < 200; ++i) {
        const QString flag = flags.at(rng.bounded(flags.size()));
        const bool returned = flag == "ct" || flag == "st" || flag == "xt" || flag == "lt";
        const int qty = (1 + rng.bounded(9)) * (returned ? -1 : 1);
        // Months run from 02 to 04, so rows fall before, inside and after March. Days stop at 28,
        // which keeps each date valid in February too.
        const QString date = QStringLiteral("2026-%1-%2")
                                 .arg(2 + rng.bounded(3), 2, 10, QLatin1Char('0'))
                                 .arg(1 + rng.bounded(28), 2, 10, QLatin1Char('0'));
        const bool department = flag == "sc" || flag == "st" || flag == "ly" || flag == "lt";
        ledger(flag, flag.toUpper() + QString::number(i), date, rng.bounded(2) ? "A" : "B",
               rng.bounded(2) ? kMain : kBranch, QString::number(qty), QString::number(qty * 3),
               department ? "300001" : "200001", QString::number(qty * 2), QString::number(qty));
        // The expected sums are built from the flag and date alone, without the statements under
        // test, so an error in their filters can't cancel itself out.
        if (date.startsWith("2026-03"))
            expected[flag] = expected.value(flag) + Decimal::fromString(QString::number(qty));
    }
    const StatsFilter f = period("2026-03-01", "2026-03-31");
    const auto sum = [](const QStringList &rows) {
        Decimal total;
        for (const QString &r : rows)
            total = total + Decimal::fromString(r);
        return total;
    };
    EXPECT_EQ(sum(listed(movementStatement(MovementKind::Inbound, f), {"gl_sl"})), expected["cj"] + expected["sc"]);
    EXPECT_EQ(sum(listed(movementStatement(MovementKind::ReceivingStatement, f), {"gl_sl"})),
              expected["cj"] + expected["sc"] + expected["ct"] + expected["st"]);
    EXPECT_EQ(sum(listed(movementStatement(MovementKind::OutboundReturn, f), {"gl_sl"})),
              expected["xt"] + expected["lt"]);
    EXPECT_EQ(sum(listed(shipmentCostSummaryStatement(f), {"zsl"})),
              expected["xs"] + expected["xt"] + expected["ly"] + expected["lt"]);
    // Only sales and their returns count here, whereas the shipment cost above also includes the
    // two department flags.
    EXPECT_EQ(sum(listed(grossProfitSummaryStatement(f), {"zsl"})), expected["xs"] + expected["xt"]);
}

// A period holds the rows of its first and its last day and none of the
// days around it, in the list and in its totals alike.
TEST_F(MovementStats, APeriodPicksExactlyItsRowsAtItsBoundaries)
{
    // The quantities 1, 2, 4 and 8 make each total show which of these rows were counted. The full
    // month gives 2 + 4 plus SC01's 5 and CJ01's 10, which is 21.
    ledger("cj", "CJ-BEFORE", "2026-02-28", "B", kMain, "1", "2", "200001");
    ledger("cj", "CJ-FIRST", "2026-03-01", "B", kMain, "2", "4", "200001");
    ledger("cj", "CJ-LAST", "2026-03-31", "B", kMain, "4", "8", "200001");
    ledger("cj", "CJ-AFTER", "2026-04-01", "B", kMain, "8", "16", "200001");
    struct Case {
        const char *from;
        const char *to;
        QStringList numbers;
        const char *qty;
    };
    const QList<Case> cases = {
        {"2026-03-01", "2026-03-31", {"SC01", "CJ-LAST", "CJ-FIRST", "CJ01"}, "21"},
        {"2026-03-31", "2026-03-31", {"CJ-LAST"}, "4"},
        {"2026-03-01", "2026-03-01", {"CJ-FIRST"}, "2"},
        {"2026-02-28", "2026-02-28", {"CJ-BEFORE"}, "1"},
        {"2026-04-01", "2026-04-30", {"CJ-AFTER"}, "8"},
        {"2026-04-02", "2026-12-31", {}, "0"},
    };
    const QStringList sums{QStringLiteral("gl_sl")};
    for (const Case &c : cases) {
        const StatsFilter f = period(c.from, c.to);
        // Newest row first: rows are compared in the order the list gives.
        QStringList got = numbers(MovementKind::Inbound, f);
        QStringList want = c.numbers;
        // Sorting both sides limits this check to which rows are listed. Their order is covered by
        // the party routing test.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.from << " " << c.to;
        const ListTotals t = readListTotals(movementTotalsStatement(MovementKind::Inbound, f, sums), sums);
        EXPECT_EQ(t.rows, c.numbers.size()) << c.from;
        // In the last case no row matches, and the sum must then read as zero.
        EXPECT_EQ(t.sums.value("gl_sl"), Decimal::fromString(c.qty)) << c.from;
    }
}

// The footer of every list is one aggregate statement over the list's own
// rows: its count and sums agree with the rows the list gives, also under a
// party and a flag, and without the cost right (its cost is null).
TEST_F(MovementStats, TheTotalsCountAndSumExactlyTheRowsOfTheList)
{
    // Not each kind has all of these columns, and the last name is there to show that asking for
    // an unknown column neither breaks the totals statement nor yields a figure.
    const QStringList fields{"gl_sl", "gl_zje", "glcbj", "xslr", "zje", "not_a_column"};
    for (bool costRight : {true, false}) {
        // Walks the kinds by number, so it relies on ShipmentCost being the last enumerator. A
        // kind added after it would not be tested here.
        for (int k = 0; k <= int(MovementKind::ShipmentCost); ++k) {
            const auto kind = MovementKind(k);
            QList<QPair<QString, QString>> narrowings = {{"", ""}, {kDept, ""}};
            for (const QString &flag : movementRules(kind).allFlags())
                narrowings << QPair<QString, QString>{"", flag};
            for (const auto &[party, flag] : narrowings) {
                StatsFilter f = period("2026-03-01", "2026-03-31");
                f.party = party;
                f.flag = flag;
                f.costRight = costRight;
                const SqlStatement list = movementStatement(kind, f);
                QSqlQuery q = openSelectQuery(list.sql, list.params);
                qint64 rows = 0;
                QHash<QString, Decimal> want;
                const QSqlRecord record = q.record();
                while (q.next()) {
                    ++rows;
                    for (const QString &field : fields) {
                        // A column the list doesn't have is left out of the expected sums, and the
                        // comparison below then expects zero for it.
                        if (record.indexOf(field) >= 0)
                            want[field] += Decimal::fromVariant(db::columnValue(q, field));
                    }
                }
                const ListTotals t = readListTotals(movementTotalsStatement(kind, f, fields), fields);
                const std::string what = std::to_string(k) + " " + party.toStdString() + " " + flag.toStdString() +
                                         (costRight ? " cost" : " no cost");
                EXPECT_EQ(t.rows, rows) << what;
                for (const QString &field : fields) {
                    EXPECT_EQ(t.sums.value(field), want.value(field)) << what << " " << field.toStdString();
                }
                if (!flag.isEmpty()) {
                    // SetUp writes a March row for each flag, so an empty list here would mean
                    // that zero was only compared with zero. A new flag in the rules needs its own
                    // row in SetUp. The department case is exempt, as GrossProfit has no
                    // department rows.
                    EXPECT_GT(rows, 0) << what;
                }
            }
        }
    }
}
