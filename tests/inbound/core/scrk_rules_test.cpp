// Production receipts and rework returns: approval and cancellation through
// the kind's rules, the refusals that leave a document pending with nothing
// posted, the goods' counters and the rework picker.
#include <QSqlQuery>
#include <functional>

#include "approval.h"
#include "datamodule.h"
#include "dberrortext.h"
#include "enginefixture.h"
#include "headeredit.h"
#include "scrk_rules.h"
#include "testdb.h"

namespace {
const char *const kDay = "2026-03-05";
}

class ScrkRulesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", "甲产品", "4");
        addGoods("B", "乙产品", "0");
        execSql("update jxc_goods set g_jy=0");
        openingStock("A", "100001", "10", "4");
    }

    // A pending document of the shared tables (flag by the prefix).
    void document(const QString &number, const QList<DocLine> &lines, const QString &warehouse = "100001",
                  const QString &department = "100001", const QString &handler = "100001")
    {
        const int flag = number.startsWith("ST") ? -1 : 1;
        Decimal total;
        for (const DocLine &l : lines) {
            const Decimal amount = Decimal::fromString(l.qty) * Decimal::fromString(l.price);
            total = total + amount;
            execSql("insert into jxc_scrksp (gl_djh,g_sn,sc_dj,sc_sl,sc_zje,sc_flag,a_name,t_ph) "
                    "values (?,?,?,?,?,?,'admin','')",
                    {number, l.goods, l.price, l.qty, amount.toVariant(), flag});
        }
        execSql("insert into jxc_scrkd (gl_djh,de_sn,ck_sn,u_sn,a_name,sc_flag,sc_rq,sc_note,sc_yfje,sc_sfje,sc_status,"
                "sc_checker,sc_chkrq) values (?,?,?,?,'admin',?,'2026-03-05','备注',?,?,0,'','')",
                {number, department, warehouse, handler, flag, (flag < 0 ? -total : total).toVariant(),
                 (flag < 0 ? -total : total).toVariant()});
    }

    Outcome approve(const QString &number)
    {
        const ScrkRules rules(number.left(2));
        return approveDocument(rules.kind(), rules, number, "admin", kDay);
    }

    Outcome cancel(const QString &number)
    {
        const ScrkRules rules(number.left(2));
        Actor actor = sessionActor();
        actor.date = kDay;
        return rules.cancel(number, actor);
    }

    QString goods(const QString &g) { return row("select g_kc,g_cgpl,g_scjj,g_pjjj from jxc_goods where g_sn=?", {g}); }
    QString stock(const QString &g)
    {
        return row("select kc_sl,kc_cbj from jxc_kcsp where g_sn=? and ck_sn='100001'", {g});
    }
};

// Receipt in, return out; each cancelled again gives back every table but
// the last purchase price, which the cancellation leaves as the approval
// set it.
TEST_F(ScrkRulesTest, ApproveAndCancelRoundTripsOfBothKinds)
{
    execSql("update jxc_goods set g_cgpl=3,g_scjj=7 where g_sn='A'");
    document("SC26030510001", {{"A", "5", "10"}});
    const auto pending = snapshot({"jxc_goods.g_scjj"});
    ASSERT_TRUE(succeeded(approve("SC26030510001")));
    EXPECT_EQ(row("select sc_status,sc_checker,sc_chkrq from jxc_scrkd where gl_djh='SC26030510001'"),
              "1|admin|2026-03-05");
    EXPECT_EQ(row("select gl_flag,gl_sl,gl_zje,gl_sysl,ghs_sn,ghs_name,gl_note,gl_checker,gl_chkrq,ck_name,u_name,gl_kc "
                  "from jxc_goodslist where gl_djh='SC26030510001'"),
              QStringLiteral("sc|5|50|5|100001|默认部门|备注|admin|2026-03-05|主仓库|默认员工|15"));
    // Stock 10 at 4 and 5 at 10: average 6; one more receipt; its cost the
    // last purchase price.
    EXPECT_EQ(stock("A"), "15|6");
    EXPECT_EQ(goods("A"), "15|4|10|6");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("生产入库单SC26030510001通过审核，共1种商品"));
    ASSERT_TRUE(succeeded(cancel("SC26030510001")));
    EXPECT_EQ(snapshot({"jxc_goods.g_scjj"}), pending);

    document("ST26030510001", {{"A", "3", "4"}});
    const auto beforeReturn = snapshot();
    ASSERT_TRUE(succeeded(approve("ST26030510001")));
    EXPECT_EQ(row("select gl_flag,gl_sl,gl_zje,gl_sysl,gl_kc from jxc_goodslist where gl_djh='ST26030510001'"),
              "st|-3|-12|3|7");
    EXPECT_EQ(stock("A"), "7|4");
    // The purchase count falls, the last purchase price stays.
    EXPECT_EQ(goods("A"), "7|2|10|4");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("次品返工单ST26030510001通过审核，共1种商品"));
    ASSERT_TRUE(succeeded(cancel("ST26030510001")));
    EXPECT_EQ(snapshot(), beforeReturn);
}

