#include "appfixture.h"
#include "datamodule.h"
#include "maincommands.h"
#include "runtime.h"

class CommandRightsTest : public AppTest {
protected:
    // Logs in with a role of these rights and returns the refusal of the
    // command ("" when it runs).
    QString refusalFor(const QMap<QString, QString> &rights, const QString &command)
    {
        execSql("delete from jxc_role where r_sn='200001'");
        addRole("200001", rights);
        runtime().curRoleSn = "200001";
        const MainCommand *c = findMainCommand(command);
        EXPECT_NE(c, nullptr) << command.toStdString();
        return c ? commandRefusal(*c) : QStringLiteral("?");
    }
};

TEST_F(CommandRightsTest, AnyListedPositionSufficesAndTheRefusalNamesTheCommand)
{
    struct Case {
        const char *module;
        const char *rights;
        const char *command;
        const char *refusal;  // "" when the command runs
    };
    const Case cases[] = {
        // Entry, approval or cancellation right: any one opens the screen.
        {"cggl", "1", "btn_Menu1_Btn1", ""},
        {"cggl", "01", "btn_Menu1_Btn1", ""},
        {"cggl", "000000000001", "btn_Menu1_Btn1", ""},
        {"cggl", "00000000001", "btn_Menu1_Btn1", "您没有权限进行采购入库！"},
        {"cggl", "0000000000001", "btn_Menu1_Btn2", ""},
        {"cggl", "1", "btn_Menu1_Btn2", "您没有权限进行采购退货！"},
        {"cggl", "00000000000001", "btn_Menu1_Btn5", ""},
        {"cggl", "000000000000001", "btn_Menu1_Btn4", ""},
        {"cggl", "00000001", "btn_Menu1_Btn4", ""},
        {"cggl", "0000000001", "btn_Menu1_Btn6", ""},
        {"cggl", "1111111111", "btn_Menu1_Btn3", ""},
        {"cggl", "11111111", "btn_Menu1_Btn3", "您没有权限进行入库统计！"},
        {"xsgl", "00000001", "btn_Menu2_Btn5", ""},
        {"xsgl", "000000001", "btn_Menu2_Btn2", ""},
        {"xsgl", "00001", "btn_Menu2_Btn6", ""},
        {"xsgl", "1111", "btn_Menu2_Btn7", "您没有权限进行退库统计！"},
        {"kcgl", "000000001", "btn_Menu3_Btn1", ""},
        {"kcgl", "00000000001", "btn_Menu3_Btn3", ""},
        {"kcgl", "0000000001", "btn_Menu3_Btn4", ""},
        {"kcgl", "111", "btn_Menu3_Btn4", ""},
        {"kcgl", "0011111110", "btn_Menu3_Btn4", "您没有权限进行库存盘点录入！"},
        {"kcgl", "0001", "btn_Menu3_Btn6", ""},
        {"kcgl", "11101111111", "btn_Menu3_Btn6", "您没有权限进行库存报警！"},
        {"tjgl", "0001", "btn_Menu4_Btn4", ""},
        {"tjgl", "1110", "btn_Menu4_Btn4", "您没有权限进行发货对帐单！"},
        // The shipment cost and the gross profit sit on the statistics panel.
        {"tjgl", "00001", "btn_Menu4_Btn5", ""},
        {"tjgl", "11110111", "btn_Menu4_Btn5", "您没有权限进行发货成本统计！"},
        {"tjgl", "000001", "btn_Menu4_Btn6", ""},
        {"tjgl", "11111011", "btn_Menu4_Btn6", "您没有权限进行销售毛利统计！"},
        // Receivables and payables: one position each.
        {"wlzk", "1", "btn_Menu5_Btn1", ""},
        {"wlzk", "01", "btn_Menu5_Btn2", ""},
        {"wlzk", "001", "btn_Menu5_Btn3", ""},
        {"wlzk", "0001", "btn_Menu5_Btn4", ""},
        {"wlzk", "00001", "btn_Menu5_Btn5", ""},
        {"wlzk", "000001", "btn_Menu5_Btn6", ""},
        {"wlzk", "0111111111", "btn_Menu5_Btn1", "您没有权限进行应收款登记！"},
        {"wlzk", "11111", "btn_Menu5_Btn6", "您没有权限进行应付款管理！"},
        {"wlzk", "1110111111", "btn_Menu5_Btn4", "您没有权限进行应付款登记！"},
        // The departments button tests qtcz 3.
        {"qtcz", "001", "btn_Menu6_Btn4", ""},
        {"qtcz", "110", "btn_Menu6_Btn4", "您没有权限进行部门管理！"},
        {"qtcz", "00000000001", "btn_Menu6_Right4", ""},
        {"qtcz", "0000000000001", "btn_Menu6_Btn9", ""},
        // The side bar tests what the panel's button tests.
        {"qtcz", "1", "btn_Menu1_Right1", ""},
        {"qtcz", "01", "btn_Menu1_Right1", "您没有权限进行商品信息管理！"},
        {"qtcz", "000000000001", "btn_Menu1_Right4", ""},
        {"qtcz", "000000001", "btn_Menu1_Right8", ""},
        {"qtcz", "00000001", "btn_Menu1_Right8", "您没有权限进行备份/恢复数据库！"},
        {"qtcz", "00000000000001", "btn_Menu1_RightA", ""},
        {"qtcz", "0000001", "btn_Menu1_Right7", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.module + "=" + c.rights);
        EXPECT_EQ(refusalFor({{c.module, c.rights}}, c.command), QString::fromUtf8(c.refusal));
    }
}

