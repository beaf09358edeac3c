// After every replay a warehouse's stock row holds what its pair's last
// ledger row holds (quantity and average), and the goods' average is what
// the warehouses give, also where a back-dated document into one warehouse
// re-values it; the recalculation finds and repairs a stock row or a goods
// average that disagrees.

#include <QDate>
#include <QRandomGenerator>

#include "bsby_rules.h"
#include "ledgercheck.h"
#include "posting.h"
#include "stocktools.h"
#include "transferdocs.h"

class StockRowFollowsReplay : public TransferChainTest {
protected:
    void SetUp() override
    {
        TransferChainTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("G", QStringLiteral("商品"), "2.5");
    }
    // A pending overflow (BY) or loss (BS) of qty of the goods at 10.
    void stockReport(const QString &number, const QString &warehouse, const QString &date, const QString &goods,
                     const QString &qty)
    {
        const QString t = number.startsWith("BY") ? "by" : "bs";
        execSql(QString("insert into jxc_%1d (gl_djh,ck_sn,%1_%1rq,%1_note,u_sn,a_name,%1_status,%1_checker,%1_chkrq) "
                        "values (?,?,?,'','100001','admin',0,'','')")
                    .arg(t),
                {number, warehouse, date});
        execSql(QString("insert into jxc_%1sp (gl_djh,g_sn,%1_sl,%1_dj,%1_zje,%1_note,a_name) values (?,?,?,10,?,'','admin')")
                    .arg(t),
                {number, goods, qty, (Decimal::fromString(qty) * Decimal(10)).toVariant()});
    }
    Outcome approve(const QString &number)
    {
        if (number.startsWith("BY") || number.startsWith("BS")) {
            const BsbyRules &r = number.startsWith("BY") ? overflow : loss;
            if (const CheckResult c = r.checkApproval(number); !c.outcome.ok())
                return c.outcome;
            return ::approveDocument(r.kind(), r, number, "admin", "2026-03-20");
        }
        if (number.startsWith("DB")) {
            if (const CheckResult c = rules.checkApproval(number); !c.outcome.ok())
                return c.outcome;
            return ::approveDocument(rules.kind(), rules, number, "admin", "2026-03-20");
        }
        return ::approveDocument(number);
    }
    // Each stock row of the goods against its pair's last ledger row, and
    // the goods' average against its warehouses (where they give one).
    QStringList disagreements(const QString &goods)
    {
        QStringList found;
        for (const QString &r :
             rows("select k.ck_sn,k.kc_sl,k.kc_cbj,(select x.gl_kc||'|'||x.gl_pjjj from jxc_goodslist x where "
                  "x.g_sn=k.g_sn and x.ck_sn=k.ck_sn order by x.gl_kdrq desc,x.id desc limit 1) as last "
                  "from jxc_kcsp k where k.g_sn=?",
                  {goods}, {"ck_sn", "kc_sl", "kc_cbj", "last"})) {
            const QStringList f = r.split('|');
            if (f.at(3) == "null")
                continue;
            if (Decimal::fromString(f.at(1)) != Decimal::fromString(f.at(3)) ||
                Decimal::fromString(f.at(2)) != Decimal::fromString(f.at(4)))
                found << "stock row " + r;
        }
        GoodsAverageSum sum;
        for (const QString &r : rows("select kc_sl,kc_cbj from jxc_kcsp where g_sn=?", {goods}, {"kc_sl", "kc_cbj"})) {
            const QStringList f = r.split('|');
            sum.add(Decimal::fromString(f.at(0)), Decimal::fromString(f.at(1)));
        }
        const Decimal average = Decimal::fromString(value("select g_pjjj from jxc_goods where g_sn=?", {goods}));
        if (sum.average() && *sum.average() != average)
            found << "goods average " + average.toString() + " where the warehouses give " + sum.average()->toString();
        return found;
    }
    // The order: a customer return into an empty third warehouse
    // at the goods' 2.50, a receipt of 5 at 10 into the second (the
    // goods' average 6.25), then an overflow of 5 into the third dated
    // before the return.
    void backDatedOverflow()
    {
        saleReturn("XT26031510001", "2026-03-15", {{"G", "5", "30"}}, "100001", kTransferThird);
        ASSERT_TRUE(succeeded(approve("XT26031510001")));
        purchase("CJ26031610001", "2026-03-16", {{"G", "5", "10"}}, "", 1, "100001", kTransferIn);
        ASSERT_TRUE(succeeded(approve("CJ26031610001")));
        ASSERT_EQ(value("select g_pjjj from jxc_goods where g_sn='G'"), "6.25");
        stockReport("BY26030410001", kTransferThird, "2026-03-04", "G", "5");
        ASSERT_TRUE(succeeded(approve("BY26030410001")));
    }

