/*
 * Takes return documents through their whole life in the test database and compares the stored
 * rows and message texts with literals. A test puts stock in place, writes draft lines under a
 * claimed number, saves them into a header and then approves, cancels or edits that document. The
 * number ties the steps together: claiming and saving both hand back the one to go on with, so
 * later calls use the returned number. Parameters set with setParam steer the rules and hold until
 * set again, so a test sets them just before the call they should affect.
 */
#include "approval.h"
#include "cgth_rules.h"
#include "codes.h"
#include "datamodule.h"
#include "dberrortext.h"
#include "docframefixture.h"
#include "headeredit.h"
#include "pendingdoc.h"
#include "testdb.h"
#include "transaction.h"
#include "wholereturn.h"

// The purchase return's rules: negated header money, the stock checks of
// save, approval, line and header edit, the goods the picker offers, and
// the posting on stock and payables.
class CgthTest : public DocFrameTest {
protected:
    const DocumentKind &ct() const { return documentKind("CT"); }
    // Draft lines of the operator under the day's next return number.
    QString returnDrafts(const QList<DocLine> &lines, const QString &op = "admin", const QString &date = "2026-03-01")
    {
        // Only a proposal: claim may answer with another number. Feeding its answer into the next
        // claim keeps all lines of one call under one number. An empty list returns the proposal
        // unclaimed.
        QString n = getNextDjh("jxc_thd", "gl_djh", "CT", date);
        for (const DocLine &l : lines) {
            // One transaction for each line, so the claim and the line it is for are committed
            // together.
            Transaction tx;
            n = DraftLines(ct(), op).claim(n, date);
            const Decimal amount = Decimal::fromString(l.qty) * Decimal::fromString(l.price);
            execSql("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name,t_ph) values (?,?,?,?,?,?,'')",
                    {n, l.goods, l.price, l.qty, amount.toVariant(), op});
            tx.commit();
        }
        return n;
    }
    QString savedReturn(const QList<DocLine> &lines, const HeaderValues &v)
    {
        // The drafts are written for the operator and date in v, so that the save looks for them
        // under the same operator and day.
        return saveDocument(ct(), ret, returnDrafts(lines, v.operatorName, v.date), v);
    }
    Outcome approveReturn(const QString &number, const QString &day = "2026-03-05")
    {
        return approveDocument(ct(), ret, number, "admin", day);
    }
    CheckResult saveCheck(const QString &number)
    {
        HeaderValues v = values();
        // The 1 sits where another test passes the number of lines, and it stays 1 even for cases
        // with two lines. The stock verdict therefore has to come from the lines stored under the
        // number.
        return ret.checkSave({number, 1, Decimal()}, v);
    }

    CgthRules ret;
};

TEST_F(CgthTest, SaveStoresTheAmountsNegatedAndLogsAsAReturn)
{
    openingStock("A", "100001", "10", "4");
    openingStock("B", "100001", "10", "4");
    HeaderValues v = values();
    const QString n = savedReturn({{"A", "2", "10"}, {"B", "1", "5.5"}}, v);
    // Kind, date as yymmdd, then a serial; 10001 is the first of the day.
    EXPECT_EQ(n, "CT26030110001");
    // 2 x 10 + 1 x 5.5 = 25.5, stored with its sign turned. values() sets no paid amount, and the
    // refund then equals the total. The note goes in as " 备注 " and is stored without its blanks.
    EXPECT_EQ(row("select ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,u_sn,th_note,a_name,th_status,th_jsfs,th_qk from jxc_thd"),
              QStringLiteral("100001|100001|2026-03-01|-25.5|-25.5|100001|备注|admin|0|1|0"));
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("增加未审核退货单CT26030110001，共2种商品"));
    // A refund the operator sees is stored negated, rounded to the total
    // decimals when asked.
    setParam("cs_zjews", 1);
    setParam("cs_jews", 1);
    // 7.25 is a tie at one decimal and is stored as -7.3, so a tie grows in magnitude. The total 1
    // x 10 has nothing to round.
    v.paid = Decimal::fromString("7.25");
    const QString m = savedReturn({{"A", "1", "10"}}, v);
    EXPECT_EQ(row("select th_yfje,th_sfje from jxc_thd where gl_djh=?", {m}), "-10|-7.3");
}

