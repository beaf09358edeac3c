/*
 * Approves and cancels documents against a real database and compares the rows that result:
 * ledger, stock, goods, partner accounts and log. The fixture gives the tests the same opening
 * stock, so expected averages can be worked out by hand from 10 A at 4 and 5 B at 2. A test enters
 * a document with a helper such as purchase() or sale(), passes its number to approveDocument(),
 * and may then undo it through checkCancel() and cancelApproval(). Whole-database snapshots show
 * that a failed or cancelled posting leaves nothing behind. Two tests run approvals from two
 * threads, each on its own connection to the same account set.
 */
#include <QSqlQuery>
#include <mutex>
#include <thread>

#include "approvalchecks.h"
#include "approve.h"
#include "cancel.h"
#include "datamodule.h"
#include "dberrortext.h"
#include "decimal.h"
#include "documentkind.h"
#include "enginefixture.h"
#include "posting.h"
#include "prices.h"
#include "runtime.h"
#include "stockledger.h"
#include "testdb.h"
#include "transaction.h"

// Opening stock is posted before a test body runs, so ledger, stock and goods rows for A and B
// already exist in warehouse 100001. Queries on the ledger therefore name the document, the flag
// or the goods, while queries on document headers can do without a condition as long as the test
// has entered one document of that kind.
class Posting : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // inserts below would still run although the base did not finish.
        if (IsSkipped())
            return;
        addGoods("A", "甲商品");
        addGoods("B", "乙商品");
        // Quantity, then unit cost: 10 A at 4 are worth 40, the starting point of the averages
        // expected below.
        openingStock("A", "100001", "10", "4");
        openingStock("B", "100001", "5", "2");
    }
    // The cancellation as the cancel command runs it, every question
    // answered Yes: the refusal or error, or empty.
    Outcome cancel(const QString &number)
    {
        // The check comes first because its outcome carries the refusals, such as a missing right.
        // Its questions are not looked at, which amounts to answering Yes.
        const CancelCheck check = checkCancel(number, sessionActor());
        // A refused check is returned as it is and cancelApproval() is not called, so the caller
        // sees one Outcome whichever step failed.
        return check.outcome.ok() ? cancelApproval(number, sessionActor()) : check.outcome;
    }
};

TEST_F(Posting, PurchaseReceiptPostsLedgerStockGoodsAndPayable)
{
    // The lines come to 10 * 5 + 2 * 3 = 56. With 30 paid, 26 stays open, and the supplier's
    // balance must grow by the same 26.
    purchase("CJ26030110001", "2026-03-01", {{"A", "10", "5"}, {"B", "2", "3"}}, "30");
    ASSERT_TRUE(succeeded(approveDocument("CJ26030110001")));

    EXPECT_EQ(row("select j_status,j_checker from jxc_jhd"), "1|admin");
    EXPECT_EQ(row("select k_yfje,k_sfje,k_ljje,k_type,k_djlx,k_djtxt from jxc_ysyfk"),
              QStringLiteral("56|30|26|ghs|CJ|采购进货单"));
    EXPECT_EQ(value("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'"), "26");
    // The ledger row holds the state around its own movement: 10 before, 10 in, 20 after. The
    // average is (10 * 4 + 10 * 5) / 20 = 4.5 and the stock value 20 * 4.5 = 90.
    EXPECT_EQ(row("select gl_sl,gl_sqsl,gl_kc,gl_pjjj,gl_kczje,ck_name,u_name "
                  "from jxc_goodslist where gl_djh='CJ26030110001' and g_sn='A'"),
              QStringLiteral("10|10|20|4.5|90|主仓库|默认员工"));
    // The stock row and the goods row repeat the quantity and average of the last ledger row. The
    // three places are written separately, so each is checked.
    EXPECT_EQ(row("select kc_sl,kc_cbj from jxc_kcsp where g_sn='A'"), "20|4.5");
    EXPECT_EQ(row("select g_kc,g_cgpl,g_scjj,g_pjjj from jxc_goods where g_sn='A'"), "20|1|5|4.5");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("进货单CJ26030110001通过审核，共2种商品"));
}

