// The customer return's rules: its negated money and what its approval
// does to the customer's balance, approval and cancellation as a round
// trip, the cancel's stock check, the picker's lists by cs_xt, the line
// costs and the header editor's warehouse check.

#include "approval.h"
#include "datamodule.h"
#include "docqueries.h"
#include "drafts.h"
#include "enginefixture.h"
#include "headeredit.h"
#include "runtime.h"
#include "salerows.h"
#include "savedoc.h"
#include "xsth_rules.h"

#include <optional>

using salerows::expectLedgerInvariants;

namespace {
const QString kXt = QStringLiteral("XT26030110001");
}  // namespace

class XsthRulesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲"), "4");
        addGoods("B", QStringLiteral("乙"), "3");
        execSql("update jxc_goods set g_sj=10 where g_sn='A'");
        execSql("update jxc_goods set g_jy=0 where g_sn<>'00000000'");
        openingStock("A", "100001", "10", "4");
        openingStock("B", "100001", "5", "3");
    }
    // A draft line of the operator admin, as the picker's copy leaves it
    // (the frame then completes the kind's columns).
    void draft(const QString &number, const QString &goods, const QString &qty, const QString &price,
               const QString &note = "")
    {
        const Decimal amount = Decimal::fromString(qty) * Decimal::fromString(price);
        execSql("insert into jxc_xsthsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name,t_ph) values (?,?,?,?,?,'admin',?)",
                {number, goods, price, qty, amount.toVariant(), note});
        rules.completeLines(number, target(number));
    }
    DocTarget target(const QString &number) const { return DocTarget{number, "2026-03-01", "100001", "100001"}; }
    HeaderValues values(std::optional<Decimal> refund, const QString &note = "")
    {
        HeaderValues h;
        h.operatorName = "admin";
        h.date = "2026-03-01";
        h.today = "2026-03-01";
        h.warehouse = "100001";
        h.partner = "100001";
        h.partnerText = QStringLiteral("普通客户");
        h.handler = "100001";
        h.note = note;
        h.paid = refund;
        h.settlementMode = 0;  // whatever a hidden combo holds: a return books the rest
        return h;
    }
    Outcome approve(const QString &number, const QString &day = "2026-03-02")
    {
        if (const CheckResult c = rules.checkApproval(number); !c.outcome.ok())
            return c.outcome;
        return approveDocument(rules.kind(), rules, number, "admin", day);
    }
    Decimal balance() { return Decimal::fromString(value("select kh_lwje from jxc_khxx where kh_sn='100001'")); }
    QStringList listed(DocStatement which)
    {
        DocQuery q;
        q.from = QDate(2026, 3, 1);
        q.to = QDate(2026, 3, 31);
        const SqlStatement s = docStatement(rules.kind(), which, q);
        QSqlQuery r = openSelectQuery(s.sql, s.params);
        QStringList out;
        while (r.next())
            out << r.value("gl_djh").toString() + ":" + Decimal::fromVariant(r.value("wfje")).toString();
        return out;
    }
    XsthRules rules;
};

// Due and refund are stored negated and the rest always goes to the
// account: the approval lowers the customer's balance by what is not
// refunded. A note with an apostrophe is stored and posted as typed.
TEST_F(XsthRulesTest, RefundIsStoredNegatedAndTheRestLowersTheBalance)
{
    struct Case {
        const char *name;
        std::optional<Decimal> refund;
        QString header;  // th_yfje|th_sfje|th_jsfs|th_qk
        QString balance;
    };
    const QList<Case> cases{
        {"part refunded", Decimal(30), "-100|-30|1|0", "-70"},
        {"all refunded", Decimal(100), "-100|-100|1|0", "0"},
        {"nothing refunded", Decimal(0), "-100|0|1|0", "-100"},
        {"refund hidden", std::nullopt, "-100|-100|1|0", "0"},
    };
    const QString note = QStringLiteral("O'Neil 退回");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *t : {"jxc_xsthd", "jxc_xsthsp", "jxc_ysyfk"})
            execSql(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        execSql("delete from jxc_goodslist where gl_flag='xt'");
        execSql("update jxc_khxx set kh_lwje=0");
        draft(kXt, "A", "6", "10");
        draft(kXt, "B", "4", "10");
        ASSERT_EQ(saveDocument(rules.kind(), rules, kXt, values(c.refund, note)), kXt);
        EXPECT_EQ(row("select th_yfje,th_sfje,th_jsfs,th_qk from jxc_xsthd where gl_djh=?", {kXt}), c.header);
        ASSERT_TRUE(succeeded(approve(kXt)));
        EXPECT_EQ(balance().toString(), c.balance);
        EXPECT_EQ(row("select k_yfje,k_sfje,k_djlx,k_note from jxc_ysyfk where gl_djh=?", {kXt}),
                  c.header.section('|', 0, 1) + "|XT|" + note);
        EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_djh=? and gl_note=?", {kXt, note}), "2");
    }
    // The pending list shows what is left unpaid as stored, the query list
    // as the return means it.
    execSql("delete from jxc_ysyfk");
    const QString pending = QStringLiteral("XT26030110002");
    draft(pending, "A", "10", "10");
    ASSERT_EQ(saveDocument(rules.kind(), rules, pending, values(Decimal(30))), pending);
    ASSERT_TRUE(succeeded(approve(pending)));
    EXPECT_EQ(listed(DocStatement::DocumentView).first(), pending + ":70");  // newest first
    ASSERT_TRUE(succeeded(rules.cancel(pending, sessionActor())));
    EXPECT_EQ(listed(DocStatement::PendingList), QStringList{pending + ":-70"});
}