TEST_F(CommandRightsTest, StockQueryPicturesNeedTheirPanelsRightAndTheStockQuerys)
{
    struct Case {
        const char *command;
        const char *module;
        const char *own;  // the panel's right string
        const char *kcgl;
        bool runs;
    };
    const Case cases[] = {
        {"img_Menu1_Cangku", "cggl", "00000000001", "001", true},
        {"img_Menu1_Cangku", "cggl", "00000000001", "11011111", false},  // no kcgl 3
        {"img_Menu1_Cangku", "cggl", "11111111110", "001", false},       // no cggl 11
        {"img_Menu2_Cangku", "xsgl", "0000001", "001", true},
        {"img_Menu2_Cangku", "xsgl", "0000001", "", false},
        {"img_Menu4_Cangku", "tjgl", "00001", "001", true},
        {"img_Menu4_Cangku", "tjgl", "1111", "001", false},
        {"img_Menu3_Cangku", "cggl", "", "001", true},
        {"img_Menu3_Cangku", "cggl", "11111111111", "11", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.own + " kcgl=" + c.kcgl);
        const QString r = refusalFor({{c.module, c.own}, {"kcgl", c.kcgl}}, c.command);
        EXPECT_EQ(r, c.runs ? QString() : QStringLiteral("您没有权限进行商品库存查询！"));
    }
}

TEST_F(CommandRightsTest, TheOperatorsOwnCommandsNeedNoRight)
{
    for (const char *id : {"btn_Bqjl", "btn_Login", "btn_ModiPwd", "btn_Rjbz", "btn_Tcxt", "btn_Menu1_Right6"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(refusalFor({}, id), QString());
    }
}

TEST_F(CommandRightsTest, TheBuiltInRolePassesEveryCommandAndAMissingRoleNone)
{
    runtime().curRoleSn = "100001";
    for (const MainCommand &c : mainCommands())
        EXPECT_EQ(commandRefusal(c), QString()) << c.id.toStdString();

    runtime().curRoleSn = "999999";
    for (const MainCommand &c : mainCommands()) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(commandRefusal(c).isEmpty(), c.module.isEmpty());
        if (!c.module.isEmpty()) {
            EXPECT_EQ(commandRefusal(c), "您没有权限进行" + c.refusalName);
        }
    }
}
