// The sale's rules: the save checks and their order, the prepaid balance,
// the settlement of the received amount, the barcode, the approval and its
// cancellation, the customer's prices and the picker's lists.

#include "approval.h"
#include "datamodule.h"
#include "drafts.h"
#include "enginefixture.h"
#include "runtime.h"
#include "salerows.h"
#include "savedoc.h"
#include "spxs_rules.h"

#include <optional>

using salerows::expectLedgerInvariants;

namespace {
const QString kXs = QStringLiteral("XS26030110001");
const QString kNl = QStringLiteral("\r\n\r\n");
}  // namespace

class SpxsRulesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲"), "4");
        addGoods("B", QStringLiteral("乙"), "3");
        addGoods("C", QStringLiteral("丙"), "2");
        execSql("update jxc_goods set g_sj=10,g_sj1=9,g_sj3=7,g_sptm='690A' where g_sn='A'");
        execSql("update jxc_goods set g_jy=0 where g_sn<>'00000000'");
        openingStock("A", "100001", "10", "4");
        openingStock("B", "100001", "5", "3");
        execSql("insert into jxc_khxx (kh_sn,kh_name,kh_lwje,kt_sn,kh_forbid) values ('100002',?,0,'1003',0)",
                {QStringLiteral("批发客户")});
    }
    HeaderValues values(std::optional<Decimal> paid = std::nullopt, int mode = 1, const QString &customer = "100001")
    {
        HeaderValues h;
        h.operatorName = "admin";
        h.date = "2026-03-01";
        h.today = "2026-03-01";
        h.warehouse = "100001";
        h.partner = customer;
        h.partnerText = QStringLiteral("普通客户");
        h.handler = "100001";
        h.paid = paid;
        h.settlementMode = mode;
        return h;
    }
    CheckResult check(const HeaderValues &h)
    {
        DraftLines drafts(rules.kind(), "admin");
        return rules.checkSave({kXs, drafts.count(kXs), drafts.total(kXs)}, h);
    }
    Outcome approve(const QString &number)
    {
        if (const CheckResult c = rules.checkApproval(number); !c.outcome.ok())
            return c.outcome;
        return approveDocument(rules.kind(), rules, number, "admin", "2026-03-02");
    }
    // A prepayment of the customer: his balance becomes -amount.
    void prepaid(const QString &customer, const QString &amount)
    {
        execSql("insert into jxc_ysyfk (k_ghskh,a_name,u_sn,k_fkfs,k_sfje,k_yhje,k_qcje,k_yfje,k_ljje,k_type,k_djlx,"
                "k_djtxt,k_note,k_flag,k_rq,gl_djh) values (?,'admin','100001','',?,0,0,0,?,'kh','SK','','',1,"
                "'2026-01-01','SK26010110001')",
                {customer, amount, (-Decimal::fromString(amount)).toVariant()});
    }
    SpxsRules rules;
};

