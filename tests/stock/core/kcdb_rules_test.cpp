// The transfer's rules: the posting of both sides, the cancel with its
// cost, the stock tests of approval, cancel and every way lines are added,
// the valuation by cs_dbdj, the save checks and the import of lines.

#include "approval.h"
#include "basket.h"
#include "cancel.h"
#include "datamodule.h"
#include "drafts.h"
#include "transferimport.h"
#include "kcdb_rules.h"
#include "runtime.h"
#include "testdb.h"
#include "transferdocs.h"

#include <QSqlQuery>

namespace {
const QString kDb = QStringLiteral("DB26030510001");
// Expected rows below spell the two codes out: 100001 is the issuing warehouse and 100002 the
// receiving one.
const QString &kOut = kTransferOut;
const QString &kIn = kTransferIn;
}  // namespace

// One KcdbRules object serves as the checker, as the rules handed to the engine's approveDocument
// and as the pricing behind baskets and scans. The helpers compare text in which columns are
// joined by '|'.
class KcdbRulesTest : public TransferTest {
protected:
    // The check runs first and its refusal is returned before anything is posted. Questions are
    // dropped as if answered yes, so a shortage that is merely asked about still posts. Tests that
    // must see the questions, or the engine without the check, call those functions themselves.
    Outcome approve(const QString &number)
    {
        if (const CheckResult c = db.checkApproval(number); !c.outcome.ok())
            return c.outcome;
        return approveDocument(db.kind(), db, number, "admin", "2026-03-07");
    }
    QString stock(const QString &goods, const QString &warehouse)
    {
        return row("select kc_sl,kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?", {goods, warehouse});
    }
    // Σ kc_sl = g_kc per goods item, and the ledger's last running quantity
    // of each pair equals the pair's stock: empty when it all holds.
    QStringList brokenInvariants()
    {
        QStringList broken;
        // Both sides are coalesced, so goods with a null g_kc or without a stock row count as 0
        // and still compare instead of dropping out on a null.
        QSqlQuery q = openSelectQuery("select g.g_sn from jxc_goods g where coalesce(g.g_kc,0)<>(select "
                                      "coalesce(sum(k.kc_sl),0) from jxc_kcsp k where k.g_sn=g.g_sn)");
        while (q.next())
            broken << "g_kc " + q.value(0).toString();
        // The last ledger row is the latest by date, then by id. Ordering by id alone would pick a
        // back-dated document posted late. A stock row without any ledger row has to stand at 0.
        QSqlQuery p = openSelectQuery("select k.g_sn,k.ck_sn from jxc_kcsp k where k.kc_sl<>coalesce((select l.gl_kc "
                                      "from jxc_goodslist l where l.g_sn=k.g_sn and l.ck_sn=k.ck_sn order by "
                                      "l.gl_kdrq desc,l.id desc limit 1),0)");
        while (p.next())
            broken << "ledger " + p.value(0).toString() + "/" + p.value(1).toString();
        return broken;
    }
    KcdbRules db;
};

