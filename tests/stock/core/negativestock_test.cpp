// Goods sold (or returned, taken, lost) beyond what is held leave a
// shortfall that the goods which later come in cover, first arisen first
// covered, at their own unit value: the issue is re-valued when they
// arrive, and no value is made or lost on the way. Every case runs
// through the kinds' own approvals and cancels; afterwards every row holds
// the value before it plus what it carries, every independent check agrees
// and the recalculation writes nothing.

#include <QDate>

#include "costedkinds.h"
#include "kcdb_rules.h"
#include "kcpd_rules.h"
#include "ledgercheck.h"
#include "stocktools.h"
#include "testdb.h"

namespace {
const QString kGoods = QStringLiteral("N");
const QString kSecond = QStringLiteral("100002");
}  // namespace

class NegativeStock : public CostedKindsTest {
protected:
    void SetUp() override
    {
        CostedKindsTest::SetUp();
        if (IsSkipped())
            return;
        addWarehouse(kSecond, QStringLiteral("二号仓"));
    }
    void buy(const QString &number, const QString &date, const QString &qty, const QString &price,
             const QString &warehouse = "100001")
    {
        purchase(number, date, {{kGoods, qty, price}}, "", 1, "100001", warehouse);
        ASSERT_TRUE(succeeded(::approveDocument(number))) << number.toStdString();
    }
    void sell(const QString &number, const QString &date, const QString &qty)
    {
        sale(number, date, {{kGoods, qty, "30"}});
        ASSERT_TRUE(succeeded(approve(number))) << number.toStdString();
    }
    void takeBack(const QString &number, const QString &date, const QString &qty)
    {
        saleReturn(number, date, {{kGoods, qty, "30"}});
        ASSERT_TRUE(succeeded(approve(number))) << number.toStdString();
    }
    void giveBack(const QString &number, const QString &date, const QString &qty, const QString &price)
    {
        purchaseReturn(number, date, {{kGoods, qty, price}});
        ASSERT_TRUE(succeeded(::approveDocument(number))) << number.toStdString();
    }
    void transferIn(const QString &number, const QString &date, const QString &qty)
    {
        execSql("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,u_sn,db_note,a_name,db_status,db_checker,db_chkrq) "
                "values (?,?,'100001',?,'100001','',  'admin',0,'','')",
                {number, kSecond, date});
        execSql("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,db_sj,db_zje,a_name) values (?,?,?,0,0,0,'admin')",
                {number, kGoods, qty});
        KcdbRules db;
        ASSERT_TRUE(succeeded(approveDocument(db.kind(), db, number, "admin", "2026-03-20")));
    }
    // A stocktaking that counts the quantity against the book quantity of
    // the warehouse.
    void count(const QString &number, const QString &date, const QString &qty)
    {
        execSql("insert into jxc_kcpd (gl_djh,pd_rq,pd_sl,kc_sl,pd_status,pd_note,ck_sn,u_sn,a_name,pd_checker,"
                "pd_chkrq) values (?,?,0,0,0,'','100001','100001','admin','','')",
                {number, date});
        execSql("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje,a_name) "
                "values (?,?,?,(select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'),0,0,'admin')",
                {number, kGoods, qty, kGoods});
        KcpdRules pd;
        ASSERT_TRUE(succeeded(pd.checkApproval(number).outcome));
        ASSERT_TRUE(succeeded(approveDocument(pd.kind(), pd, number, "admin", "2026-03-20")));
    }