    BsbyRules overflow{QStringLiteral("BY")};
    BsbyRules loss{QStringLiteral("BS")};
};

TEST_F(StockRowFollowsReplay, ABackDatedOverflowIntoAnotherWarehouse)
{
    backDatedOverflow();
    EXPECT_EQ(row("select kc_sl,kc_cbj from jxc_kcsp where g_sn='G' and ck_sn=?", {kTransferThird}), "10|6.25");
    EXPECT_EQ(row("select gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where g_sn='G' and ck_sn=? "
                  "order by gl_kdrq desc,id desc limit 1",
                  {kTransferThird}),
              "10|6.25|62.5");
    // 50 in the second warehouse and 62.50 in the third, over 15.
    EXPECT_EQ(value("select g_pjjj from jxc_goods where g_sn='G'"), "7.5");
    EXPECT_TRUE(disagreements("G").isEmpty()) << disagreements("G").join('\n').toStdString();
}

TEST_F(StockRowFollowsReplay, TheRecalculationRepairsAStockRowAndAGoodsAverageLeftBehind)
{
    backDatedOverflow();
    const auto healthy = snapshot();
    // As an earlier release left them.
    execSql("update jxc_kcsp set kc_cbj=2.5 where g_sn='G' and ck_sn=?", {kTransferThird});
    execSql("update jxc_goods set g_pjjj=5 where g_sn='G'");
    EXPECT_FALSE(disagreements("G").isEmpty());

    ASSERT_TRUE(recalculateStock(kAllWarehouses, QDate(2026, 1, 1)));
    EXPECT_TRUE(disagreements("G").isEmpty()) << disagreements("G").join('\n').toStdString();
    EXPECT_EQ(snapshot(), healthy);
}

// Random sequences of back-dated documents of every kind that moves G or A
// through the three warehouses, and cancels: after each step every stock
// row and goods average agrees with the ledger, and the ledger with its
// rule.
TEST_F(StockRowFollowsReplay, RandomSequences)
{
    const QString warehouses[] = {kTransferOut, kTransferIn, kTransferThird};
    constexpr int kSequences = 6;
    constexpr int kSteps = 12;
    for (int seed = 1; seed <= kSequences; ++seed) {
        QRandomGenerator random{quint32(seed)};
        QStringList approved;
        for (int step = 0; step < kSteps; ++step) {
            const QString date = QDate(2026, 3, 1).addDays(random.bounded(28)).toString("yyyy-MM-dd");
            const QString number = QString("%1%2%3")
                                       .arg(date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2))
                                       .arg(seed, 2, 10, QChar('0'))
                                       .arg(step, 3, 10, QChar('0'));
            const int at = random.bounded(3);
            const QString w = warehouses[at];
            const QString qty = QString::number(1 + random.bounded(6));
            const QString price = QString::number(1 + random.bounded(20));
            QString doc;
            switch (random.bounded(approved.isEmpty() ? 6 : 7)) {
            case 0:
                doc = "CJ" + number;
                purchase(doc, date, {{"G", qty, price}}, "", 1, "100001", w);
                break;
            case 1:
                doc = "XS" + number;
                sale(doc, date, {{"G", qty, "30"}}, "100001", w);
                break;
            case 2:
                doc = "XT" + number;
                saleReturn(doc, date, {{"G", qty, "30"}}, "100001", w);
                break;
            case 3:
                doc = "BY" + number;
                stockReport(doc, w, date, "G", qty);
                break;
            case 4:
                doc = "BS" + number;
                stockReport(doc, w, date, "G", qty);
                break;
            case 5: {
                doc = "DB" + number;
                const QString to = warehouses[(at + 1 + random.bounded(2)) % 3];
                header(doc, w, to, date);
                line(doc, "A", qty, "4");
                break;
            }
            default: {
                // A cancel the kind refuses (stock it would take) changes nothing.
                const QString cancelled = approved.takeAt(random.bounded(approved.size()));
                (void)::cancelApproval(cancelled);
                break;
            }
            }
            if (!doc.isEmpty() && approve(doc).ok())
                approved << doc;
            const QString where = QString("seed %1 step %2 %3").arg(seed).arg(step).arg(doc);
            for (const char *goods : {"G", "A"})
                ASSERT_TRUE(disagreements(goods).isEmpty()) << where.toStdString() << '\n'
                                                            << disagreements(goods).join('\n').toStdString();
            ASSERT_TRUE(replayDifferences().isEmpty()) << where.toStdString() << '\n'
                                                       << replayDifferences().join('\n').toStdString();
        }
    }
}