TEST_F(CgthTest, SaveAndApprovalRefuseAReturnAboveTheStock)
{
    openingStock("A", "100001", "3", "4");
    openingStock("B", "100002", "9", "4");  // stock only in another warehouse
    const QString shortA = QStringLiteral("当前仓库中商品‘甲商品’库存不足，\r\n\r\n");
    const QString shortB = QStringLiteral("当前仓库中商品‘乙商品’库存不足，\r\n\r\n");
    struct Case {
        const char *name;
        QList<DocLine> lines;
        QString refusal;   // cs_kc off
        QString question;  // cs_kc on
    };
    // A has 3 in stock. A return of 3 passes, since the limit itself is allowed, and 5 does not.
    // The two lines of 2 would each fit alone but make 4 together, so the check has to add up a
    // goods item over its lines. The 9 of B lie in 100002 and count for nothing in 100001.
    const QList<Case> cases = {
        {"within the stock", {{"A", "3", "1"}}, "", ""},
        {"above the stock row", {{"A", "5", "1"}}, shortA + "不能退货。", shortA + "退货将会出现负库存，是否继续？"},
        {"two lines of one goods item above it together",
         {{"A", "2", "1"}, {"A", "2", "1"}},
         shortA + "不能退货。",
         shortA + "退货将会出现负库存，是否继续？"},
        {"no stock row in the warehouse", {{"B", "1", "1"}}, shortB + "不能退货。", shortB + "退货将会出现负库存，是否继续？"},
        {"the discount item is no stock", {{"00000000", "1", "-2"}, {"A", "1", "1"}}, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs empty tables: the next number is taken over the headers, and the status
        // query at the end of the loop has no where clause, so it relies on a single header.
        execSql("delete from jxc_thsp");
        execSql("delete from jxc_thd");
        const QString n = returnDrafts(c.lines);
        setParam("cs_kc", 0);
        CheckResult r = saveCheck(n);
        EXPECT_EQ(r.outcome.message(), c.refusal);
        EXPECT_TRUE(r.questions.isEmpty());
        setParam("cs_kc", 1);
        r = saveCheck(n);
        // With cs_kc on, a shortage leaves the outcome successful and comes back as a question. A
        // caller that looks only at the outcome would miss it.
        EXPECT_TRUE(succeeded(r.outcome));
        EXPECT_EQ(r.questions, c.question.isEmpty() ? QStringList() : QStringList{c.question});

        // Saved anyway (negative stock allowed), the approval checks again.
        const QString saved = saveDocument(ct(), ret, n, values());
        const CheckResult asked = ret.checkApproval(saved);
        EXPECT_TRUE(succeeded(asked.outcome));
        EXPECT_EQ(asked.questions.size(), c.question.isEmpty() ? 0 : 1);
        setParam("cs_kc", 0);
        const CheckResult refused = ret.checkApproval(saved);
        EXPECT_EQ(refused.outcome.ok(), c.refusal.isEmpty()) << refused.outcome.message().toStdString();
        if (!c.refusal.isEmpty()) {
            // Inside the approval's transaction too: nothing is posted.
            EXPECT_EQ(approveReturn(saved).message(), refused.outcome.message());
            EXPECT_EQ(value("select th_status from jxc_thd"), "0");
        }
    }
    // Holds over all cases, because only refused documents are sent to approval; those within the
    // stock stop at checkApproval.
    EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_flag='ct'"), "0");
}

TEST_F(CgthTest, LineQuantityAgainstTheWarehouseStock)
{
    openingStock("A", "100001", "0.5", "4");
    // No document is stored under this number: the check works on a line that is still being
    // entered.
    const DocTarget t{"CT26030110001", "2026-03-01", "100001", "100001"};
    const QString refusal = QStringLiteral("库存数量小于退货数量，不能退货！");
    const QString question = QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?");
    struct Case {
        QString goods;
        QString qty;
        bool shortOf;
    };
    // Stock of A is 0.5, so 0.5 passes and 1 is short. B has no stock row and counts as 0, which
    // makes a quantity of 0 acceptable and 1 short.
    for (const Case &c : QList<Case>{{"A", "0.5", false}, {"A", "1", true}, {"B", "0", false}, {"B", "1", true}}) {
        SCOPED_TRACE((c.goods + " " + c.qty).toStdString());
        setParam("cs_kc", 0);
        const CheckResult off = ret.checkShortage(c.goods, Decimal::fromString(c.qty), t);
        EXPECT_EQ(off.outcome.message(), c.shortOf ? refusal : QString());
        setParam("cs_kc", 1);
        const CheckResult on = ret.checkShortage(c.goods, Decimal::fromString(c.qty), t);
        EXPECT_TRUE(succeeded(on.outcome));
        EXPECT_EQ(on.questions, c.shortOf ? QStringList{question} : QStringList());
    }
}

TEST_F(CgthTest, ApproveAndCancelMoveStockAndPayablesAndLeaveEveryTableAsBefore)
{
    openingStock("A", "100001", "10", "4");
    openingStock("B", "100001", "5", "2");
    // The same list has to go to both snapshots, or the final comparison would not be between like
    // and like.
    const QStringList keptByApproval = {"jxc_goods.g_scjj", "jxc_goods.ghs_sn"};
    // Taken before the drafts are written, so the comparison at the end spans drafting, saving,
    // approval, cancelling and deletion.
    const auto start = snapshot(keptByApproval);
    const QString n = savedReturn({{"A", "4", "5"}, {"B", "1", "3"}}, values());
    ASSERT_TRUE(succeeded(approveReturn(n)));
    EXPECT_EQ(row("select th_status,th_checker,th_chkrq from jxc_thd"), "1|admin|2026-03-05");
    // 10 - 4 = 6 for A, and 5 - 1 = 4 for B below.
    EXPECT_EQ(row("select kc_sl from jxc_kcsp where g_sn='A' and ck_sn='100001'"), "6");
    EXPECT_EQ(row("select kc_sl from jxc_kcsp where g_sn='B' and ck_sn='100001'"), "4");
    // The movements carry the return's sign: -(4 + 1) = -5 pieces and -(4 x 5 + 1 x 3) = -23 at
    // the prices of the return lines.
    EXPECT_EQ(row("select sum(gl_sl),sum(gl_zje) from jxc_goodslist where gl_flag='ct' and gl_djh=?", {n}), "-5|-23");
    // The supplier's account: the return's due and refund, both negative.
    EXPECT_EQ(row("select k_djlx,k_yfje,k_sfje,k_djtxt from jxc_ysyfk where gl_djh=?", {n}),
              QStringLiteral("CT|-23|-23|采购退货单"));
    // A second approval would take the goods out of stock twice, so a document that is no longer
    // pending is turned away.
    EXPECT_EQ(approveReturn(n).message(), QStringLiteral("单据CT26030110001已经审核或不存在，不能再审核！"));

    const Actor actor{"admin", "100001", "2026-03-06"};
    ASSERT_TRUE(succeeded(ret.checkCancel(n, actor).outcome));
    ASSERT_TRUE(succeeded(ret.cancel(n, actor)));
    // Cancelling keeps the document and puts it back to pending. That is why it still has to be
    // deleted before the tables can match the start.
    EXPECT_EQ(value("select th_status from jxc_thd"), "0");
    EXPECT_EQ(value("select count(*) from jxc_ysyfk where gl_djh=?", {n}), "0");
    ASSERT_TRUE(succeeded(deletePendingDocument(ct(), n, "admin")));
    EXPECT_EQ(snapshot(keptByApproval), start);
}

TEST_F(CgthTest, AFailureAnywhereInTheApprovalLeavesTheDatabaseUnchanged)
{
    openingStock("A", "100001", "10", "4");
    const QString n = savedReturn({{"A", "4", "5"}}, values());
    const auto before = snapshot();
    // Each entry makes a different write of the approval fail. A table that the approval starts
    // writing to needs an entry here, or its rollback goes untested.
    for (const char *on : {"before update on jxc_thd", "before insert on jxc_ysyfk", "before update on jxc_ghsxx",
                           "before insert on jxc_goodslist", "before update on jxc_kcsp", "before update on jxc_goods",
                           "before insert on jxc_log"}) {
        {
            // Splits "before update on jxc_thd" into the event "before update" and the table
            // "jxc_thd". The inner block ends the trigger's life before the snapshot and the next
            // round.
            const QString t = QString::fromLatin1(on);
            const testdb::FailingTrigger inject(t.section(" on ", 0, 0), t.section(" on ", 1), "injected failure");
            // Also proves that the trigger fired: if the approval did not write to that table, it
            // would succeed and return no such text.
            EXPECT_EQ(approveReturn(n).message(), dbFailureText("injected failure")) << on;
        }
        EXPECT_EQ(snapshot(), before) << on;
    }
    // The failed attempts must leave the document approvable, not merely the rows unchanged.
    EXPECT_TRUE(succeeded(approveReturn(n)));
}

TEST_F(CgthTest, AWholeReceiptReturnSavesWithTheReceiptsPricesAndIsCheckedLikeAnyReturn)
{
    const QString receipt = saved({{"A", "3", "12.5"}, {"B", "2", "7"}}, values("admin", "2026-03-02"));
    // Approving the receipt brings its goods into stock, 3 of A and 2 of B, which the return then
    // draws on.
    ASSERT_TRUE(succeeded(approve(receipt)));
    execSql("delete from jxc_kcsp where g_sn='B'");  // B has left the warehouse since
    // The copy succeeds although B is gone: stock is first looked at by checkSave. From here on
    // the number, line count and warehouse are taken from the result.
    const WholeReturn r = copyReceiptToReturn(receipt, getTodayDjh("jxc_thd", "gl_djh", "CT"), "admin", "2026-03-20");
    ASSERT_TRUE(succeeded(r.outcome));
    EXPECT_EQ(testdb::rows("select g_sn,th_dj,th_sl,th_zje from jxc_thsp where gl_djh=? order by id", {r.number}),
              testdb::rows("select g_sn,jh_dj,jh_sl,jh_zje from jxc_jhsp where gl_djh=? order by id", {receipt}));
    setParam("cs_kc", 0);
    HeaderValues v = values("admin", "2026-03-20");
    v.warehouse = r.warehouse;
    EXPECT_EQ(ret.checkSave({r.number, r.lines, Decimal()}, v).outcome.message(),
              QStringLiteral("当前仓库中商品‘乙商品’库存不足，\r\n\r\n不能退货。"));
    // Without B, the rest is 3 x 12.5 = 37.5, which is in stock and can be saved.
    execSql("delete from jxc_thsp where g_sn='B'");
    const QString n = saveDocument(ct(), ret, r.number, v);
    EXPECT_EQ(row("select th_yfje,th_sfje from jxc_thd where gl_djh=?", {n}), "-37.5|-37.5");
    ASSERT_TRUE(succeeded(approveReturn(n, "2026-03-20")));
    // 3 received - 3 returned = 0; the stock row stays in place with quantity 0.
    EXPECT_EQ(row("select kc_sl from jxc_kcsp where g_sn='A' and ck_sn='100001'"), "0");
}

TEST_F(CgthTest, PickerOffersWhatTheWarehouseCanGiveBack)
{
    addGoods("D", "丁商品");
    execSql("update jxc_goods set g_jy=0 where g_sn<>'00000000'");
    addWarehouse("100002", "二号仓库");
    addSupplier("100002", "另一家");
    openingStock("A", "100001", "5", "1");  // received from the supplier into this warehouse
    openingStock("B", "100001", "5", "1");  // received from the supplier into another warehouse
    openingStock("C", "100001", "5", "1");  // another supplier's
    // D: the supplier's, no stock row here.
    purchase("CJ26020110001", "2026-02-01", {{"A", "1", "1"}, {"D", "1", "1"}});
    purchase("CJ26020110002", "2026-02-01", {{"B", "1", "1"}}, "", 1, "100001", "100002");
    purchase("CJ26020110003", "2026-02-01", {{"C", "1", "1"}}, "", 1, "100002");
    // Sets the status directly instead of running the approval, so these receipts add nothing to
    // the stock: A still shows 5 at the end.
    execSql("update jxc_jhd set j_status=1");
    PickerQuery q;
    q.target = {"CT26030110001", "2026-03-01", "100001", "100001"};
    struct Case {
        int ct;
        int kc;
        QStringList goods;
    };
    // With cs_ct 0 the supplier does not matter: cs_kc 0 lists what has stock here, and cs_kc 1
    // adds D, which has none. With cs_ct 1, C drops out as another supplier's. Then cs_kc 0 also
    // demands a receipt into this warehouse, leaving A, while cs_kc 1 accepts the supplier's goods
    // whatever the warehouse or stock, so B and D join.
    for (const Case &c :
         QList<Case>{{0, 0, {"A", "B", "C"}}, {0, 1, {"A", "B", "C", "D"}}, {1, 0, {"A"}}, {1, 1, {"A", "B", "D"}}}) {
        SCOPED_TRACE(testing::Message() << "cs_ct " << c.ct << " cs_kc " << c.kc);
        setParam("cs_ct", c.ct);
        setParam("cs_kc", c.kc);
        // The outer select has no order of its own, so the expected order rests on the sorting
        // inside the picker's statement.
        q.sortField = "g_sn";
        const SqlStatement s = ret.pickerGoods(q);
        EXPECT_EQ(testdb::rows("select g_sn from (" + s.sql + ") x", s.params), c.goods);
    }
    // The list's stock is that of the warehouse, none without a row.
    setParam("cs_kc", 1);
    // cs_ct is still 1 from the last case. cs_kc has to be 1, or D would not be listed at all.
    const SqlStatement s = ret.pickerGoods(q);
    EXPECT_EQ(testdb::rows("select g_sn,kc_sl from (" + s.sql + ") x where g_sn in ('A','D') order by g_sn", s.params),
              (QStringList{"A|5", "D|0"}));
}

TEST_F(CgthTest, PendingTotalsFollowTheLinesAndTheHeaderEditChecksTheNewWarehouse)
{
    openingStock("A", "100001", "10", "4");
    addWarehouse("100002", "二号仓库");
    const QString n = savedReturn({{"A", "2", "10"}}, values());
    // Bypasses the claim and belongs to another operator, yet counts: the totals take in all lines
    // under the number, 2 x 10 + 3 x 1 = 23.
    execSql("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name) values (?,'B',3,1,3,'other')", {n});
    ret.refreshPendingTotals(n);
    EXPECT_EQ(row("select th_yfje,th_sfje from jxc_thd"), "-23|-23");
    setParam("cs_cgje", 1);  // settled into the account: the refund stays
    execSql("delete from jxc_thsp where g_sn='B'");
    ret.refreshPendingTotals(n);
    // With B gone the due falls to 2 x 10 = 20, while the refund keeps the 23 from before.
    EXPECT_EQ(row("select th_yfje,th_sfje from jxc_thd"), "-20|-23");

    HeaderEdit e;
    e.number = n;
    e.date = "2026-03-01";
    e.warehouse = "100002";
    e.partner = "100001";
    e.handler = "100001";
    // Only the line of A is left, and 100002 has no stock row for it. The message names the goods
    // by number.
    EXPECT_EQ(ret.checkHeaderEdit(e).outcome.message(), QStringLiteral("当前仓库中不存在商品：“A”，不能更换仓库！"));
    e.warehouse = "100001";
    EXPECT_TRUE(succeeded(ret.checkHeaderEdit(e).outcome));
}