    // Every row whose value after is not its value before plus what it
    // carries: a row valued at the average what it booked (gl_zcb out of
    // stock), any other its amount and what it booked beyond it (gl_lr).
    QStringList valueMadeOrLost()
    {
        return testdb::rows(
            "select id,gl_flag,gl_sqje,gl_kczje,gl_zje,gl_zcb,gl_lr from jxc_goodslist where g_sn<>'00000000' and "
            "abs(gl_kczje-gl_sqje-case when gl_flag in ('xs','xt','ly','lt','bs','by') then -coalesce(gl_zcb,0) "
            "else gl_zje+coalesce(gl_lr,0) end)>0.0000005 order by id");
    }
    // What came into the pair less what was booked out of it is what it holds.
    QString heldAndPaidIn(const QString &warehouse = "100001")
    {
        return row("select k.kc_sl,k.kc_sl*k.kc_cbj,(select sum(case when gl_flag in ('xs','xt','ly','lt','bs','by') "
                   "then -coalesce(gl_zcb,0) else gl_zje+coalesce(gl_lr,0) end) from jxc_goodslist where g_sn=k.g_sn "
                   "and ck_sn=k.ck_sn) from jxc_kcsp k where k.g_sn=? and k.ck_sn=?",
                   {kGoods, warehouse});
    }
    // The numbers of a row as the program reads them, alike on both
    // databases.
    static QString figures(const QString &text)
    {
        QStringList out;
        for (const QString &f : text.split('|'))
            out << Decimal::fromString(f).toString();
        return out.join('|');
    }
    QString saleCost(const QString &number)
    {
        return row("select gl_cbj,gl_zcb,gl_lr from jxc_goodslist where gl_djh=?", {number}) + "|" +
               row("select ls_cbj,ls_zcb from jxc_lsxssp where gl_djh=?", {number});
    }
    void expectSound()
    {
        EXPECT_EQ(valueMadeOrLost(), QStringList());
        EXPECT_EQ(replayDifferences(), QStringList());
        EXPECT_EQ(bookedCostDifferences(), QStringList());
        const QStringList held = heldAndPaidIn().split('|');
        ASSERT_EQ(held.size(), 3);
        EXPECT_EQ(Decimal::fromString(held[1]), Decimal::fromString(held[2])) << heldAndPaidIn().toStdString();
        const QStringList before = snapshot();
        ASSERT_TRUE(recalculateStock(kAllWarehouses, QDate(2000, 1, 1)));
        EXPECT_EQ(snapshot(), before);
    }
    QStringList snapshot()
    {
        return testdb::rows("select id,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_cbj,gl_zcb,gl_lr,gl_dj,gl_zje "
                            "from jxc_goodslist order by id") +
               testdb::rows("select g_sn,ck_sn,kc_sl,kc_cbj from jxc_kcsp order by id") +
               testdb::rows("select id,ls_cbj,ls_zcb from jxc_lsxssp order by id");
    }
};