// Approve, cancel and approve again with two lines of one goods item and a
// later sale of it: stock, sold quantity, the running ledger, the goods'
// counts and the customer's balance are those of one approval, and the
// cancellation leaves every table as before.
TEST_F(XsthRulesTest, CancelRestoresEverythingForTwoLinesOfOneGoods)
{
    saleReturn(kXt, "2026-03-01", {{"A", "2", "10"}, {"A", "3", "10"}});
    execSql("update jxc_xsthsp set th_cbj=4,th_zcb=th_sl*4");
    execSql("update jxc_xsthd set th_checker='',th_chkrq=''");
    // A later sale of A, replayed after the return.
    sale("XS26030510001", "2026-03-05", {{"A", "4", "12"}});
    ASSERT_TRUE(succeeded(approveDocument("XS26030510001")));
    const auto before = snapshot();

    ASSERT_TRUE(succeeded(approve(kXt)));
    const QStringList skip{"jxc_goodslist.id", "jxc_ysyfk.id"};
    const auto once = snapshot(skip);
    EXPECT_EQ(row("select kc_sl,kc_xssl from jxc_kcsp where g_sn='A' and ck_sn='100001'"), "11|-1");
    EXPECT_EQ(value("select g_xspl from jxc_goods where g_sn='A'"), "3");  // one per line posted
    EXPECT_EQ(balance().toString(), "-2");                                 // the sale's 48 less the return's 50
    expectLedgerInvariants();

    const CheckResult c = rules.checkCancel(kXt, sessionActor());
    EXPECT_TRUE(succeeded(c.outcome));
    EXPECT_TRUE(c.questions.isEmpty());
    ASSERT_TRUE(succeeded(rules.cancel(kXt, sessionActor())));
    EXPECT_EQ(snapshot(), before);
    expectLedgerInvariants();

    ASSERT_TRUE(succeeded(approve(kXt)));
    EXPECT_EQ(snapshot(skip), once);
}

// Taking the returned goods out again is checked against the stock: asked
// with negative stock allowed, refused otherwise; a later stocktaking of
// the goods refuses the cancellation, a pending one the approval.
TEST_F(XsthRulesTest, CancelChecksTheStockAndTheStocktakingLocks)
{
    saleReturn(kXt, "2026-03-01", {{"B", "3", "10"}});
    ASSERT_TRUE(succeeded(approve(kXt)));
    sale("XS26030510001", "2026-03-05", {{"B", "7", "12"}});
    ASSERT_TRUE(succeeded(approveDocument("XS26030510001")));  // 5 + 3 - 7 = 1 left
    const QString head = QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“B");
    setParam("cs_kc", "0");
    EXPECT_EQ(rules.checkCancel(kXt, sessionActor()).outcome.message(), head + QStringLiteral(" 乙”：不能出库！"));
    setParam("cs_kc", "1");
    const CheckResult asked = rules.checkCancel(kXt, sessionActor());
    EXPECT_TRUE(succeeded(asked.outcome));
    EXPECT_EQ(asked.questions, QStringList{head + QStringLiteral("”：出库将会出现负库存，是否继续？")});

    // A stocktaking of B posted after the return.
    execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl) values "
            "('pd','PD26031010001','2026-03-10','B','100001',0)");
    EXPECT_TRUE(rules.checkCancel(kXt, sessionActor()).outcome.message().startsWith(QStringLiteral("在此单据‘") + kXt));
    execSql("delete from jxc_goodslist where gl_flag='pd'");

    const QString locked = QStringLiteral("XT26030110002");
    saleReturn(locked, "2026-03-01", {{"B", "1", "10"}});
    execSql("insert into jxc_kcpd (gl_djh,ck_sn,pd_rq,pd_status,a_name) values ('PD26020110001','100001',"
            "'2026-02-01',0,'admin')");
    execSql("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,a_name) values ('PD26020110001','B',1,1,'admin')");
    EXPECT_TRUE(approve(locked).message().startsWith(QStringLiteral("还有未审核的库存盘点单")));
    EXPECT_EQ(value("select th_status from jxc_xsthd where gl_djh=?", {locked}), "0");
}

