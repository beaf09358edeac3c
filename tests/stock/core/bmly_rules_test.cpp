// The requisition's and the department return's rules: approval postings,
// cancel round trips, the over-return guard, the missing-row refusals,
// "取消退回" and "整单退回".

#include "approval.h"
#include "bmly_rules.h"
#include "cancel.h"
#include "docprint.h"
#include "drafts.h"
#include "datamodule.h"
#include "departmentdocs.h"
#include "enginefixture.h"
#include "returnsources.h"
#include "runtime.h"
#include "transaction.h"

#include <QSqlQuery>
#include <functional>

namespace {
// One requisition and two returns. The second return number lets a test have one return already
// approved while another is still being entered against the same requisition.
const QString kLy = QStringLiteral("LY26030510001");
const QString kLt = QStringLiteral("LT26030610001");
const QString kLt2 = QStringLiteral("LT26030610002");
}  // namespace

// Fixture with one pending requisition of three lines, on which each test approves, returns or
// cancels. Expected figures in the tests follow from the quantities and prices set here, so a
// change to them moves nearly every assertion below.
class BmlyRulesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // here before touching the database.
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"), "4");
        addGoods("B", QStringLiteral("乙商品"), "2");
        // Stock starts at 10 of A at 4 and 5 of B at 2. The requisition takes 6 and 2, leaving 4
        // and 3 once approved.
        openingStock("A", "100001", "10", "4");
        openingStock("B", "100001", "5", "2");
        // A requisition of 6 A (two lines) and 2 B by the production department.
        header(kLy, 1, "2026-03-05");
        // A is split over two lines with B between them, so that posting, returning and copying
        // are tested per line and not per goods item. The amounts are 16, 4 and 8, together 28.
        line(kLy, "A", "4", "4", 1);
        line(kLy, "B", "2", "2", 1);
        line(kLy, "A", "2", "4", 1);
    }
    // The flag is 1 for a requisition and -1 for a return; both kinds share the same header and
    // line tables.
    void header(const QString &number, int flag, const QString &date)
    {
        departmentdocs::header(number, flag, date, 0, QStringLiteral("备注"));
    }
    // A return's line passes the id of the requisition line it gives back and that requisition's
    // number; a requisition's own lines leave both at their defaults.
    void line(const QString &number, const QString &goods, const QString &qty, const QString &price, int flag,
              const QVariant &source = 0, const QString &sourceNumber = "")
    {
        departmentdocs::line(number, goods, qty, price, flag, source, sourceNumber);
    }
    // For A this is the line of 4, the first entered, not the later line of 2. The limits in the
    // over-return cases rest on that 4.
    qint64 sourceLine(const QString &goods)
    {
        return value("select id from jxc_bmlysp where gl_djh=? and g_sn=? order by id limit 1", {kLy, goods}).toLongLong();
    }
    // Runs the check and then the approval, and stops at the check's refusal, so the messages
    // tested below come from checkApproval. Questions raised by the check are not looked at here;
    // tests that care about them call checkApproval themselves.
    Outcome approve(const KindRules &rules, const QString &number)
    {
        if (const CheckResult c = rules.checkApproval(number); !c.outcome.ok())
            return c.outcome;
        return approveDocument(rules.kind(), rules, number, "admin", "2026-03-07");
    }
    // A return of qty of the requisition's first line of goods.
    void returnOf(const QString &number, const QString &goods, const QString &qty)
    {
        // The header is written only on the first call for a number, so calling this twice puts
        // two lines into one return.
        if (value("select count(*) from jxc_bmlyd where gl_djh=?", {number}) == "0")
            header(number, -1, "2026-03-06");
        // The price is A's cost of 4, so this helper's amounts fit returns of A only.
        line(number, goods, qty, "4", -1, sourceLine(goods), kLy);
        // The pending header holds its lines' total, as the screens keep it.
        lt.refreshPendingTotals(number);
    }
    BmlyRules ly;
    BmthRules lt;
};

