// The recalculation of an account set that its postings left as they
// should writes nothing, from the start and from any date: pairs that
// start with a sale, a settled set, a cancelled transfer.

#include <QDate>

#include "approval.h"
#include "kcdb_rules.h"
#include "outcomecheck.h"
#include "settlement.h"
#include "stocktools.h"
#include "transferdocs.h"

class RecalculationOfAHealthySet : public TransferTest {
protected:
    // The recalculation of all warehouses from long before the first row
    // and from every date of the ledger leaves every table as it was.
    void expectRecalculationWritesNothing()
    {
        QStringList dates{"2000-01-01"};
        dates += rows("select distinct gl_kdrq from jxc_goodslist order by gl_kdrq", {}, {"gl_kdrq"});
        for (const QString &date : std::as_const(dates)) {
            const QMap<QString, QStringList> before = snapshot();
            ASSERT_TRUE(recalculateStock(kAllWarehouses, QDate::fromString(date.left(10), "yyyy-MM-dd")))
                << date.toStdString();
            const QMap<QString, QStringList> after = snapshot();
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                EXPECT_EQ(after.value(it.key()).join('\n').toStdString(), it.value().join('\n').toStdString())
                    << "from " << date.toStdString() << ", " << it.key().toStdString();
        }
    }
    void approveTransfer(const QString &number, const QString &date, const QString &goods, const QString &qty)
    {
        header(number, kTransferOut, kTransferIn, date);
        line(number, goods, qty, "0");
        ASSERT_TRUE(succeeded(approveDocument(rules.kind(), rules, number, "admin", "2026-03-20")))
            << number.toStdString();
    }
    KcdbRules rules;
};

TEST_F(RecalculationOfAHealthySet, PairsThatStartWithASale)
{
    // D is worth 3 and in stock nowhere: the first warehouse sells 10 of it
    // before it holds any, then receipts move the goods' average on; the
    // receipt of 5 at 6 there covers half of the sale, and the rest costs
    // what that cover cost until more comes.
    addGoods("D", QStringLiteral("丁商品"), "3");
    sale("XS26030110001", "2026-03-01", {{"D", "10", "8"}});
    ASSERT_TRUE(succeeded(::approveDocument("XS26030110001")));
    purchase("CJ26030210001", "2026-03-02", {{"D", "20", "5"}}, "", 1, "100001", kTransferIn);
    ASSERT_TRUE(succeeded(::approveDocument("CJ26030210001")));
    // The second warehouse's first row of B is a sale too, on the date of a
    // later receipt of D there.
    sale("XS26030310001", "2026-03-03", {{"B", "2", "9"}}, "100001", kTransferIn);
    ASSERT_TRUE(succeeded(::approveDocument("XS26030310001")));
    purchase("CJ26030310002", "2026-03-03", {{"D", "5", "6"}, {"B", "4", "1"}});
    ASSERT_TRUE(succeeded(::approveDocument("CJ26030310002")));
    ASSERT_EQ(row("select gl_pjjj,gl_kczje from jxc_goodslist where gl_djh='XS26030110001'"), "6|-60");
    ASSERT_NE(value("select g_pjjj from jxc_goods where g_sn='D'"), "3");

    expectRecalculationWritesNothing();
    EXPECT_EQ(row("select gl_pjjj,gl_kczje from jxc_goodslist where gl_djh='XS26030110001'"), "6|-60");
}

TEST_F(RecalculationOfAHealthySet, ASettledSetKeepsItsSoldQuantities)
{
    // 4 sold and 1 returned before the first settlement, 3 sold between the
    // two, 2 after the second.
    const struct {
        const char *number;
        const char *date;
        const char *qty;
        bool isReturn;
    } sales[] = {{"XS26020110001", "2026-02-01", "4", false},
                 {"XT26020510001", "2026-02-05", "1", true},
                 {"XS26031010001", "2026-03-10", "3", false},
                 {"XS26040110001", "2026-04-01", "2", false}};
    for (const auto &s : sales) {
        if (s.isReturn)
            saleReturn(s.number, s.date, {{"A", s.qty, "9"}});
        else
            sale(s.number, s.date, {{"A", s.qty, "9"}});
        ASSERT_TRUE(succeeded(::approveDocument(s.number))) << s.number;
        if (QString(s.date) == "2026-03-10")
            settleData("2026-02-28", "2026-03-11");
    }
    settleData("2026-03-20", "2026-04-02");
    ASSERT_EQ(value("select count(*) from jxc_goodslist where gl_flag in ('xs','xt')"), "1");
    ASSERT_EQ(value("select kc_xssl from jxc_kcsp where g_sn='A'"), "8");

    expectRecalculationWritesNothing();
    EXPECT_EQ(value("select kc_xssl from jxc_kcsp where g_sn='A'"), "8");
}

TEST_F(RecalculationOfAHealthySet, ACancelledTransfer)
{
    // The second warehouse sells more than it holds; 5 arrive from the
    // first onto its negative stock, and a receipt follows. The cancel
    // leaves the goods' stock worth another value than before it.
    purchase("CJ26030110001", "2026-03-01", {{"A", "5", "10"}}, "", 1, "100001", kTransferIn);
    ASSERT_TRUE(succeeded(::approveDocument("CJ26030110001")));
    sale("XS26030210001", "2026-03-02", {{"A", "8", "12"}}, "100001", kTransferIn);
    ASSERT_TRUE(succeeded(::approveDocument("XS26030210001")));
    approveTransfer("DB26030510001", "2026-03-05", "A", "5");
    purchase("CJ26030610001", "2026-03-06", {{"A", "1", "10"}}, "", 1, "100001", kTransferIn);
    ASSERT_TRUE(succeeded(::approveDocument("CJ26030610001")));
    ASSERT_EQ(value("select g_pjjj from jxc_goods where g_sn='A'"), "4.75");  // (5 × 4 + 3 × 6) / 8
    ASSERT_TRUE(succeeded(::cancelApproval("DB26030510001")));
    // The stock held: 10 at 4 in the first warehouse; the second one's
    // shortfall of 2 holds no value to average.
    EXPECT_EQ(value("select g_pjjj from jxc_goods where g_sn='A'"), "4");

    expectRecalculationWritesNothing();
}