// A return line of negative quantity takes goods out of the warehouse: the
// shortage rule holds for it as for a sale, net of what the return brings
// in of the same goods.
TEST_F(XsthRulesTest, ANegativeReturnLineIsShortLikeASale)
{
    saleReturn(kXt, "2026-03-01", {{"B", "-7", "10"}, {"A", "-3", "10"}});  // 5 of B in stock, 10 of A
    setParam("cs_kc", "0");
    const QString refusal = approve(kXt).message();
    EXPECT_TRUE(refusal.contains(QStringLiteral("库存不足")) && refusal.contains(QStringLiteral("B")))
        << refusal.toStdString();
    EXPECT_EQ(value("select th_status from jxc_xsthd where gl_djh=?", {kXt}), "0");
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='B'"), "5");
    setParam("cs_kc", "1");
    const CheckResult asked = rules.checkApproval(kXt);
    EXPECT_TRUE(succeeded(asked.outcome));
    EXPECT_EQ(asked.questions.size(), 1);

    // Brought back on balance: nothing to take out.
    const QString more = QStringLiteral("XT26030110003");
    saleReturn(more, "2026-03-01", {{"B", "-7", "10"}, {"B", "9", "10"}});
    setParam("cs_kc", "0");
    EXPECT_TRUE(succeeded(approve(more)));
}

// With cs_xt on, only goods the customer bought from this warehouse in
// approved sales and still stocked there; off, every goods item with its
// stock over all warehouses, also without any stock.
TEST_F(XsthRulesTest, PickerOffersTheCustomersGoodsOfTheWarehouseWithCsXt)
{
    addGoods("C", QStringLiteral("丙"), "2");
    addWarehouse("100009", QStringLiteral("分库"));
    openingStock("C", "100009", "4", "2");
    execSql("update jxc_goods set g_jy=0 where g_sn<>'00000000'");
    addGoods("D", QStringLiteral("丁"), "2");  // never stocked anywhere
    execSql("update jxc_goods set g_jy=0 where g_sn='D'");
    execSql("insert into jxc_khxx (kh_sn,kh_name,kh_lwje,kt_sn,kh_forbid) values ('100002',?,0,'1000',0)",
            {QStringLiteral("别的客户")});
    // The general customer bought C in the other warehouse and B here; A
    // was sold here to another customer, D to him in a pending sale only.
    const auto soldTo = [](const QString &number, const QString &goods, const QString &customer,
                           const QString &warehouse, int status) {
        salerows::header(number, "2026-02-01", "0", "0", 1, customer);
        execSql("update jxc_lsxsd set ls_status=?,ck_sn=? where gl_djh=?", {status, warehouse, number});
        salerows::line(number, goods, "1", "5");
    };
    soldTo("XS26020110001", "C", "100001", "100009", 1);
    soldTo("XS26020110002", "B", "100001", "100001", 1);
    soldTo("XS26020110003", "A", "100002", "100001", 1);
    soldTo("XS26020110004", "D", "100001", "100001", 0);
    const auto offered = [this](const QString &warehouse) {
        PickerQuery q;
        q.target = DocTarget{kXt, "2026-03-01", warehouse, "100001"};
        const SqlStatement s = rules.pickerGoods(q);
        QSqlQuery r = openSelectQuery(s.sql, s.params);
        EXPECT_TRUE(r.isActive()) << s.sql.toStdString();
        QStringList out;
        while (r.next())
            out << r.value("g_sn").toString() + ":" + Decimal::fromVariant(r.value("kc_sl")).toString() + "@" +
                       Decimal::fromVariant(r.value("g_sj")).toString();
        out.sort();
        return out.join(',');
    };
    setParam("cs_xt", "1");
    EXPECT_EQ(offered("100001"), "B:5@0");
    EXPECT_EQ(offered("100009"), "C:4@0");
    setParam("cs_xt", "0");
    EXPECT_EQ(offered("100001"), "A:10@10,B:5@0,C:4@0,D:0@0");
}

// A line costs the warehouse's cost at the document's date, rounded like
// every line total; its rate is 1 and th_zhje its amount. The header
// editor wants a stock row for every goods item in the chosen warehouse,
// and tests no more.
TEST_F(XsthRulesTest, LinesCarryTheWarehouseCostAndTheEditorWantsStockRows)
{
    draft(kXt, "A", "3", "10.01");
    EXPECT_EQ(row("select th_zje,th_zhje,th_dzl,th_cbj,th_zcb from jxc_xsthsp where gl_djh=?", {kXt}),
              "30.03|30.03|1|4|12");
    EXPECT_EQ(rules.stage("A", target(kXt)).price.toString(), "10");

    addGoods("C", QStringLiteral("丙"), "2");
    ASSERT_EQ(saveDocument(rules.kind(), rules, kXt, values(Decimal(0))), kXt);
    addWarehouse("100009", QStringLiteral("分库"));
    HeaderEdit e{kXt, "2026-03-01", "100009", "100001", "100001", std::nullopt};
    EXPECT_EQ(rules.checkHeaderEdit(e).outcome.message(), QStringLiteral("当前仓库中不存在商品：“A”，不能更换仓库！"));
    openingStock("A", "100009", "0", "4");
    const HeaderEditCheck ok = rules.checkHeaderEdit(e);
    EXPECT_TRUE(succeeded(ok.outcome));
    EXPECT_TRUE(ok.questions.isEmpty());
}