// A goes 3, B 2 and C 1.5 from 100001 to 100002. The test follows the document from approval
// through a refused second approval to the cancel, so the later expectations depend on the earlier
// steps.
TEST_F(KcdbRulesTest, ThreeLinesPostSixRowsMovingOnlyBetweenTheWarehouses)
{
    // Under this rule the line's amount comes from the sale price, 3 × 10 = 30 for A, while the
    // ledger must show 3 × 4 = 12.
    setParam("cs_dbdj", 1);
    header(kDb);
    line(kDb, "A", "3", "4", "30");  // valued at the sale price, posted at the unit price
    line(kDb, "B", "2", "2");
    line(kDb, "C", "1.5", "3");
    // Read before the approval, since both the approval and the cancel must leave this sum
    // unchanged.
    const QString totals = value("select sum(g_kc) from jxc_goods");
    ASSERT_TRUE(succeeded(approve(kDb)));

    EXPECT_EQ(row("select db_status,db_checker,db_chkrq from jxc_kcdbd where gl_djh=?", {kDb}), "1|admin|2026-03-07");
    QStringList rows;
    // Ordering by id exposes the order of writing, which is part of the expectation: the three
    // receipts come first, then the three issues.
    QSqlQuery q = openSelectQuery("select g_sn,ck_sn,gl_sl,gl_zje,gl_dj,ghs_name,gl_sysl,gl_checker from jxc_goodslist "
                                  "where gl_djh=? order by id",
                                  {kDb});
    while (q.next()) {
        QStringList f;
        // The bound has to match the eight columns of the select above.
        for (int i = 0; i < 8; ++i)
            f << db::columnText(q, i);
        rows << f.join('|');
    }
    // Quantity and amount carry the sign of the movement, but gl_sysl is positive on both sides:
    // A's issue has gl_sl -3 and gl_sysl 3.
    EXPECT_EQ(rows, QStringList({"A|100002|3|12|4|调拨入库|3|admin", "B|100002|2|4|2|调拨入库|2|admin",
                                 "C|100002|1.5|4.5|3|调拨入库|1.5|admin", "A|100001|-3|-12|4|调拨出库|3|admin",
                                 "B|100001|-2|-4|2|调拨出库|2|admin", "C|100001|-1.5|-4.5|3|调拨出库|1.5|admin"}));
    EXPECT_EQ(value("select sum(g_kc) from jxc_goods"), totals);
    // The receiving warehouse had no row: made at the unit price.
    EXPECT_EQ(stock("A", kIn), "3|4");
    EXPECT_EQ(stock("A", kOut), "7|4");
    EXPECT_EQ(value("select count(*) from jxc_log where log_note=?", {"增加已审核库存调拨单" + kDb + "，共3种商品"}),
              "1");
    EXPECT_EQ(brokenInvariants(), QStringList());

    // A second approval writes nothing.
    EXPECT_FALSE(approveDocument(db.kind(), db, kDb, "admin", "2026-03-08").ok());
    // The engine was called without the check, so the refusal is its own. Six rows instead of
    // twelve show that nothing was posted twice.
    EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_djh=?", {kDb}), "6");

    // The engine's cancel is the screen's: everything back, the invariant kept.
    ASSERT_TRUE(succeeded(db.cancel(kDb, sessionActor())));
    EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_djh=?", {kDb}), "0");
    // Approver and approval date are emptied along with the status, not just the status reset.
    EXPECT_EQ(row("select db_status,db_checker,db_chkrq from jxc_kcdbd where gl_djh=?", {kDb}), "0||");
    EXPECT_EQ(stock("A", kOut), "10|4");
    // The row made by the approval is not deleted by the cancel; it stays with quantity 0.
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='A' and ck_sn=?", {kIn}), "0");
    EXPECT_EQ(value("select sum(g_kc) from jxc_goods"), totals);
    EXPECT_EQ(brokenInvariants(), QStringList());
}

