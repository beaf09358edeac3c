/*
 * Follows a purchase receipt through its life: draft lines are saved under a pending header,
 * approval posts them to stock, goods ledger and supplier account, cancellation takes the posting
 * back, and a pending document can be deleted. Many tests take a snapshot, make one step fail or
 * be refused, and expect the same snapshot afterwards. A failing saveDocument throws DbError,
 * whereas approval and cancellation return the failure as an outcome message. The last tests cover
 * the stocktaking lock, a number saved twice and deletion.
 */
#include "approval.h"
#include "datamodule.h"
#include "dberrortext.h"
#include "docframefixture.h"
#include "pendingdoc.h"
#include "testdb.h"

class SaveApprove : public DocFrameTest {};

TEST_F(SaveApprove, SaveRefusalsComeInOrder)
{
    // Two suppliers under one name and a disabled one: a typed name counts only when it fits
    // exactly one enabled supplier.
    addSupplier("100002", "同名供货商");
    addSupplier("100003", "同名供货商");
    addSupplier("100004", "停用供货商");
    execSql("update jxc_ghsxx set ghs_forbid=1 where ghs_sn='100004'");
    const QString n = shown();
    const QString noLines = QStringLiteral("单据中没有业务发生，不能保存！");
    const QString noSupplier = QStringLiteral("请选择供货商！");
    struct Case {
        const char *name;
        std::function<void(HeaderValues &)> change;
        QString refusal;
        QString partner;  // the supplier saved
    };
    // The order of the cases matters. The first needs a database without lines, and a later one
    // enables supplier 100004, which an earlier case needs disabled.
    const QList<Case> cases = {
        {"everything missing",
         [](HeaderValues &v) {
             v = HeaderValues{};
             v.operatorName = "admin";
         },
         noLines, ""},
        {"no supplier text", [](HeaderValues &v) { v.partnerText = "  "; }, noSupplier, ""},
        {"a typed name of no supplier", [](HeaderValues &v) { v.partnerText = "没有这家"; }, noSupplier, ""},
        {"a disabled supplier's name", [](HeaderValues &v) { v.partnerText = "停用供货商"; }, noSupplier, ""},
        {"a name two suppliers share", [](HeaderValues &v) { v.partnerText = "同名供货商"; }, noSupplier, ""},
        {"no handler", [](HeaderValues &v) { v.handler.clear(); }, QStringLiteral("请选择经办人！"), "100001"},
        {"no warehouse", [](HeaderValues &v) { v.warehouse.clear(); }, QStringLiteral("请选择仓库！"), "100001"},
        {"a typed name of one enabled supplier replaces the chosen one",
         [](HeaderValues &v) {
             // The typed name wins over the supplier already chosen: 100001 goes in and 100004
             // comes out. The update runs only when this case is reached.
             v.partner = "100001";
             v.partnerText = "停用供货商";
             execSql("update jxc_ghsxx set ghs_forbid=0 where ghs_sn='100004'");
         },
         "", "100004"},
        {"the chosen supplier, shown by its name", [](HeaderValues &) {}, "", "100001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case must find no lines, to show that this refusal comes before those for the
        // empty header fields. From then on one draft line serves the remaining cases, because
        // checking does not consume it.
        if (QString(c.name) != "everything missing" && value("select count(*) from jxc_jhsp") == "0")
            draft("admin", n, "A");
        HeaderValues v = values();
        c.change(v);
        // saveRefusal also writes to v: it puts the supplier found from the typed text into
        // partner, which is compared next.
        EXPECT_EQ(saveRefusal(cj(), rules, n, v), c.refusal);
        if (!c.partner.isEmpty()) {
            EXPECT_EQ(v.partner, c.partner);
        }
    }
    // Even the cases that pass write no header; saveRefusal only checks.
    EXPECT_EQ(value("select count(*) from jxc_jhd"), "0");
}

TEST_F(SaveApprove, SaveWritesThePendingHeaderAndLogsIt)
{
    HeaderValues v = values();
    const QString n = saved({{"A", "2", "10"}, {"B", "1", "5"}}, v);
    EXPECT_EQ(n, "CJ26030110001");
    // Due and paid are both 2*10 + 1*5 = 25. Status 0 with an empty checker and check date marks
    // the receipt as pending.
    EXPECT_EQ(row("select ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,j_status,j_checker,j_chkrq,j_yhje,j_th,"
                  "j_jsfs from jxc_jhd"),
              QStringLiteral("100001|100001|2026-03-01|25|25|100001|备注|admin|0|||0|0|1"));
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("增加未审核进货单CJ26030110001，共2种商品"));
    // Saving to approve at once leaves the log to the approval.
    v.approveOnSave = true;
    // Counted before the second save, which is to add no log entry of its own.
    const QString logs = value("select count(*) from jxc_log");
    saved({{"C", "1", "1"}}, v);
    EXPECT_EQ(value("select count(*) from jxc_log"), logs);
    // The number follows the date in the field, also when it was not left.
    const QString m = draft("admin", shown(), "A");
    // Serial 10002 went to the receipt saved just above, so the next draft of the day gets 10003.
    EXPECT_EQ(m, "CJ26030110003");
    // The draft is numbered for the 1st but saved with the 4th in the date field, so it moves to
    // the first serial of that day.
    EXPECT_EQ(saveDocument(cj(), rules, m, values("admin", "2026-03-04")), "CJ26030410001");
}

