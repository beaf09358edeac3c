#include <QDate>
#include <QRandomGenerator>
#include <vector>

#include "datamodule.h"
#include "decimal.h"
#include "enginefixture.h"
#include "ledgercheck.h"
#include "stockledger.h"
#include "testdb.h"
#include "transaction.h"
#include "outcomecheck.h"

namespace {
// One progress report of a replay.
struct Step {
    int done;
    int total;
};

// The running columns of every ledger row and the stock rows, as text.
QStringList ledgerState()
{
    return testdb::rows("select id,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist order by id") +
           testdb::rows("select g_sn,ck_sn,kc_sl,kc_cbj from jxc_kcsp order by g_sn,ck_sn");
}
}  // namespace

// A best-selling goods item with a long history in the first warehouse,
// beside two short histories written in the same days (the same item in a
// second warehouse, another item in the first), in date order as a ledger
// fills, with the running columns a recalculation from scratch gives them.
// Replays write in chunks and report their progress: the tests make both
// small (so many rows at a time) so that a history of a few thousand rows
// spans many of them.
class DeepReplay : public EngineTest {
protected:
    static constexpr int kDeepRows = 2400;
    static constexpr int kEveryRows = 300;

    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addWarehouse("100002", "二号仓");
        addGoods("G", "G", "5");
        addGoods("H", "H", "5");
        struct Pair {
            const char *goods;
            const char *warehouse;
            int rows;
            int next = 0;
        };
        std::vector<Pair> pairs{{"G", "100001", kDeepRows}, {"G", "100002", 60}, {"H", "100001", 90}};
        const char *const flags[] = {"cj", "xs", "ct", "xt", "sc", "st", "ly", "lt", "db", "pd", "bs", "by"};
        QRandomGenerator rng(45);
        const QDate start(2025, 1, 2);
        const int days = 300;
        Transaction tx;
        for (;;) {
            // The pair whose next row falls first.
            Pair *p = nullptr;
            for (Pair &c : pairs)
                if (c.next < c.rows && (!p || qint64(c.next) * p->rows < qint64(p->next) * c.rows))
                    p = &c;
            if (!p)
                break;
            const int r = p->next++;
            // Each pair opens with its stock, so that its first row sets the
            // average whatever the goods' average says.
            const QString flag = r == 0 ? "qc" : flags[rng.bounded(12)];
            Decimal qty(1 + int(rng.bounded(20)));
            if (flag == "ct" || flag == "st" || flag == "bs" || flag == "xt" || flag == "lt" ||
                (flag == "db" && rng.bounded(2)))
                qty = -qty;
            if (flag == "xs" || flag == "ly")
                qty = Decimal(int(rng.bounded(8)) + 1);
            const Decimal price = Decimal::fromUnits(1000000 + qint64(rng.bounded(9000000)));
            execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje) values (?,?,?,?,?,?,?)",
                    {flag, start.addDays(qint64(r) * days / p->rows).toString("yyyy-MM-dd"), p->goods, p->warehouse,
                     qty.toVariant(), price.toVariant(), (qty * price).rounded(2).toVariant()});
        }
        for (const Pair &p : pairs)
            execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values (?,?,0,0)", {p.goods, p.warehouse});
        tx.commit();
        ASSERT_TRUE(recalculateLedger("", ""));
        execSql("update jxc_kcsp set kc_sl=(select l.gl_kc from jxc_goodslist l where l.g_sn=jxc_kcsp.g_sn and "
                "l.ck_sn=jxc_kcsp.ck_sn order by l.gl_kdrq desc,l.id desc limit 1)");
        ASSERT_EQ(replayDifferences(), QStringList());
        // A one-line receipt of the best-seller before its whole history.
        purchase("CJ25010110001", "2025-01-01", {{"G", "2", "5"}});
    }

    // A progress that records each report and answers as stop says.
    WorkProgress recorder(std::function<bool(const Step &)> answer = {})
    {
        return [this, answer](int done, int total) {
            m_steps.push_back({done, total});
            return !answer || answer(m_steps.back());
        };
    }
    std::vector<Step> m_steps;
};