// The receiving warehouse takes in exactly the value the issuing one gives
// up, at the issuing average of the transfer's date read at the approval,
// whatever price the line was given when it was entered.
TEST_F(KcdbRulesTest, TransferMovesTheValueItTakesOutAtTheIssuingAverage)
{
    // The order matters: the line is entered while A costs 4, and the purchase approved afterwards
    // raises the average to (10 × 4 + 10 × 8) / 20 = 6. An approval that trusted the entered price
    // would move 12 instead of 18.
    header(kDb);               // dated 03-05
    line(kDb, "A", "3", "4");  // A: 10 at 4 when entered
    purchase("CJ26030210001", "2026-03-02", {{"A", "10", "8"}});
    ASSERT_TRUE(succeeded(::approveDocument("CJ26030210001")));  // 20 at 6, back-dated before the transfer
    // Adds up the running value on A's last ledger row in each warehouse, last by date and then
    // id. After the approval that is 102 + 18 = 120, the same as the 20 at 6 before it.
    const auto worth = [this] {
        Decimal sum;
        for (const QString &w : {kOut, kIn})
            sum += Decimal::fromString(value("select gl_kczje from jxc_goodslist where g_sn='A' and ck_sn=? "
                                             "order by gl_kdrq desc,id desc limit 1",
                                             {w}));
        return sum;
    };
    const Decimal before = worth();
    ASSERT_TRUE(succeeded(approve(kDb)));
    EXPECT_EQ(worth(), before);
    // The receipt is written first: 3 × 6 = 18 comes in, and the issuing side falls from 120 to
    // 102.
    EXPECT_EQ(testdb::rows("select ck_sn,gl_sl,gl_dj,gl_zje,gl_kczje from jxc_goodslist where gl_djh=? order by id",
                           {kDb}),
              QStringList({"100002|3|6|18|18", "100001|-3|6|-18|102"}));
    // The approval writes the price it used back to the document line, which was entered at 4.
    EXPECT_EQ(row("select db_dj,db_zje from jxc_dbsp where gl_djh=?", {kDb}), "6|18");
    EXPECT_EQ(stock("A", kIn), "3|6");
    EXPECT_EQ(brokenInvariants(), QStringList());
}

// A already has stock in the receiving warehouse, so its average is mixed and must be unmixed: 2
// at 5 plus 4 at 4 is worth 26, and taking 16 back leaves 10, or 5 each. B has no row there, which
// covers the case where the approval creates one.
TEST_F(KcdbRulesTest, ApproveThenCancelLeavesEveryTableAsItWas)
{
    openingStock("A", kIn, "2", "5");
    header(kDb);
    line(kDb, "A", "4", "4");
    line(kDb, "B", "1", "2");
    // The same argument must go to both snapshots, otherwise the two would differ for a reason
    // other than the approval and the cancel.
    const auto before = snapshot({"jxc_kcsp.id"});
    ASSERT_TRUE(succeeded(approve(kDb)));
    const CancelCheck c = checkCancel(kDb);
    ASSERT_TRUE(succeeded(c.outcome));
    ASSERT_TRUE(succeeded(cancelApproval(kDb)));
    // B's new stock row in the receiving warehouse stays, at zero.
    execSql("delete from jxc_kcsp where g_sn='B' and ck_sn=?", {kIn});
    EXPECT_EQ(snapshot({"jxc_kcsp.id"}), before);
}

// Each case transfers 4 of A out of stock costing 4 and cancels it. The cases differ in what the
// receiving warehouse held before and in whether its cost was changed in between.
struct CancelCostCase {
    const char *name;
    bool costsFromStockRows;  // cs_cs009: costs are looked up in kc_cbj
    const char *priorQty;     // in the receiving warehouse before; empty: no row
    const char *priorPrice;
    const char *costAfter;  // kc_cbj set after the approval; empty: as posted
    const char *expected;   // kc_sl|kc_cbj after the cancel
};

// Joins the fixture with the case parameter, so each case runs the same steps from its own SetUp.
class KcdbCancelCost : public KcdbRulesTest, public ::testing::WithParamInterface<CancelCostCase> {};

TEST_P(KcdbCancelCost, TheReceivingWarehouseLosesTheValueTheTransferBrought)
{
    const CancelCostCase &c = GetParam();
    // The Ledger case depends on this setting: 40 / 6 = 6.666… is expected back as 6.67.
    setParam("cs_xsws", 2);
    setParam("cs_cs009", c.costsFromStockRows ? 1 : 0);
    // An empty C string begins with its terminator, so the test is false for it and the receiving
    // warehouse starts without a row. The checks on costAfter and on the shortage cases' fields
    // work the same way.
    if (*c.priorQty)
        openingStock("A", kIn, c.priorQty, c.priorPrice);
    // Written as an upsert because the row may already exist after openingStock; a plain insert
    // would then break the uniqueness of goods and warehouse.
    if (c.costsFromStockRows && *c.priorQty)
        execSql("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values ('A',?,?,?,0) on conflict (g_sn,ck_sn) "
                "do update set kc_sl=excluded.kc_sl,kc_cbj=excluded.kc_cbj",
                {kIn, c.priorQty, c.priorPrice});
    header(kDb);
    // The entered price 5 differs on purpose from the issuing cost 4, the price the expected
    // results are built on.
    line(kDb, "A", "4", "5");
    ASSERT_TRUE(succeeded(approve(kDb)));
    // Must come between approval and cancel. In StockRow the posted cost would be (6 × 7 + 4 × 4)
    // / 10 = 5.8; it is overwritten with 6, and the cancel still has to end at 7.
    if (*c.costAfter)
        execSql("update jxc_kcsp set kc_cbj=? where g_sn='A' and ck_sn=?", {c.costAfter, kIn});
    ASSERT_TRUE(succeeded(cancelApproval(kDb)));
    EXPECT_EQ(stock("A", kIn), c.expected);
}

