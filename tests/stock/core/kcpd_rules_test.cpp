// The stocktaking's rules: the posting against the book quantity of the
// approval, cancel round trips, the stocktaking lock, the refusals, the
// date change's re-read, the counted-quantity import and the documents
// after the last stocktaking.

#include <QSqlQuery>
#include <functional>

#include "approval.h"
#include "bmly_rules.h"
#include "cancel.h"
#include "datamodule.h"
#include "departmentdocs.h"
#include "docqueries.h"
#include "enginefixture.h"
#include "headeredit.h"
#include "countimport.h"
#include "kcpd_rules.h"
#include "runtime.h"
#include "savedoc.h"

namespace {
// The digits after PD spell the document's date, 260305 for 2026-03-05, and end in a serial. The
// date change test relies on this: moving the date to 2026-03-08 must turn the number into
// PD26030810001.
const QString kPd = QStringLiteral("PD26030510001");
// counted() and stockOf() read this warehouse whatever warehouse the header names, so a test that
// puts another one in the header still gets its book quantity and cost from here.
const QString kWarehouse = QStringLiteral("100001");
}  // namespace

class KcpdRulesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so the derived one has
        // to stop by itself before it writes to a database that may not be there.
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"), "4");
        addGoods("B", QStringLiteral("乙商品"), "2");
        addWarehouse("100002", QStringLiteral("二号仓库"));
        openingStock("A", kWarehouse, "10", "4");
        openingStock("B", kWarehouse, "5", "2");
        // Stock of A elsewhere too: g_kc is over all warehouses.
        openingStock("A", "100002", "3", "4");
    }
    // Inserts a pending header with both totals at zero; the approval is what fills pd_sl and
    // kc_sl. Handler and warehouse go in unchecked, which lets a test name ones that do not exist.
    void stocktaking(const QString &number, const QString &date, const QString &handler = "100001",
                     const QString &warehouse = kWarehouse)
    {
        execSql("insert into jxc_kcpd (gl_djh,pd_rq,pd_sl,kc_sl,pd_status,pd_note,ck_sn,u_sn,a_name,pd_checker,"
                "pd_chkrq) values (?,?,0,0,0,'',?,?,'admin','','')",
                {number, date, warehouse, handler});
    }
    // A counted line with the book quantity and cost of the moment it is added.
    void counted(const QString &number, const QString &goods, const QString &qty)
    {
        // The aggregate with coalesce gives 0 even when the pair has no stock row, so goods
        // unknown to the warehouse, such as "Z" in the refusals, can still be put on a document.
        const QString book = value("select coalesce(max(kc_sl),0) from jxc_kcsp where g_sn=? and ck_sn=?",
                                   {goods, kWarehouse});
        const QString cost = value("select coalesce(max(kc_cbj),0) from jxc_kcsp where g_sn=? and ck_sn=?",
                                   {goods, kWarehouse});
        // pd_zje starts at 0 although a count of 8 against a book of 10 already has a difference.
        // Approval, or a change of the header, has to work the value out.
        execSql("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje,a_name) values (?,?,?,?,?,0,'admin')",
                {number, goods, qty, book, cost});
    }
    // Takes the two steps of an approval in order and returns the first refusal, so a document
    // refused by checkApproval never reaches approveDocument. Tests that must prove
    // approveDocument refuses by itself call it directly. The approval day is fixed at 2026-03-07,
    // apart from the document's own date, so the two cannot be mixed up unnoticed.
    Outcome approve(const QString &number)
    {
        if (const CheckResult c = pd.checkApproval(number); !c.outcome.ok())
            return c.outcome;
        return approveDocument(pd.kind(), pd, number, "admin", "2026-03-07");
    }
    // An approved requisition of qty of the goods on the date.
    void requisition(const QString &number, const QString &date, const QString &goods, const QString &qty)
    {
        departmentdocs::header(number, 1, date, 0, QString());
        departmentdocs::line(number, goods, qty, "4", 1, 0, "");
        BmlyRules ly;
        // A failed ASSERT leaves only this helper, not the test that called it; the test then goes
        // on with the stock unmoved, and its later expectations fail too.
        ASSERT_TRUE(succeeded(ly.checkApproval(number).outcome));
        ASSERT_TRUE(succeeded(approveDocument(ly.kind(), ly, number, "admin", date)));
    }
    // g_kc is the sum of the warehouses' kc_sl and the last running
    // quantity of each pair is its kc_sl.
    void expectStockConsistent(const QString &goods)
    {
        SCOPED_TRACE(goods.toStdString());
        // Compared as Decimal, not as text, so that a different number of trailing zeros from the
        // database is no difference. For A the fixture starts with 10 + 3 = 13 over its two
        // warehouses.
        EXPECT_EQ(Decimal::fromString(value("select g_kc from jxc_goods where g_sn=?", {goods})),
                  Decimal::fromString(value("select sum(kc_sl) from jxc_kcsp where g_sn=?", {goods})));
        QSqlQuery q = openSelectQuery("select ck_sn,kc_sl from jxc_kcsp where g_sn=?", {goods});
        while (q.next()) {
            // The last row is the one with the latest date, and within a day the highest id. A
            // back-dated movement is inserted last without being the last row, so the rows dated
            // after it must have had their running quantity carried forward.
            const QString last = value("select gl_kc from jxc_goodslist where g_sn=? and ck_sn=? order by gl_kdrq "
                                       "desc,id desc limit 1",
                                       {goods, q.value(0)});
            EXPECT_EQ(Decimal::fromString(last), Decimal::fromVariant(q.value(1))) << q.value(0).toString().toStdString();
        }
    }
    Decimal stockOf(const QString &goods) const
    {
        return Decimal::fromString(
            getSqlValue("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {goods, kWarehouse}));
    }
    KcpdRules pd;
};

TEST_F(KcpdRulesTest, ApprovalBooksTheCountAgainstTheBookQuantityOfTheApprovalAndCancelReversesIt)
{
    struct Case {
        const char *name;
        const char *counted;
        const char *movedAfterAdding;  // requisition dated before the stocktaking, approved after the line
        const char *book;              // book quantity at the approval
        const char *difference;
    };
    // In the last case the line is added at a book of 10, the requisition takes 3, and the count
    // of 8 is set against 7, giving +1 instead of -2. It has to stay last: its requisition is not
    // undone, while the first three cases each hand back a stock of 10.
    const Case cases[] = {
        {"below book", "8", nullptr, "10", "-2"},
        {"equal to book", "10", nullptr, "10", "0"},
        {"above book", "13", nullptr, "10", "3"},
        {"moved after the line was added", "8", "3", "7", "1"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString number = QStringLiteral("PD2603%1").arg(10 + n) + QStringLiteral("10001");
        const QString date = QStringLiteral("2026-03-%1").arg(10 + n);
        // Raised between the two dates on purpose: 8 + n is now one day before the stocktaking. In
        // the last case the stocktaking is dated 2026-03-13 and the requisition 2026-03-12, so the
        // movement does not trip the lock on later movements.
        ++n;
        stocktaking(number, date);
        counted(number, "A", c.counted);
        if (c.movedAfterAdding)
            requisition(QStringLiteral("LY2603%1").arg(8 + n) + QStringLiteral("10001"),
                        QStringLiteral("2026-03-%1").arg(8 + n), "A", c.movedAfterAdding);
        // Kept for the check after the cancel, which must return to the stock just before the
        // approval: 7 in the last case, not the 10 seen when the line was added.
        const Decimal bookAtApproval = stockOf("A");
        ASSERT_TRUE(succeeded(approve(number)));
        EXPECT_EQ(row("select pd_status,pd_checker,pd_chkrq,pd_sl,kc_sl from jxc_kcpd where gl_djh=?", {number}),
                  QStringLiteral("1|admin|2026-03-07|%1|%2")
                      .arg(Decimal::fromString(c.counted).toString(), Decimal::fromString(c.book).toString()));
        // The line was stored with a book quantity of 10, so in the last case this shows that the
        // approval overwrites it with 7.
        EXPECT_EQ(Decimal::fromString(value("select kc_sl from jxc_kcpdsp where gl_djh=?", {number})),
                  Decimal::fromString(c.book));
        // The ledger row carries the stocktaking's date, not the approval day, with the difference
        // in gl_sl and the counted quantity in gl_sysl. A count equal to the book still gets its
        // row, with a difference of 0.
        EXPECT_EQ(
            row("select gl_flag,gl_kdrq,gl_sl,gl_sysl,ghs_name,gl_checker from jxc_goodslist where gl_djh=?", {number}),
            QStringLiteral("pd|%1|%2|%3|库存盘点|admin")
                .arg(date, Decimal::fromString(c.difference).toString(), Decimal::fromString(c.counted).toString()));
        // The ledger row points back to its document line through id2; matching on the number
        // alone would not show that the right line was linked.
        EXPECT_EQ(value("select count(*) from jxc_goodslist a,jxc_kcpdsp b where a.gl_djh=b.gl_djh and a.id2=b.id "
                        "and a.gl_djh=?",
                        {number}),
                  "1");
        EXPECT_EQ(stockOf("A"), Decimal::fromString(c.counted));
        expectStockConsistent("A");

        ASSERT_TRUE(succeeded(cancelApproval(number, sessionActor())));
        EXPECT_EQ(row("select pd_status,pd_checker from jxc_kcpd where gl_djh=?", {number}), "0|");
        EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_djh=?", {number}), "0");
        EXPECT_EQ(stockOf("A"), bookAtApproval);
        expectStockConsistent("A");
        // The next case counts from a clean pending list.
        execSql("delete from jxc_kcpdsp where gl_djh=?", {number});
        execSql("delete from jxc_kcpd where gl_djh=?", {number});
    }
}

// The difference is valued at the warehouse's moving average at the
// stocktaking's date, read at the approval: a receipt approved after the
// line was added changes the cost, and the count moves the quantity only.
TEST_F(KcpdRulesTest, StocktakingDifferenceIsValuedAtTheAverageOfItsDate)
{
    stocktaking(kPd, "2026-03-05");
    counted(kPd, "B", "3");  // B: 5 at 2 when the line is added
    purchase("CJ26030410001", "2026-03-04", {{"B", "5", "8"}});
    ASSERT_TRUE(succeeded(::approveDocument("CJ26030410001")));  // 10 at 5
    ASSERT_TRUE(succeeded(approve(kPd)));
    // The count of 3 against 10 gives -7, valued at 5 as -35, and leaves 3 at 5 = 15. The figures
    // stored with the line, 5 at 2, would have given -2 and -4.
    EXPECT_EQ(row("select gl_sl,gl_dj,gl_zje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where gl_djh=?", {kPd}),
              "-7|5|-35|3|5|15");
    // The approval also replaces the cost of 2 that the line was added with, so the document
    // agrees with the ledger.
    EXPECT_EQ(row("select pd_dj,pd_zje from jxc_kcpdsp where gl_djh=?", {kPd}), "5|-35");
    EXPECT_EQ(value("select kc_cbj from jxc_kcsp where g_sn='B' and ck_sn=?", {kWarehouse}), "5");

    // A count above the book at the same average leaves it too.
    const QString second = QStringLiteral("PD26030610001");
    stocktaking(second, "2026-03-06");
    counted(second, "B", "12");
    ASSERT_TRUE(succeeded(approve(second)));
    // The book is 3 after the first stocktaking: 12 - 3 = 9 more at 5, leaving 12 worth 60.
    EXPECT_EQ(row("select gl_sl,gl_dj,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where gl_djh=?", {second}),
              "9|5|12|5|60");
}

TEST_F(KcpdRulesTest, ApprovingTwiceOrAfterALaterNumberedMovementPostsNothing)
{
    stocktaking(kPd, "2026-03-05");
    counted(kPd, "A", "8");
    ASSERT_TRUE(succeeded(approve(kPd)));
    // Counts the whole ledger rather than the document's rows, so a posting under another number
    // would show up as well.
    const QString rows = value("select count(*) from jxc_goodslist");
    EXPECT_EQ(approve(kPd).message(), QStringLiteral("单据%1已经审核或不存在，不能再审核！").arg(kPd));
    // Called without the check before it, to show that approveDocument refuses an approved
    // document on its own.
    EXPECT_EQ(approveDocument(pd.kind(), pd, kPd, "admin", "2026-03-07").message(),
              QStringLiteral("单据%1已经审核或不存在，不能再审核！").arg(kPd));
    EXPECT_EQ(value("select count(*) from jxc_goodslist"), rows);
    EXPECT_EQ(stockOf("A"), Decimal(8));
}

TEST_F(KcpdRulesTest, TheLockTable)
{
    // The approval and the save refuse for the same later movement in different words: the
    // approval's text names the document and has line breaks in it, the save's does not.
    const QString approvalLock =
        QStringLiteral("在【2026-03-05】日期之后盘点的商品已发生业务，\r\n\r\n不能盘点，该盘点单 %1 已作废！").arg(kPd);
    const QString saveMoved = QStringLiteral("在【2026-03-05】日期之后盘点的商品已发生业务，不能盘点！");
    const QString saveLater = QStringLiteral("在【2026-03-05】日期之后已有盘点单，不能再次盘点！");
    stocktaking(kPd, "2026-03-05");
    counted(kPd, "A", "8");
    EXPECT_EQ(stocktakingSaveLock(kPd, "2026-03-05"), "");
    EXPECT_TRUE(succeeded(pd.checkApproval(kPd).outcome));

    // A later opening-stock row blocks the save but not the approval.
    openingStock("A", "100002", "1", "4", "2026-03-06");
    EXPECT_EQ(stocktakingSaveLock(kPd, "2026-03-05"), saveMoved);
    EXPECT_TRUE(succeeded(pd.checkApproval(kPd).outcome));
    // A later requisition of another warehouse blocks both.
    execSql("delete from jxc_goodslist where gl_kdrq='2026-03-06'");
    // Written straight into the ledger, with no document behind it and no change to the stock
    // rows: the lock goes by the ledger. The row is in 100002 while the count is in 100001, so it
    // goes by goods, whatever the warehouse.
    execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl) values "
            "('ly','LY26030610001','2026-03-06','A','100002',-1)");
    EXPECT_EQ(stocktakingSaveLock(kPd, "2026-03-05"), saveMoved);
    EXPECT_EQ(pd.checkApproval(kPd).outcome.message(), approvalLock);
    // The lock holds inside approveDocument too, and the refusal leaves the header pending.
    EXPECT_EQ(approveDocument(pd.kind(), pd, kPd, "admin", "2026-03-07").message(), approvalLock);
    EXPECT_EQ(value("select pd_status from jxc_kcpd where gl_djh=?", {kPd}), "0");
    // A movement of a goods item not counted does not count.
    execSql("update jxc_goodslist set g_sn='B' where gl_djh='LY26030610001'");
    EXPECT_TRUE(succeeded(pd.checkApproval(kPd).outcome));
    // Another stocktaking dated later, of any warehouse and status.
    stocktaking("PD26030810001", "2026-03-08", "100001", "100002");
    EXPECT_EQ(stocktakingSaveLock(kPd, "2026-03-05"), saveLater);
    // The later document is blocked neither by itself nor by the earlier one, since only
    // stocktakings with a later date count.
    EXPECT_EQ(stocktakingSaveLock("PD26030810001", "2026-03-08"), "");
}

