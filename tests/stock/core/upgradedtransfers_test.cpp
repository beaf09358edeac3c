// A set written by the previous release, whose replays never compared a
// transfer's receiving row with its issuing row, is marked by the upgrade
// and has its transfers brought into agreement once after it is opened:
// the receiving rows, the warehouses after them, the costs booked there.
// A failure or a stop leaves it as it was, still marked; a new set and a
// set without transfers are never marked.

#include <algorithm>

#include "approval.h"
#include "datamodule.h"
#include "dberror.h"
#include "ledgercheck.h"
#include "outcomecheck.h"
#include "tablesets.h"
#include "testdb.h"
#include "transaction.h"
#include "transferdocs.h"
#include "transferrepair.h"
#include "upgrade.h"

class TransferRepairOfAnUpgradedSet : public TransferChainTest {
protected:
    // The set as the previous release leaves it: 10 of A at 4 and a receipt
    // of 10 at 10 (7 a piece), 5 go to the second warehouse, whose
    // receiving row that release left at 20 (4 a piece) after a back-dated
    // change; then 3 go on to the third warehouse at the 4 the second one
    // holds, and 1 is sold there at that cost. Each later document is
    // approved through the real approval path, which replays only from
    // its own date. The set has no mark yet.
    void setOfThePreviousRelease()
    {
        purchase("CJ26030110001", "2026-03-01", {{"A", "10", "10"}});
        ASSERT_TRUE(succeeded(::approveDocument("CJ26030110001")));
        transfer("DB26030510001", "2026-03-05", "5");
        execSql("update jxc_goodslist set gl_dj=4,gl_zje=20,gl_pjjj=4,gl_kczje=20 "
                "where gl_djh='DB26030510001' and gl_sl>0");
        execSql("update jxc_kcsp set kc_cbj=4 where g_sn='A' and ck_sn=?", {kTransferIn});
        transfer("DB26030610001", "2026-03-06", "3", kTransferIn, kTransferThird);
        sale("XS26030710001", "2026-03-07", {{"A", "1", "10"}}, "100001", kTransferThird);
        ASSERT_TRUE(succeeded(::approveDocument("XS26030710001")));
        ASSERT_EQ(value("select gl_zje from jxc_goodslist where gl_djh='DB26030610001' and gl_sl>0"), "12");
        ASSERT_EQ(value("select gl_cbj from jxc_goodslist where gl_djh='XS26030710001'"), "4");
        ASSERT_FALSE(transferDifferences().isEmpty());
        withoutMark();
    }
    // As a set of the previous release, which had no table of upgrade works.
    static void withoutMark()
    {
        if (tableExists("jxc_upgradework"))
            execSql("drop table jxc_upgradework");
    }
    static QString mark() { return getSqlValue("select uw_pending from jxc_upgradework where uw_name='transfers'"); }
    void expectAgreement()
    {
        EXPECT_TRUE(transferDifferences().isEmpty()) << transferDifferences().join('\n').toStdString();
        EXPECT_TRUE(replayDifferences().isEmpty()) << replayDifferences().join('\n').toStdString();
        EXPECT_TRUE(bookedCostDifferences().isEmpty()) << bookedCostDifferences().join('\n').toStdString();
        // 3 at 7 reach the third warehouse; the sale there took 7 out.
        EXPECT_EQ(value("select gl_zje from jxc_goodslist where gl_djh='DB26030610001' and gl_sl>0"), "21");
        EXPECT_EQ(row("select gl_cbj,gl_zcb from jxc_goodslist where gl_djh='XS26030710001'"), "7|7");
        EXPECT_EQ(value("select db_zje from jxc_dbsp where gl_djh='DB26030510001'"), "35");
        EXPECT_EQ(heldValue(), "133");  // 40 + 100 paid, less the 7 sold
    }
};

TEST_F(TransferRepairOfAnUpgradedSet, IsRepairedOnceAfterTheUpgradeAndNeverAgain)
{
    setOfThePreviousRelease();
    upgradeSchema();
    EXPECT_EQ(mark(), "1");
    ASSERT_TRUE(upgradedTransfersPending());

    QList<QPair<int, int>> steps;
    QStringList unpaired;
    ASSERT_TRUE(repairUpgradedTransfers(
        [&](int done, int total) {
            steps.append({done, total});
            return true;
        },
        &unpaired));
    expectAgreement();
    EXPECT_TRUE(unpaired.isEmpty()) << unpaired.join('\n').toStdString();
    EXPECT_EQ(mark(), "0");
    EXPECT_FALSE(upgradedTransfersPending());
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.last().first, steps.last().second);

    // The next openings find the mark cleared and write nothing, whatever
    // the ledger holds.
    execSql("update jxc_goodslist set gl_zje=20 where gl_djh='DB26030510001' and gl_sl>0");
    const auto before = snapshot();
    upgradeSchema();
    EXPECT_TRUE(repairUpgradedTransfers());
    EXPECT_EQ(snapshot(), before);
}