// NothingLeft ends at quantity 0, where no average can be divided out; the row keeps the cost 4 it
// was made with. The names become part of the test names, so they must be unique and free of
// blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Costs, KcdbCancelCost,
                         ::testing::Values(
                             // 6 worth 40, plus 4 at the issuing average 4: 10 at 5.6; back to 6
                             // at (56 - 16) / 6.
                             CancelCostCase{"Ledger", false, "6", "6.666667", "", "6|6.67"},
                             // A cost set by hand beside the ledger goes: the
                             // replay leaves the warehouse at what its ledger
                             // holds, the 6 at 7 of before.
                             CancelCostCase{"StockRow", true, "6", "7", "6", "6|7"},
                             CancelCostCase{"NothingLeft", true, "", "", "", "0|4"}),
                         [](const testing::TestParamInfo<CancelCostCase> &i) { return std::string(i.param.name); });

// The transfer takes 6 of B where 5 are held. With cs_kc at 0 the shortage refuses; at 1 the
// outcome is good and a question is raised instead. The cancel applies the same switch to the
// warehouse that must give the goods back.
TEST_F(KcdbRulesTest, ApprovalTestsTheIssuingAndCancelTheReceivingWarehouse)
{
    header(kDb);
    line(kDb, "B", "6", "2");  // 5 in stock
    // \"True\" has to come last: the approval after the loop needs cs_kc still at 1 to take the
    // stock below zero.
    for (const char *allowed : {"False", "True"}) {
        setParam("cs_kc", QString(allowed) == "True" ? 1 : 0);
        const CheckResult r = db.checkApproval(kDb);
        if (QString(allowed) == "True") {
            EXPECT_TRUE(succeeded(r.outcome));
            // An assert, not an expect, because first() must not be called on an empty list.
            ASSERT_EQ(r.questions.size(), 1);
            EXPECT_TRUE(r.questions.first().contains("出库将会出现负库存，是否继续？"));
        } else {
            EXPECT_TRUE(r.outcome.message().contains("不能出库！")) << r.outcome.message().toStdString();
        }
    }
    // Allowed: the issuing warehouse goes negative.
    ASSERT_TRUE(succeeded(approveDocument(db.kind(), db, kDb, "admin", "2026-03-07")));
    EXPECT_EQ(value("select kc_sl from jxc_kcsp where g_sn='B' and ck_sn=?", {kOut}), "-1");

    // The receiving warehouse has given 2 of the 6 away since.
    execSql("update jxc_kcsp set kc_sl=4 where g_sn='B' and ck_sn=?", {kIn});
    setParam("cs_kc", 0);
    // The cancel needs 6 back and finds 4, a shortfall of 2: refused at 0, asked about at 1.
    EXPECT_FALSE(checkCancel(kDb).outcome.ok());
    setParam("cs_kc", 1);
    const CancelCheck c = checkCancel(kDb);
    EXPECT_TRUE(succeeded(c.outcome));
    EXPECT_EQ(c.questions.size(), 2);
}