TEST_F(KcpdRulesTest, ApprovalRefusesMissingRowsRepeatedGoodsAndNegativeCountsBeforeWriting)
{
    struct Case {
        const char *name;
        const char *warehouse;
        const char *handler;
        const char *secondGoods;
        const char *secondCount;
        QString refusal;
    };
    const QString head = QStringLiteral("库存盘点单") + kPd;
    // Each case spoils one thing and leaves the rest valid, so the refusal can have one cause
    // only. The "?" stands for a refusal whose wording is not compared; that it is refused at all
    // still is.
    const Case cases[] = {
        {"warehouse gone", "100009", "100001", "B", "4",
         head + QStringLiteral("的仓库（编号：100009）已不存在，不能审核！")},
        {"handler gone", "100001", "100009", "B", "4",
         head + QStringLiteral("的经办人（编号：100009）已不存在，不能审核！")},
        {"goods gone", "100001", "100001", "Z", "4", head + QStringLiteral("中的商品“Z”已不存在，不能审核！")},
        {"goods twice", "100001", "100001", "A", "3", QStringLiteral("商品“A”在盘点单%1中有多行，不能审核！").arg(kPd)},
        {"negative count", "100001", "100001", "B", "-1", QStringLiteral("?")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stocktaking(kPd, "2026-03-05", c.handler, c.warehouse);
        counted(kPd, "A", "8");
        counted(kPd, c.secondGoods, c.secondCount);
        // Taken after the document is inserted and compared after both attempts, so a partial
        // write by either the check or the approval would show.
        const auto before = snapshot();
        const Outcome approved = approve(kPd);
        const QString refusal = approved.message();
        EXPECT_FALSE(approved.ok());
        if (c.refusal != QLatin1String("?")) {
            EXPECT_EQ(refusal, c.refusal);
        }
        // Skipping the check must not change the answer: approveDocument gives the same message by
        // itself.
        EXPECT_EQ(approveDocument(pd.kind(), pd, kPd, "admin", "2026-03-07").message(), refusal);
        EXPECT_EQ(snapshot(), before);
        execSql("delete from jxc_kcpdsp where gl_djh=?", {kPd});
        execSql("delete from jxc_kcpd where gl_djh=?", {kPd});
    }
}

TEST_F(KcpdRulesTest, SaveRefusesWithoutWarehouseOrHandlerAndByTheLocks)
{
    const QString draft = QStringLiteral("PD26030510002");
    // The line is stored under the draft's number before any header exists, which is the state a
    // document is in when it is first saved.
    counted(draft, "A", "8");
    struct Case {
        const char *name;
        QString warehouse;
        QString handler;
        QString date;
        QString refusal;
    };
    // Dated 2026-03-06 and in another warehouse, it blocks a draft of 2026-03-05 but not one of
    // 2026-03-07. The cases without warehouse or handler use the later date, so this lock cannot
    // be their reason.
    stocktaking("PD26030610001", "2026-03-06", "100001", "100002");
    const Case cases[] = {
        {"no warehouse", "", "100001", "2026-03-07", QStringLiteral("请选择仓库！")},
        {"no handler", kWarehouse, "", "2026-03-07", QStringLiteral("请选择经办人！")},
        {"later stocktaking", kWarehouse, "100001", "2026-03-05",
         QStringLiteral("在【2026-03-05】日期之后已有盘点单，不能再次盘点！")},
        {"saved", kWarehouse, "100001", "2026-03-07", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HeaderValues h;
        h.operatorName = "admin";
        h.date = c.date;
        h.today = c.date;
        h.warehouse = c.warehouse;
        h.handler = c.handler;
        // An empty text means the save may go ahead, which is what the last case expects.
        EXPECT_EQ(saveRefusal(pd.kind(), pd, draft, h), c.refusal);
    }
    // The header values below are those just accepted, so the second line of A is the only thing
    // left to refuse.
    counted(draft, "A", "9");
    HeaderValues h;
    h.operatorName = "admin";
    h.date = h.today = "2026-03-07";
    h.warehouse = kWarehouse;
    h.handler = "100001";
    EXPECT_EQ(saveRefusal(pd.kind(), pd, draft, h), QStringLiteral("商品“A”在盘点单%1中有多行，不能保存！").arg(draft));
}

TEST_F(KcpdRulesTest, DateChangeRunsTheLocksForTheNewDateAndReadsTheBookQuantitiesAgain)
{
    stocktaking(kPd, "2026-03-05");
    counted(kPd, "A", "8");
    execSql("update jxc_kcpdsp set pd_dj=4");
    // Brings the stock of A from 10 to 7 after the line was stored with 10, so the re-read has
    // something to correct.
    requisition("LY26030410001", "2026-03-04", "A", "3");
    // B is not on the document, so this later row must not stop the change of date.
    openingStock("B", kWarehouse, "1", "2", "2026-03-09");
    // Dated 2026-03-08, it lies after 2026-03-07 and blocks that date, but not after 2026-03-08,
    // which is therefore allowed: the lock looks at strictly later days.
    execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl) values "
            "('ly','LY26030810001','2026-03-08','A','100002',-1)");
    HeaderEdit e{kPd, "2026-03-07", kWarehouse, QString(), "100001", std::nullopt};
    EXPECT_EQ(editPendingHeader(pd.kind(), pd, e).outcome.message(),
              QStringLiteral("在【2026-03-07】日期之后盘点的商品已发生业务，不能盘点！"));
    e.date = "2026-03-08";
    const HeaderEditResult r = editPendingHeader(pd.kind(), pd, e);
    ASSERT_TRUE(succeeded(r.outcome));
    EXPECT_EQ(r.number, "PD26030810001");
    // The book quantity is the stock now: 10 less the requisition's 3.
    EXPECT_EQ(row("select pd_sl,kc_sl,pd_zje from jxc_kcpdsp where gl_djh=?", {r.number}), "8|7|4");
    // The header follows the line: its date and its book total are rewritten along with the new
    // number.
    EXPECT_EQ(row("select pd_rq,pd_sl,kc_sl from jxc_kcpd where gl_djh=?", {r.number}), "2026-03-08|8|7");
    // An approved stocktaking is not re-dated.
    execSql("update jxc_kcpd set pd_status=1");
    // The document now goes by its new number, so the edit must carry that one. No ledger row is
    // dated after 2026-03-10, which leaves the approved status as the reason for the refusal.
    e.number = r.number;
    e.date = "2026-03-10";
    EXPECT_FALSE(editPendingHeader(pd.kind(), pd, e).outcome.ok());
}