// Settled at the paid amount: what is left unpaid is the supplier's
// discount on the header, and the partner account moves by the paid amount.
TEST_F(Posting, ReceiptSettledAtThePaidAmountBooksTheRestAsDiscount)
{
    // The last argument is the settlement mode, 0 here. Of the 50 due 40 is paid, the remaining 10
    // goes to j_yhje, and nothing is left to carry to the balance.
    purchase("CJ26030110001", "2026-03-01", {{"A", "10", "5"}}, "40", 0);
    ASSERT_TRUE(succeeded(approveDocument("CJ26030110001")));
    EXPECT_EQ(row("select j_yfje,j_sfje,j_yhje from jxc_jhd"), "50|40|10");
    EXPECT_EQ(row("select k_yfje,k_sfje,k_ljje from jxc_ysyfk"), "40|40|0");
}

TEST_F(Posting, BackDatedSaleMovesTheCostsOfLaterReceipts)
{
    addGoods("C", "丙商品");
    purchase("CJ26030110001", "2026-03-01", {{"C", "10", "5"}});
    purchase("CJ26031010001", "2026-03-10", {{"C", "10", "7"}});
    ASSERT_TRUE(succeeded(approveDocument("CJ26030110001")));
    ASSERT_TRUE(succeeded(approveDocument("CJ26031010001")));
    // Before the back-dated sale, 10 at 5 and 10 at 7 average 120 / 20 = 6.
    ASSERT_EQ(row("select k.kc_cbj,g.g_pjjj from jxc_kcsp k,jxc_goods g where k.g_sn=g.g_sn and g.g_sn='C'"), "6|6");

    // Dated between the two receipts, the sale takes its 5 pieces at 5, the average of that day.
    // That leaves 5 at 5 before the second receipt, whose average must then be worked out again
    // although it was posted earlier.
    sale("XS26030510001", "2026-03-05", {{"C", "5", "10"}});
    ASSERT_TRUE(succeeded(approveDocument("XS26030510001")));
    // (5 * 5 + 70) / 15
    EXPECT_EQ(row("select k.kc_cbj,g.g_pjjj from jxc_kcsp k,jxc_goods g where k.g_sn=g.g_sn and g.g_sn='C'"),
              "6.33|6.33");
    EXPECT_EQ(getCostPrice("C", "100001", "2026-03-20").toString(), "6.33");
    // The cost looked up for a later day must be the same with this parameter at 1, so the rounded
    // 6.33 has to agree in the places the cost can be read from.
    setParam("cs_cs009", 1);
    EXPECT_EQ(getCostPrice("C", "100001", "2026-03-20").toString(), "6.33");
}

TEST_F(Posting, SettlementModeDecidesThePartnerBalance)
{
    // Both cases pay 40 of 50. Mode 0 books 40 as due and leaves 0; mode 1 books the full 50 and
    // leaves 10.
    const struct {
        int mode;
        const char *paid;
        const char *rowDueAndBalance;
    } cases[] = {{0, "40", "40|0"}, {1, "40", "50|10"}};
    int n = 0;
    for (const auto &c : cases) {
        const QString number = QStringLiteral("CJ2603011000%1").arg(++n);
        // The query below reads the table without a condition, so the previous case's row has to
        // go first. The supplier's balance is not reset and runs on through the cases.
        execSql("delete from jxc_ysyfk");
        purchase(number, "2026-03-01", {{"A", "10", "5"}}, c.paid, c.mode);
        ASSERT_TRUE(succeeded(approveDocument(number)));
        EXPECT_EQ(row("select k_yfje,k_ljje from jxc_ysyfk"), c.rowDueAndBalance) << c.mode;
    }
    purchaseReturn("CT26030210001", "2026-03-02", {{"A", "3", "10"}});
    ASSERT_TRUE(succeeded(approveDocument("CT26030210001")));
    // The two receipts left 0 + 10 on the balance, and the return takes off 3 * 10: 10 - 30 = -20.
    // A negative balance is valid and is not cut off at zero.
    EXPECT_EQ(value("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'"), "-20");
    // Counts documents, not pieces: two receipts add 2 and the return takes 1 away.
    EXPECT_EQ(value("select g_cgpl from jxc_goods where g_sn='A'"), "1");
}