// One document is broken in a single way per round, tried, and repaired. The undo must restore
// exactly what the fault changed, or the next round would be refused for the previous reason.
TEST_F(KcdbRulesTest, ApprovalRefusesMissingRowsAndUnpricedLinesBeforeWriting)
{
    struct Case {
        const char *fault;
        const char *undo;
        const char *expected;
    };
    header(kDb);
    line(kDb, "A", "1", "4");
    line(kDb, "B", "1", "2");
    for (const Case &c : {Case{"update jxc_kcdbd set ck_in='100009'", "update jxc_kcdbd set ck_in='100002'",
                               "的仓库（编号：100009）已不存在"},
                          Case{"update jxc_dbsp set g_sn='Z' where g_sn='B'",
                               "update jxc_dbsp set g_sn='B' where g_sn='Z'", "中的商品“Z”已不存在"},
                          Case{"update jxc_dbsp set db_dj=null where g_sn='B'",
                               "update jxc_dbsp set db_dj=2 where g_sn='B'", "中的商品“B”没有单价"},
                          Case{"update jxc_kcdbd set u_sn='999999'", "update jxc_kcdbd set u_sn='100001'",
                               "的经办人（编号：999999）已不存在"}}) {
        execSql(c.fault);
        EXPECT_TRUE(approve(kDb).message().contains(QString::fromUtf8(c.expected))) << c.fault;
        // The engine is also called without the check, so it has to refuse by itself. The two
        // counts after it show that neither ledger rows nor the approved status were left behind.
        EXPECT_FALSE(approveDocument(db.kind(), db, kDb, "admin", "2026-03-07").ok());
        EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_djh=?", {kDb}), "0");
        EXPECT_EQ(value("select db_status from jxc_kcdbd where gl_djh=?", {kDb}), "0");
        execSql(c.undo);
    }
    // The same document passes once the faults are undone, so the refusals came from the faults
    // and not from the document.
    EXPECT_TRUE(succeeded(approve(kDb)));
}

// Three steps: no receiving warehouse, the same one twice, then two codes that share a name. The
// last must pass, which it would not if names were compared.
TEST_F(KcdbRulesTest, SaveNeedsTwoDifferentWarehousesByCode)
{
    addWarehouse("100003", QStringLiteral("分仓库"));  // the same name as 100002
    HeaderValues h;
    h.warehouse = kOut;
    EXPECT_EQ(db.checkSave({}, h).outcome.message(), "请选择调入仓库！");
    h.secondWarehouse = kOut;
    EXPECT_EQ(db.checkSave({}, h).outcome.message(), "调出仓库与调入仓库不能相同！");
    h.warehouse = kIn;
    h.secondWarehouse = "100003";
    EXPECT_TRUE(succeeded(db.checkSave({}, h).outcome));
}

struct ValuationCase {
    const char *rule;      // cs_dbdj
    const char *expected;  // db_dj|db_sj|db_zje of 3 A (cost 4, g_jj 7, g_sj 10)
};

class KcdbValuation : public KcdbRulesTest, public ::testing::WithParamInterface<ValuationCase> {};

// Follows a price from stage() through the basket into a draft and on to the ledger. The rule may
// change the line's price and amount, but the posted amount is 3 × 4 = 12 in each case.
TEST_P(KcdbValuation, LinesArePricedAndValuedByTheRule)
{
    setParam("cs_dbdj", QString(GetParam().rule).toInt());
    const DocTarget t{kDb, "2026-03-05", kOut, {}};
    const StagedLine s = db.stage("A", t);
    Basket basket(db, "admin");
    // The amount given here is quantity times price, 12 under rule 1, yet the copied line must
    // show 30. The copy therefore has to value the line by the rule itself and not take over the
    // basket's amount.
    basket.add("A", LineValues{Decimal(3), s.price, lineAmount(Decimal(3), s.price), {}});
    const Basket::Copy copied = basket.copyToDraft(t);
    // The following steps use the copy's number, so the test stops here if no line was copied.
    ASSERT_EQ(copied.lines, 1);
    EXPECT_EQ(row("select db_dj,db_sj,db_zje from jxc_dbsp where gl_djh=?", {copied.number}), GetParam().expected);
    // Posted at the issuing warehouse's average times quantity, whatever
    // the line's price and amount.
    execSql("update jxc_dbsp set a_name='admin'");
    // The copy produced lines under a new number; the header is added here so that there is a
    // document to approve.
    header(copied.number);
    ASSERT_TRUE(succeeded(approve(copied.number)));
    // The transfer posts one row per side; gl_sl>0 picks the receiving one.
    EXPECT_EQ(value("select gl_zje from jxc_goodslist where gl_djh=? and gl_sl>0", {copied.number}), "12");
}