TEST_F(KcpdRulesTest, DifferenceValuesRoundToTheLineDecimalsOnlyWhenAsked)
{
    struct Case {
        const char *counted;
        bool rounded;
        const char *value;
    };
    // At a price of 2.5, 13 against 10 gives 7.5 and 7 against 10 gives -7.5. Rounded to whole
    // units these become 8 and -7: a half goes upward for either sign, not away from zero.
    const Case cases[] = {{"13", false, "7.5"}, {"13", true, "8"}, {"7", false, "-7.5"}, {"7", true, "-7"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.counted);
        setParam("cs_zjews", c.rounded ? 1 : 0);
        // Set to 0 decimals in every case, so cs_zjews alone decides whether the value is rounded.
        setParam("cs_jews", 0);
        EXPECT_EQ(differenceValue(Decimal::fromString(c.counted), Decimal(10), Decimal::fromString("2.5")),
                  Decimal::fromString(c.value));
    }
}

TEST_F(KcpdRulesTest, ImportChecksEveryRowAndWritesTheGoodOnesWithBookQuantityAndCost)
{
    addGoods("C", QStringLiteral("丙商品"), "1");  // no stock row in the warehouse
    addGoods("D", QStringLiteral("丁商品"), "1");
    // A stock row without a ledger row is enough here; the cost of four decimals makes the
    // rounding of the imported value visible.
    execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('D',?,10,3.3333)", {kWarehouse});
    const QString shown = QStringLiteral("PD26030510001");
    counted(shown, "B", "5");  // already on the document
    const ImportSheet sheet({QStringLiteral("数量"), QStringLiteral("商品编号")},
                            {{"12", "D"},
                             {"", "A"},
                             {"-1", "A"},
                             {"abc", "A"},
                             {"5", "X"},
                             {"5", "C"},
                             {"5", "A'B"},
                             {"6", "B"},
                             {"7", "D"},
                             {" 8 ", " A "},
                             {"", "D"},      // counted already, but first of all empty
                             {"-2", "B"}});  // on the document, but first of all negative
    CountImport import("admin");
    // The rows are judged here, before anything is written; run() later imports those with status
    // 0.
    ASSERT_TRUE(succeeded(import.setSheet(sheet, kWarehouse, shown)));
    QStringList statuses;
    for (const CountImportRow &r : import.rows())
        statuses << QStringLiteral("%1 %2").arg(r.status).arg(r.message);
    const QString repeated = QStringLiteral("2 该商品已添加");
    // The sixth code is known but has no stock row in this warehouse, hence its own message. The 6
    // of B repeats a line of the document, the 7 of D a row of the sheet. The three bad rows of A
    // do not count as added, so " 8 " for " A " is still accepted, with its spaces trimmed.
    EXPECT_EQ(statuses,
              QStringList({QStringLiteral("0 可顺利导入"), QStringLiteral("2 数量不能为空"),
                           QStringLiteral("2 数量不能为负数"), QStringLiteral("2 数量不正确"),
                           QStringLiteral("2 商品编号不正确"), QStringLiteral("2 当前仓库中不存在该商品"),
                           QStringLiteral("2 商品编号不正确"), repeated, repeated, QStringLiteral("0 可顺利导入"),
                           QStringLiteral("2 数量不能为空"), QStringLiteral("2 数量不能为负数")}));
    DocTarget t;
    t.number = shown;
    t.date = "2026-03-05";
    t.warehouse = kWarehouse;
    const ImportRunResult r = import.run(t);
    EXPECT_EQ(r.message, QStringLiteral("导入完毕\r\n\r\n共12条记录\r\n\r\n成功导入2条\r\n\r\n失败10条"));
    EXPECT_EQ(r.number, shown);
    // The value is (12 - 10) x 3.3333 = 6.6666, stored as 6.67. Book quantity and cost come from
    // the stock row, as the sheet holds only code and count.
    EXPECT_EQ(row("select pd_sl,kc_sl,pd_dj,pd_zje,a_name from jxc_kcpdsp where gl_djh=? and g_sn='D'", {shown}),
              "12|10|3.3333|6.67|admin");
    EXPECT_EQ(row("select pd_sl,kc_sl,pd_dj from jxc_kcpdsp where gl_djh=? and g_sn='A'", {shown}), "8|10|4");
    // The run empties the list, so running it again finds no data instead of adding the lines
    // twice.
    EXPECT_EQ(import.rowCount(), 0);
    EXPECT_EQ(import.run(t).message, kImportNoDataText);
}

