// A transfer whose receiving row disagrees with its issuing row (as sets
// of the previous release hold them after back-dated changes) is brought
// into agreement by the next replay that walks it and by the
// recalculation, which also names the transfer rows it cannot pair.

#include <algorithm>

#include "approval.h"
#include "bmly_rules.h"
#include "departmentdocs.h"
#include "kcdb_rules.h"
#include "ledgercheck.h"
#include "outcomecheck.h"
#include "stockledger.h"
#include "transaction.h"
#include "transferdocs.h"
#include "transferrepair.h"
#include "upgrade.h"

class TransferRepair : public TransferChainTest {
protected:
    // 10 at 4 and a receipt of 10 at 10 (7); 5 go to the second warehouse at
    // 7 (35), 3 of those on to the third at 7 (21); then the first
    // transfer's receiving row is damaged to 20 (4 a piece), as an older
    // program left it.
    void damagedChain()
    {
        purchase("CJ26030110001", "2026-03-01", {{"A", "10", "10"}});
        ASSERT_TRUE(succeeded(::approveDocument("CJ26030110001")));
        transfer("DB26030510001", "2026-03-05", "5");
        transfer("DB26030610001", "2026-03-06", "3", kTransferIn, kTransferThird);
        execSql("update jxc_goodslist set gl_dj=4,gl_zje=20 where gl_djh='DB26030510001' and gl_sl>0");
        ASSERT_FALSE(transferDifferences().isEmpty());
    }
    void expectAgreement()
    {
        EXPECT_TRUE(transferDifferences().isEmpty()) << transferDifferences().join('\n').toStdString();
        EXPECT_TRUE(replayDifferences().isEmpty()) << replayDifferences().join('\n').toStdString();
        EXPECT_EQ(heldValue(), "140");  // 40 + 100 paid, nothing sold
        EXPECT_EQ(value("select gl_zje from jxc_goodslist where gl_djh='DB26030610001' and gl_sl>0"), "21");
    }
};

TEST_F(TransferRepair, TheRecalculationRepairsAReceivingRowAndTheTransfersAfterIt)
{
    damagedChain();
    QStringList unpaired;
    ASSERT_TRUE(recalculateLedger("", "2000-01-01", {}, &unpaired));
    EXPECT_TRUE(unpaired.isEmpty()) << unpaired.join('\n').toStdString();
    expectAgreement();
    EXPECT_EQ(value("select db_zje from jxc_dbsp where gl_djh='DB26030510001'"), "35");
}

// A back-dated requisition in the issuing warehouse leaves its average as
// it is, and so the issuing row; its replay walks the transfer and
// repairs the receiving row all the same.
TEST_F(TransferRepair, AReplayThatWalksTheTransferRepairsItsReceivingRow)
{
    damagedChain();
    departmentdocs::header("LY26030210001", 1, "2026-03-02");
    departmentdocs::line("LY26030210001", "A", "1", "7", 1);
    BmlyRules requisition;
    ASSERT_TRUE(succeeded(approveDocument(requisition.kind(), requisition, "LY26030210001", "admin", "2026-03-20")));
    EXPECT_TRUE(transferDifferences().isEmpty()) << transferDifferences().join('\n').toStdString();
    EXPECT_TRUE(replayDifferences().isEmpty()) << replayDifferences().join('\n').toStdString();
    EXPECT_EQ(heldValue(), "133");  // 140 less the 7 taken
}

// Rows pair by their line: a document that lost one line's receiving row
// keeps its other line in agreement, and the recalculation names the row
// left without its counterpart instead of passing the document over.
TEST_F(TransferRepair, RowsPairByTheirLineAndAnUnpairedRowIsNamed)
{
    purchase("CJ26030110001", "2026-03-01", {{"A", "10", "10"}, {"B", "5", "2"}});
    ASSERT_TRUE(succeeded(::approveDocument("CJ26030110001")));
    header("DB26030510001");
    line("DB26030510001", "A", "5", "4");
    line("DB26030510001", "B", "2", "2");
    ASSERT_TRUE(succeeded(approveDocument(rules.kind(), rules, "DB26030510001", "admin", "2026-03-20")));
    const QString lost = value("select id from jxc_goodslist where gl_djh='DB26030510001' and g_sn='B' and gl_sl>0");
    execSql("delete from jxc_goodslist where id=?", {lost});
    execSql("update jxc_goodslist set gl_zje=20 where gl_djh='DB26030510001' and g_sn='A' and gl_sl>0");

    QStringList unpaired;
    ASSERT_TRUE(recalculateLedger("", "2000-01-01", {}, &unpaired));
    EXPECT_EQ(value("select gl_zje from jxc_goodslist where gl_djh='DB26030510001' and g_sn='A' and gl_sl>0"), "35");
    EXPECT_TRUE(transferDifferences().isEmpty()) << transferDifferences().join('\n').toStdString();
    ASSERT_EQ(unpaired.size(), 1) << unpaired.join('\n').toStdString();
    EXPECT_EQ(unpaired.first(),
              QString("调拨单DB26030510001（2026-03-05）商品B 乙商品，仓库100001 主仓库，数量-2：没有对应的调入记录"));
}