// The frame's refusals come first, then the goods without a stock row,
// then the summed quantities, each asked with negative stock allowed and
// refused without; only the operator's own drafts count.
TEST_F(SpxsRulesTest, SaveChecksTheStockRowsThenTheSummedStockByNegativeStock)
{
    struct Case {
        const char *name;
        bool negative;
        QList<std::tuple<QString, QString, QString>> lines;  // goods, qty, gift tag
        QString refusal;
        QStringList questions;
    };
    const QString noRow = QStringLiteral("不存在，") + kNl + QStringLiteral("销售将会出现负库存，是否继续？");
    const QString shortAsk = QStringLiteral("库存不足，") + kNl + QStringLiteral("销售将会出现负库存，是否继续？");
    const QString shortRefuse = QStringLiteral("库存不足，") + kNl + QStringLiteral("不能销售。");
    const QList<Case> cases{
        {"covered", false, {{"A", "4", ""}, {"A", "6", kGiftTag}}, "", {}},
        {"summed over a sale and a gift",
         false,
         {{"A", "6", ""}, {"A", "6", kGiftTag}},
         QStringLiteral("当前仓库中商品‘甲’") + shortRefuse,
         {}},
        {"summed asked", true, {{"A", "6", ""}, {"A", "6", kGiftTag}}, "", {QStringLiteral("当前仓库中商品‘甲’") + shortAsk}},
        {"no stock row refused as short",
         false,
         {{"A", "1", ""}, {"C", "1", ""}},
         QStringLiteral("当前仓库中商品‘丙’") + shortRefuse,
         {}},
        {"no stock row asked, then the sum",
         true,
         {{"C", "1", kGiftTag}},
         "",
         {QStringLiteral("当前仓库中商品‘丙(赠品)’") + noRow, QStringLiteral("当前仓库中商品‘丙’") + shortAsk}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        execSql("delete from jxc_lsxssp");
        setParam("cs_kc", c.negative ? "1" : "0");
        for (const auto &[goods, qty, gift] : c.lines)
            salerows::line(kXs, goods, qty, "10", gift);
        const CheckResult r = check(values());
        EXPECT_EQ(r.outcome.message(), c.refusal);
        EXPECT_EQ(r.questions, c.questions);
    }

    // Another operator's draft under the number is not this sale's.
    execSql("delete from jxc_lsxssp");
    setParam("cs_kc", "0");
    salerows::line(kXs, "A", "2", "10");
    execSql("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dzl,ls_sl,ls_zje,a_name,t_zp) values (?,'A',10,1,20,200,"
            "'other','')",
            {kXs});
    EXPECT_TRUE(succeeded(check(values()).outcome));

    // The customer is asked for before any stock.
    execSql("update jxc_lsxssp set ls_sl=50 where a_name='admin'");
    HeaderValues none = values();
    none.partner.clear();
    none.partnerText.clear();
    EXPECT_EQ(saveCheck(rules.kind(), rules, kXs, none).outcome.message(), QStringLiteral("请选择客户！"));

    // The customer chosen was deleted meanwhile: the sale says so.
    HeaderValues gone = values();
    ASSERT_FALSE(gone.partner.isEmpty());
    execSql("delete from jxc_khxx where kh_sn=?", {gone.partner});
    EXPECT_EQ(saveCheck(rules.kind(), rules, kXs, gone).outcome.message(),
              QStringLiteral("客户“") + gone.partnerText.trimmed() + QStringLiteral("”已不存在，请重新选择客户！"));
}

// Booked to the account with cs_cs001 on, a sale asks when the prepaid
// balance does not cover what it leaves unpaid.
TEST_F(SpxsRulesTest, PrepaidBalanceIsAskedWhenItDoesNotCoverTheUnpaidRest)
{
    prepaid("100001", "100");
    salerows::line(kXs, "A", "3", "50");  // due 150
    struct Case {
        const char *received;
        int mode;
        const char *prepaidCheck;
        bool asked;
    };
    const QList<Case> cases{
        {"20", 1, "1", true},   // 100 < 130
        {"60", 1, "1", false},  // 100 >= 90
        {"20", 0, "1", false},  // settled at the received amount
        {"20", 1, "0", false},  // the check switched off
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.received) + " mode " + std::to_string(c.mode) + " cs_cs001 " + c.prepaidCheck);
        setParam("cs_cs001", c.prepaidCheck);
        const CheckResult r = check(values(Decimal::fromString(c.received), c.mode));
        EXPECT_TRUE(succeeded(r.outcome));
        const QString question = QStringLiteral("该客户当前的预付款余额为：100，") + kNl +
                                 QStringLiteral("不足以支付本单的金额。") + kNl + QStringLiteral("继续保存吗？");
        EXPECT_EQ(r.questions, c.asked ? QStringList{question} : QStringList{});
    }
}