TEST_F(BmlyRulesTest, RequisitionPostsOneIssueRowPerLineWithTheDepartmentAndCancelsBackToTheStart)
{
    // The header's total as a save leaves it: the lines' amounts.
    execSql("update jxc_bmlyd set ly_zje=28 where gl_djh=?", {kLy});
    // Taken after the header total is set, so that the total counts as part of the starting state.
    // The id2 column is left out because approval fills it with the line's own id and cancelling
    // does not clear it.
    const auto before = snapshot({"jxc_bmlysp.id2"});
    ASSERT_TRUE(succeeded(approve(ly, kLy)));
    EXPECT_EQ(row("select ly_status,ly_checker,ly_chkrq from jxc_bmlyd where gl_djh=?", {kLy}), "1|admin|2026-03-07");
    EXPECT_EQ(value("select count(*) from jxc_bmlysp where gl_djh=? and id2=id and ly_hhsl=0 and ly_qxsl=0", {kLy}), "3");
    EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_flag='ly' and gl_djh=?", {kLy}), "3");
    // The first line's row: 4 at 4 is 16. It carries the department in the ghs columns and the
    // document's date of 03-05, not the approval date of 03-07.
    EXPECT_EQ(row("select gl_sl,gl_zje,ghs_sn,ghs_name,gl_note,ck_name,u_name,gl_kdrq from jxc_goodslist where "
                  "gl_djh=? order by id limit 1",
                  {kLy}),
              QStringLiteral("4|16|100002|生产部|备注|主仓库|默认员工|2026-03-05"));
    // Both lines of A leave the warehouse: 10 - 4 - 2 = 4. B goes from 5 to 3 in the goods' own
    // total.
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='A' and ck_sn='100001'"), "4");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='B'"), "3");
    // The count in the log is of lines: A appears twice and B once, which gives 3.
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("部门领用单%1通过审核，共3种商品").arg(kLy));
    // Approving again does nothing.
    EXPECT_FALSE(approve(ly, kLy).ok());
    EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_djh=?", {kLy}), "3");

    ASSERT_TRUE(succeeded(cancelApproval(kLy)));
    // The lines keep their own id as source key; nothing else stays.
    EXPECT_EQ(snapshot({"jxc_bmlysp.id2"}), before);
}