TEST_F(Posting, SaleAndCustomerReturnMoveSoldQuantityAndQuote)
{
    sale("XS26030210001", "2026-03-02", {{"A", "3", "10"}});
    // A line under goods number 00000000 has an amount but no quantity or cost, so it changes
    // profit and not stock: its whole -2 must show up as gl_lr.
    execSql("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_cbj,ls_zcb,a_name,t_zp) "
            "values ('XS26030210001','00000000',0,0,-2,0,0,'admin','')");
    // A gift line has quantity 1 and amount 0. It reaches the ledger with t_zp appended to the
    // goods name, but must not leave a quote at price 0 for the customer.
    execSql("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_cbj,ls_zcb,a_name,t_zp) "
            "values ('XS26030210001','B',0,1,0,2,2,'admin','(赠品)')");
    ASSERT_TRUE(succeeded(approveDocument("XS26030210001")));
    // A sale leaves at the current average, so 3 pieces going out change the quantity to 7 and
    // keep the cost at 4.
    EXPECT_EQ(row("select kc_sl,kc_xssl,kc_cbj from jxc_kcsp where g_sn='A'"), "7|3|4");
    EXPECT_EQ(row("select g_kc,g_xspl,g_pjjj from jxc_goods where g_sn='A'"), "7|1|4");
    EXPECT_EQ(value("select gl_lr from jxc_goodslist where g_sn='00000000'"), "-2");
    EXPECT_EQ(value("select g_name from jxc_goodslist where g_sn='B' and gl_flag='xs'"), QStringLiteral("乙商品(赠品)"));
    // The sale price becomes the customer's quote; the gift does not.
    EXPECT_EQ(row("select g_sn,kb_dj,kb_note from jxc_khbj"), QStringLiteral("A|10|最近交易价"));
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn='100001'"), "30");

    saleReturn("XT26030310001", "2026-03-03", {{"A", "1", "10"}});
    ASSERT_TRUE(succeeded(approveDocument("XT26030310001")));
    EXPECT_EQ(row("select kc_sl,kc_xssl from jxc_kcsp where g_sn='A'"), "8|2");
    // Unlike g_cgpl after a purchase return, g_xspl goes up with the customer's return, from 1 to
    // 2, although the sold quantity in the stock row drops from 3 to 2.
    EXPECT_EQ(row("select g_kc,g_xspl from jxc_goods where g_sn='A'"), "8|2");
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn='100001'"), "20");
}

TEST_F(Posting, ApproveThenCancelLeavesEveryTableAsItWas)
{
    // Exceptions handed to each snapshot below, so that these two goods columns do not count as a
    // difference after the cancellation.
    const QStringList keptByApproval = {"jxc_goods.g_scjj", "jxc_goods.ghs_sn"};
    for (const char *number : {"CJ26030110001", "CT26030110001"}) {
        // A appears on two lines at different prices, so cancelling has to take back both rows of
        // the same goods and not just one.
        if (QString(number).startsWith("CJ"))
            purchase(number, "2026-03-01", {{"A", "10", "5"}, {"A", "2", "7"}, {"B", "1", "3"}}, "20");
        else
            purchaseReturn(number, "2026-03-01", {{"A", "2", "6"}, {"B", "1", "3"}});
        // A later sale makes the replay reach beyond the document.
        sale(QStringLiteral("XS2603051000%1").arg(QString(number).startsWith("CJ") ? 1 : 2), "2026-03-05",
             {{"A", "1", "9"}});
        // The sale of the 5th is approved before the document of the 1st. Approving and cancelling
        // that document each have to recalculate the sale's row as well.
        ASSERT_TRUE(
            succeeded(approveDocument(QStringLiteral("XS2603051000%1").arg(QString(number).startsWith("CJ") ? 1 : 2))));
        // Taken with the document entered but pending and the later sale posted, which is the
        // state the cancellation must bring back.
        const auto before = snapshot(keptByApproval);
        ASSERT_TRUE(succeeded(approveDocument(number))) << number;
        // Without this the comparison after the cancellation would also pass if the approval had
        // written nothing.
        EXPECT_NE(snapshot(keptByApproval), before);
        EXPECT_TRUE(succeeded(cancel(number))) << number;
        const auto after = snapshot(keptByApproval);
        // Compares table by table, so a failure names the table that was not restored instead of
        // only reporting that two snapshots differ.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.key() == QLatin1String("jxc_jhd") || it.key() == QLatin1String("jxc_thd"))
                continue;  // the header is pending again, approver and date emptied
            EXPECT_EQ(after.value(it.key()), it.value()) << number << " " << it.key().toStdString();
        }
    }
}

