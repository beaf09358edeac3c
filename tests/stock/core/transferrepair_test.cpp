// A transfer whose receiving row disagrees with its issuing row (as sets
// of the previous release hold them after back-dated changes) is brought
// into agreement by the next replay that walks it and by the
// recalculation, which also names the transfer rows it cannot pair.

#include "approval.h"
#include "bmly_rules.h"
#include "departmentdocs.h"
#include "kcdb_rules.h"
#include "ledgercheck.h"
#include "outcomecheck.h"
#include "stockledger.h"
#include "transferdocs.h"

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
    const QString issuing = value("select id from jxc_goodslist where gl_djh='DB26030510001' and g_sn='B' and gl_sl<0");
    ASSERT_EQ(unpaired.size(), 1) << unpaired.join('\n').toStdString();
    EXPECT_EQ(unpaired.first(),
              QString("调拨单DB26030510001的库存流水%1（商品B，仓库100001，数量-2）没有对应的调入记录").arg(issuing));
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
