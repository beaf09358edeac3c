/*
 * Checks that copying an approved receipt into an operator's return drafts carries over its lines
 * and header values, refuses unsuitable receipts and respects numbers already in use. Each test
 * saves a receipt through the fixture, approves it where needed, and calls copyReceiptToReturn
 * with the return number a user would have been shown. The result is judged both by the returned
 * WholeReturn and by the rows in jxc_thsp. Snapshots taken just before the call show whether
 * anything else was written.
 */
#include "codes.h"
#include "datamodule.h"
#include "docframefixture.h"
#include "testdb.h"
#include "wholereturn.h"

// The whole-receipt return copies an approved receipt into the operator's
// return drafts: every line with its price, quantity, amount and note.
class WholeReturnTest : public DocFrameTest {
protected:
    QString returnShown() const { return getTodayDjh("jxc_thd", "gl_djh", "CT"); }
    // The receipt's lines as the return drafts must hold them.
    QStringList receiptLines(const QString &receipt) const
    {
        // Columns are chosen in the same order as in returnLines, so the two lists can be compared
        // directly although the tables name them differently.
        return testdb::rows("select g_sn,jh_dj,jh_sl,jh_zje,t_ph from jxc_jhsp where gl_djh=? order by id", {receipt});
    }
    QStringList returnLines(const QString &number, const QString &op = "admin") const
    {
        // Filtered by operator as well as number, since drafts of several operators can stand
        // under one number.
        return testdb::rows("select g_sn,th_dj,th_sl,th_zje,t_ph from jxc_thsp where gl_djh=? and a_name=? order by id",
                            {number, op});
    }
};

TEST_F(WholeReturnTest, CopiesTheApprovedReceiptsLinesAndPrices)
{
    const QString receipt = saved({{"A", "3", "12.5"}, {"B", "2", "7"}, {"C", "1", "0.333"}},
                                  values("admin", "2026-03-02"));
    // Only the second line gets a note, so a copy that dropped notes or put them on the wrong line
    // would show.
    execSql("update jxc_jhsp set t_ph='批号7' where gl_djh=? and g_sn='B'", {receipt});
    ASSERT_TRUE(succeeded(approve(receipt)));
    const auto before = snapshot({"id"});

    const QString shownNumber = returnShown();
    const WholeReturn r = copyReceiptToReturn(receipt, shownNumber, "clerk", "2026-03-20");
    ASSERT_TRUE(succeeded(r.outcome));
    EXPECT_EQ(r.number, shownNumber);
    EXPECT_EQ(r.lines, 3);
    EXPECT_EQ(returnLines(r.number, "clerk"), receiptLines(receipt));
    EXPECT_EQ(r.supplier, "100001");
    EXPECT_EQ(r.warehouse, "100001");
    EXPECT_EQ(r.handler, "100001");
    EXPECT_EQ(r.note, QStringLiteral("备注"));
    EXPECT_EQ(r.due, Decimal::fromString(value("select j_yfje from jxc_jhd where gl_djh=?", {receipt})));
    // Guards the comparison above: two zero amounts would also be equal and prove nothing.
    EXPECT_FALSE(r.due.isZero());

    // Only the drafts were added: no return header, the receipt untouched.
    auto after = snapshot({"id"});
    // The draft table is taken out of the new snapshot and out of the expected one, so the final
    // comparison covers the remaining tables.
    EXPECT_EQ(after.take("jxc_thsp").size(), 3);
    EXPECT_TRUE(before.value("jxc_thsp").isEmpty());
    auto expected = before;
    expected.remove("jxc_thsp");
    after.remove("jxc_thsp");
    EXPECT_EQ(after, expected);
}

TEST_F(WholeReturnTest, RefusesWhatIsNotAnApprovedReceiptAndWritesNothing)
{
    const QString pending = saved({{"A", "1", "5"}}, values("admin", "2026-03-02"));
    const QString approved = saved({{"B", "1", "5"}}, values("admin", "2026-03-03"));
    ASSERT_TRUE(succeeded(approve(approved)));
    // The receipt row itself stays and is approved, yet the copy must report it as not existing
    // once its handler cannot be found.
    execSql("update jxc_jhd set u_sn='999999' where gl_djh=?", {approved});  // its handler is gone

    struct Case {
        QString receipt;
        QString refusal;
    };
    // The last number has the prefix of a return and is refused for its kind, not for being absent
    // from the receipts, so the kind is judged before the lookup result is reported.
    const QList<Case> cases = {
        {pending, QStringLiteral("单据%1还未审核，不能整单退货！").arg(pending)},
        {approved, QStringLiteral("单据%1不存在，不能整单退货！").arg(approved)},
        {"CJ202603029999", QStringLiteral("单据CJ202603029999不存在，不能整单退货！")},
        {"CT202603020001", QStringLiteral("单据CT202603020001不是采购进货单，不能整单退货！")},
    };
    const auto before = snapshot();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.receipt.toStdString());
        const WholeReturn r = copyReceiptToReturn(c.receipt, returnShown(), "admin", "2026-03-20");
        EXPECT_EQ(r.outcome.message(), c.refusal);
        EXPECT_EQ(r.number, "");
        EXPECT_EQ(snapshot(), before);
    }
}

// The copy goes through the claim: a number another operator drafts under,
// or that a saved return carries, is given up for a fresh one; the
// operator's own drafts keep theirs and the receipt's lines join them.
TEST_F(WholeReturnTest, ClaimsTheReturnNumberForTheOperator)
{
    const QString receipt = saved({{"A", "2", "4"}}, values("admin", "2026-03-02"));
    ASSERT_TRUE(succeeded(approve(receipt)));
    const QString shownNumber = returnShown();
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");

    // A draft of another operator occupies the shown number before the clerk's copy starts.
    execSql("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name,t_ph) values (?,'C',1,1,1,'other','')",
            {shownNumber});
    const WholeReturn byClerk = copyReceiptToReturn(receipt, shownNumber, "clerk", today);
    ASSERT_TRUE(succeeded(byClerk.outcome));
    EXPECT_NE(byClerk.number, shownNumber);
    EXPECT_EQ(returnLines(byClerk.number, "clerk"), receiptLines(receipt));
    EXPECT_EQ(returnLines(shownNumber, "clerk"), QStringList());

    const WholeReturn byOther = copyReceiptToReturn(receipt, shownNumber, "other", today);
    ASSERT_TRUE(succeeded(byOther.outcome));
    EXPECT_EQ(byOther.number, shownNumber);
    // Two lines: the draft of C inserted above and the receipt's single line for A.
    EXPECT_EQ(returnLines(shownNumber, "other").size(), 2);

    // A failing insert leaves nothing behind.
    const auto before = snapshot();
    {
        // The trigger lives only in this block, so the snapshot after it is compared once the
        // injected failure is over.
        testdb::FailingTrigger fail("before insert", "jxc_thsp", "磁盘已满");
        const WholeReturn failed = copyReceiptToReturn(receipt, shownNumber, "third", today);
        EXPECT_TRUE(failed.outcome.message().contains(QStringLiteral("磁盘已满")))
            << failed.outcome.message().toStdString();
        EXPECT_EQ(failed.number, "");
    }
    EXPECT_EQ(snapshot(), before);
}