TEST_F(DeepReplay, BackDatedReceiptOnALongHistoryGivesTheLedgerAnIndependentReplayGivesAndItsCancelTakesItBack)
{
    const QStringList before = ledgerState();
    const QStringList others = testdb::rows(
        "select id,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where g_sn<>'G' or ck_sn<>'100001'");
    {
        const ReplayProgress progress(recorder(), 0, kEveryRows);
        ASSERT_TRUE(succeeded(approveDocument("CJ25010110001")));
    }
    EXPECT_EQ(replayDifferences(), QStringList());
    // Every later row of the pair moved by the two received, the others not.
    EXPECT_EQ(value("select count(*) from jxc_goodslist where g_sn='G' and ck_sn='100001' and gl_djh is null"),
              QString::number(kDeepRows));
    EXPECT_EQ(testdb::rows("select id,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist "
                           "where (g_sn<>'G' or ck_sn<>'100001')"),
              others);

    // A cancellation replays it all again, back to the ledger before.
    {
        const ReplayProgress progress(recorder(), 0, kEveryRows);
        ASSERT_TRUE(succeeded(cancelApproval("CJ25010110001")));
    }
    EXPECT_EQ(ledgerState(), before);
    EXPECT_EQ(replayDifferences(), QStringList());
}

TEST_F(DeepReplay, LongReplayReportsItsProgressAndStoppingItUndoesTheWholeApproval)
{
    // No report before the replay has run for the time given: a short one
    // shows nothing.
    {
        const ReplayProgress progress(recorder(), 60000, kEveryRows);
        ASSERT_TRUE(succeeded(approveDocument("CJ25010110001")));
    }
    EXPECT_TRUE(m_steps.empty());
    ASSERT_TRUE(succeeded(cancelApproval("CJ25010110001")));

    // Reading reports by the date reached, writing (where it follows the
    // reading) by the rows written, in hundredths, rising to the whole: at
    // least once per so many rows.
    {
        const ReplayProgress progress(recorder(), 0, kEveryRows);
        ASSERT_TRUE(succeeded(approveDocument("CJ25010110001")));
    }
    ASSERT_GE(m_steps.size(), size_t(kDeepRows / kEveryRows));
    for (size_t i = 0; i < m_steps.size(); ++i) {
        EXPECT_EQ(m_steps[i].total, 100) << i;
        if (i > 0) {
            EXPECT_GE(m_steps[i].done, m_steps[i - 1].done) << i;
        }
    }
    EXPECT_LT(m_steps.front().done, 30);
    EXPECT_EQ(m_steps.back().done, 100);
    ASSERT_TRUE(succeeded(cancelApproval("CJ25010110001")));

    // 取消 while reading or while writing: the approval is refused with the
    // text and leaves the ledger, the stock and the document as they were.
    for (const int stopAt : {1, int(m_steps.size()) - 2}) {
        const QStringList before = ledgerState();
        m_steps.clear();
        {
            const ReplayProgress progress(recorder([&](const Step &) { return int(m_steps.size()) < stopAt; }), 0,
                                          kEveryRows);
            EXPECT_EQ(approveDocument("CJ25010110001").message(), kReplayStoppedText) << stopAt;
        }
        EXPECT_EQ(int(m_steps.size()), stopAt);
        EXPECT_EQ(ledgerState(), before) << stopAt;
        EXPECT_EQ(value("select j_status from jxc_jhd where gl_djh='CJ25010110001'"), "0");
    }
    // Guards nest: the one outside hears again when the inner one ends.
    m_steps.clear();
    {
        const ReplayProgress outer(recorder(), 0, kEveryRows);
        {
            const ReplayProgress inner([](int, int) { return true; }, 0, kEveryRows);
        }
        ASSERT_TRUE(succeeded(approveDocument("CJ25010110001")));
    }
    EXPECT_FALSE(m_steps.empty());
    EXPECT_EQ(replayDifferences(), QStringList());
}
