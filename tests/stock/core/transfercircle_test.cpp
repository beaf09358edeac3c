// Two shops that share their stock: each holds 1 unit, sells 5, and then
// they move 3 or 4 units to each other every day while both stand below
// zero, so that every transfer covers shortfalls the other shop's
// transfers left. Receipts then arrive at each, one back-dated into the
// circle, and are cancelled again. Every step ends, and after every step
// the ledger holds the figures of its rule, whichever way it got there:
// - every pair replays exactly, and every shared check holds (booked costs,
//   transfer agreement, what the issuing rows book in gl_lr, conservation);
// - a recalculation from the first day writes nothing;
// - the same documents approved in another order give the same figures;
// - the value held equals what was paid in less what was booked out, with
//   what the covers of the transfers' shortfalls moved beyond their prices
//   shown on the issuing rows.

#include <QDate>

#include "approval.h"
#include "cancel.h"
#include "datamodule.h"
#include "enginefixture.h"
#include "kcdb_rules.h"
#include "ledgercheck.h"
#include "outcomecheck.h"
#include "stocktools.h"
#include "transaction.h"

namespace {
const QString kFirst = QStringLiteral("100001");
const QString kSecond = QStringLiteral("100002");
constexpr int kDays = 20;

QString day(int offset) { return QDate(2026, 3, 1).addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }
// The digit that stands for the goods item in its documents' numbers.
QString digit(const QString &goods) { return goods == QLatin1String("A") ? QStringLiteral("1") : QStringLiteral("2"); }
}  // namespace