TEST_F(KcpdRulesTest, DocumentsAfterTheLastStocktakingLatestFirst)
{
    EXPECT_EQ(documentsAfterLastStocktaking().stocktaking, "");
    auto ledger = [](const char *flag, const char *number, const char *date) {
        execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl) values (?,?,?,'A','100001',1)",
                {flag, number, date});
    };
    stocktaking("PD26030510001", "2026-03-05");
    stocktaking("PD26030510002", "2026-03-05");
    stocktaking("PD26030910001", "2026-03-09");  // pending: not the last one
    // Approves both stocktakings of the 5th and leaves the one of the 9th pending. Of two on the
    // same day the higher number is expected as the last.
    execSql("update jxc_kcpd set pd_status=1 where pd_rq='2026-03-05'");
    ledger("cj", "CJ26030710001", "2026-03-07");
    ledger("ly", "LY26030810001", "2026-03-08");
    ledger("ly", "LY26030810001", "2026-03-08");
    ledger("xs", "XS26030610001", "2026-03-06");
    ledger("cj", "CJ26030510001", "2026-03-05");  // on the day: not after
    ledger("qc", "", "2026-03-06");
    ledger("pd", "PD26030610001", "2026-03-06");
    const LaterDocuments later = documentsAfterLastStocktaking();
    EXPECT_EQ(later.stocktaking, "PD26030510002");
    EXPECT_EQ(later.date, "2026-03-05");
    // The LY number has two ledger rows but is listed once. The opening row without a number and
    // the stocktaking's own row are left out.
    EXPECT_EQ(later.documents, QStringList({"LY26030810001", "CJ26030710001", "XS26030610001"}));
    // Neither the DB nor the BS number has a ledger row here and both carry the same date, so the
    // differing answers come from the kind. The XS document still stands in the ledger.
    EXPECT_TRUE(cancelledAfterStocktaking("DB26030610001"));
    EXPECT_FALSE(cancelledAfterStocktaking("XS26030610001"));
    EXPECT_FALSE(cancelledAfterStocktaking("BS26030610001"));
}

