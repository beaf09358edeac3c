// A transfer moves value between warehouses and never makes any: when an
// earlier document changes what the issuing warehouse's goods are worth at
// the transfer, its receiving row, its line and the receiving warehouse
// follow, and on along further transfers.

#include "approval.h"
#include "kcdb_rules.h"
#include "ledgercheck.h"
#include "outcomecheck.h"
#include "stockledger.h"
#include "transferdocs.h"

class TransferReplay : public TransferChainTest {
protected:
    // Each transfer line's receiving row brings in exactly what its issuing
    // row took out at the issuing warehouse's average, and the line says
    // so: issuing price and average, the two amounts, the line's price and
    // amount.
    QStringList transfers()
    {
        return rows("select o.gl_djh,o.gl_dj as op,o.gl_pjjj as oa,o.gl_zje as oz,i.gl_dj as ip,i.gl_zje as iz,"
                    "l.db_dj,l.db_zje from jxc_goodslist o join jxc_goodslist i on i.gl_djh=o.gl_djh and i.id2=o.id2 "
                    "and i.gl_sl>0 join jxc_dbsp l on l.id=o.id2 where o.gl_flag='db' and o.gl_sl<0 order by o.id",
                    {}, {"gl_djh", "op", "oa", "oz", "ip", "iz", "db_dj", "db_zje"});
    }
};

TEST_F(TransferReplay, ABackDatedReceiptAndItsCancelRevalueTheTransferAfterIt)
{
    // 10 at 4 in the first warehouse; 5 go to the second at 4.
    transfer("DB26030510001", "2026-03-05", "5");
    EXPECT_EQ(transfers(), QStringList{"DB26030510001|4|4|-20|4|20|4|20"});

    // A receipt of 10 at 10 before it: the first warehouse stands at 7 when
    // the goods leave, and the second receives them at 7.
    purchase("CJ26030110001", "2026-03-01", {{"A", "10", "10"}});
    ASSERT_TRUE(succeeded(::approveDocument("CJ26030110001")));
    EXPECT_EQ(transfers(), QStringList{"DB26030510001|7|7|-35|7|35|7|35"});
    EXPECT_EQ(row("select kc_sl,kc_cbj from jxc_kcsp where g_sn='A' and ck_sn=?", {kTransferIn}), "5|7");
    EXPECT_EQ(heldValue(), "140");  // 40 + 100 paid
    EXPECT_TRUE(replayDifferences().isEmpty()) << replayDifferences().join('\n').toStdString();

    // Cancelled, the transfer takes 4 again.
    ASSERT_TRUE(succeeded(::cancelApproval("CJ26030110001")));
    EXPECT_EQ(transfers(), QStringList{"DB26030510001|4|4|-20|4|20|4|20"});
    EXPECT_EQ(row("select kc_cbj from jxc_kcsp where g_sn='A' and ck_sn=?", {kTransferIn}), "4");
    EXPECT_EQ(heldValue(), "40");
    EXPECT_TRUE(replayDifferences().isEmpty()) << replayDifferences().join('\n').toStdString();
}

TEST_F(TransferReplay, CancellingAnEarlierTransferRevaluesTheLaterOne)
{
    // 5 at 10 into the second warehouse, moved to the first (10 at 4 and 5
    // at 10: 15 at 6), then 6 of those back to the second at 6.
    purchase("CJ26020110001", "2026-02-01", {{"A", "5", "10"}}, "", 1, "100001", kTransferIn);
    ASSERT_TRUE(succeeded(::approveDocument("CJ26020110001")));
    transfer("DB26021010001", "2026-02-10", "5", kTransferIn, kTransferOut);
    transfer("DB26030510001", "2026-03-05", "6");
    EXPECT_EQ(transfers(), QStringList({"DB26021010001|10|10|-50|10|50|10|50", "DB26030510001|6|6|-36|6|36|6|36"}));
    EXPECT_EQ(heldValue(), "90");

    // Without the earlier transfer the first warehouse holds 10 at 4: the
    // later one takes 24, and the second warehouse holds 5 at 10 and 6 at 4.
    ASSERT_TRUE(succeeded(::cancelApproval("DB26021010001")));
    EXPECT_EQ(transfers(), QStringList{"DB26030510001|4|4|-24|4|24|4|24"});
    EXPECT_EQ(row("select kc_sl,kc_cbj from jxc_kcsp where g_sn='A' and ck_sn=?", {kTransferIn}), "11|6.73");
    EXPECT_EQ(row("select kc_sl,kc_cbj from jxc_kcsp where g_sn='A' and ck_sn=?", {kTransferOut}), "4|4");
    EXPECT_TRUE(replayDifferences().isEmpty()) << replayDifferences().join('\n').toStdString();
}