class TransferCircle : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addWarehouse(kSecond, QStringLiteral("二号店"));
        // Stock may go below zero.
        setParam("cs_kc", 1);
        for (const char *goods : {"A", "B"}) {
            addGoods(goods, QStringLiteral("共享商品"), "4");
            openingStock(goods, kFirst, "1", "4");
            openingStock(goods, kSecond, "1", "4.35");
        }
    }

    // The documents of the circle for the goods item, pending: a sale of 5
    // in each shop on the first day, then the transfers, both of a day on
    // that day (every third day left free), or with apart each on a day of
    // its own, so that no two documents of a shop share a day and the
    // order they were approved in cannot change the order of their rows.
    QStringList writeCircle(const QString &goods, bool apart = false)
    {
        QStringList numbers;
        for (const QString &shop : {kFirst, kSecond}) {
            const QString number = QStringLiteral("XS%1%2").arg(digit(goods), shop);
            sale(number, day(0), {{goods, "5", "12"}}, "100001", shop);
            numbers << number;
        }
        for (int d = 0; d < kDays; ++d) {
            const bool odd = d % 2 != 0;
            numbers << writeTransfer(goods, 3 * d + 1, kFirst, kSecond, odd ? "3" : "4");
            numbers << writeTransfer(goods, 3 * d + (apart ? 2 : 1), kSecond, kFirst, odd ? "4" : "3");
        }
        return numbers;
    }
    QString writeTransfer(const QString &goods, int d, const QString &out, const QString &in, const QString &qty)
    {
        const QString number =
            QStringLiteral("DB%1%2%3").arg(digit(goods)).arg(d, 3, 10, QLatin1Char('0')).arg(out);
        execSql("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,u_sn,db_note,a_name,db_status,db_checker,"
                "db_chkrq) values (?,?,?,?,'100001','','admin',0,'','')",
                {number, out, in, day(d)});
        execSql("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,db_sj,db_zje,a_name) values (?,?,?,4,0,?,'admin')",
                {number, goods, qty, (Decimal::fromString(qty) * Decimal(4)).toVariant()});
        return number;
    }
    // The receipts that arrive: one into each shop after the circle, one
    // back-dated into it.
    QStringList writeReceipts(const QString &goods)
    {
        const QString a = QStringLiteral("CJ%1001").arg(digit(goods)), b = QStringLiteral("CJ%1002").arg(digit(goods)),
                      back = QStringLiteral("CJ%1003").arg(digit(goods));
        purchase(a, day(3 * kDays + 1), {{goods, "10", "7.3"}}, "", 1, "100001", kFirst);
        purchase(b, day(3 * kDays + 2), {{goods, "10", "6.7"}}, "", 1, "100001", kSecond);
        purchase(back, day(9), {{goods, "2", "9.13"}}, "", 1, "100001", kFirst);
        return {a, b, back};
    }

    // Approved as the screens approve, transfers through their own rules.
    Outcome approve(const QString &number)
    {
        if (!number.startsWith(QLatin1String("DB")))
            return approveDocument(number);
        const Actor actor = sessionActor();
        return approveDocument(m_transfer.kind(), m_transfer, number, actor.name, actor.date);
    }

    // What breaks the ledger's rule now.
    static QStringList broken()
    {
        QStringList out = replayDifferences();
        out += ledgerCheckDifferences();
        out += recalculationWrites([] { return recalculateStock(kAllWarehouses, QDate(2026, 1, 1)); });
        return out;
    }

    // The figures of a goods item's rows, each named by its document, shop
    // and direction, whatever ids the rows were given.
    QStringList figures(const QString &goods)
    {
        QStringList out = rows("select substr(gl_djh,3+length(g_sn)) as doc,ck_sn,gl_flag,gl_sl,gl_dj,gl_zje,gl_sqsl,"
                               "gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_cbj,gl_zcb,gl_lr from jxc_goodslist where g_sn=?",
                               {goods},
                               {"gl_flag", "doc", "ck_sn", "gl_sl", "gl_dj", "gl_zje", "gl_sqsl", "gl_sqje", "gl_kc",
                                "gl_pjjj", "gl_kczje", "gl_cbj", "gl_zcb", "gl_lr"});
        out += rows("select ck_sn,kc_sl,kc_cbj from jxc_kcsp where g_sn=?", {goods}, {"ck_sn", "kc_sl", "kc_cbj"});
        out.sort();
        return out;
    }

    // The value held over both shops against what came in less what was
    // booked out, as "held|carried".
    QString heldAndCarried(const QString &goods)
    {
        const QString held = value("select sum(gl_kczje) from jxc_goodslist r where g_sn=? and not exists (select 1 "
                                   "from jxc_goodslist x where x.g_sn=r.g_sn and x.ck_sn=r.ck_sn and (x.gl_kdrq>r.gl_kdrq "
                                   "or (x.gl_kdrq=r.gl_kdrq and x.id>r.id)))",
                                   {goods});
        const QString carried =
            value("select sum(case when gl_flag in ('xs','xt','ly','lt','bs','by') then -gl_zcb else gl_zje+"
                  "coalesce(gl_lr,0) end) from jxc_goodslist where g_sn=?",
                  {goods});
        return Decimal::fromString(held).toString() + '|' + Decimal::fromString(carried).toString();
    }

    KcdbRules m_transfer;
};

// Each approval and cancel ends, and leaves the ledger sound: the issue's
// circle, receipts into both shops and one back-dated into the circle,
// then each cancelled.
TEST_F(TransferCircle, EveryApprovalAndCancelLeavesTheFiguresOfTheRule)
{
    for (const QString &number : writeCircle("A"))
        ASSERT_TRUE(succeeded(approve(number))) << number.toStdString();
    ASSERT_EQ(broken(), QStringList());
    const QStringList receipts = writeReceipts("A");
    for (const QString &number : receipts) {
        ASSERT_TRUE(succeeded(approve(number))) << number.toStdString();
        ASSERT_EQ(broken(), QStringList()) << "after approving " << number.toStdString();
    }
    for (const QString &number : {receipts[2], receipts[1], receipts[0]}) {
        ASSERT_TRUE(succeeded(cancelApproval(number))) << number.toStdString();
        ASSERT_EQ(broken(), QStringList()) << "after cancelling " << number.toStdString();
    }
}