TEST_F(KcpdRulesTest, ListsShowPendingAndApprovedStocktakingsWithTheirDifference)
{
    stocktaking(kPd, "2026-03-05");
    counted(kPd, "A", "8");
    counted(kPd, "B", "6");
    stocktaking("PD26030610001", "2026-03-06");
    counted("PD26030610001", "A", "7");
    // Sets the approved state and totals directly, without posting: the lists read the documents,
    // and 7 against 10 gives the -3 expected below.
    execSql("update jxc_kcpd set pd_status=1,pd_sl=7,kc_sl=10 where gl_djh='PD26030610001'");
    execSql("update jxc_kcpd set pd_sl=14,kc_sl=15 where gl_djh=?", {kPd});
    DocQuery q;
    q.from = QDate(2026, 3, 1);
    q.to = QDate(2026, 3, 6);
    // The query is captured by reference, so the number, key and end date set between the calls
    // apply to the next read.
    auto read = [&q, this](DocStatement which, const QString &columns) {
        const SqlStatement s = docStatement(pd.kind(), which, q);
        QSqlQuery r = openSelectQuery(s.sql, s.params);
        QStringList rows;
        while (r.next()) {
            QStringList cells;
            for (const QString &c : columns.split(',')) {
                // Numbers as the program reads them, alike on both databases.
                const QString text = db::valueText(r.value(c));
                // A cell that parses as a number is written in its plain form, so trailing zeros
                // do not matter; names, dates and document numbers stay as they are.
                const std::optional<Decimal> number = Decimal::parse(text);
                cells << (number ? number->toString() : text);
            }
            rows << cells.join('|');
        }
        return rows;
    };
    const QString warehouse = value("select ck_name from jxc_ckxx where ck_sn=?", {kWarehouse});
    // The header totals 14 and 15 give -1, which agrees with the lines: -2 for A and +1 for B.
    EXPECT_EQ(read(DocStatement::PendingList, "gl_djh,cysl,ck_name"), QStringList{kPd + "|-1|" + warehouse});
    q.number = kPd;
    // B was added after A and comes first, so the expected order is the reverse of entry.
    EXPECT_EQ(read(DocStatement::PendingLines, "g_sn,g_name,cysl"),
              QStringList({QStringLiteral("B|乙商品|1"), QStringLiteral("A|甲商品|-2")}));
    EXPECT_EQ(read(DocStatement::DocumentView, "djh,rq,cysl"), QStringList{"PD26030610001|2026-03-06|-3"});
    q.key = QStringLiteral("甲");
    EXPECT_EQ(read(DocStatement::DetailView, "gl_djh,g_sn,cysl,pd_rq"), QStringList{"PD26030610001|A|-3|2026-03-06"});
    q.to = QDate(2026, 3, 5);
    // The approved document of the 6th now falls outside the range, and the one of the 5th is
    // inside it but pending, so nothing is left to show.
    EXPECT_EQ(read(DocStatement::DocumentView, "djh"), QStringList());
}
