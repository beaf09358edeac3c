/*
 * Each test saves a pending receipt, approves it with the dialog's values and reads the header,
 * goods lines and ledger back. The parameter cs_xsjgts picks how a paid amount below the amount
 * due is balanced: 1 adds a discount line under goods 00000000, 0 spreads the difference over the
 * goods lines. The tests of refusals and injected failures compare snapshots from before and
 * after, to show that nothing of the attempt stays.
 */
#include "approval.h"
#include "datamodule.h"
#include "dberrortext.h"
#include "docframefixture.h"
#include "testdb.h"

// Approving through the approval dialog: its paid amount, settlement and
// note go in with the approval, in the approval's transaction.
class ApproveWithValues : public DocFrameTest {
protected:
    // A pending receipt of 100: A 2 x 30, B 4 x 10.
    QString pending()
    {
        // Saved as 1 so that the case without a paid amount can show it surviving: that case
        // passes mode 0, yet its header still ends in 1.
        HeaderValues v = values();
        v.settlementMode = 1;
        return saved({{"A", "2", "30"}, {"B", "4", "10"}}, v);
    }
    Outcome approveWith(const QString &number, const ApprovalValues &a)
    {
        // The operator and date given here are what the header must carry afterwards as j_checker
        // and j_chkrq.
        return approveDocument(cj(), rules, number, "admin", "2026-03-05", &a);
    }
    static ApprovalValues paying(const char *paid, int mode, const QString &note = QString())
    {
        // This sets a paid amount in any case; a test of the hidden amount has to build its
        // ApprovalValues itself and leave paid unset.
        ApprovalValues a;
        a.paid = Decimal::fromString(paid);
        a.settlementMode = mode;
        a.note = note;
        return a;
    }
};

