// The department return's source lines: which requisition lines the picker
// lists, the rest offered and the quantities refused, the basket's copy
// leaving out source lines the return holds already, and the whole
// requisition taken at once.

#include "basket.h"
#include "bmly_rules.h"
#include "datamodule.h"
#include "dberror.h"
#include "departmentdocs.h"
#include "enginefixture.h"
#include "returnsources.h"
#include "runtime.h"
#include "testdb.h"

namespace {
const QString kLy = QStringLiteral("LY26030510001");
const QString kLt = QStringLiteral("LT26030610001");
// Code, name and requisition number of a skipped line, as Basket::Copy lists it in skipped and
// joins it into the notice.
const QString kName = QStringLiteral("%1 %2（领用单号：%3）");
}  // namespace

// Tests share one approved requisition, kLy. What a line still has to return is its quantity less
// ly_hhsl (returned) and ly_qxsl (consumed): A 10 - 4 = 6, B 5, C 3 - 3 = 0. The other documents
// each miss one condition of the picker, so a condition that is dropped shows up as an extra row.
class ReturnSources : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before the database is touched.
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"), "4");
        addGoods("B", QStringLiteral("乙商品"), "2");
        addGoods("C", QStringLiteral("丙商品"), "1");
        execSql("update jxc_goods set g_jy=0");
        addWarehouse("100002", QStringLiteral("分仓库"));
        // The requisition the return works on: 10 A of which 4 came back,
        // 5 B, and 3 C declared consumed.
        header(kLy, 1, 1);
        a = line(kLy, "A", "10", "4", "4");
        b = line(kLy, "B", "5", "2");
        c = line(kLy, "C", "3", "1", "0", "3");
        // Never listed: another department, another warehouse, a pending
        // requisition, a return, a line returned in full.
        header("LY26030510002", 1, 1, "100003");
        line("LY26030510002", "A", "2", "4");
        header("LY26030510003", 1, 1, "100002", "100002");
        line("LY26030510003", "A", "2", "4");
        header("LY26030510004", 0, 1);
        pendingLine = line("LY26030510004", "A", "1", "4");
        header("LT26030510009", 0, -1);
        line("LT26030510009", "A", "1", "4");
        header("LY26030510005", 1, 1);
        line("LY26030510005", "B", "2", "2", "2");
        operatorName = runtime().curOperatorName;
    }
    // Status 1 is approved and 0 pending; flag 1 is a requisition and -1 a return. The department
    // comes before the warehouse here, the reverse of a DocTarget.
    void header(const QString &number, int status, int flag, const QString &department = "100002",
                const QString &warehouse = "100001")
    {
        departmentdocs::header(number, flag, "2026-03-05", status, "", department, warehouse);
    }
    // A line; on an approved requisition it is its own source (id2 = id).
    qint64 line(const QString &number, const QString &goods, const QString &qty, const QString &price,
                const QString &returned = "0", const QString &consumed = "0")
    {
        // The sign comes from the number's prefix: LT gives a return line (-1), other numbers a
        // requisition line (1).
        const qint64 id = departmentdocs::line(number, goods, qty, price, number.startsWith("LT") ? -1 : 1);
        // The line's own id is known only after the insert, so id2 and the two quantities are set
        // by a second statement.
        execSql("update jxc_bmlysp set id2=id,ly_hhsl=?,ly_qxsl=? where id=?", {returned, consumed, id});
        return id;
    }
    // A line of a return giving back the source line.
    void returnLine(const QString &number, qint64 source, const QString &goods, const QString &qty)
    {
        // Inserted at price 0 and priced at 4 afterwards, so ly_zje stays 0. That zero tells this
        // row from one the code under test wrote, whose amount is quantity times price.
        const qint64 id = departmentdocs::line(number, goods, qty, "0", -1, source, kLy);
        execSql("update jxc_bmlysp set ly_dj=4,a_name=? where id=?", {operatorName, id});
    }
    QStringList listed(bool byCategory = false, const QString &category = "")
    {
        PickerQuery q;
        // Warehouse 100001, then department 100002. The code 100002 is also a warehouse in this
        // fixture, so swapping the two raises no error but matches other requisitions.
        q.target = {kLt, "2026-03-06", "100001", "100002"};
        q.byCategory = byCategory;
        q.category = category;
        // The picker's statement is wrapped as a subquery, so the test depends on its column names
        // and not on their order.
        const SqlStatement s = lt.pickerGoods(q);
        return testdb::rows(QStringLiteral("select id,gl_djh,g_sn,g_name,u_name,rest_sl from (%1) x").arg(s.sql),
                            s.params);
    }
    QStringList returnLines(const QString &number)
    {
        return testdb::rows("select g_sn,ly_sl,ly_dj,ly_zje,gl_djh2,id2,ly_flag,a_name from jxc_bmlysp where gl_djh=? "
                            "order by id",
                            {number});
    }
    QString src(qint64 id) const { return QString::number(id); }
    LineValues values(const QString &qty, const QString &price = "4")
    {
        const Decimal q = Decimal::fromString(qty);
        return {q, Decimal::fromString(price), q * Decimal::fromString(price), QString()};
    }

    BmthRules lt;
    // Line ids as the database gave them, set in SetUp; the expected rows are built from them.
    qint64 a = 0, b = 0, c = 0, pendingLine = 0;
    QString operatorName;
};

