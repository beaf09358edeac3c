/*
 * Puts a loss document through the shared stock posting and checks what one approval writes:
 * document status, ledger rows, stock figures, log entry and the kind's own step. LossRules
 * describes the posting and hands it to postStockDocument, while approveDocument receives those
 * rules together with the number of the pending document that SetUp stores. The second test makes
 * one write after another fail and compares the database with a snapshot taken beforehand.
 */
#include "approval.h"
#include "datamodule.h"
#include "dberrortext.h"
#include "enginefixture.h"
#include "stockposting.h"
#include "testdb.h"

namespace {
// A loss posted through the shared stock posting: one ledger row per line,
// the quantity taken out of the warehouse.
class LossRules : public KindRules {
public:
    LossRules() : KindRules(documentKind("BS")) {}
    void post(const QString &number, const Actor &actor) const override
    {
        StockPosting p;
        // The two lists pair by position, so a column added to one needs its expression at the
        // same place in the other. The closing placeholders fill gl_checker and gl_chkrq. Quantity
        // and amount are negated but the price is not: 3 lost at 4 gives -3, 4 and -12.
        p.inserts << LedgerInsert{"gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,u_name,gl_sl,gl_dj,gl_zje,gl_checker,"
                                  "gl_chkrq",
                                  "'bs',b.gl_djh,c.bs_bsrq,b.g_sn,d.g_name,c.ck_sn,e.ck_name,f.u_name,-1*b.bs_sl,b.bs_dj,"
                                  "-1*b.bs_zje,?,?"};
        p.afterMove = [this](const QString &n, const QList<LedgerRow> &rows) {
            moved << n + ":" + QString::number(rows.size());
        };
        p.log = QStringLiteral("审核报损单%1，共%2种商品");
        postStockDocument(kind(), p, number, actor);
    }
    // Mutable because post() is const, yet its callback has to record each call.
    mutable QStringList moved;
};
}  // namespace

class StockPostingTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp returns only from that function; without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        addGoods("A", "甲商品");
        addGoods("B", "乙商品");
        openingStock("A", "100001", "10", "4");
        openingStock("B", "100001", "5", "2");
        execSql("insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,bs_status,u_sn,bs_note,a_name) "
                "values ('BS26030110001','100001','2026-03-01',0,'100001','','admin')");
        execSql("insert into jxc_bssp (gl_djh,g_sn,bs_sl,bs_dj,bs_zje,a_name) values "
                "('BS26030110001','A',3,4,12,'admin'),('BS26030110001','B',1,2,2,'admin')");
    }
    LossRules rules;
};

TEST_F(StockPostingTest, LedgerRowsStockAndTheKindsOwnStepInOneApproval)
{
    ASSERT_TRUE(succeeded(approveDocument(documentKind("BS"), rules, "BS26030110001", "admin", "2026-03-02")));
    EXPECT_EQ(row("select bs_status,bs_checker,bs_chkrq from jxc_bsd"), "1|admin|2026-03-02");
    EXPECT_EQ(row("select gl_sl,gl_kc,gl_checker,gl_chkrq,ck_name from jxc_goodslist where gl_flag='bs' and g_sn='A'"),
              QStringLiteral("-3|7|admin|2026-03-02|主仓库"));
    EXPECT_EQ(row("select kc_sl from jxc_kcsp where g_sn='A'"), "7");
    EXPECT_EQ(row("select g_kc from jxc_goods where g_sn='B'"), "4");
    EXPECT_EQ(rules.moved, QStringList{"BS26030110001:2"});
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("审核报损单BS26030110001，共2种商品"));
}

TEST_F(StockPostingTest, AFailureAnywhereLeavesTheDatabaseUnchanged)
{
    const auto before = snapshot();
    for (const char *on : {"before update on jxc_bsd", "before insert on jxc_goodslist", "before update on jxc_goodslist",
                           "before update on jxc_kcsp", "before update on jxc_goods", "before insert on jxc_log"}) {
        {
            const QString t = QString::fromLatin1(on);
            // The text is split at " on ", so "before update on jxc_bsd" yields the event and the
            // table. Each round approves the same document again, which works only if the failed
            // round before left it pending.
            const testdb::FailingTrigger inject(t.section(" on ", 0, 0), t.section(" on ", 1), "injected failure");
            EXPECT_EQ(approveDocument(documentKind("BS"), rules, "BS26030110001", "admin", "2026-03-02").message(),
                      dbFailureText("injected failure"))
                << on;
        }
        EXPECT_EQ(snapshot(), before) << on;
    }
}