TEST_F(Posting, FailureAnywhereInAnApprovalLeavesTheDatabaseUnchanged)
{
    purchase("CJ26030110001", "2026-03-01", {{"A", "10", "5"}, {"B", "2", "3"}}, "30");
    const auto before = snapshot();
    // Each entry makes one kind of write fail, so the approval breaks off at a different statement
    // each time. A write added to the posting needs an entry here to be covered.
    const char *triggers[] = {
        "before insert on jxc_ysyfk",     "before update on jxc_ghsxx", "before insert on jxc_goodslist",
        "before update on jxc_goodslist", "before update on jxc_kcsp",  "before update on jxc_goods",
        "before insert on jxc_log",
    };
    for (const char *t : triggers) {
        {
            const QString on = QString::fromLatin1(t);
            // The entry is split at " on ": "before insert on jxc_log" gives "before insert" and
            // "jxc_log". The object lives only in the inner block, so the trigger no longer stands
            // when the snapshot is taken.
            const testdb::FailingTrigger inject(on.section(" on ", 0, 0), on.section(" on ", 1), "injected failure");
            EXPECT_EQ(approveDocument("CJ26030110001").message(), dbFailureText("injected failure")) << t;
        }
        EXPECT_EQ(snapshot(), before) << t;
    }
    // The same document goes through once nothing is injected, so the failures above came from the
    // triggers and left it pending and fit for approval.
    EXPECT_TRUE(succeeded(approveDocument("CJ26030110001")));
}

TEST_F(Posting, MissingReferencesAreRefusedByName)
{
    purchase("CJ26030110001", "2026-03-01", {{"A", "1", "5"}, {"Z", "1", "1"}});
    EXPECT_EQ(approveDocument("CJ26030110001").message(),
              QStringLiteral("单据CJ26030110001中的商品“Z”不存在，不能审核！"));
    // The first fault is removed before the next one is made, so the second refusal can only come
    // from the handler's number.
    execSql("delete from jxc_jhsp where g_sn='Z'");
    execSql("update jxc_jhd set u_sn='999999'");
    EXPECT_EQ(approveDocument("CJ26030110001").message(),
              QStringLiteral("单据CJ26030110001的经办人“999999”不存在，不能审核！"));
    // Both refusals must come without a trace: the header is still pending and no payable was
    // booked.
    EXPECT_EQ(value("select j_status from jxc_jhd"), "0");
    EXPECT_EQ(value("select count(*) from jxc_ysyfk"), "0");
    // A posting routine takes documents of its own kind only.
    EXPECT_THROW(approveSale("CJ26030110001", sessionActor()), DbError);
}