// The same documents, approved in the circle's order for A and backwards
// for B (receipts first, the transfers from the last day to the first, the
// sales last), come to the same figures, and to the same again after the
// receipts are cancelled.
TEST_F(TransferCircle, AnotherOrderGivesTheSameFigures)
{
    const QStringList forward = writeCircle("A", true) + writeReceipts("A");
    QStringList backward = writeCircle("B", true);
    std::reverse(backward.begin(), backward.end());
    backward = writeReceipts("B") + backward;
    for (const QString &number : forward)
        ASSERT_TRUE(succeeded(approve(number))) << number.toStdString();
    for (const QString &number : backward)
        ASSERT_TRUE(succeeded(approve(number))) << number.toStdString();
    EXPECT_EQ(figures("A"), figures("B"));
    EXPECT_EQ(broken(), QStringList());

    for (const char *last : {"CJ%1002", "CJ%1001"}) {
        ASSERT_TRUE(succeeded(cancelApproval(QString::fromLatin1(last).arg(digit("A")))));
        ASSERT_TRUE(succeeded(cancelApproval(QString::fromLatin1(last).arg(digit("B")))));
    }
    EXPECT_EQ(figures("A"), figures("B"));
}

// What both shops hold is what was paid in less what was booked out: the
// rows' rounding aside (a cent per row at most), no value is made or lost
// unseen; what the covers of a transfer's shortfall moved beyond its price
// stays on its issuing row.
TEST_F(TransferCircle, TheValueHeldIsWhatCameInLessWhatWentOut)
{
    for (const QString &number : writeCircle("A") + writeReceipts("A"))
        ASSERT_TRUE(succeeded(approve(number))) << number.toStdString();
    const QStringList both = heldAndCarried("A").split('|');
    const Decimal rowsOfA = Decimal::fromString(value("select count(*) from jxc_goodslist where g_sn='A'"));
    EXPECT_LE((Decimal::fromString(both[0]) - Decimal::fromString(both[1])).abs(), rowsOfA * Decimal::fromString("0.01"))
        << both.join(" held, carried ").toStdString();
    // The receipts after the circle cover the shortfalls the last
    // transfers left: those transfers keep their prices, and their issuing
    // rows book what the receipts' price moved beyond them.
    EXPECT_NE(value("select count(*) from jxc_goodslist where g_sn='A' and gl_flag='db' and gl_sl<0 and "
                    "abs(gl_lr)>=0.5"),
              "0");
}

// One operation walks a shop's rows twice: the cancel of a transfer that
// brought the first shop above zero re-prices the first shop's later
// transfer into the second shop in the walk of both shops (the first shop
// goes round with the second from its start below zero), and then the
// second shop, below zero from a later day and sending nothing back since,
// replays alone from there, taking that transfer's receiving row as it
// stood. The follow-up that writes the new price on the receiving row then
// replays the second shop from it again: its rows after the transfer hold
// the new price, not the one it was approved at.
TEST_F(TransferCircle, AShopWalkedAgainInTheSameCancelTakesTheTransfersNewPrice)
{
    sale("XS1A", day(1), {{"A", "5", "12"}}, "100001", kFirst);
    purchase("CJ1B", day(4), {{"A", "3", "6"}}, "", 1, "100001", kSecond);
    sale("XS1B", day(5), {{"A", "7", "12"}}, "100001", kSecond);
    const QString back = writeTransfer("A", 6, kSecond, kFirst, "6");
    const QStringList numbers{"XS1A", writeTransfer("A", 2, kSecond, kFirst, "1"),
                              writeTransfer("A", 3, kFirst, kSecond, "2"), "CJ1B", "XS1B", back,
                              writeTransfer("A", 7, kFirst, kSecond, "1")};
    for (const QString &number : numbers)
        ASSERT_TRUE(succeeded(approve(number))) << number.toStdString();
    ASSERT_EQ(broken(), QStringList());
    // The last transfer left the first shop above zero at the second
    // shop's price, and goes at it.
    const auto lastPrice = [&] {
        return value("select gl_dj from jxc_goodslist where gl_djh=? and gl_sl<0", {QStringLiteral("DB1007") + kFirst});
    };
    EXPECT_EQ(Decimal::fromString(lastPrice()), Decimal::fromString("5.2"));

    ASSERT_TRUE(succeeded(cancelApproval(back)));
    EXPECT_EQ(Decimal::fromString(lastPrice()), Decimal::fromString("4"));
    EXPECT_EQ(broken(), QStringList());
}