TEST_F(ApproveWithValues, PaidSettlementAndDiscountRule)
{
    struct Case {
        const char *name;
        const char *method;  // cs_xsjgts
        // Empty stands for a dialog that does not show the amount, which is not the same as 0
        // paid.
        std::optional<const char *> paid;
        int mode;
        QString header;    // j_yfje|j_sfje|j_yhje|j_jsfs
        QString discount;  // the discount line's amount, "" none
        QString lines;     // sum of the goods lines
    };
    // The mode decides first: at 1 the missing 20 stays owed and the lines keep their 100 under
    // either method. At 0 it is balanced, by a line of -20 or by cutting the lines to 80, which
    // lowers the amount due as well.
    const QList<Case> cases = {
        {"at the paid amount, a discount line", "1", "80", 0, "100|80|20|0", "-20", "100"},
        {"at the paid amount, spread over the lines", "0", "80", 0, "80|80|0|0", "", "80"},
        {"paid equal to the amount due balances nothing", "0", "100", 0, "100|100|0|0", "", "100"},
        {"the rest booked as payable, discount method", "1", "80", 1, "100|80|0|1", "", "100"},
        {"the rest booked as payable, spreading method", "0", "80", 1, "100|80|0|1", "", "100"},
        {"paid hidden: as saved, nothing balanced", "0", std::nullopt, 0, "100|100|0|1", "", "100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The line checks below select without a document number, so lines left by the case before
        // would be counted in.
        execSql("delete from jxc_jhd");
        execSql("delete from jxc_jhsp");
        execSql("delete from jxc_goodslist");
        setParam("cs_xsjgts", c.method);
        const QString n = pending();
        ApprovalValues a;
        if (c.paid)
            a.paid = Decimal::fromString(*c.paid);
        a.settlementMode = c.mode;
        ASSERT_TRUE(succeeded(approveWith(n, a)));
        EXPECT_EQ(row("select j_yfje,j_sfje,j_yhje,j_jsfs from jxc_jhd where gl_djh=?", {n}), c.header);
        EXPECT_EQ(row("select j_status,j_checker,j_chkrq from jxc_jhd where gl_djh=?", {n}), "1|admin|2026-03-05");
        EXPECT_EQ(value("select jh_zje from jxc_jhsp where g_sn='00000000'"), c.discount);
        EXPECT_EQ(row("select sum(jh_zje) from jxc_jhsp where g_sn<>'00000000'"), c.lines);
        // The posting saw the balanced lines.
        EXPECT_EQ(row("select sum(gl_zje) from jxc_goodslist where gl_djh=? and g_sn<>'00000000'", {n}), c.lines);
    }
}

TEST_F(ApproveWithValues, PaidIsRoundedToTheTotalDecimals)
{
    // Totals are rounded to 0 decimals here, so 80.5 becomes 81 before the discount is taken: 100
    // - 81 gives 19, not 19.5.
    setParam("cs_zjews", 1);
    setParam("cs_jews", 0);
    setParam("cs_xsjgts", "1");
    const QString n = pending();
    ASSERT_TRUE(succeeded(approveWith(n, paying("80.5", 0))));
    EXPECT_EQ(row("select j_yfje,j_sfje,j_yhje from jxc_jhd"), "100|81|19");
    EXPECT_EQ(row("select jh_zje from jxc_jhsp where g_sn='00000000'"), "-19");
}

TEST_F(ApproveWithValues, TheNoteIsCutTo100CharactersAndMadeSafe)
{
    const QString n = pending();
    // The blanks go before the cut, so they use up none of the 100 characters: the replaced quote,
    // 98 x and the y fill them, and the z and the exclamation marks fall off.
    const QString typed = "  " + QString("'") + QString(98, 'x') + "yz" + QString(20, '!') + "  ";
    ASSERT_TRUE(succeeded(approveWith(n, paying("100", 1, typed))));
    const QString stored = value("select j_note from jxc_jhd");
    EXPECT_EQ(stored.size(), 100);
    EXPECT_EQ(stored, QStringLiteral("\u2018") + QString(98, 'x') + "y");
}

TEST_F(ApproveWithValues, ADocumentApprovedMeanwhileIsNotPostedTwice)
{
    setParam("cs_xsjgts", "1");
    const QString n = pending();
    ASSERT_TRUE(succeeded(approve(n)));  // another workstation, while the dialog was open
    const auto approved = snapshot();
    // The 80 and the note differ from what was approved, so a discount line or header written
    // ahead of the refusal would show in the snapshot.
    EXPECT_EQ(approveWith(n, paying("80", 0, "dialog")).message(),
              QStringLiteral("单据%1已经审核或不存在，不能再审核！").arg(n));
    EXPECT_EQ(snapshot(), approved);
}

TEST_F(ApproveWithValues, AFailureAnywhereLeavesTheDocumentPending)
{
    setParam("cs_xsjgts", "1");
    const QString n = pending();
    const auto before = snapshot();
    // Each entry names a write made during the approval. The failure text proves that the trigger
    // fired, and the snapshot that the writes before it were undone too.
    for (const char *on : {"before update on jxc_jhd", "before insert on jxc_jhsp", "before insert on jxc_goodslist",
                           "before update on jxc_kcsp", "before insert on jxc_kcsp", "before insert on jxc_log"}) {
        {
            const QString t = QString::fromLatin1(on);
            const testdb::FailingTrigger inject(t.section(" on ", 0, 0), t.section(" on ", 1), "injected failure");
            EXPECT_EQ(approveWith(n, paying("80", 0, "dialog")).message(), dbFailureText("injected failure")) << on;
        }
        EXPECT_EQ(snapshot(), before) << on;
    }
    // Spreading cuts the lines by updates.
    setParam("cs_xsjgts", "0");
    const auto spreading = snapshot();
    {
        const testdb::FailingTrigger inject("before update", "jxc_jhsp", "injected failure");
        EXPECT_EQ(approveWith(n, paying("80", 0)).message(), dbFailureText("injected failure"));
    }
    EXPECT_EQ(snapshot(), spreading);
    // With the triggers gone the same approval goes through, so the failures left nothing that
    // blocks a second try.
    EXPECT_TRUE(succeeded(approveWith(n, paying("80", 0))));
}