TEST_F(ReturnSources, ThePickerListsOnlyReturnableLinesOfApprovedRequisitionsOfTheWarehouseAndDepartment)
{
    // C is missing because its rest is 0, although its requisition is approved and matches the
    // target.
    EXPECT_EQ(listed(), QStringList({src(a) + "|" + kLy + QStringLiteral("|A|甲商品|默认员工|6"),
                                     src(b) + "|" + kLy + QStringLiteral("|B|乙商品|默认员工|5")}));
    EXPECT_EQ(listed(true, "1000").size(), 2);
    EXPECT_TRUE(listed(true, "9999").isEmpty());
}

TEST_F(ReturnSources, TheRestIsOfferedWhole)
{
    // Several rows: each with its whole rest, at its price, its source kept;
    // a line with nothing left, or not of an approved requisition, is passed over.
    EXPECT_EQ(stageReturnSources(lt, {a, b, c, pendingLine, 999999}, operatorName), 2);
    // A basket row keeps its source line's id in ghs_sn and the requisition's number in t_zp. The
    // amounts are 6 x 4 = 24 and 5 x 2 = 10.
    EXPECT_EQ(testdb::rows("select g_sn,ts_sl,ts_dj,ts_zje,ghs_sn,t_zp from jxc_tempspxf where a_name=? order by id",
                           {operatorName}),
              QStringList({"A|6|4|24|" + src(a) + "|" + kLy, "B|5|2|10|" + src(b) + "|" + kLy}));
    const std::optional<ReturnSource> s = returnSource(a);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->rest(), Decimal(6));
    EXPECT_EQ(s->requisition, kLy);
    // Sources are staged in the order given, so the lowest id is A's row.
    EXPECT_EQ(basketRowSource(value("select min(id) from jxc_tempspxf").toLongLong(), operatorName), a);
    // The lookup is bound to the operator: another one's row gives 0, the same as no source.
    EXPECT_EQ(basketRowSource(value("select min(id) from jxc_tempspxf").toLongLong(), "other"), 0);
}

TEST_F(ReturnSources, AStagedAmountIsRoundedToTheTotalDecimalsWhenAsked)
{
    // With nothing returned the rest is 3, and 3 x 0.333 = 0.999 is an amount that shows the
    // rounding.
    execSql("update jxc_bmlysp set ly_dj=0.333,ly_sl=3,ly_hhsl=0 where id=?", {a});
    setParam("cs_zjews", 1);
    setParam("cs_jews", 2);
    ASSERT_EQ(stageReturnSources(lt, {a}, operatorName), 1);
    // Compared as Decimals, so that 1 and 1.00 count as equal however the database prints the
    // number.
    EXPECT_EQ(Decimal::fromString(value("select ts_zje from jxc_tempspxf")), Decimal::fromString("1.00"));
}

TEST_F(ReturnSources, AQuantityIsAbove0AndNotAboveTheRest)
{
    // An empty refusal means the quantity is accepted.
    struct Case {
        qint64 source;
        const char *qty;
        QString refusal;
    };
    // Consumed goods reduce the rest as returned ones do: 5 - 1 = 4, so 4 passes below and 5 is
    // refused.
    execSql("update jxc_bmlysp set ly_qxsl=1 where id=?", {b});  // B: 5 taken, 1 consumed
    // A's rest of 6 is itself allowed and 7 is the first quantity above it. The pending line has
    // its full 1 left, so only the state of its requisition can refuse it. Id 999999 stands for a
    // source line that does not exist.
    const QList<Case> cases = {
        {a, "6", ""},
        {a, "7", kReturnQtyAboveRestText},
        {a, "0", kReturnQtyNotPositiveText},
        {a, "-1", kReturnQtyNotPositiveText},
        {b, "4", ""},
        {b, "5", kReturnQtyAboveRestText},
        {c, "1", kReturnQtyAboveRestText},
        {pendingLine, "1", QStringLiteral("部门领用单LY26030510004不是已审核的单据，不能退回！")},
        {999999, "1", kReturnSourceGoneText},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.source) + " " + k.qty);
        EXPECT_EQ(checkReturnQty(k.source, Decimal::fromString(k.qty)), k.refusal);
    }
}