// A back-dated receipt re-prices the first shop's transfers to a third shop
// outside any circle and, a day later, to the second shop, which sends goods
// back: the follow-up walks the shops of the circle together, and the third
// shop with them from its own transfer's day, not from the later day the
// circle begins, which would leave its rows between at the transfer's old
// price.
TEST_F(TransferCircle, AShopOutsideTheCircleIsWalkedFromItsOwnTransfer)
{
    const QString third = QStringLiteral("100003");
    addWarehouse(third, QStringLiteral("三号店"));
    purchase("CJ1A", day(1), {{"A", "4", "9"}}, "", 1, "100001", kFirst);
    const QStringList numbers{writeTransfer("A", 2, kFirst, third, "1"), writeTransfer("A", 3, kFirst, kSecond, "1"),
                              writeTransfer("A", 4, kSecond, kFirst, "1"), "CJ1A"};
    for (const QString &number : numbers)
        ASSERT_TRUE(succeeded(approve(number))) << number.toStdString();
    // Both transfers go at the receipt's average, 1 at 4 and 4 at 9.
    EXPECT_EQ(Decimal::fromString(value("select gl_dj from jxc_goodslist where g_sn='A' and ck_sn=? and gl_flag='db'",
                                        {third})),
              Decimal::fromString("8"));
    EXPECT_EQ(broken(), QStringList());
    ASSERT_TRUE(succeeded(cancelApproval("CJ1A")));
    EXPECT_EQ(broken(), QStringList());
}

// A back-dated receipt re-prices the circle's transfers, both rows of each,
// in one write with the rest of the walk: what a row does not change there
// stays as it stands. Receiving rows whose gl_lr an older program left
// empty keep it empty through the approval and the cancel, and every other
// figure is what a twin circle whose receiving rows hold 0 comes to.
TEST_F(TransferCircle, AWalkLeavesWhatARowDoesNotChangeAsItStands)
{
    for (const char *goods : {"A", "B"})
        for (const QString &number : writeCircle(goods))
            ASSERT_TRUE(succeeded(approve(number))) << number.toStdString();
    execSql("update jxc_goodslist set gl_lr=null where g_sn='B' and gl_flag='db' and gl_sl>0");
    const auto emptyReceiving = [&] {
        return value("select count(*) from jxc_goodslist where g_sn='B' and gl_flag='db' and gl_sl>0 and gl_lr is null");
    };
    const QString receiving = QString::number(2 * kDays);
    ASSERT_EQ(emptyReceiving(), receiving);
    const QString backA = writeReceipts("A")[2], backB = writeReceipts("B")[2];
    // B's figures with 0 where its receiving rows hold nothing, undone
    // again.
    const auto sameFiguresAsA = [&] {
        QStringList b;
        {
            Transaction tx;
            execSql("update jxc_goodslist set gl_lr=0 where g_sn='B' and gl_flag='db' and gl_sl>0 and gl_lr is null");
            b = figures("B");
        }
        return b == figures("A");
    };
    for (const bool approving : {true, false}) {
        SCOPED_TRACE(approving ? "approved" : "cancelled");
        for (const QString &number : {backA, backB})
            ASSERT_TRUE(succeeded(approving ? approve(number) : cancelApproval(number))) << number.toStdString();
        EXPECT_EQ(emptyReceiving(), receiving);
        EXPECT_TRUE(sameFiguresAsA());
    }
}