TEST_F(TransferReplay, AChainOfTwoTransfersFollowsTheChange)
{
    // 10 at 4: 4 go to the second warehouse, 3 of those on to the third.
    transfer("DB26030510001", "2026-03-05", "4");
    transfer("DB26030610001", "2026-03-06", "3", kTransferIn, kTransferThird);
    // The second warehouse had 2 at 1 before the first transfer: it stands
    // at (2 + 16) / 6 = 3 when the second transfer leaves, which takes 3
    // at 3 to the third.
    openingStock("A", kTransferIn, "2", "1", "2026-03-02");
    EXPECT_EQ(transfers(), QStringList({"DB26030510001|4|4|-16|4|16|4|16", "DB26030610001|3|3|-9|3|9|3|9"}));

    // A back-dated receipt of 10 at 10 in the first warehouse: 7 there, 30
    // arrive in the second ((2 + 28) / 6 = 5), and the third receives 3 at 5.
    purchase("CJ26030110001", "2026-03-01", {{"A", "10", "10"}});
    ASSERT_TRUE(succeeded(::approveDocument("CJ26030110001")));
    EXPECT_EQ(transfers(), QStringList({"DB26030510001|7|7|-28|7|28|7|28", "DB26030610001|5|5|-15|5|15|5|15"}));
    EXPECT_EQ(row("select kc_sl,kc_cbj from jxc_kcsp where g_sn='A' and ck_sn=?", {kTransferThird}), "3|5");
    EXPECT_EQ(heldValue(), "142");  // 40 + 100 + 2
    EXPECT_TRUE(replayDifferences().isEmpty()) << replayDifferences().join('\n').toStdString();
}

TEST_F(TransferReplay, ABackDatedReceiptWalksTheSendingWarehouseOnceWhereNothingComesBack)
{
    // The first warehouse sends to the third, then to the second, and the
    // second sends on to the third: the follow-up walks the second and the
    // third together, but nothing of theirs comes back to the first.
    transfer("DB26030410001", "2026-03-04", "2", kTransferOut, kTransferThird);
    transfer("DB26030510001", "2026-03-05", "4");
    transfer("DB26030610001", "2026-03-06", "1", kTransferIn, kTransferThird);
    purchase("CJ26030110001", "2026-03-01", {{"A", "10", "10"}});
    const qint64 before = replayedRowCount();
    ASSERT_TRUE(succeeded(::approveDocument("CJ26030110001")));

    // Every row once: the first warehouse's from the receipt, the others'
    // from the first transfer that reaches them.
    const qint64 once = value("select count(*) from jxc_goodslist where g_sn='A' and ((ck_sn=? and gl_kdrq>='2026-03-01') "
                              "or (ck_sn<>? and gl_kdrq>='2026-03-04'))",
                              {kTransferOut, kTransferOut})
                            .toLongLong();
    EXPECT_EQ(replayedRowCount() - before, once);
    EXPECT_EQ(heldValue(), "140");  // 40 + 100 paid
    EXPECT_TRUE(replayDifferences().isEmpty()) << replayDifferences().join('\n').toStdString();
    EXPECT_TRUE(ledgerCheckDifferences().isEmpty()) << ledgerCheckDifferences().join('\n').toStdString();
}