TEST_F(BmlyRulesTest, ReturnRaisesStockAndTheSourceLineAndCancelsBackToTheStart)
{
    ASSERT_TRUE(succeeded(approve(ly, kLy)));
    returnOf(kLt, "A", "3");
    // Taken with the return already entered but pending, since cancelling has to lead back to that
    // state and not to one without the return.
    const auto before = snapshot();
    ASSERT_TRUE(succeeded(approve(lt, kLt)));
    // A return posts negative quantity and amount, 3 at 4 giving -3 and -12, with the positive
    // quantity in gl_sysl. Its id2 points to the requisition line.
    EXPECT_EQ(row("select gl_sl,gl_zje,gl_sysl,ghs_name,id2 from jxc_goodslist where gl_flag='lt'"),
              QStringLiteral("-3|-12|3|生产部|%1").arg(sourceLine("A")));
    // 10 in stock less the 6 issued, plus the 3 returned, is 7. The source line separately records
    // the 3 in ly_hhsl, which limits later returns.
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='A' and ck_sn='100001'"), "7");
    EXPECT_EQ(value("select ly_hhsl from jxc_bmlysp where id=?", {sourceLine("A")}), "3");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("部门退回单%1通过审核，共1种商品").arg(kLt));
    ASSERT_TRUE(succeeded(cancelApproval(kLt)));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(BmlyRulesTest, OverReturnIsRefusedAtApprovalAndNothingIsWritten)
{
    ASSERT_TRUE(succeeded(approve(ly, kLy)));  // line A: 4
    struct Case {
        const char *name;
        std::function<void()> setUp;
        const char *expected;  // start of the refusal; empty: approved
    };
    // What may be returned is the line's 4 less what approved returns and declared consumption
    // have used. Two lines of 3 and 2 in one return are added up to 5 and refused, though each
    // alone would fit; after an approved return of 3 only 1 is left, so 2 is refused.
    const QList<Case> cases = {
        {"the rest exactly", [&] { returnOf(kLt, "A", "4"); }, ""},
        {"one more than the line", [&] { returnOf(kLt, "A", "5"); }, "退回商品“A”的退回数量5大于部门领用单"},
        {"the same line twice in one return",
         [&] {
             returnOf(kLt, "A", "3");
             returnOf(kLt, "A", "2");
         },
         "退回商品“A”的退回数量5"},
        {"a second return after the first was approved",
         [&] {
             returnOf(kLt2, "A", "3");
             ASSERT_TRUE(succeeded(approve(lt, kLt2)));
             returnOf(kLt, "A", "2");
         },
         "退回商品“A”的退回数量2大于部门领用单LY26030510001的剩余数量1"},
        {"the rest declared consumed",
         [&] {
             ASSERT_TRUE(declareRestConsumed(kLy, "admin"));
             returnOf(kLt, "A", "1");
         },
         "退回商品“A”的退回数量1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the returns, their ledger rows and both used-up quantities on the requisition, so
        // each case starts with the full 4 again. The requisition itself stays approved
        // throughout.
        execSql("delete from jxc_bmlysp where ly_flag=-1");
        execSql("delete from jxc_bmlyd where ly_flag=-1");
        execSql("delete from jxc_goodslist where gl_flag='lt'");
        execSql("update jxc_bmlysp set ly_hhsl=0,ly_qxsl=0 where ly_flag=1");
        c.setUp();
        // Taken after the case's own setup, which may approve another return or declare
        // consumption; only writes made by the refused approval would show as a difference.
        const auto before = snapshot();
        const Outcome r = approve(lt, kLt);
        if (QString::fromUtf8(c.expected).isEmpty()) {
            EXPECT_TRUE(succeeded(r));
            continue;
        }
        EXPECT_TRUE(r.message().startsWith(QString::fromUtf8(c.expected))) << r.message().toStdString();
        EXPECT_EQ(snapshot(), before);
        // The engine's own approval refuses it too (inside its transaction).
        EXPECT_FALSE(approveDocument(lt.kind(), lt, kLt, "admin", "2026-03-07").ok());
        EXPECT_EQ(value("select ly_status from jxc_bmlyd where gl_djh=?", {kLt}), "0");
    }
}

TEST_F(BmlyRulesTest, ReturnAgainstARequisitionNoLongerApprovedOrAMissingLineIsRefused)
{
    returnOf(kLt, "A", "1");  // the requisition is still pending
    EXPECT_EQ(approve(lt, kLt).message(),
              QStringLiteral("退回商品“A”的部门领用单%1不是已审核的单据，不能审核！").arg(kLy));
    ASSERT_TRUE(succeeded(approve(ly, kLy)));
    // With the requisition now approved the status check passes, so pointing the line at an id
    // that does not exist reaches the next refusal.
    execSql("update jxc_bmlysp set id2=999999 where gl_djh=?", {kLt});
    EXPECT_EQ(approve(lt, kLt).message(), QStringLiteral("退回商品“A”的领用明细已不存在，不能审核！"));
    EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_flag='lt'"), "0");
}

TEST_F(BmlyRulesTest, MissingRowsAreNamedBeforeAnythingIsWritten)
{
    struct Case {
        const char *sql;
        QString expected;
    };
    const QList<Case> cases = {
        {"update jxc_bmlyd set ck_sn='999' where gl_djh='LY26030510001'",
         QStringLiteral("部门领用单%1的仓库（编号：999）已不存在，不能审核！").arg(kLy)},
        {"update jxc_bmlyd set de_sn='999' where gl_djh='LY26030510001'",
         QStringLiteral("部门领用单%1的部门（编号：999）已不存在，不能审核！").arg(kLy)},
        {"update jxc_bmlyd set u_sn='999' where gl_djh='LY26030510001'",
         QStringLiteral("部门领用单%1的经办人（编号：999）已不存在，不能审核！").arg(kLy)},
        {"delete from jxc_goods where g_sn='B'", QStringLiteral("部门领用单%1中的商品“B”已不存在，不能审核！").arg(kLy)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        Transaction tx;  // rolled back: each case starts from the fixture
        execSql(c.sql);
        // Read inside the transaction and after the damage, so the comparison covers the refused
        // approval alone.
        const auto before = snapshot();
        EXPECT_EQ(approve(ly, kLy).message(), c.expected);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(BmlyRulesTest, NegativeStockIsAskedOrRefusedByTheParameter)
{
    execSql("update jxc_bmlysp set ly_sl=9 where gl_djh=? and g_sn='A'", {kLy});  // 18 of 10
    // With cs_kc at 0 a shortage is a refusal. With 1 the outcome is a success that carries a
    // question, so a caller must look at the questions as well as the outcome.
    setParam("cs_kc", 0);
    EXPECT_EQ(ly.checkApproval(kLy).outcome.message(),
              QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“A 甲商品”：不能领用！"));
    setParam("cs_kc", 1);
    const CheckResult c = ly.checkApproval(kLy);
    EXPECT_TRUE(succeeded(c.outcome));
    EXPECT_EQ(c.questions,
              QStringList{QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“A”：领用将会出现负库存，是否继续？")});
}

TEST_F(BmlyRulesTest, CancellingARequisitionIsRefusedWhileApprovedReturnsOrConsumptionReferToIt)
{
    ASSERT_TRUE(succeeded(approve(ly, kLy)));
    // A pending return alone does not block it; that return is then refused.
    returnOf(kLt, "A", "1");
    ASSERT_TRUE(succeeded(cancelApproval(kLy)));
    EXPECT_FALSE(approve(lt, kLt).ok());
    // Approving the requisition again makes the same pending return valid: its line still refers
    // to the same requisition line, whose id survives the cancel.
    ASSERT_TRUE(succeeded(approve(ly, kLy)));
    ASSERT_TRUE(succeeded(approve(lt, kLt)));
    EXPECT_EQ(checkCancel(kLy).outcome.message(),
              QStringLiteral("部门领用单%1已有部门退回单【%2】，不能取消审核！").arg(kLy, kLt));
    EXPECT_FALSE(cancelApproval(kLy).ok());
    // The return is cancelled first so that the declared consumption is the only thing left to
    // block the cancel, and its own message can be tested.
    ASSERT_TRUE(succeeded(cancelApproval(kLt)));
    ASSERT_TRUE(declareRestConsumed(kLy, "admin"));
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("取消退回部门领用单：") + kLy);
    EXPECT_EQ(checkCancel(kLy).outcome.message(),
              QStringLiteral("部门领用单%1的商品已作为消耗品处理，不能取消审核！").arg(kLy));
}

// The rest is worked out line by line. The first line of A has 4 - 1 = 3 left, worth 12; B has 2,
// worth 4; the second line of A has 2, worth 8. Each copied line names its own source line, so the
// two lines of A are not merged.
TEST_F(BmlyRulesTest, WholeRequisitionReturnCopiesTheRestOfEveryLine)
{
    ASSERT_TRUE(succeeded(approve(ly, kLy)));
    returnOf(kLt2, "A", "1");
    ASSERT_TRUE(succeeded(approve(lt, kLt2)));
    // The operator's draft under the shown number is replaced.
    line(kLt, "B", "1", "2", -1, sourceLine("B"), kLy);
    const QString number = copyRequisitionRest(kLy, kLt, "2026-03-06", "admin");
    EXPECT_EQ(number, kLt);
    QSqlQuery q = openSelectQuery("select g_sn,ly_sl,ly_zje,gl_djh2,id2 from jxc_bmlysp where gl_djh=? order by id",
                                  {kLt});
    QStringList lines;
    while (q.next())
        lines << QStringList{q.value(0).toString(), db::columnText(q, 1), db::columnText(q, 2), q.value(3).toString(),
                             q.value(4).toString()}
                     .join('|');
    EXPECT_EQ(lines, QStringList({"A|3|12|" + kLy + "|" + QString::number(sourceLine("A")),
                                  "B|2|4|" + kLy + "|" + QString::number(sourceLine("B")),
                                  "A|2|8|" + kLy + "|" +
                                      value("select max(id) from jxc_bmlysp where gl_djh=? and g_sn='A'", {kLy})}));
    // A requisition number that does not exist yields an empty number instead of a copy.
    EXPECT_EQ(copyRequisitionRest(QStringLiteral("LY26030510009"), kLt, "2026-03-06", "admin"), "");
}

TEST_F(BmlyRulesTest, ReturnPrintsUnderItsOwnWordAndLog)
{
    returnOf(kLt, "A", "1");
    // The return is still pending here; printing does not wait for approval, and it writes its own
    // log entry.
    const DocumentPrintData d = storedDocumentPrintData(documentKind("LT"), kLt);
    EXPECT_EQ(d.rows.size(), 1);
    EXPECT_EQ(d.variables.value("deName"), QStringLiteral("生产部"));
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), QStringLiteral("打印部门退回单"));
    EXPECT_EQ(QString::fromLatin1(documentKind("LT").words.print), "LT");
}

TEST_F(BmlyRulesTest, ALineAboveTheWarehouseStockIsRefusedOrAskedAndTheDiscountItemIsNeverScanned)
{
    const DocTarget t{QStringLiteral("LY26030510009"), "2026-03-05", "100001", "100002"};
    // Exactly the stock of 10 passes without a refusal; 11 is the first quantity that is refused
    // or asked about, depending on cs_kc.
    EXPECT_TRUE(succeeded(ly.checkShortage("A", Decimal(10), t).outcome));
    setParam("cs_kc", 0);
    EXPECT_EQ(ly.checkShortage("A", Decimal(11), t).outcome.message(),
              QStringLiteral("领用数量不能大于库存数量，重新输入！"));
    setParam("cs_kc", 1);
    EXPECT_EQ(ly.checkShortage("A", Decimal(11), t).questions,
              QStringList{QStringLiteral("领用数量不能大于库存数量，领用后将产生负库存，继续领用吗?")});
    // The code is answered as if no goods matched it, and no line is left under the number.
    const ScanResult r = DraftLines(ly.kind(), "admin").scan(ly, "00000000", t);
    EXPECT_EQ(r.outcome.message(), QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
    EXPECT_EQ(value("select count(*) from jxc_bmlysp where gl_djh=?", {t.number}), "0");
}

TEST_F(BmlyRulesTest, AScanAsksOrRefusesWhenTheNumbersQuantityAndOneMoreExceedTheStock)
{
    // The number holds 6 of A (two lines, any operator's) against a stock of 10.
    const DocTarget t{kLy, "2026-03-05", "100001", "100002"};
    DraftLines drafts(ly.kind(), "admin");
    // One more of A makes 7 against 10, so nothing is asked yet. The extra line of 4 added next
    // brings the number to 10, and one more would be 11.
    EXPECT_EQ(drafts.probeScan(ly, "A", t).goods, "A");
    EXPECT_TRUE(succeeded(drafts.probeScan(ly, "A", t).check.outcome));
    line(kLy, "A", "4", "4", 1);
    // Moves both lines of 4 to another operator while the scan runs as admin. They must still
    // count, or only the line of 2 would and the shortage would go unnoticed.
    execSql("update jxc_bmlysp set a_name='other' where gl_djh=? and ly_sl=4", {kLy});
    setParam("cs_kc", 0);
    EXPECT_EQ(drafts.probeScan(ly, "A", t).check.outcome.message(), QStringLiteral("库存数量小于领用数量，不能出库！"));
    setParam("cs_kc", 1);
    const ScanProbe asked = drafts.probeScan(ly, "A", t);
    EXPECT_TRUE(succeeded(asked.check.outcome));
    EXPECT_EQ(asked.check.questions,
              QStringList{QStringLiteral("库存数量小于领用数量，领用后将产生负库存，继续领用吗?")});
    // Another number of the same goods does not count; an unknown code is refused.
    EXPECT_TRUE(
        drafts.probeScan(ly, "A", DocTarget{"LY26030510009", "2026-03-05", "100001", "100002"}).check.questions.isEmpty());
    EXPECT_EQ(drafts.probeScan(ly, "999", t).check.outcome.message(),
              QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
}