// A failure in the middle and a stop by the user's 取消 undo everything,
// the mark included; the next opening repairs the set.
TEST_F(TransferRepairOfAnUpgradedSet, AFailureOrAStopLeavesTheSetAsItWasAndTheNextOpeningRepairsIt)
{
    setOfThePreviousRelease();
    upgradeSchema();
    const auto before = snapshot();
    {
        const testdb::FailingTrigger fail("before update", "jxc_dbsp", "injected");
        EXPECT_THROW(repairUpgradedTransfers(), DbError);
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(repairUpgradedTransfers([](int done, int total) { return done < total; }));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(upgradedTransfersPending());

    ASSERT_TRUE(repairUpgradedTransfers());
    expectAgreement();
    EXPECT_FALSE(upgradedTransfersPending());
}

// A long replay within the repair moves the bar, in thousandths that never
// go back, and a stop heard there undoes everything as any other: the
// issuing warehouse of the repaired transfer holds a long history after it
// (more rows than a replay shares with other pairs), which is replayed
// alone and reports through the replay's progress.
TEST_F(TransferRepairOfAnUpgradedSet, ALongReplayMovesTheBarAndHearsAStop)
{
    setOfThePreviousRelease();
    {
        Transaction tx;
        for (int i = 0; i < 1500; ++i)
            execSql("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje) "
                    "values ('cj','2026-03-10','A',?,1,7,7)",
                    {kTransferOut});
        execSql("update jxc_kcsp set kc_sl=kc_sl+1500 where g_sn='A' and ck_sn=?", {kTransferOut});
        tx.commit();
    }
    upgradeSchema();
    setRepairPollRows(300);
    const auto before = snapshot();

    QList<QPair<int, int>> steps;
    const auto heard = [&](const std::function<bool(int)> &answer) {
        steps.clear();
        return [&, answer](int done, int total) {
            steps.append({done, total});
            return answer(done);
        };
    };
    const auto withinTheReplays = [](int done) { return done > 200 && done < 1000; };
    EXPECT_FALSE(repairUpgradedTransfers(heard([&](int done) { return !withinTheReplays(done); })));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(upgradedTransfersPending());

    const bool repaired = repairUpgradedTransfers(heard([](int) { return true; }));
    setRepairPollRows(2000);
    ASSERT_TRUE(repaired);
    EXPECT_GE(std::count_if(steps.cbegin(), steps.cend(), [&](const auto &s) { return withinTheReplays(s.first); }),
              2);
    EXPECT_TRUE(std::is_sorted(steps.cbegin(), steps.cend()));
    EXPECT_EQ(steps.last(), qMakePair(1000, 1000));
    EXPECT_TRUE(transferDifferences().isEmpty()) << transferDifferences().join('\n').toStdString();
    EXPECT_EQ(value("select gl_zje from jxc_goodslist where gl_djh='DB26030610001' and gl_sl>0"), "21");
}

// The rows of a transfer that lost its counterpart are named, and the rest
// of the set is repaired all the same.
TEST_F(TransferRepairOfAnUpgradedSet, NamesTheRowsWithoutACounterpart)
{
    setOfThePreviousRelease();
    header("DB26030810001", kTransferOut, kTransferIn, "2026-03-08");
    line("DB26030810001", "B", "2", "2");
    ASSERT_TRUE(succeeded(approveDocument(rules.kind(), rules, "DB26030810001", "admin", "2026-03-20")));
    execSql("delete from jxc_goodslist where gl_djh='DB26030810001' and gl_sl>0");
    upgradeSchema();

    QStringList unpaired;
    ASSERT_TRUE(repairUpgradedTransfers({}, &unpaired));
    EXPECT_EQ(unpaired,
              QStringList{QString("调拨单DB26030810001（2026-03-08）商品B 乙商品，仓库100001 主仓库，数量-2："
                                  "没有对应的调入记录")});
    EXPECT_EQ(value("select gl_zje from jxc_goodslist where gl_djh='DB26030610001' and gl_sl>0"), "21");
    EXPECT_FALSE(upgradedTransfersPending());
}

// A set made now, and an older set that holds no transfer, have nothing to
// repair: the upgrade leaves them unmarked.
TEST_F(TransferRepairOfAnUpgradedSet, ANewSetOrASetWithoutTransfersIsNotMarked)
{
    purchase("CJ26030110001", "2026-03-01", {{"A", "10", "10"}});
    ASSERT_TRUE(succeeded(::approveDocument("CJ26030110001")));
    withoutMark();
    upgradeSchema();
    EXPECT_EQ(mark(), "0");
    EXPECT_FALSE(upgradedTransfersPending());

    // A new set, made as the program makes one: its tables, then the
    // upgrade.
    createAllTables();
    withoutMark();
    execSql("update jxc_xtcs set cs_employdate=''");
    upgradeSchema();
    EXPECT_EQ(mark(), "0");
    EXPECT_FALSE(upgradedTransfersPending());
}