TEST_F(Posting, TwoWorkstationsApprovingOneDocumentPostItOnce)
{
    purchase("CJ26030110001", "2026-03-01", {{"A", "10", "5"}});
    QString results[2];
    auto work = [&](int i) {
        // A Qt database connection may be used only in the thread that opened it, so each thread
        // opens its own under a distinct name.
        const QString name = QStringLiteral("ws%1").arg(i);
        openAccountSet(name, "jxc.db");
        {
            // The inner block ends the use of the connection before it is closed and removed. Qt
            // requires that nothing still refers to a connection when removeDatabase() is called.
            db::UseConnection use(name);
            // Each thread writes only its own element and the main thread reads after both joins,
            // so no lock is needed.
            results[i] = approveDocument("CJ26030110001").message();
        }
        db::closeConnection(name);
        QSqlDatabase::removeDatabase(name);
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    // Exactly one message is empty: one approval succeeds and the other is refused. Which thread
    // wins is left open.
    EXPECT_TRUE(results[0].isEmpty() != results[1].isEmpty()) << results[0].toStdString() << results[1].toStdString();
    EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_djh='CJ26030110001'"), "1");
    // Opening 10 plus one posting of 10. A double posting would give 30.
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='A'"), "20");
}

// Two workstations approve receipts and sales of the same two goods items in
// one warehouse at the same time, the receipts listing them in one order and
// the sales in the other. Each document is dated before the rows already
// posted, so every approval replays rows that the other workstation has just
// written: every approval goes through (no deadlock), the running columns end
// as a replay of the whole ledger from scratch gives them, and the stock as
// the sum of the movements.
TEST_F(Posting, WorkstationsPostingTheSameGoodsAtOnceLeaveTheLedgerAsAReplayGivesIt)
{
    constexpr int kDocuments = 8;
    QStringList receipts, sales;
    for (int i = 0; i < kDocuments; ++i) {
        // Days run backwards: receipts from the 20th down to the 13th, each sale one day after the
        // receipt of its round. For i = 0 the numbers are CJ26032010001 and XS26032110001.
        const int day = 20 - i;
        receipts << QStringLiteral("CJ2603%1%2").arg(day, 2, 10, QLatin1Char('0')).arg(10001 + i);
        // The price rises with i, A from 5 to 12 and B from 2 to 9, so a row averaged from an
        // outdated predecessor gives a different value and cannot pass by chance.
        purchase(receipts.last(), QStringLiteral("2026-03-%1").arg(day, 2, 10, QLatin1Char('0')),
                 {{"A", "3", QString::number(5 + i)}, {"B", "1", QString::number(2 + i)}});
        sales << QStringLiteral("XS2603%1%2").arg(day + 1, 2, 10, QLatin1Char('0')).arg(10001 + i);
        sale(sales.last(), QStringLiteral("2026-03-%1").arg(day + 1, 2, 10, QLatin1Char('0')),
             {{"B", "1", "9"}, {"A", "2", "9"}});
    }
    QStringList refusals;
    std::mutex guard;
    auto work = [&](const QString &name, const QStringList &numbers) {
        // An exception that leaves a thread function ends the whole program, so a DbError is
        // turned into an entry in the list, which the main thread checks after the joins.
        try {
            openAccountSet(name, "jxc.db");
            db::UseConnection use(name);
            for (const QString &n : numbers) {
                if (const Outcome approved = approveDocument(n); !approved.ok()) {
                    // Both threads append to the one list, so each append takes the lock. It is
                    // held for the append alone and not during an approval, which would put the
                    // postings one after the other and defeat the test.
                    const std::lock_guard<std::mutex> lock(guard);
                    refusals << n + ": " + approved.message();
                }
            }
        } catch (const DbError &e) {
            const std::lock_guard<std::mutex> lock(guard);
            refusals << name + ": " + e.message();
        }
        db::closeConnection(name);
        QSqlDatabase::removeDatabase(name);
    };
    std::thread a(work, QStringLiteral("ws1"), receipts), b(work, QStringLiteral("ws2"), sales);
    a.join();
    b.join();
    ASSERT_EQ(refusals, QStringList());

    // Reads the running columns in ledger order, date and then id. A receipt and the previous
    // round's sale share a date, so their order depends on which thread wrote first; the averages
    // are therefore compared with a replay and not with fixed numbers.
    const auto ledger = [](const QString &goods) {
        QStringList rows;
        QSqlQuery q = openSelectQuery("select id,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist "
                                      "where g_sn=? and ck_sn='100001' order by gl_kdrq,id",
                                      {goods});
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < 6; ++i)
                fields << db::columnText(q, i);
            rows << fields.join('|');
        }
        return rows;
    };
    // Opening stock: A 10, B 5; each receipt brings 3 A and 1 B, each sale
    // takes 2 A and 1 B.
    const struct {
        // Worked out for 8 rounds: A ends at 10 + 8 * 3 - 8 * 2 = 18 with 16 sold, B at 5 + 8 - 8
        // = 5 with 8 sold.
        const char *goods;
        const char *stock;
        const char *sold;
    } goods[] = {{"A", "18", "16"}, {"B", "5", "8"}};
    for (const auto &g : goods) {
        SCOPED_TRACE(g.goods);
        const QStringList posted = ledger(g.goods);
        // One opening row and 8 rows from each side, 17 in all. The exact count rules out a lost
        // or doubled posting before the values are compared.
        ASSERT_EQ(posted.size(), 2 * kDocuments + 1);
        {
            Transaction tx;
            // The start date lies before the documents entered here, so their rows are calculated
            // again one after another, with no other thread writing.
            replayStockLedger(g.goods, "100001", "2000-01-01", "qc");
            tx.commit();
        }
        EXPECT_EQ(ledger(g.goods), posted);
        EXPECT_EQ(row("select kc_sl,kc_xssl from jxc_kcsp where g_sn=?", {g.goods}),
                  QStringLiteral("%1|%2").arg(g.stock, g.sold));
        EXPECT_EQ(value("select g_kc from jxc_goods where g_sn=?", {g.goods}), g.stock);
        // The last ledger row, the stock row and the goods row must give the same quantity, as all
        // three are kept up separately.
        EXPECT_EQ(value("select gl_kc from jxc_goodslist where g_sn=? order by gl_kdrq desc,id desc limit 1", {g.goods}),
                  g.stock);
    }
}

