// "取消盘点之后的全部单据" over approved documents of several kinds after the
// last stocktaking, with scripted answers.

#include "approval.h"
#include "bmly_rules.h"
#include "datamodule.h"
#include "departmentdocs.h"
#include "enginefixture.h"
#include "kcpd_cancelall.h"
#include "messages.h"
#include "runtime.h"

// Checks the command that cancels the approval of documents dated after the last approved
// stocktaking. The fixture places a stocktaking on the 5th, then a purchase, a department issue, a
// sale and a loss on the four following days. The first three are approved through their rules, so
// stock and ledger really change. The tests script the answer to the question and then compare the
// returned value, the message texts and the status column of the documents, where 1 is approved
// and 0 is not.
class KcpdCancelAll : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"), "4");
        openingStock("A", "100001", "10", "4");
        // The last approved stocktaking, of the 5th.
        execSql("insert into jxc_kcpd (gl_djh,pd_rq,pd_sl,kc_sl,pd_status,pd_note,ck_sn,u_sn,a_name,pd_checker,"
                "pd_chkrq) values ('PD26030510001','2026-03-05',10,10,1,'','100001','100001','admin','admin',"
                "'2026-03-05')");
        purchase("CJ26030610001", "2026-03-06", {{"A", "5", "4"}});
        ASSERT_TRUE(succeeded(approveDocument("CJ26030610001")));
        departmentdocs::header("LY26030710001", 1, "2026-03-07", 0, QString());
        departmentdocs::line("LY26030710001", "A", "2", "4", 1, 0, "");
        BmlyRules ly;
        ASSERT_TRUE(succeeded(approveDocument(ly.kind(), ly, "LY26030710001", "admin", "2026-03-07")));
        sale("XS26030810001", "2026-03-08", {{"A", "1", "6"}});
        ASSERT_TRUE(succeeded(approveDocument("XS26030810001")));
        // A loss, approved: its rules are not this screen's.
        execSql("insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,bs_status,bs_checker,bs_chkrq,u_sn,bs_note,a_name) values "
                "('BS26030910001','100001','2026-03-09',1,'admin','2026-03-09','100001','','admin')");
        // The loss does not go through an approval here, so its ledger row is written by hand: one
        // piece of A taken out.
        execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl) values "
                "('bs','BS26030910001','2026-03-09','A','100001',-1)");
    }
    QString status(const char *table, const char *column, const char *number)
    {
        // Table and column names cannot be bound as parameters, so they are put into the text; the
        // number is bound.
        return value(QStringLiteral("select %1 from %2 where gl_djh=?").arg(column, table), {number});
    }
};

TEST_F(KcpdCancelAll, CancelsTheKnownKindsLatestFirstAndCountsTheOthersAsFound)
{
    runtime().dialogResult = "xs";
    messages::Script script;
    script.answer(messages::Answer::Yes);
    EXPECT_TRUE(cancelDocumentsAfterLastStocktaking());
    // Four documents are found after the 5th but two are cancelled: the purchase and the issue
    // return to 0, while the sale and the loss keep their 1.
    EXPECT_EQ(script.texts(),
              QStringList({QStringLiteral("您的操作将取消审核最后一笔库存盘点单：\r\n\r\n单号：PD26030510001，开单日期："
                                          "2026-03-05，\r\n\r\n之后的所有其他业务单据，确认吗？"),
                           QStringLiteral("取消审核完成，共4个单据，\r\n\r\n取消审核 2 个单据。")}));
    EXPECT_EQ(status("jxc_jhd", "j_status", "CJ26030610001"), "0");
    EXPECT_EQ(status("jxc_bmlyd", "ly_status", "LY26030710001"), "0");
    EXPECT_EQ(status("jxc_lsxsd", "ls_status", "XS26030810001"), "1");
    EXPECT_EQ(status("jxc_bsd", "bs_status", "BS26030910001"), "1");
    // The answer went as an argument: the shared value is as it was.
    EXPECT_EQ(runtime().dialogResult, "xs");
}

TEST_F(KcpdCancelAll, ANoCancelsNothing)
{
    messages::Script script;
    script.answer(messages::Answer::No);
    // With a No the function returns false after its one question, and no closing notice follows.
    EXPECT_FALSE(cancelDocumentsAfterLastStocktaking());
    EXPECT_EQ(script.texts().size(), 1);
    EXPECT_EQ(status("jxc_jhd", "j_status", "CJ26030610001"), "1");
}