TEST_F(SaveApprove, SettlementAtThePaidAmountBalancesTheLines)
{
    setParam("cs_xsjgts", "1");  // the discount item carries the difference
    struct Case {
        const char *name;
        int mode;
        // No value means the operator cannot see the paid amount; the save then takes the amount
        // due.
        std::optional<Decimal> paid;
        QString header;    // due|paid
        QString discount;  // amount of the discount line; "" none
    };
    // The lines come to 2*10 + 1*10 = 30. With mode 0 and 25 paid, a line of 25 - 30 = -5 takes up
    // the difference while the header keeps 30 as due. With mode 1 the missing 5 stays owed and no
    // line is added.
    const QList<Case> cases = {
        {"paid below the amount due", 0, Decimal::fromString("25"), "30|25", "-5"},
        {"paid equal to the amount due", 0, Decimal::fromString("30"), "30|30", ""},
        {"paid hidden from the operator: paid is the amount due", 0, std::nullopt, "30|30", ""},
        {"the rest booked as payable", 1, Decimal::fromString("25"), "30|25", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The discount line is looked up below without a document number, so lines of an earlier
        // case must be gone.
        execSql("delete from jxc_jhd");
        execSql("delete from jxc_jhsp");
        HeaderValues v = values();
        v.settlementMode = c.mode;
        v.paid = c.paid;
        const QString n = saved({{"A", "2", "10"}, {"B", "1", "10"}}, v);
        EXPECT_EQ(row("select j_yfje,j_sfje from jxc_jhd where gl_djh=?", {n}), c.header);
        EXPECT_EQ(value("select jh_zje from jxc_jhsp where g_sn='00000000'"), c.discount);
    }
}

TEST_F(SaveApprove, DraftSaveApproveCancelLeavesEveryTableAsBefore)
{
    // (Stock rows exist before: a cancellation keeps the rows it finds.)
    openingStock("A", "100001", "10", "4");
    openingStock("B", "100001", "1", "2");
    // Approval sets these two columns of the goods and cancellation does not restore them. Left in
    // the snapshots, they would make the comparisons below fail.
    const QStringList keptByApproval = {"jxc_goods.g_scjj", "jxc_goods.ghs_sn"};
    const auto start = snapshot(keptByApproval);
    const QString n = saved({{"A", "10", "5"}, {"B", "2", "3"}}, values());
    const auto pending = snapshot(keptByApproval);
    ASSERT_TRUE(succeeded(approve(n)));
    EXPECT_EQ(row("select j_status,j_checker,j_chkrq from jxc_jhd"), "1|admin|2026-03-05");
    // The average cost is weighted by quantity: 10 at 4 plus 10 at 5 make 90 over 20 pieces, which
    // is 4.5.
    EXPECT_EQ(row("select kc_sl,kc_cbj from jxc_kcsp where g_sn='A'"), "20|4.5");
    EXPECT_EQ(approve(n).message(), QStringLiteral("单据CJ26030110001已经审核或不存在，不能再审核！"));
    // Cancelling returns the receipt to pending rather than removing it, so the state must match
    // the snapshot taken between save and approval. Only the deletion leads back to the start.
    ASSERT_TRUE(succeeded(rules.cancel(n, Actor{"admin", "100001", "2026-03-06"})));
    // What the approval fixes about the goods stays: the last price and supplier.
    EXPECT_EQ(snapshot(keptByApproval), pending);
    ASSERT_TRUE(succeeded(deletePendingDocument(cj(), n, "admin")));
    EXPECT_EQ(snapshot(keptByApproval), start);
}

TEST_F(SaveApprove, AFailureAnywhereInASaveLeavesTheDatabaseUnchanged)
{
    setParam("cs_xsjgts", "1");
    const QString n = shown();
    draft("admin", n, "A", "2", "10");
    rawLine("Y", n, "B");  // another operator's line: the save moves to a fresh number
    HeaderValues v = values();
    v.settlementMode = 0;
    // The line of A comes to 2*10 = 20, so paying 15 forces a discount line of -5. That line is
    // what sets off the insert trigger on jxc_jhsp; Y's line, by forcing a new number, sets off
    // the update trigger.
    v.paid = Decimal::fromString("15");  // balanced by a discount line
    const auto before = snapshot();
    for (const char *on : {"before update on jxc_jhsp", "before insert on jxc_jhd", "before insert on jxc_jhsp",
                           "before insert on jxc_log"}) {
        {
            // The text is split at " on ": "before update on jxc_jhsp" gives the event "before
            // update" and the table "jxc_jhsp".
            const QString t = QString::fromLatin1(on);
            const testdb::FailingTrigger inject(t.section(" on ", 0, 0), t.section(" on ", 1), "injected failure");
            EXPECT_THROW(saveDocument(cj(), rules, n, v), DbError) << on;
        }
        EXPECT_EQ(snapshot(), before) << on;
    }
    EXPECT_EQ(saveDocument(cj(), rules, n, v), "CJ26030110002");
    // Y's line stays under 10001, which has no header and so is not listed. The saved number holds
    // the goods line and the discount line.
    EXPECT_EQ(headersWithLines(), QStringList{"10002=admin:00000000,admin:A"});
}

TEST_F(SaveApprove, AFailureAnywhereInAnApprovalLeavesTheDatabaseUnchanged)
{
    openingStock("A", "100001", "10", "4");
    HeaderValues v = values();
    v.settlementMode = 0;
    // A has a stock row and C has none, so the approval both updates and inserts in jxc_kcsp and
    // each of the two triggers gets its chance to fire.
    const QString n = saved({{"A", "10", "5"}, {"C", "1", "3"}}, v);
    const auto before = snapshot();
    for (const char *on : {"before update on jxc_jhd", "before insert on jxc_ysyfk", "before update on jxc_ghsxx",
                           "before insert on jxc_goodslist", "before update on jxc_goodslist", "before update on jxc_kcsp",
                           "before insert on jxc_kcsp", "before update on jxc_goods", "before insert on jxc_log"}) {
        {
            const QString t = QString::fromLatin1(on);
            const testdb::FailingTrigger inject(t.section(" on ", 0, 0), t.section(" on ", 1), "injected failure");
            EXPECT_EQ(approve(n).message(), dbFailureText("injected failure")) << on;
        }
        EXPECT_EQ(snapshot(), before) << on;
    }
    EXPECT_TRUE(succeeded(approve(n)));
}

TEST_F(SaveApprove, AFailureAnywhereInACancellationLeavesTheDatabaseUnchanged)
{
    openingStock("A", "100001", "10", "4");
    // With stock rows for both goods from the start, the cancellation only has to update them,
    // which is why the list below names no insert or delete on jxc_kcsp.
    openingStock("C", "100001", "1", "3");
    const QString n = saved({{"A", "10", "5"}, {"C", "1", "3"}}, values());
    ASSERT_TRUE(succeeded(approve(n)));
    // The baseline is the approved state: a cancellation that fails halfway must leave the receipt
    // approved with its whole posting.
    const auto before = snapshot();
    const Actor actor{"admin", "100001", "2026-03-06"};
    for (const char *on : {"before update on jxc_jhd", "before delete on jxc_ysyfk", "before update on jxc_ghsxx",
                           "before delete on jxc_goodslist", "before update on jxc_kcsp", "before update on jxc_goods",
                           "before insert on jxc_log"}) {
        {
            const QString t = QString::fromLatin1(on);
            const testdb::FailingTrigger inject(t.section(" on ", 0, 0), t.section(" on ", 1), "injected failure");
            EXPECT_EQ(rules.cancel(n, actor).message(), dbFailureText("injected failure")) << on;
        }
        EXPECT_EQ(snapshot(), before) << on;
    }
    EXPECT_TRUE(succeeded(rules.checkCancel(n, actor).outcome));
    EXPECT_TRUE(succeeded(rules.cancel(n, actor)));
}

TEST_F(SaveApprove, ApprovalRechecksTheStocktakingLockAndTheKind)
{
    // Saved to be approved at once; the approval is refused by the lock.
    HeaderValues v = values();
    v.approveOnSave = true;
    const QString n = saved({{"A", "1", "5"}}, v);
    // An open stocktaking (status 0) that counts A in warehouse 100001 blocks the approval of a
    // receipt of the same goods into that warehouse.
    execSql(
        "insert into jxc_kcpd (gl_djh,ck_sn,pd_rq,pd_status,a_name) values ('PD26022810001','100001','2026-02-28',0,'admin')");
    execSql("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,a_name) values ('PD26022810001','A',1,1,'admin')");
    const Outcome lock = approve(n);
    EXPECT_TRUE(lock.message().startsWith(QStringLiteral("还有未审核的库存盘点单"))) << lock.message().toStdString();
    EXPECT_EQ(value("select j_status from jxc_jhd"), "0");
    EXPECT_EQ(value("select count(*) from jxc_goodslist"), "0");
    // Saving with approveOnSave wrote no entry for a pending receipt, and the refused approval
    // does not add one afterwards.
    EXPECT_EQ(value("select count(*) from jxc_log where log_note like '增加未审核%'"), "0");
    // Removing the header is enough to lift the lock; the stocktaking line left behind does not
    // hold it.
    execSql("delete from jxc_kcpd");
    // Only documents of the rules' own kind.
    purchaseReturn("CT26030110001", "2026-03-01", {{"A", "1", "5"}});
    // The number belongs to a return, while the kind and rules passed are those of receipts. The
    // approval must refuse and leave the return pending.
    EXPECT_FALSE(approveDocument(cj(), rules, "CT26030110001", "admin", "2026-03-05").ok());
    EXPECT_EQ(value("select th_status from jxc_thd"), "0");
    EXPECT_TRUE(succeeded(approve(n)));
}

// Without the unique index on the header numbers (dropped here, as a
// database of several workstations without it holds such rows) two
// workstations can save one number. The approval sorts them out first: the
// first saver's receipt is approved under the number with only its own
// lines; the other moves to a fresh number with its lines, still pending.
TEST_F(SaveApprove, ApprovalFirstRepairsANumberTwoWorkstationsSaved)
{
    execSql("drop index ux_jxc_jhd_gl_djh");
    const QString n = saved({{"A", "2", "10"}}, values());
    // Copies the saved header under the same number for operator Y, with 5 as due and paid to
    // match his one line of B below. The unique index would reject this row.
    execSql("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,a_name,j_status,j_jsfs) "
            "select gl_djh,ghs_sn,ck_sn,j_jhrq,5,5,u_sn,'Y',0,j_jsfs from jxc_jhd where gl_djh=?",
            {n});
    rawLine("Y", n, "B", "1", "5");

    ASSERT_TRUE(succeeded(approve(n)));

    EXPECT_EQ(headersWithLines(), QStringList({"10001=admin:A", "10002=Y:B"}));
    EXPECT_EQ(row("select j_status,a_name from jxc_jhd where gl_djh=?", {n}), "1|admin");
    EXPECT_EQ(row("select j_status,a_name from jxc_jhd where gl_djh='CJ26030110002'"), "0|Y");
    // Only A was posted. B, which shared the number until the approval, must not reach the goods
    // ledger.
    EXPECT_EQ(getSqlColumn("select g_sn from jxc_goodslist where gl_djh=?", {n}), QStringList{"A"});
}

TEST_F(SaveApprove, PendingLinesAndDocumentsAreDeletedOnlyWhilePending)
{
    HeaderValues v = values();
    const QString n = saved({{"A", "2", "10"}, {"B", "1", "5"}}, v);
    const qint64 lineA = value("select id from jxc_jhsp where g_sn='A'").toLongLong();
    // Deleting a line recalculates the header: without the 2*10 of A, due and paid both drop from
    // 25 to 5. The header stays as long as a line is left.
    const LineDeletion first = deletePendingLine(cj(), rules, lineA);
    EXPECT_TRUE(succeeded(first.outcome));
    EXPECT_FALSE(first.documentRemoved);
    EXPECT_EQ(row("select j_yfje,j_sfje from jxc_jhd"), "5|5");
    // With the rest booked as payable and cs_cgje on, paid stays as saved.
    rawLine("admin", n, "C", "1", "7");
    execSql("update jxc_jhd set j_jsfs=1,j_sfje=2");
    setParam("cs_cgje", 1);
    // Lines written directly do not change the header, so the totals are refreshed by hand: due
    // becomes 5 + 7 = 12, while paid keeps the 2 set above.
    rules.refreshPendingTotals(n);
    EXPECT_EQ(row("select j_yfje,j_sfje from jxc_jhd"), "12|2");
    // Removes C behind the engine's back so that B is the last line. Deleting that one through
    // deletePendingLine takes the header with it.
    execSql("delete from jxc_jhsp where g_sn='C'");
    const LineDeletion last = deletePendingLine(cj(), rules, value("select id from jxc_jhsp").toLongLong());
    EXPECT_TRUE(last.documentRemoved);
    EXPECT_EQ(value("select count(*) from jxc_jhd"), "0");

    const QString m = saved({{"A", "1", "10"}, {"B", "1", "5"}}, v);
    ASSERT_TRUE(succeeded(approve(m)));
    const auto approved = snapshot();
    // Neither the whole document nor a single line may go once it is approved, since its posting
    // would be left without a source.
    EXPECT_FALSE(deletePendingDocument(cj(), m, "admin").ok());
    EXPECT_FALSE(deletePendingLine(cj(), rules, value("select min(id) from jxc_jhsp").toLongLong()).outcome.ok());
    EXPECT_EQ(snapshot(), approved);

    // The same receipt can be deleted after all once the cancellation has made it pending again.
    ASSERT_TRUE(succeeded(rules.cancel(m, Actor{"admin", "100001", "2026-03-06"})));
    EXPECT_TRUE(succeeded(deletePendingDocument(cj(), m, "admin")));
    EXPECT_EQ(value("select count(*) from jxc_jhsp"), "0");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"), QStringLiteral("删除采购进货单：") + m);
}