// Each case: what happens, then the sale's booked cost (gl_cbj|gl_zcb|gl_lr
// and the line's ls_cbj|ls_zcb) and what the warehouse holds (quantity,
// value, and what came in less what was booked out).
TEST_F(NegativeStock, GoodsThatArriveCoverTheShortfallAtTheirOwnValue)
{
    const struct Case {
        const char *name;
        const char *average;  // g_pjjj of the new goods item
        std::function<void()> run;
        const char *sale;  // of XS26030510001
        const char *held;
    } cases[] = {
        {"sold, then bought the same day", "0",
         [&] {
             sell("XS26030510001", kDocDate, "5");
             buy("CJ26030510001", kDocDate, "10", "4");
         },
         "4|20|130|4|20", "5|20|20"},
        {"an old average of 10 with 2 held", "10",
         [&] {
             openingStock(kGoods, "100001", "2", "10");
             sell("XS26030510001", kDocDate, "5");
             buy("CJ26030510001", kDocDate, "10", "4");
         },
         "6.4|32|118|6.4|32", "7|28|28"},
        {"partly covered: the rest at the average before the sale", "10",
         [&] {
             openingStock(kGoods, "100001", "1", "10");
             sell("XS26030510001", kDocDate, "6");
             buy("CJ26030510001", kDocDate, "3", "4");
         },
         "7|42|138|7|42", "-2|-20|-20"},
        {"partly covered with nothing held before: the rest at the first cover's price", "10",
         [&] {
             sell("XS26030510001", kDocDate, "5");
             buy("CJ26030510001", kDocDate, "3", "4");
         },
         "4|20|130|4|20", "-2|-8|-8"},
        {"two shortfalls covered in the order they arose", "10",
         [&] {
             sell("XS26030510001", kDocDate, "3");
             sell("XS26030510002", kDocDate, "5");
             buy("CJ26030610001", "2026-03-06", "5", "4");
             buy("CJ26030710001", "2026-03-07", "10", "6");
             EXPECT_EQ(saleCost("XS26030510002"), "5.2|26|124|5.2|26");
         },
         "4|12|78|4|12", "7|42|42"},
        {"covered by a transfer in at the other warehouse's average", "0",
         [&] {
             sell("XS26030510001", kDocDate, "5");
             buy("CJ26030510001", kDocDate, "10", "6", kSecond);
             transferIn("DB26030610001", "2026-03-06", "5");
         },
         "6|30|120|6|30", "0|0|0"},
        {"covered by a stocktaking gain at the average of its date", "10",
         [&] {
             openingStock(kGoods, "100001", "2", "10");
             sell("XS26030510001", kDocDate, "5");
             count("PD26030610001", "2026-03-06", "0");
         },
         "10|50|100|10|50", "0|0|0"},
        {"a customer return covers first, at what the sale went out at", "10",
         [&] {
             openingStock(kGoods, "100001", "1", "10");
             sell("XS26030510001", kDocDate, "6");
             takeBack("XT26030510001", kDocDate, "2");
             buy("CJ26030610001", "2026-03-06", "10", "4");
             EXPECT_EQ(row("select gl_cbj,gl_zcb from jxc_goodslist where gl_djh='XT26030510001'"), "10|-20");
         },
         "7|42|138|7|42", "7|28|28"},
        {"a back-dated receipt holds part of what the sale takes", "10",
         [&] {
             sell("XS26030510001", kDocDate, "5");
             buy("CJ26030610001", "2026-03-06", "10", "4");
             EXPECT_EQ(saleCost("XS26030510001"), "4|20|130|4|20");
             buy("CJ26030110001", "2026-03-01", "3", "2");
         },
         "2.8|14|136|2.8|14", "8|32|32"},
        {"the covering receipt cancelled: the sale goes back to the average before it", "10",
         [&] {
             openingStock(kGoods, "100001", "2", "10");
             sell("XS26030510001", kDocDate, "5");
             buy("CJ26030610001", "2026-03-06", "10", "4");
             EXPECT_EQ(saleCost("XS26030510001"), "6.4|32|118|6.4|32");
             ASSERT_TRUE(succeeded(::cancelApproval("CJ26030610001")));
         },
         "10|50|100|10|50", "-3|-30|-30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        addGoods(kGoods, kGoods, c.average);
        c.run();
        EXPECT_EQ(saleCost("XS26030510001"), c.sale);
        const QStringList held = heldAndPaidIn().split('|');
        QStringList figures;
        for (const QString &f : held)
            figures << Decimal::fromString(f).toString();
        EXPECT_EQ(figures.join('|'), c.held);
        expectSound();
        // The next case starts afresh.
        for (const char *t : {"jxc_goodslist", "jxc_kcsp", "jxc_goods", "jxc_lsxsd", "jxc_lsxssp", "jxc_jhd",
                              "jxc_jhsp", "jxc_xsthd", "jxc_xsthsp", "jxc_kcdbd", "jxc_dbsp", "jxc_kcpd", "jxc_kcpdsp",
                              "jxc_ysyfk"})
            execSql(QString("delete from %1").arg(t));
    }
}

// The supplier is owed what the purchase came to, and the cost of the
// sale plus what stays in stock is exactly that: nothing of the purchase
// is lost.
TEST_F(NegativeStock, ThePurchaseIsOwedAndAccountedForInFull)
{
    addGoods(kGoods, kGoods, "0");
    sell("XS26030510001", kDocDate, "5");
    buy("CJ26030510001", kDocDate, "10", "4");
    EXPECT_EQ(Decimal::fromString(value("select k_yfje from jxc_ysyfk where gl_djh='CJ26030510001'")), Decimal(40));
    EXPECT_EQ(Decimal::fromString(value("select ls_zcb from jxc_lsxssp where gl_djh='XS26030510001'")) +
                  Decimal::fromString(value("select kc_sl*kc_cbj from jxc_kcsp where g_sn=?", {kGoods})),
              Decimal(40));
}

// A purchase return at its own price from stock worth less: it takes out
// what is held (all of it, and what it takes beyond the stock is a
// shortfall as any issue's), and books the difference from its amount on
// its row (gl_lr).
TEST_F(NegativeStock, AReturnAtItsOwnPriceTakesOutNoMoreThanIsHeld)
{
    const struct Case {
        const char *name;
        const char *qty;
        const char *later;  // a purchase of 5 at 6 after it, or none
        const char *row;    // gl_sqje|gl_kczje|gl_zje|gl_lr of the return
        const char *held;
    } cases[] = {
        {"all that is held, at more than it is worth", "2", nullptr, "8|0|-20|12", "0|0|0"},
        {"beyond what is held", "3", nullptr, "8|-4|-30|18", "-1|-4|-4"},
        {"beyond what is held, covered later", "3", "6", "8|-6|-30|16", "4|24|24"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        addGoods(kGoods, kGoods, "4");
        openingStock(kGoods, "100001", "2", "4");
        giveBack("CT26030510001", kDocDate, c.qty, "10");
        if (c.later)
            buy("CJ26030610001", "2026-03-06", "5", c.later);
        EXPECT_EQ(figures(row("select gl_sqje,gl_kczje,gl_zje,gl_lr from jxc_goodslist where gl_djh='CT26030510001'")),
                  c.row);
        EXPECT_EQ(figures(heldAndPaidIn()), c.held);
        expectSound();
        for (const char *t : {"jxc_goodslist", "jxc_kcsp", "jxc_goods", "jxc_jhd", "jxc_jhsp", "jxc_thd", "jxc_thsp",
                              "jxc_ysyfk"})
            execSql(QString("delete from %1").arg(t));
    }
}

// Goods that bring stock below zero back to exactly zero leave nothing
// held: whatever rounding left of the shortfalls they closed (the sale of 3
// valued at 3.34 against a receipt of 10.005) is booked on their row
// (gl_lr), as a statement shows it, rather than vanishing. Where a
// back-dated receipt makes them leave stock above zero, what they leave
// takes their own unit value and the row books the residue of the
// shortfalls they closed; it stays when that receipt is cancelled.
TEST_F(NegativeStock, GoodsThatCloseTheShortfallAtZeroBookTheRoundingResidue)
{
    addGoods(kGoods, kGoods, "0");
    const auto receipt = [&] {
        QStringList got;
        for (const QString &f : row("select gl_sqje,gl_kczje,gl_zje,gl_lr from jxc_goodslist where "
                                    "gl_djh='CJ26030610001'")
                                    .split('|'))
            got << Decimal::fromString(f).toString();
        return got.join('|');
    };
    sell("XS26030510001", kDocDate, "3");
    buy("CJ26030610001", "2026-03-06", "3", "3.335");
    EXPECT_EQ(saleCost("XS26030510001"), "3.34|10.02|79.98|3.34|10.02");
    EXPECT_EQ(receipt(), "-10.02|0|10.005|0.015");
    expectSound();
    buy("CJ26030110001", "2026-03-01", "1", "4");
    // 1 left at 3.34, its own unit value rounded: the 2 short stood at
    // 6.68 and were covered for 6.67.
    EXPECT_EQ(receipt(), "-6.68|3.34|10.005|0.015");
    EXPECT_EQ(replayDifferences(), QStringList());
    EXPECT_EQ(ledgerCheckDifferences(), QStringList());
    EXPECT_EQ(recalculationWrites([] { return recalculateStock(kAllWarehouses, QDate(2000, 1, 1)); }), QStringList());
    ASSERT_TRUE(succeeded(::cancelApproval("CJ26030110001")));
    EXPECT_EQ(receipt(), "-10.02|0|10.005|0.015");
    expectSound();
}

// Goods that bring stock from below zero to above it close the shortfalls
// and leave the rest at their own unit value: the value held never takes
// the sign of the shortfall it closed, and what rounding left of the
// shortfalls is booked on the row that closed them (gl_lr), as at exactly
// zero. A customer return brings the rest in at the average it is valued
// at.
TEST_F(NegativeStock, GoodsCrossingZeroUpwardLeaveTheRestAtTheirOwnValue)
{
    const struct Case {
        const char *name;
        std::function<void()> run;
        const char *crossing;  // its number
        const char *row;       // gl_sqje|gl_kczje|gl_zje|gl_lr of it
        const char *held;
        const char *average;  // kc_cbj|g_pjjj
    } cases[] = {
        // 400 sold beyond 1 held, 398 covered at 1.99: the 1 left short
        // stands at 1.99 (the average's rounding of a sale worth 802.0225),
        // and the receipt of 4 for 0.01 that closes it leaves 3 at 0, not
        // 3 at 0.66 worth 1.98 made from a receipt of 0.01.
        {"a receipt of a cent after a long shortfall",
         [&] {
             buy("CJ26030510001", kDocDate, "1", "10");
             sell("XS26030510001", kDocDate, "400");
             buy("CJ26030510002", kDocDate, "398", "1.99");
             buy("CJ26030510003", kDocDate, "4", "0.0025");
             EXPECT_EQ(row("select gl_kc,gl_kczje from jxc_goodslist where gl_djh='CJ26030510002'"), "-1|-1.99");
         },
         "CJ26030510003", "-1.99|0|0.01|1.98", "3|0|0", "0|0"},
        // Sold into empty stock: 3 at 3.335 worth 10.02 at the average's
        // rounding; the 2 left take 3.34 (6.68), not 6.655 over 2.
        {"a receipt whose price does not divide into cents",
         [&] {
             sell("XS26030510001", kDocDate, "3");
             buy("CJ26030610001", "2026-03-06", "5", "3.335");
         },
         "CJ26030610001", "-10.02|6.68|16.675|0.025", "2|6.68|6.68", "3.34|3.34"},
        {"a customer return",
         [&] {
             openingStock(kGoods, "100001", "1", "10");
             sell("XS26030510001", kDocDate, "3");
             takeBack("XT26030610001", "2026-03-06", "5");
         },
         "XT26030610001", "-20|30|-150|-100", "3|30|30", "10|10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        addGoods(kGoods, kGoods, "0");
        c.run();
        EXPECT_EQ(figures(row("select gl_sqje,gl_kczje,gl_zje,coalesce(gl_lr,0) from jxc_goodslist where gl_djh=?",
                              {c.crossing})),
                  c.row);
        EXPECT_EQ(figures(heldAndPaidIn()), c.held);
        EXPECT_EQ(figures(row("select k.kc_cbj,g.g_pjjj from jxc_kcsp k join jxc_goods g on g.g_sn=k.g_sn where "
                              "k.g_sn=?",
                              {kGoods})),
                  c.average);
        expectSound();
        EXPECT_EQ(ledgerCheckDifferences(), QStringList());
        for (const char *t : {"jxc_goodslist", "jxc_kcsp", "jxc_goods", "jxc_lsxsd", "jxc_lsxssp", "jxc_jhd",
                              "jxc_jhsp", "jxc_xsthd", "jxc_xsthsp", "jxc_ysyfk"})
            execSql(QString("delete from %1").arg(t));
    }
}