// The later sale's booked cost follows its row: it leaves at the new average.
TEST_F(Posting, BackDatedReceiptMovesLaterAveragesAndTheSaleCostWithThem)
{
    sale("XS26031010001", "2026-03-10", {{"A", "2", "9"}});
    // Gives the sale line a booked cost of 4 and 2 * 4 = 8 before approval, so that the change to
    // the new average can be seen on the line as well as in the ledger.
    execSql("update jxc_lsxssp set ls_cbj=4,ls_zcb=8");
    ASSERT_TRUE(succeeded(approveDocument("XS26031010001")));
    purchase("CJ26030510001", "2026-03-05", {{"A", "10", "6"}});
    ASSERT_TRUE(succeeded(approveDocument("CJ26030510001")));
    // The receipt before the sale makes the average (10 * 4 + 10 * 6) / 20 = 5. The sale then
    // leaves 18 in stock and costs 2 * 5 = 10.
    EXPECT_EQ(row("select gl_pjjj,gl_kc,gl_cbj,gl_zcb from jxc_goodslist where gl_flag='xs'"), "5|18|5|10");
    EXPECT_EQ(row("select ls_cbj,ls_zcb from jxc_lsxssp where gl_djh='XS26031010001'"), "5|10");
}

TEST_F(Posting, CancelRefusals)
{
    purchase("CJ26030110001", "2026-03-01", {{"A", "10", "5"}});
    ASSERT_TRUE(succeeded(approveDocument("CJ26030110001")));
    // The two rights strings differ only in their length: this one lacks the last character of the
    // next, and that position decides whether the role may cancel a purchase receipt.
    execSql("insert into jxc_role (r_sn,r_name,cggl) values ('100002','录入员','11111111111')");
    execSql("insert into jxc_role (r_sn,r_name,cggl) values ('100003','主管','111111111111')");
    execSql("insert into jxc_admin (a_sn,a_name,r_sn) values ('100002','张三','100002'),('100003','李四','100003')");

    // checkCancel() is called without an actor here, so role and operator come from the runtime
    // state. Both are set together, since the check looks at the role and at who approved.
    runtime().curRoleSn = "100002";
    runtime().curOperatorName = "张三";
    EXPECT_EQ(checkCancel("CJ26030110001").outcome.message(), QStringLiteral("您没有取消审核采购进货单的权限！"));

    // 李四 holds the right, but admin's approval may be cancelled only when
    // the approver's role holds it too: the built-in role does.
    runtime().curRoleSn = "100003";
    runtime().curOperatorName = "李四";
    EXPECT_TRUE(succeeded(checkCancel("CJ26030110001").outcome));
    // This approver's role lacks the right, so another operator may not cancel the approval, even
    // one who holds the right.
    execSql("update jxc_jhd set j_checker='张三'");
    EXPECT_EQ(checkCancel("CJ26030110001").outcome.message(),
              QStringLiteral("单据：CJ26030110001，的审核人：张三\r\n\r\n不允许其他人取消审核！"));
    execSql("update jxc_jhd set j_checker='admin'");

    // A later posted stocktaking of the goods in the warehouse.
    execSql(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl) values ('pd','PD26030110001','2026-03-01','A','100001',0)");
    EXPECT_EQ(checkCancel("CJ26030110001").outcome.message(),
              QStringLiteral("在此单据‘CJ26030110001’之后已做过库存盘点单，\r\n\r\n单号为：【PD26030110001】，\r\n\r\n"
                             "在库存盘点单之前的单据不能取消审核！"));
    execSql("delete from jxc_goodslist where gl_flag='pd'");

    // Stock sold since: a question with negative stock allowed, a refusal without.
    execSql("update jxc_kcsp set kc_sl=5 where g_sn='A'");
    // Cancelling would take the 10 received out of a stock of 5 and leave -5.
    CancelCheck c = checkCancel("CJ26030110001");
    ASSERT_EQ(c.questions.size(), 2);
    EXPECT_EQ(c.questions[0],
              QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“A”：出库将会出现负库存，是否继续？"));
    EXPECT_EQ(c.questions[1], QStringLiteral("您的操作将取消当前选中的已审核单据：CJ26030110001，确认吗？"));
    setParam("cs_kc", 0);
    EXPECT_EQ(checkCancel("CJ26030110001").outcome.message(),
              QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“A 甲商品”：不能出库！"));

    // The stocktaking's cancel-all command asks nothing per document.
    setParam("cs_kc", 1);
    // Stock is still short, so the default call would bring up two questions as above; false
    // leaves one of them.
    EXPECT_EQ(checkCancel("CJ26030110001", sessionActor(), false).questions.size(), 1);
}

// A stock row that was there before the approval, at zero with a cost, is
// still there after the cancellation.
TEST_F(Posting, CancellingKeepsAStockRowThatWasThereBefore)
{
    addGoods("C", "丙商品");
    // A row at zero looks just like one that the approval made and the cancellation emptied. Only
    // the fact that it existed earlier tells them apart.
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_xssl,kc_cbj) values ('C','100001',0,0,3)");
    purchase("CJ26030110001", "2026-03-01", {{"C", "2", "5"}});
    const QString id = value("select id from jxc_kcsp where g_sn='C'");
    ASSERT_TRUE(succeeded(approveDocument("CJ26030110001")));
    ASSERT_TRUE(succeeded(cancel("CJ26030110001")));
    // The id is compared too, so a row deleted and inserted again would fail. The cost is left out
    // of the comparison.
    EXPECT_EQ(row("select id,kc_sl,kc_xssl from jxc_kcsp where g_sn='C'"), id + "|0|0");
    EXPECT_EQ(value("select g_kc from jxc_goods where g_sn='C'"), "0");
}

// Approving and cancelling take the operator and the day from the caller.
TEST_F(Posting, ApprovalAndCancellationActAsTheActorGiven)
{
    execSql("insert into jxc_role (r_sn,r_name,cggl) values ('100003','主管','111111111111')");
    execSql("insert into jxc_admin (a_sn,a_name,r_sn) values ('100003','李四','100003')");
    purchase("CJ26030110001", "2026-03-01", {{"A", "1", "5"}});
    // The actor's day differs from the document's 1st of March, so the checks below can tell the
    // approval date from the document date.
    const Actor lisi{"李四", "100003", "2026-03-09"};
    ASSERT_TRUE(succeeded(approveDocument("CJ26030110001", lisi)));
    EXPECT_EQ(row("select j_checker,j_chkrq from jxc_jhd"), QStringLiteral("李四|2026-03-09"));
    EXPECT_EQ(row("select gl_checker,gl_chkrq from jxc_goodslist where gl_djh='CJ26030110001'"),
              QStringLiteral("李四|2026-03-09"));
    EXPECT_EQ(value("select a_name from jxc_log order by id desc limit 1"), QStringLiteral("李四"));

    // The logged-in administrator is not asked about: the actor's role is.
    const Actor clerk{"王五", "100002", "2026-03-09"};
    EXPECT_EQ(checkCancel("CJ26030110001", clerk).outcome.message(), QStringLiteral("您没有取消审核采购进货单的权限！"));
    EXPECT_TRUE(succeeded(checkCancel("CJ26030110001", lisi).outcome));
    ASSERT_TRUE(succeeded(cancelApproval("CJ26030110001", lisi)));
    EXPECT_EQ(value("select a_name from jxc_log order by id desc limit 1"), QStringLiteral("李四"));
}

namespace {
// A document of a kind whose screen posts it: its approved header and
// ledger rows, posted with the shared primitive.
struct ScreenDoc {
    const char *number;
    // Takes two values, document number and date, in that order. The statement must start with
    // "insert into" and the table name, because the test cuts the table out as the third word.
    const char *insertHeader;
    const char *flag;
    // Signed as the movement goes: positive into the warehouse, negative out of it. For a transfer
    // it is the quantity received, and the test adds the opposite row itself.
    const char *qty;  // gl_sl as posted
};
}  // namespace

TEST_F(Posting, CancellingScreenPostedKindsRestoresStock)
{
    addWarehouse("100002", "二号库");
    const ScreenDoc docs[] = {
        {"SC26030110001",
         "insert into jxc_scrkd (gl_djh,ck_sn,sc_rq,sc_status,sc_checker,sc_flag) values (?,'100001',?,1,'admin',1)",
         "sc", "4"},
        {"ST26030110001",
         "insert into jxc_scrkd (gl_djh,ck_sn,sc_rq,sc_status,sc_checker,sc_flag) values (?,'100001',?,1,'admin',-1)",
         "st", "-2"},
        {"LY26030110001",
         "insert into jxc_bmlyd (gl_djh,ck_sn,ly_rq,ly_status,ly_checker,ly_flag) values (?,'100001',?,1,'admin',1)",
         "ly", "3"},
        {"PD26030110001",
         "insert into jxc_kcpd (gl_djh,ck_sn,pd_rq,pd_status,pd_checker) values (?,'100001',?,1,'admin')", "pd", "-1"},
        {"BS26030110001",
         "insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,bs_status,bs_checker) values (?,'100001',?,1,'admin')", "bs", "-2"},
        {"BY26030110001",
         "insert into jxc_byd (gl_djh,ck_sn,by_byrq,by_status,by_checker) values (?,'100001',?,1,'admin')", "by", "2"},
        {"DB26030110001",
         "insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,db_status,db_checker) values (?,'100001','100002',?,1,'admin')",
         "db", "3"},
    };
    for (const ScreenDoc &d : docs) {
        // Taken before the header exists. Each round must end in this state, so the next kind
        // starts from the same stock.
        const auto before = snapshot();
        execSql(d.insertHeader, {d.number, "2026-03-02"});
        QList<LedgerRow> rows;
        // Valued at 4, the opening cost of A, so the amount for -2 is -8.
        auto addRow = [&](const QString &warehouse, const QString &qty) {
            execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,gl_zje) values (?,?,'2026-03-02','A',?,?,4,?)",
                    {d.flag, d.number, warehouse, qty, (Decimal::fromString(qty) * Decimal(4)).toVariant()});
        };
        // A transfer is two ledger rows: 3 into 100002 and -3 out of 100001. Cancelling has to
        // undo both.
        if (QString(d.flag) == "db") {
            addRow("100002", d.qty);
            addRow("100001", QStringLiteral("-") + d.qty);
        } else {
            addRow("100001", d.qty);
        }
        // Read back from the table after the inserts, so stock and averages are moved by the rows
        // as stored, the same rows the cancellation will find.
        rows = documentLedgerRows(d.number);
        moveStock(rows, +1);
        replayPairs(rows, d.flag);
        // The purchase count moves with receipts and their returns, as
        // their postings move it.
        if (const int count = documentKind(d.number).approval.purchaseCount)
            execSql("update jxc_goods set g_cgpl=coalesce(g_cgpl,0)+? where g_sn='A'", {count});
        ASSERT_NE(snapshot(), before) << d.number;

        EXPECT_TRUE(succeeded(cancel(d.number))) << d.number;
        if (QString(d.flag) == "db") {
            // The stock row the transfer made in the receiving warehouse
            // stays, at zero.
            EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='A' and ck_sn='100002'"), "0");
            // The snapshot from before the transfer has no such row, so it is removed by hand once
            // its zero has been checked.
            execSql("delete from jxc_kcsp where ck_sn='100002'");
        }
        auto after = snapshot();
        const QString header = QString(d.insertHeader).section(' ', 2, 2);
        // Cancelling must keep the header. It is deleted only after this check, so that the
        // database can be compared with the state before the document.
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(header), {d.number}), "1");
        execSql(QStringLiteral("delete from %1 where gl_djh=?").arg(header), {d.number});
        EXPECT_EQ(snapshot(), before) << d.number;
    }
}

TEST_F(Posting, RequisitionWithReturnsCannotBeCancelled)
{
    execSql(
        "insert into jxc_bmlyd (gl_djh,ck_sn,ly_rq,ly_status,ly_checker,ly_flag) values ('LY26030110001','100001','2026-03-01',1,'admin',1)");
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_flag) values ('LY26030110001','A',3,1)");
    // The id of the requisition line just inserted. The return line stores it in id2, which ties
    // the return to that line.
    const QString line = value("select max(id) from jxc_bmlysp");
    // One of the 3 pieces comes back. Even a partial return blocks the cancellation of the
    // requisition.
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_flag,id2) values ('LT26030210001','A',1,-1,?)", {line});
    // Only an approved return holds the requisition.
    execSql(
        "insert into jxc_bmlyd (gl_djh,ck_sn,ly_rq,ly_status,ly_checker,ly_flag) values ('LT26030210001','100001','2026-03-02',1,'admin',-1)");
    EXPECT_EQ(checkCancel("LY26030110001").outcome.message(),
              QStringLiteral("部门领用单LY26030110001已有部门退回单【LT26030210001】，不能取消审核！"));
}