// Price times quantity gives 3 × 4 = 12 for rule 0 and 3 × 7 = 21 for rule 2. Rule 1 keeps the
// price 4 but values at the sale price, 3 × 10 = 30, so there the amount is not price times
// quantity.
INSTANTIATE_TEST_SUITE_P(Rules, KcdbValuation,
                         ::testing::Values(ValuationCase{"0", "4|10|12"}, ValuationCase{"1", "4|10|30"},
                                           ValuationCase{"2", "7|10|21"}),
                         [](const testing::TestParamInfo<ValuationCase> &i) {
                             return std::string("Dbdj") + i.param.rule;
                         });

// Quantities of B are set against the 5 in stock; an empty string means that nothing is on the
// draft or in the basket.
struct ShortageCase {
    const char *name;
    const char *onDraft;   // B already on the document (stock 5)
    const char *inBasket;  // B in the operator's basket
    const char *wanted;
    bool replacesDraftLine;  // the line dialog edits the draft line
    const char *negative;    // cs_kc
    char expected;           // 'n' none, 'a' asked, 'r' refused
};

class KcdbShortage : public KcdbRulesTest, public ::testing::WithParamInterface<ShortageCase> {};

// The new quantity is tested together with what the draft and the basket already claim, less the
// draft line being edited.
TEST_P(KcdbShortage, TheDraftAndTheBasketCountWithTheNewQuantity)
{
    const ShortageCase &c = GetParam();
    setParam("cs_kc", QString(c.negative) == "True" ? 1 : 0);
    DocTarget t{kDb, "2026-03-05", kOut, {}};
    if (*c.onDraft) {
        line(kDb, "B", c.onDraft, "2");
        // The line was inserted just above, so the highest id is its own.
        if (c.replacesDraftLine)
            t.replacedLine = value("select max(id) from jxc_dbsp").toLongLong();
    }
    if (*c.inBasket)
        Basket(db, "admin").add("B", LineValues{Decimal::fromString(c.inBasket), Decimal(2), Decimal(), {}});
    const CheckResult r = db.checkShortage("B", Decimal::fromString(c.wanted), t);
    // A refusal is looked at before the questions, so a result that carries both counts as
    // refused.
    const char got = !r.outcome.ok() ? 'r' : !r.questions.isEmpty() ? 'a' : 'n';
    EXPECT_EQ(got, c.expected);
    if (got == 'r') {
        EXPECT_EQ(r.outcome.message(), "调拨数量不能大于库存数量，重新输入！");
    } else if (got == 'a') {
        EXPECT_EQ(r.questions.first(), "调拨数量不能大于库存数量，调拨后将产生负库存，继续调拨吗?");
    }
}

// Exactly 5 of 5 is still covered. 3 + 3 and 4 + 2 both make 6, one too many. An edited line of 4
// set to 5 counts as 5 and passes, where adding both would give 9; set to 6 it is short by one.
INSTANTIATE_TEST_SUITE_P(Adds, KcdbShortage,
                         ::testing::Values(ShortageCase{"Covered", "", "", "5", false, "False", 'n'},
                                           ShortageCase{"DraftPlusNew", "3", "", "3", false, "False", 'r'},
                                           ShortageCase{"DraftPlusNewAsked", "3", "", "3", false, "True", 'a'},
                                           ShortageCase{"BasketPlusNew", "", "4", "2", false, "False", 'r'},
                                           ShortageCase{"EditedLineNotCountedTwice", "4", "", "5", true, "False", 'n'},
                                           ShortageCase{"EditedLineTooMuch", "4", "", "6", true, "True", 'a'}),
                         [](const testing::TestParamInfo<ShortageCase> &i) { return std::string(i.param.name); });