// The received amount is stored as entered; settled at it, the lines are
// balanced to it (a discount line, or spread with the remainder on the
// largest line); hidden, it is the amount due and nothing is balanced.
// The approval grants the unpaid rest of a settled sale as discount.
TEST_F(SpxsRulesTest, SettlementStoresTheReceivedAmountAndBalancesTheLines)
{
    struct Case {
        const char *name;
        int mode;
        const char *method;
        std::optional<Decimal> received;
        QString header;    // ls_yfje|ls_sfje after the save
        QString lines;     // sum of the goods lines|the discount line
        QString approved;  // ls_yhje after the approval
        QString balance;   // the customer's balance after the approval
    };
    const QList<Case> cases{
        {"discount line", 0, "1", Decimal(90), "100|90", "100|-10", "10", "0"},
        {"spread", 0, "0", Decimal(90), "90|90", "90|", "0", "0"},
        {"rest to the account", 1, "0", Decimal(90), "100|90", "100|", "0", "10"},
        {"hidden", 0, "0", std::nullopt, "100|100", "100|", "0", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *t : {"jxc_lsxsd", "jxc_lsxssp", "jxc_goodslist", "jxc_ysyfk"})
            execSql(QStringLiteral("delete from %1").arg(t) +
                    (QLatin1String(t) == "jxc_goodslist" ? QStringLiteral(" where gl_flag='xs'") : QString()));
        execSql("update jxc_kcsp set kc_sl=case when g_sn='A' then 10 else 5 end,kc_xssl=0");
        execSql("update jxc_goods set g_kc=case when g_sn='A' then 10 else 5 end where g_sn in ('A','B')");
        setParam("cs_xsjgts", c.method);
        salerows::line(kXs, "A", "2", "30");
        salerows::line(kXs, "B", "1", "40");
        const QString number = saveDocument(rules.kind(), rules, kXs, values(c.received, c.mode));
        ASSERT_EQ(number, kXs);
        EXPECT_EQ(row("select ls_yfje,ls_sfje from jxc_lsxsd where gl_djh=?", {kXs}), c.header);
        EXPECT_EQ(row("select (select sum(ls_zje) from jxc_lsxssp where gl_djh=? and g_sn<>'00000000'),"
                      "(select ls_zje from jxc_lsxssp where gl_djh=? and g_sn='00000000')",
                      {kXs, kXs}),
                  c.lines.endsWith('|') ? c.lines + "null" : c.lines);
        ASSERT_TRUE(succeeded(approve(kXs)));
        EXPECT_EQ(row("select ls_yhje,ls_status from jxc_lsxsd where gl_djh=?", {kXs}), c.approved + "|1");
        EXPECT_EQ(Decimal::fromString(value("select k_ljje from jxc_ysyfk where gl_djh=?", {kXs})).toString(), c.balance);
    }
}

// In the approval dialog, settled at 90 of 100 with the spreading method,
// the header's due becomes 90, no discount, and the lines add up to 90.
TEST_F(SpxsRulesTest, ApprovalDialogSpreadsTheReceivedAmount)
{
    setParam("cs_xsjgts", "0");
    salerows::header(kXs, "2026-03-01", "100", "100", 1);
    salerows::line(kXs, "A", "2", "30");
    salerows::line(kXs, "B", "1", "40");
    ApprovalValues v;
    v.paid = Decimal(90);
    v.settlementMode = 0;
    v.note = QStringLiteral("审核");
    ASSERT_TRUE(succeeded(approveDocument(rules.kind(), rules, kXs, "admin", "2026-03-02", &v)));
    EXPECT_EQ(row("select ls_yfje,ls_sfje,ls_yhje,ls_jsfs,ls_note from jxc_lsxsd where gl_djh=?", {kXs}),
              QStringLiteral("90|90|0|0|审核"));
    EXPECT_EQ(value("select sum(ls_zje) from jxc_lsxssp where gl_djh=?", {kXs}), "90");
    expectLedgerInvariants();
}