// A goods item without other stock takes the line's cost as its average.
TEST_F(ScrkRulesTest, AReceiptIntoNoStockMakesTheLineCostTheAverage)
{
    document("SC26030510001", {{"B", "2", "3.5"}});
    ASSERT_TRUE(succeeded(approve("SC26030510001")));
    EXPECT_EQ(goods("B"), "2|1|3.5|3.5");
    EXPECT_EQ(stock("B"), "2|3.5");
}

// Something the document names is gone: the approval says which and
// nothing is written, the document stays pending.
TEST_F(ScrkRulesTest, ARefusedApprovalLeavesTheDocumentPendingAndNothingPosted)
{
    struct Case {
        const char *name;
        QString number;
        std::function<void()> make;
        QString refusal;
    };
    const QList<Case> cases = {
        {"goods deleted", "SC26030510001",
         [this] {
             document("SC26030510001", {{"A", "1", "4"}, {"B", "1", "2"}});
             execSql("delete from jxc_goods where g_sn='B'");
         },
         QStringLiteral("单据SC26030510001中的商品“B”已不存在，不能审核！")},
        {"warehouse deleted", "SC26030510002",
         [this] {
             addWarehouse("100009", "临时仓库");
             document("SC26030510002", {{"A", "1", "4"}}, "100009");
             execSql("delete from jxc_ckxx where ck_sn='100009'");
         },
         QStringLiteral("单据SC26030510002的仓库“100009”已不存在，不能审核！")},
        {"department deleted", "ST26030510003",
         [this] {
             document("ST26030510003", {{"A", "1", "4"}}, "100001", "999999");
         },
         QStringLiteral("单据ST26030510003的部门“999999”已不存在，不能审核！")},
        {"handler deleted", "SC26030510004",
         [this] {
             document("SC26030510004", {{"A", "1", "4"}}, "100001", "100001", "999999");
         },
         QStringLiteral("单据SC26030510004的经办人“999999”已不存在，不能审核！")},
        {"a line of 0", "SC26030510005",
         [this] {
             document("SC26030510005", {{"A", "0", "4"}});
         },
         QStringLiteral("商品“A”的数量必须大于0！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const auto before = snapshot();
        const ScrkRules rules(c.number.left(2));
        EXPECT_EQ(rules.checkApproval(c.number).outcome.message(), c.refusal);
        EXPECT_EQ(approve(c.number).message(), c.refusal);
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(value("select sc_status from jxc_scrkd where gl_djh=?", {c.number}), "0");
        EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_djh=?", {c.number}), "0");
    }
}

// A rework return takes out only what the warehouse holds, a goods item
// without a stock row there holding nothing; with negative stock allowed
// it is a question and the stock may go below 0.
TEST_F(ScrkRulesTest, TheReworkReturnIsRefusedForShortage)
{
    const ScrkRules st("ST");
    document("ST26030510001", {{"A", "12", "4"}});
    document("ST26030510002", {{"B", "1", "0"}});
    const QString shortA = QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“A”");

    setParam("cs_kc", 0);
    const auto before = snapshot();
    // Refused, the goods are named by code and name.
    const QString refusedA = QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“A 甲产品”：不能退货！");
    EXPECT_EQ(st.checkApproval("ST26030510001").outcome.message(), refusedA);
    EXPECT_EQ(approve("ST26030510001").message(), refusedA);
    EXPECT_EQ(approve("ST26030510002").message(),
              QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“B 乙产品”：不能退货！"));
    EXPECT_EQ(snapshot(), before);

    setParam("cs_kc", 1);
    const CheckResult asked = st.checkApproval("ST26030510001");
    EXPECT_TRUE(succeeded(asked.outcome));
    EXPECT_EQ(asked.questions, QStringList{shortA + QStringLiteral("：退货将会出现负库存，是否继续？")});
    ASSERT_TRUE(succeeded(approve("ST26030510001")));
    EXPECT_EQ(stock("A"), "-2|4");
    EXPECT_EQ(row("select g_kc from jxc_goods where g_sn='A'"), "-2");
}

TEST_F(ScrkRulesTest, AFailureAnywhereInTheApprovalLeavesTheDatabaseUnchanged)
{
    document("SC26030510001", {{"A", "5", "10"}});
    const auto before = snapshot();
    for (const char *on : {"before update on jxc_scrkd", "before insert on jxc_goodslist", "before update on jxc_kcsp",
                           "before update on jxc_goods", "before insert on jxc_log"}) {
        {
            const QString t = QString::fromLatin1(on);
            const testdb::FailingTrigger inject(t.section(" on ", 0, 0), t.section(" on ", 1), "injected failure");
            EXPECT_EQ(approve("SC26030510001").message(), dbFailureText("injected failure")) << on;
        }
        EXPECT_EQ(snapshot(), before) << on;
    }
}

// The rework picker offers what approved production receipts brought into
// the warehouse, with its stock there; the receipts' picker every goods item.
TEST_F(ScrkRulesTest, PickerListsOfBothKinds)
{
    addWarehouse("100002", "二号仓库");
    const auto listed = [](const ScrkRules &rules, const QString &warehouse) {
        PickerQuery q;
        q.target.warehouse = warehouse;
        const SqlStatement s = rules.pickerGoods(q);
        QSqlQuery query = openSelectQuery(s.sql, s.params);
        QStringList out;
        while (query.next())
            out << query.value("g_sn").toString() + ":" + Decimal::fromVariant(query.value("kc_sl")).toString();
        return out;
    };
    const ScrkRules sc("SC"), st("ST");
    EXPECT_EQ(listed(st, "100001"), QStringList());
    document("SC26030510001", {{"A", "2", "4"}});
    EXPECT_EQ(listed(st, "100001"), QStringList()) << "still pending";
    ASSERT_TRUE(succeeded(approve("SC26030510001")));
    EXPECT_EQ(listed(st, "100001"), QStringList{"A:12"});
    EXPECT_EQ(listed(st, "100002"), QStringList());
    ASSERT_TRUE(succeeded(cancel("SC26030510001")));
    EXPECT_EQ(listed(st, "100001"), QStringList());
    EXPECT_EQ(listed(sc, "100002").size(), 2);
}

// The header editor moves a rework return only to a warehouse holding its
// goods; a receipt goes anywhere.
TEST_F(ScrkRulesTest, AHeaderEditMovesAReturnOnlyWhereItsGoodsAre)
{
    addWarehouse("100002", "二号仓库");
    document("ST26030510001", {{"A", "2", "4"}});
    document("SC26030510002", {{"A", "2", "4"}});
    HeaderEdit e;
    e.number = "ST26030510001";
    e.warehouse = "100002";
    EXPECT_EQ(ScrkRules("ST").checkHeaderEdit(e).outcome.message(),
              QStringLiteral("当前仓库中不存在商品：“A”，不能更换仓库！"));
    e.warehouse = "100001";
    EXPECT_TRUE(succeeded(ScrkRules("ST").checkHeaderEdit(e).outcome));
    e.number = "SC26030510002";
    e.warehouse = "100002";
    EXPECT_TRUE(succeeded(ScrkRules("SC").checkHeaderEdit(e).outcome));
}