// D has a barcode but no stock in the issuing warehouse, so its scan is refused whichever way
// cs_kc stands. B is found, and there the switch decides between refusal and question.
TEST_F(KcdbRulesTest, AScanCountsTheDraftAndFindsOnlyGoodsOfTheIssuingWarehouse)
{
    execSql("update jxc_goods set g_sptm='690B' where g_sn='B'");
    execSql("insert into jxc_goods (g_sn,g_name,g_jm,g_kc,g_pjjj,g_sj,gc_sn,dw_name,g_sptm) values "
            "('D','丁商品','',0,1,0,'1000','个','690D')");
    DraftLines drafts(db.kind(), "admin");
    const DocTarget t{kDb, "2026-03-05", kOut, {}};
    for (const char *negative : {"False", "True"}) {
        setParam("cs_kc", QString(negative) == "True" ? 1 : 0);
        EXPECT_EQ(drafts.probeScan(db, "690D", t).check.outcome.message(),
                  "当前仓库中没有找到与该条码匹配的商品，请检查！");
    }
    // Set again because the loop above ended with 1.
    setParam("cs_kc", 0);
    line(kDb, "B", "4", "2");
    EXPECT_TRUE(succeeded(drafts.probeScan(db, "690B", t).check.outcome));  // 4 + 1 of 5
    // Brings the draft to 5, the whole stock, so the one piece a scan adds makes 6.
    line(kDb, "B", "1", "2");
    EXPECT_EQ(drafts.probeScan(db, "690B", t).check.outcome.message(), "调拨数量不能大于库存数量，重新输入！");
    setParam("cs_kc", 1);
    EXPECT_EQ(drafts.probeScan(db, "690B", t).check.questions.size(), 1);
}

// ---- import ------------------------------------------------------------------

class KcdbImportTest : public KcdbRulesTest {
protected:
    // The captions come from the import itself, so the rows of a test are read under the headings
    // it expects.
    ImportSheet sheet(const QList<QStringList> &rows) { return ImportSheet(transferImportCaptions(), rows); }
    DocTarget target() const { return {kDb, "2026-03-05", kOut, {}}; }
};