// The received amount takes at most the 10 characters of the approval
// dialog's field on every path: a save refuses a longer one, and an
// approval refuses one stored longer (approval on save, 审核全部) or
// entered longer in the dialog, naming the field; nothing is written.
TEST_F(SpxsRulesTest, ApprovalPaidLongerThanItsFieldIsRefusedOnEveryPath)
{
    const auto refusal = [](const QString &amount, const QString &action) {
        return QStringLiteral("实收金额“%1”超出了实收金额一栏能输入的长度（最多10个字符），不能%2！\r\n\r\n"
                              "请将实收金额改为不超过10个字符的金额。")
            .arg(amount, action);
    };
    salerows::line(kXs, "A", "2", "30");
    HeaderValues ten = values(Decimal::fromString("1234567.89"));
    EXPECT_EQ(saveRefusal(rules.kind(), rules, kXs, ten), QString());
    HeaderValues fourteen = values(Decimal::fromString("123456789012.5"));
    EXPECT_EQ(saveRefusal(rules.kind(), rules, kXs, fourteen), refusal("123456789012.5", "保存"));

    // Stored beyond the field (an earlier release, a pending edit).
    salerows::header(kXs, "2026-03-01", "60", "123456789012.5", 1);
    const auto before = snapshot();
    ApprovalValues fits;
    fits.paid = Decimal::fromString("1234567.50");
    ApprovalValues longer = fits;
    longer.paid = Decimal::fromString("123456789.50");
    const struct {
        const char *name;
        const ApprovalValues *values;
        QString refused;
    } cases[] = {
        {"stored, without the dialog", nullptr, refusal("123456789012.5", "审核")},
        {"entered in the dialog", &longer, refusal("123456789.5", "审核")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(approveDocument(rules.kind(), rules, kXs, "admin", "2026-03-02", c.values).message(), c.refused);
        EXPECT_EQ(snapshot(), before);
    }
    // Ten characters entered over it go through.
    ASSERT_TRUE(succeeded(approveDocument(rules.kind(), rules, kXs, "admin", "2026-03-02", &fits)));
    EXPECT_EQ(row("select ls_status,ls_sfje from jxc_lsxsd where gl_djh=?", {kXs}), "1|1234567.5");
}

// Three scans give one line of three; a goods item on the sale only as a
// gift gets a priced line of its own; one more costs the discounted price.
TEST_F(SpxsRulesTest, ScansRaiseThePricedLineNeverTheGift)
{
    DraftLines drafts(rules.kind(), "admin");
    const DocTarget t{kXs, "2026-03-01", "100001", "100001"};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(succeeded(drafts.scan(rules, "690A", t).outcome));
    EXPECT_EQ(row("select count(*),sum(ls_sl),sum(ls_zje),sum(ls_zcb),min(ls_dzl),min(t_zp) from jxc_lsxssp"),
              "1|3|30|12|1|");

    execSql("delete from jxc_lsxssp");
    salerows::line(kXs, "A", "1", "0", kGiftTag, "1", "4");
    drafts.scan(rules, "A", t);
    EXPECT_EQ(row("select count(*),sum(ls_sl) from jxc_lsxssp where t_zp=''"), "1|1");
    EXPECT_EQ(row("select ls_sl,ls_zje from jxc_lsxssp where t_zp=?", {kGiftTag}), "1|0");

    execSql("update jxc_lsxssp set ls_dzl=0.8,ls_zje=8 where t_zp=''");
    drafts.scan(rules, "A", t);
    EXPECT_EQ(row("select ls_sl,ls_zje,ls_zcb from jxc_lsxssp where t_zp=''"), "2|16|8");
}

// Approve, cancel and approve again: stock, sold quantities, the running
// ledger, the goods counts and the customer's balance are those of one
// approval, for a sale holding a gift and a sale of one goods item.
TEST_F(SpxsRulesTest, CancelUndoesTheApprovalOfASaleWithAGiftOfTheSameGoods)
{
    salerows::header(kXs, "2026-03-01", "20", "20", 1);
    salerows::line(kXs, "A", "2", "10", "", "1", "4");
    salerows::line(kXs, "A", "1", "0", kGiftTag, "1", "4");
    // A later receipt of A, replayed after the sale.
    purchase("CJ26030510001", "2026-03-05", {{"A", "5", "6"}});
    ASSERT_TRUE(succeeded(approveDocument("CJ26030510001")));
    auto before = snapshot();

    ASSERT_TRUE(succeeded(approve(kXs)));
    const QStringList skip{"jxc_goodslist.id", "jxc_ysyfk.id"};
    const auto once = snapshot(skip);
    EXPECT_EQ(row("select kc_sl,kc_xssl from jxc_kcsp where g_sn='A' and ck_sn='100001'"), "12|3");
    EXPECT_EQ(value("select g_xspl from jxc_goods where g_sn='A'"), "2");
    expectLedgerInvariants();

    const CheckResult c = rules.checkCancel(kXs, sessionActor());
    EXPECT_TRUE(succeeded(c.outcome));
    EXPECT_TRUE(c.questions.isEmpty());  // a sale's cancellation asks nothing
    ASSERT_TRUE(succeeded(rules.cancel(kXs, sessionActor())));
    // The customer's last price stays as the approval wrote it.
    auto after = snapshot();
    EXPECT_EQ(after.take("jxc_khbj").size(), 1);
    before.remove("jxc_khbj");
    EXPECT_EQ(after, before);
    expectLedgerInvariants();

    ASSERT_TRUE(succeeded(approve(kXs)));
    EXPECT_EQ(snapshot(skip), once);
    expectLedgerInvariants();
}

// Another operator's approval is cancelled only by the administrators or
// when the approver's role holds the right to have it cancelled.
TEST_F(SpxsRulesTest, CancelOfAnotherApproverNeedsTheApproversRight)
{
    salerows::header(kXs, "2026-03-01", "20", "20", 1);
    salerows::line(kXs, "A", "2", "10");
    ASSERT_TRUE(succeeded(approveDocument(rules.kind(), rules, kXs, "zhang", "2026-03-02")));
    // The clerk may cancel; the approver's role lacks position 8.
    execSql("insert into jxc_role (r_sn,r_name,xsgl) values ('100002','clerk',?),('100003','approver',?)",
            {QString(20, '1'), QString(20, '1').replace(7, 1, '0')});
    execSql("insert into jxc_admin (a_sn,a_name,r_sn) values ('100002','zhang','100003')");
    const Actor clerk{"li", "100002", "2026-03-02"};
    EXPECT_EQ(rules.checkCancel(kXs, clerk).outcome.message(), QStringLiteral("单据：") + kXs +
                                                                   QStringLiteral("，的审核人：zhang") + kNl +
                                                                   QStringLiteral("不允许其他人取消审核！"));
    execSql("update jxc_role set xsgl=? where r_sn='100003'", {QString(20, '1')});
    EXPECT_TRUE(succeeded(rules.checkCancel(kXs, clerk).outcome));
    EXPECT_TRUE(succeeded(rules.checkCancel(kXs, Actor{"li", "100001", "2026-03-02"}).outcome));
}

// A new line's price: the customer's level price with levels in use, the
// preset sale price otherwise; the line dialog's below-cost question
// compares the average cost with the discounted price.
TEST_F(SpxsRulesTest, PricesFollowTheCustomerLevelAndTheAverageCost)
{
    const QList<std::tuple<QString, QString, QString>> cases{
        {"1", "100002", "7"},   // level 1003: g_sj3
        {"1", "100001", "10"},  // retail
        {"0", "100002", "10"},  // levels off: every customer is retail
    };
    for (const auto &[levels, customer, price] : cases) {
        SCOPED_TRACE((levels + "/" + customer).toStdString());
        setParam("cs_cs013", levels);
        EXPECT_EQ(rules.stage("A", DocTarget{kXs, "2026-03-01", "100001", customer}).price.toString(), price);
    }
    EXPECT_EQ(belowCostQuestion("A", Decimal(10), Decimal::fromString("0.4")), "");  // 4 = 4
    EXPECT_EQ(belowCostQuestion("A", Decimal(10), Decimal::fromString("0.3")),
              QStringLiteral("打折后售价小于进价，继续销售吗?"));
    EXPECT_EQ(presetSalePrices("A").size(), 6);
    EXPECT_EQ(presetSalePrices("A").at(3).toString(), "7");
}

// The picker's four lists: negative stock on or off, all goods or the
// customer's; without negative stock only his sales from this warehouse.
TEST_F(SpxsRulesTest, PickerListsGoodsByStockAndTheCustomersSales)
{
    addWarehouse("100009", QStringLiteral("分库"));
    openingStock("C", "100009", "4", "2");
    // The general customer bought C from the other warehouse and B here.
    salerows::header("XS26020110001", "2026-02-01", "0", "0", 1);
    execSql("update jxc_lsxsd set ls_status=1,ck_sn='100009' where gl_djh='XS26020110001'");
    salerows::line("XS26020110001", "C", "1", "5");
    salerows::header("XS26020110002", "2026-02-01", "0", "0", 1);
    execSql("update jxc_lsxsd set ls_status=1 where gl_djh='XS26020110002'");
    salerows::line("XS26020110002", "B", "1", "5");
    const auto listed = [this](bool customerOnly) {
        PickerQuery q;
        q.target = DocTarget{kXs, "2026-03-01", "100001", "100001"};
        q.partnerOnly = customerOnly;
        const SqlStatement s = rules.pickerGoods(q);
        QSqlQuery r = openSelectQuery(s.sql, s.params);
        EXPECT_TRUE(r.isActive()) << s.sql.toStdString();
        QStringList out;
        while (r.next())
            out << r.value("g_sn").toString() + ":" + Decimal::fromVariant(r.value("kc_sl")).toString();
        out.sort();
        return out.join(',');
    };
    setParam("cs_kc", "1");
    EXPECT_EQ(listed(false), "A:10,B:5,C:0");
    EXPECT_EQ(listed(true), "B:5,C:0");
    setParam("cs_kc", "0");
    EXPECT_EQ(listed(false), "A:10,B:5");
    EXPECT_EQ(listed(true), "B:5");
}