TEST_F(ReturnSources, TheCopyLeavesOutSourceLinesOnTheReturnAndInTheBasketTwiceAndNamesThem)
{
    returnLine(kLt, a, "A", "1");
    Basket basket(lt, operatorName);
    basket.add("A", values("2"), {src(a), kLy});  // its source is on the return
    basket.add("B", values("1", "2"), {src(b), kLy});
    basket.add("B", values("3", "2"), {src(b), kLy});  // the same source again
    // Of three basket rows one is copied: A's source is on the return already, and the second B
    // row repeats the source of the first, which goes in with its quantity of 1.
    const Basket::Copy copy = basket.copyToDraft({kLt, "2026-03-06", "100001", "100002"});
    EXPECT_EQ(copy.number, kLt);
    EXPECT_EQ(copy.lines, 1);
    const QStringList names{kName.arg("A", QStringLiteral("甲商品"), kLy), kName.arg("B", QStringLiteral("乙商品"), kLy)};
    EXPECT_EQ(copy.skipped, names);
    EXPECT_EQ(copy.notice, kReturnSkippedNotice.arg(names.join("\r\n")));
    // A is still the line put there beforehand, with quantity 1 and amount 0: the basket's 2 were
    // not merged into it.
    EXPECT_EQ(returnLines(kLt), QStringList({"A|1|4|0|" + kLy + "|" + src(a) + "|-1|" + operatorName,
                                             "B|1|2|2|" + kLy + "|" + src(b) + "|-1|" + operatorName}));
    // The skipped rows leave the basket too, not just the copied one.
    EXPECT_EQ(basket.count(), 0);
    EXPECT_EQ(returnLineSource(value("select max(id) from jxc_bmlysp where gl_djh=?", {kLt}).toLongLong()), b);
}

TEST_F(ReturnSources, TheWholeRequisitionGoesOnTheReturnOnceAndLeavesTheBasketAlone)
{
    returnLine(kLt, a, "A", "1");
    Basket basket(lt, operatorName);
    // One B waits in the basket, yet the return below gets all 5: the requisition's rest counts,
    // not what the basket holds.
    basket.add("B", values("1", "2"), {src(b), kLy});
    // The return has no header row here, only a line under its number; the false passed below goes
    // with that, and true with a pending document.
    const DocTarget entry{kLt, "2026-03-06", "100001", "100002"};
    const Basket::Copy copy = returnWholeRequisition(lt, kLy, entry, false, operatorName);
    EXPECT_TRUE(succeeded(copy.outcome));
    EXPECT_EQ(copy.number, kLt);
    EXPECT_EQ(copy.lines, 1);
    // A is named because the return holds its source. C has nothing left to return and is passed
    // over without being named.
    EXPECT_EQ(copy.skipped, QStringList{kName.arg("A", QStringLiteral("甲商品"), kLy)});
    EXPECT_FALSE(copy.notice.isEmpty());
    EXPECT_EQ(returnLines(kLt), QStringList({"A|1|4|0|" + kLy + "|" + src(a) + "|-1|" + operatorName,
                                             "B|5|2|10|" + kLy + "|" + src(b) + "|-1|" + operatorName}));
    EXPECT_EQ(basket.count(), 1);

    // Again: every source line is on the return, each named.
    const Basket::Copy again = returnWholeRequisition(lt, kLy, entry, false, operatorName);
    EXPECT_EQ(again.lines, 0);
    EXPECT_EQ(again.skipped.size(), 2);
    EXPECT_EQ(returnLines(kLt).size(), 2);

    // Nothing left to return, or a requisition not approved: refused.
    for (const QString &r : {QStringLiteral("LY26030510005"), QStringLiteral("LY26030510004")})
        EXPECT_EQ(returnWholeRequisition(lt, r, entry, false, operatorName).outcome.message(),
                  QStringLiteral("部门领用单%1已没有可退回的商品！").arg(r));
    // The first has 2 - 2 = 0 left and the second is pending with 1 left; both get the same
    // message, and neither adds a line.
    EXPECT_EQ(returnLines(kLt).size(), 2);
}

TEST_F(ReturnSources, TheWholeRequisitionGoesIntoAPendingReturnWithItsTotalOrNotAtAll)
{
    header(kLt, 0, -1);
    const DocTarget pending{kLt, "2026-03-06", "100001", "100002"};
    {
        const auto before = snapshot();
        // The trigger makes the update of the return's header fail. The unchanged snapshot shows
        // that no source line stays behind without its total.
        const testdb::FailingTrigger inject("before update", "jxc_bmlyd", "injected failure");
        EXPECT_THROW(returnWholeRequisition(lt, kLy, pending, true, operatorName), DbError);
        EXPECT_EQ(snapshot(), before);
    }
    const Basket::Copy copy = returnWholeRequisition(lt, kLy, pending, true, operatorName);
    EXPECT_EQ(copy.lines, 2);
    // 6 x 4 + 5 x 2 = 34, negative because a return's header carries its total with the sign of
    // its flag.
    EXPECT_EQ(value("select ly_zje from jxc_bmlyd where gl_djh=?", {kLt}), "-34");
    execSql("update jxc_bmlyd set ly_status=1 where gl_djh=?", {kLt});
    // With the lines gone no source is held any more, so the refusal can come only from the
    // approved status, and the count of 0 at the end proves that nothing was written.
    execSql("delete from jxc_bmlysp where gl_djh=?", {kLt});
    EXPECT_EQ(returnWholeRequisition(lt, kLy, pending, true, operatorName).outcome.message(),
              QStringLiteral("单据%1已经审核或不存在，不能修改！").arg(kLt));
    EXPECT_EQ(value("select count(*) from jxc_bmlysp where gl_djh=?", {kLt}), "0");
}
