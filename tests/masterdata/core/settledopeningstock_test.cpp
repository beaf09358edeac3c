// Opening stock after a settlement: its rows are dated today, so nothing is
// booked while today lies in the settled period, and a booking that the
// settlement folded into its carry-forward rows is no longer changed or
// deleted as opening stock.

#include <QDate>

#include "goodseditops.h"
#include "masterdatafixture.h"
#include "openingstockops.h"

namespace {

class SettledPeriod : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        addWarehouse("100002", "二号库");
    }
    static QString today() { return QDate::currentDate().toString("yyyy-MM-dd"); }
    void settleUpTo(const QString &date)
    {
        execSql("insert into jxc_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) values (?,?,'商品销售单',0,0,0)",
                {today(), date});
    }
};

}  // namespace

TEST_F(SettledPeriod, OpeningStockIsRefusedInsideTheSettledPeriod)
{
    addItem("A1", "扳手", "1000", "3", "5");
    addItem("B1", "钳子", "1000", "0", "2");
    ASSERT_TRUE(succeeded(bookOpeningStock("A1", "100002", "二号库", Decimal(4))));
    settleUpTo(today());
    const QString refusal = QStringLiteral("数据已结算到%1，不能在该日期及以前期初建账！").arg(today());
    const auto before = snapshot();

    EXPECT_EQ(bookOpeningStock("B1", "100002", "二号库", Decimal(2)).message(), refusal);
    EXPECT_EQ(bookOpeningStockBatch("100002", "二号库", "", Decimal(2)).outcome.message(), refusal);
    EXPECT_EQ(changeOpeningStock("A1", "100002", Decimal(9)).message(), refusal);
    EXPECT_EQ(deleteOpeningStock("A1", "100001").message(), refusal);
    GoodsInput in;
    in.classSn = "1000";
    in.classCid = value("select gc_cid from jxc_goodsclass where gc_sn='1000'").toInt();
    in.code = "C1";
    in.name = "锤子";
    in.unit = "个";
    in.openingQty = Decimal(1);
    EXPECT_EQ(addGoodsItem(in, "100001", "主仓库").outcome.message(), refusal);
    EXPECT_EQ(snapshot(), before);

    // Settled up to yesterday, today books again; the booking of the
    // settled days stays closed.
    execSql("delete from jxc_nj");
    const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");
    settleUpTo(yesterday);
    execSql("update jxc_goodslist set gl_kdrq=? where g_sn='A1' and ck_sn='100002'", {yesterday});
    EXPECT_EQ(changeOpeningStock("A1", "100002", Decimal(9)).message(),
              QStringLiteral("数据已结算到%1，不能在该日期及以前期初建账！").arg(yesterday));
    EXPECT_TRUE(succeeded(changeOpeningStock("A1", "100001", Decimal(6))));
    EXPECT_TRUE(succeeded(bookOpeningStock("B1", "100002", "二号库", Decimal(2))));
    EXPECT_TRUE(succeeded(addGoodsItem(in, "100001", "主仓库").outcome));
}