// A receiving row that lost its id2 beside an issuing row that kept it is
// still the transfer's other row when the document holds no other row of
// the goods item and quantity: the recalculation brings it into agreement
// and names nothing.
TEST_F(TransferRepair, AReceivingRowWithoutItsLineStillPairsWithTheOneIssuingRowLeft)
{
    damagedChain();
    execSql("update jxc_goodslist set id2=null where gl_djh='DB26030510001' and gl_sl>0");
    QStringList unpaired;
    ASSERT_TRUE(recalculateLedger("", "2000-01-01", {}, &unpaired));
    EXPECT_TRUE(unpaired.isEmpty()) << unpaired.join('\n').toStdString();
    EXPECT_EQ(value("select gl_zje from jxc_goodslist where gl_djh='DB26030510001' and gl_sl>0"), "35");
    EXPECT_EQ(value("select gl_zje from jxc_goodslist where gl_djh='DB26030610001' and gl_sl>0"), "21");
    EXPECT_TRUE(replayDifferences().isEmpty()) << replayDifferences().join('\n').toStdString();
}

// The one-time repair of an upgraded set over a pair with a long history:
// the damaged transfer's receiving warehouse holds 3000 receipts after it,
// each of which the repair re-values. Its bar moves in small steps all
// through the rows of that one pair, and a stop answered in the middle of
// them is heard before the next rows are walked, leaving the set as it
// was and still waiting for the repair.
TEST_F(TransferRepair, ALongPairMovesTheBarThroughItsRowsAndAStopThereUndoesEverything)
{
    damagedChain();
    constexpr int kLong = 3000;
    {
        Transaction tx;
        for (int i = 0; i < kLong; ++i)
            execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje) "
                    "values ('cj','2026-03-10','A',?,1,9,9)",
                    {kTransferIn});
        execSql("update jxc_kcsp set kc_sl=kc_sl+? where g_sn='A' and ck_sn=?", {kLong, kTransferIn});
        tx.commit();
    }
    // As the upgrade leaves a set of the previous release: marked.
    if (tableExists("jxc_upgradework"))
        execSql("drop table jxc_upgradework");
    upgradeSchema();
    ASSERT_TRUE(upgradedTransfersPending());
    constexpr int kEvery = 100;
    setRepairPollRows(kEvery);
    const auto before = snapshot();

    // A stop once the long pair is half walked.
    const qint64 start = replayedRowCount();
    qint64 stoppedAt = -1;
    int callsAfterTheStop = 0;
    const bool stoppedRun = repairUpgradedTransfers([&](int, int) {
        if (stoppedAt >= 0) {
            ++callsAfterTheStop;
            return true;
        }
        if (replayedRowCount() - start < kLong / 2)
            return true;
        stoppedAt = replayedRowCount();
        return false;
    });
    const qint64 walkedAfterTheStop = replayedRowCount() - stoppedAt;
    setRepairPollRows(2000);
    EXPECT_FALSE(stoppedRun);
    ASSERT_GE(stoppedAt, 0);
    EXPECT_LT(stoppedAt - start, kLong / 2 + kEvery);
    EXPECT_EQ(walkedAfterTheStop, 0);
    EXPECT_EQ(callsAfterTheStop, 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(upgradedTransfersPending());

    // The whole run: steps that never go back, none far from the last,
    // through the replays from the reading's fifth to the end.
    setRepairPollRows(kEvery);
    QList<int> steps;
    const bool repaired = repairUpgradedTransfers([&](int done, int total) {
        EXPECT_EQ(total, 1000);
        steps.append(done);
        return true;
    });
    setRepairPollRows(2000);
    ASSERT_TRUE(repaired);
    EXPECT_TRUE(std::is_sorted(steps.cbegin(), steps.cend()));
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.last(), 1000);
    const int replaySteps = int(std::count_if(steps.cbegin(), steps.cend(), [](int s) { return s > 200 && s < 1000; }));
    EXPECT_GE(replaySteps, 2 * kLong / kEvery * 8 / 10);
    int widest = 0;
    for (qsizetype i = 1; i < steps.size(); ++i)
        if (steps.at(i - 1) >= 200)
            widest = qMax(widest, steps.at(i) - steps.at(i - 1));
    EXPECT_LE(widest, 50);
    EXPECT_TRUE(transferDifferences().isEmpty()) << transferDifferences().join('\n').toStdString();
    EXPECT_TRUE(replayDifferences().isEmpty()) << replayDifferences().join('\n').toStdString();
    EXPECT_EQ(value("select gl_zje from jxc_goodslist where gl_djh='DB26030610001' and gl_sl>0"), "21");
    // The 3000 receipts of 9 follow the 2 left at 7, the average rounded
    // to the cent after each.
    EXPECT_EQ(row("select gl_kc,gl_pjjj from jxc_goodslist where g_sn='A' and ck_sn=? order by gl_kdrq desc,id desc "
                  "limit 1",
                  {kTransferIn}),
              "3002|8.87");
    EXPECT_FALSE(upgradedTransfersPending());
}