// setSheet() judges the rows and run() writes them. Status 0 and 1 are written, the latter with a
// remark such as a differing unit; status 2 is not.
TEST_F(KcdbImportTest, EveryRowGetsItsStatusAndOnlyGoodRowsAreWrittenPriced)
{
    setParam("cs_kc", 0);
    execSql("update jxc_goods set g_jy=1 where g_sn='C'");
    // Gives B a specification, so one row can differ in the unit alone and another in the
    // specification alone.
    execSql("update jxc_goods set gg_name='小号' where g_sn='B'");
    TransferImport import("admin");
    ASSERT_TRUE(succeeded(import.setSheet(sheet({{"A", "甲商品", "个", "", "", "5"},
                                                 {"X99", "未知", "个", "", "", "2"},
                                                 {"B", "乙商品", "箱", "小号", "", "1"},
                                                 {"", "", "", "", "", ""},
                                                 {"A", "", "个", "", "", "1"},
                                                 {"A", "甲商品", "个", "", "", "abc"},
                                                 {"A", "甲商品", "个", "", "", "-1"},
                                                 {"B", "乙商品", "个", "大号", "", "1"},
                                                 {"C", "丙商品", "个", "", "", "1"},
                                                 {"00000000", "折扣", "", "", "", "1"},
                                                 {"A", "甲商品", "个", "", "", "6"}}),
                                          target())));
    QStringList rows;
    for (const DocImportRow &r : import.rows())
        rows << r.code + "|" + QString::number(int(r.status)) + "|" + r.message;
    // Nine of the eleven rows appear, as the blank row and the one without a name are skipped. The
    // last row asks for 6 of 10 but is refused, because the first row already took 5 and 5 + 6 =
    // 11.
    EXPECT_EQ(rows, QStringList({"A|0|可顺利导入", "X99|2|商品不存在", "B|1|单位不一致", "A|2|数量必须是数字",
                                 "A|2|数量不能为零或负数", "B|1|规格型号位不一致", "C|2|商品已停用，不能调拨",
                                 "00000000|2|商品不存在", "A|2|调拨数量不能大于库存数量"}));
    EXPECT_EQ(import.readCount(), 11);
    EXPECT_EQ(import.skippedCount(), 2);

    const DocImportResult r = import.run(target());
    // Rows 1, 3 and 8 of the sheet go in; 3 imported, 6 failed and 2 skipped add up to the 11
    // read.
    EXPECT_EQ(r.imported, 3);
    EXPECT_EQ(r.message,
              "导入完毕\r\n\r\n共11条记录\r\n\r\n成功导入3条\r\n\r\n失败6条\r\n\r\n跳过2条（商品编号或名称为空）");
    // Priced by cs_dbdj "0": the cost in the issuing warehouse.
    QStringList lines;
    QSqlQuery q = openSelectQuery("select g_sn,db_sl,db_dj,db_zje,a_name from jxc_dbsp where gl_djh=? order by id",
                                  {r.number});
    while (q.next())
        lines << QStringList{db::columnText(q, 0), db::columnText(q, 1), db::columnText(q, 2), db::columnText(q, 3),
                             db::columnText(q, 4)}
                     .join('|');
    // The two rows of B stay separate lines in sheet order; they are not merged into one of 2.
    EXPECT_EQ(lines, QStringList({"A|5|4|20|admin", "B|1|2|2|admin", "B|1|2|2|admin"}));
    // Approvable as written.
    header(r.number);
    EXPECT_TRUE(succeeded(approve(r.number)));
}

// The draft's 8 plus 3 make 11 of 10. The row gets status 1 with a note instead of being refused,
// and the draft line must exist before setSheet(), which does the counting.
TEST_F(KcdbImportTest, NegativeStockAllowedImportsTheShortRowWithItsNote)
{
    setParam("cs_kc", 1);
    TransferImport import("admin");
    line(kDb, "A", "8", "4");  // 8 of 10 drafted already
    EXPECT_TRUE(succeeded(import.setSheet(sheet({{"A", "甲商品", "个", "", "", "3"}}), target())));
    ASSERT_EQ(import.rows().size(), 1);
    EXPECT_EQ(int(import.rows().first().status), 1);
    EXPECT_EQ(import.rows().first().message, "库存不足，调拨后将产生负库存");
}

TEST_F(KcdbImportTest, StoppedImportWritesNothingAndTenThousandRowsGoInOneRun)
{
    // Enough stock that 10000 rows of 1 piece never run short, leaving the stop as the one reason
    // for nothing being written.
    openingStock("A", kOut, "100000", "4");
    QList<QStringList> rows;
    for (int i = 0; i < 10000; ++i)
        rows << QStringList{"A", "甲商品", "个", "", "", "1"};
    TransferImport import("admin");
    EXPECT_TRUE(succeeded(import.setSheet(sheet(rows), target())));
    // The callback returns false once 500 rows are done, which stops the run. The empty table
    // afterwards shows that the rows handled up to then are not kept.
    const DocImportResult stopped = import.run(target(), [](int done, int) { return done < 500; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(value("select count(*) from jxc_dbsp"), "0");
    // The same object runs again without another setSheet(), so a stopped run must leave the
    // judged rows usable.
    const DocImportResult r = import.run(target());
    EXPECT_EQ(r.imported, 10000);
    EXPECT_EQ(value("select count(*) from jxc_dbsp where gl_djh=? and a_name='admin'", {r.number}), "10000");
}
