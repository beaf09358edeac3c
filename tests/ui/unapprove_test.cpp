// The cancel command of the document screens: it asks, shows the refusal,
// and reports what it did.
#include "enginefixture.h"
#include "messages.h"
#include "unapprove.h"

class CancelCommand : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", "甲商品");
        openingStock("A", "100001", "10", "4");
    }
};

TEST_F(CancelCommand, AsksAndStopsAtNo)
{
    purchase("CJ26030110001", "2026-03-01", {{"A", "1", "5"}});
    ASSERT_TRUE(succeeded(approveDocument("CJ26030110001")));
    {
        messages::Script script;
        script.answer(messages::Answer::No);
        EXPECT_FALSE(unapproveDocument("CJ26030110001"));
        EXPECT_EQ(script.lastText(), QStringLiteral("您的操作将取消当前选中的已审核单据：CJ26030110001，确认吗？"));
        EXPECT_EQ(value("select j_status from jxc_jhd"), "1");
    }
    messages::Script script;
    script.answer(messages::Answer::Yes);
    EXPECT_TRUE(unapproveDocument("CJ26030110001"));
    EXPECT_EQ(row("select j_status,j_checker from jxc_jhd"), "0|");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("取消审核采购入库单：CJ26030110001"));
    // A second cancellation finds nothing approved.
    EXPECT_FALSE(unapproveDocument("CJ26030110001"));
    EXPECT_EQ(script.lastText(), QStringLiteral("单据CJ26030110001不是已审核的单据，不能取消审核！"));
}

// No confirmation where the command asked once for many, and the
// logged-in operator acts.
TEST_F(CancelCommand, WithoutConfirmationAsksNothing)
{
    purchase("CJ26030110001", "2026-03-01", {{"A", "1", "5"}});
    ASSERT_TRUE(succeeded(approveDocument("CJ26030110001")));
    messages::Script script;
    EXPECT_TRUE(unapproveDocument("CJ26030110001", false));
    EXPECT_EQ(script.texts(), QStringList());
    EXPECT_EQ(row("select j_status,j_checker from jxc_jhd"), "0|");
    EXPECT_EQ(value("select a_name from jxc_log order by id desc limit 1"), "admin");
}
