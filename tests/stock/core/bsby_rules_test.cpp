// The loss's and the overflow's rules: the postings and their cancel round
// trips, a stock row created by an overflow, the refusals before anything
// is written (state, stocktaking lock, missing rows, quantities), the
// valuation of picked lines, and the lists of the screen (both kinds
// pending, every line shown, the loss summary's note filter).

#include <QSqlQuery>

#include "approval.h"
#include "basket.h"
#include "bsby_rules.h"
#include "cancel.h"
#include "datamodule.h"
#include "docqueries.h"
#include "enginefixture.h"
#include "runtime.h"
#include "savedoc.h"

namespace {
const QString kDay = QStringLiteral("2026-03-05");
const QString kApprovalDay = QStringLiteral("2026-03-07");
}  // namespace

class BsbyRulesTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"), "4");
        addGoods("B", QStringLiteral("乙商品"), "3");
        openingStock("A", "100001", "10", "4");
    }
    const BsbyRules &rules(const QString &number) const { return number.startsWith("BS") ? loss : overflow; }
    // A pending document of the kind of its number with one line per goods
    // item: quantity and unit cost, amount their product.
    void document(const QString &number, const QList<QPair<QString, QString>> &lines, const QString &price = "4",
                  const QVariant &note = QStringLiteral("备注"), const QString &date = kDay)
    {
        const DocumentKind &k = rules(number).kind();
        execSql(QString("insert into %1 (gl_djh,ck_sn,%2,%3,u_sn,a_name,%4,%5,%6) values "
                        "(?,'100001',?,?,'100001','admin',0,'','')")
                    .arg(k.storage.header, k.storage.date, k.storage.note, k.storage.status, k.storage.checker,
                         k.storage.checkDate),
                {number, date, note});
        for (const auto &[goods, qty] : lines)
            execSql(QString("insert into %1 (gl_djh,g_sn,%2,%3,%4,%5,a_name) values (?,?,?,?,?,'','admin')")
                        .arg(k.storage.lines, k.storage.lineQty, k.storage.linePrice, k.storage.lineAmount,
                             rules(number).lineNoteColumn()),
                    {number, goods, qty, price, (Decimal::fromString(qty) * Decimal::fromString(price)).toVariant()});
    }
    Outcome approve(const QString &number)
    {
        const BsbyRules &r = rules(number);
        if (const CheckResult c = r.checkApproval(number); !c.outcome.ok())
            return c.outcome;
        return approveDocument(r.kind(), r, number, "admin", kApprovalDay);
    }
    QString stock(const QString &goods) { return row("select kc_sl,kc_cbj from jxc_kcsp where g_sn=?", {goods}); }
    QString total(const QString &goods) { return row("select g_kc from jxc_goods where g_sn=?", {goods}); }
    QStringList listed(const DocumentKind &k, DocStatement which, const DocQuery &q, const QString &field)
    {
        const SqlStatement s = docStatement(k, which, q);
        QSqlQuery rows = openSelectQuery(s.sql, s.params);
        QStringList out;
        while (rows.next())
            out << db::valueText(rows.value(field)) +
                       (field == "g_sn" ? "=" + Decimal::fromVariant(rows.value("sl")).toString() : "");
        return out;
    }

    BsbyRules loss{QStringLiteral("BS")};
    BsbyRules overflow{QStringLiteral("BY")};
};

// One row per line, signed by the kind; the stock and the goods' total
// follow, a missing stock row is made at the line's cost; cancelling puts
// every table back (a stock row made stays, at zero).
TEST_F(BsbyRulesTest, PostingsMoveTheStockByTheirSignAndCancelBack)
{
    const struct {
        const char *number;
        const char *goods;
        const char *price;
        const char *ledger;  // gl_flag|gl_sl|gl_zje|gl_dj|gl_sysl|ghs_name
        const char *stock;   // kc_sl|kc_cbj after the approval
        const char *total;
        const char *afterCancel;
    } cases[] = {
        {"BS26030510001", "A", "4", "bs|-3|-12|4|3|商品报损", "7|4", "7", "10|4"},
        {"BY26030510001", "A", "4", "by|3|12|4|3|商品报溢", "13|4", "13", "10|4"},
        // No stock of B yet: entered at 2.5, found at the average its
        // warehouse starts from (the goods' 3), as the ledger takes it in.
        {"BY26030510002", "B", "2.5", "by|3|9|3|3|商品报溢", "3|3", "3", "0|3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        const auto before = snapshot();
        document(c.number, {{c.goods, "3"}}, c.price);
        ASSERT_TRUE(succeeded(approve(c.number)));
        EXPECT_EQ(row("select gl_flag,gl_sl,gl_zje,gl_dj,gl_sysl,ghs_name from jxc_goodslist where gl_djh=?", {c.number}),
                  c.ledger);
        EXPECT_EQ(row("select gl_kdrq,gl_note,gl_dzl,gl_lr,ghs_sn,ck_name,gl_checker,gl_chkrq from jxc_goodslist "
                      "where gl_djh=?",
                      {c.number}),
                  QString("%1|备注|1|0||主仓库|admin|%2").arg(kDay, kApprovalDay));
        EXPECT_EQ(stock(c.goods), c.stock);
        EXPECT_EQ(total(c.goods), c.total);
        const DocumentKind &k = rules(c.number).kind();
        EXPECT_EQ(row(QString("select %1,%2,%3 from %4 where gl_djh=?")
                          .arg(k.storage.status, k.storage.checker, k.storage.checkDate, k.storage.header),
                      {c.number}),
                  "1|admin|" + kApprovalDay);

        ASSERT_TRUE(succeeded(checkCancel(c.number).outcome));
        ASSERT_TRUE(succeeded(cancelApproval(c.number)));
        EXPECT_EQ(stock(c.goods), c.afterCancel);
        EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_djh=?", {c.number}), "0");
        execSql(QString("delete from %1").arg(k.storage.lines));
        execSql(QString("delete from %1").arg(k.storage.header));
        if (QString(c.goods) == "A")
            EXPECT_EQ(snapshot(), before);
        else
            execSql("delete from jxc_kcsp where g_sn='B'");
    }
}

TEST_F(BsbyRulesTest, ASecondApprovalPostsNothing)
{
    document("BS26030510001", {{"A", "3"}});
    ASSERT_TRUE(succeeded(approve("BS26030510001")));
    const auto after = snapshot();
    const QString refusal = QStringLiteral("单据BS26030510001已经审核或不存在，不能再审核！");
    EXPECT_EQ(approve("BS26030510001").message(), refusal);
    EXPECT_EQ(approveDocument(loss.kind(), loss, "BS26030510001", "admin", kApprovalDay).message(), refusal);
    EXPECT_EQ(snapshot(), after);
    EXPECT_EQ(stock("A"), "7|4");
}

// Refused before anything is written: a pending stocktaking of the goods
// in the warehouse on or before the date, a row the posting needs that is
// gone, a quantity of 0 or below, the wrong kind.
TEST_F(BsbyRulesTest, RefusalsWriteNothing)
{
    const QString lock = QStringLiteral(
        "还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！");
    const struct {
        const char *name;
        const char *prepare;
        QString refusal;
    } cases[] = {
        {"stocktaking",
         "insert into jxc_kcpd (gl_djh,ck_sn,pd_rq,pd_status) values ('PD26030410001','100001',"
         "'2026-03-04',0)",
         lock},
        {"goods gone", "delete from jxc_goods where g_sn='A'",
         QStringLiteral("商品报损单BS26030510001中的商品“A”已不存在，不能审核！")},
        {"warehouse gone", "update jxc_bsd set ck_sn='999999'",
         QStringLiteral("商品报损单BS26030510001的仓库（编号：999999）已不存在，不能审核！")},
        {"handler gone", "update jxc_bsd set u_sn='999999'",
         QStringLiteral("商品报损单BS26030510001的经办人（编号：999999）已不存在，不能审核！")},
        {"zero quantity", "update jxc_bssp set bs_sl=0", QStringLiteral("商品“A”的数量必须大于0！")},
        {"negative quantity", "update jxc_bssp set bs_sl=-2", QStringLiteral("商品“A”的数量必须大于0！")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        execSql("insert into jxc_kcpdsp (gl_djh,g_sn) values ('PD26030410001','A')");
        document("BS26030510001", {{"A", "3"}});
        execSql(c.prepare);
        const auto before = snapshot();
        EXPECT_EQ(approve("BS26030510001").message(), c.refusal);
        EXPECT_EQ(approveDocument(loss.kind(), loss, "BS26030510001", "admin", kApprovalDay).message(), c.refusal);
        EXPECT_EQ(snapshot(), before);
        for (const char *t : {"jxc_bsd", "jxc_bssp", "jxc_kcpd", "jxc_kcpdsp"})
            execSql(QString("delete from ") + t);
        if (value("select count(*) from jxc_goods where g_sn='A'") == "0")
            addGoods("A", QStringLiteral("甲商品"), "4");
    }
    // A number of the other kind is not this one's.
    document("BY26030510001", {{"A", "3"}});
    EXPECT_FALSE(approveDocument(loss.kind(), loss, "BY26030510001", "admin", kApprovalDay).ok());
    EXPECT_EQ(value("select by_status from jxc_byd"), "0");
    EXPECT_FALSE(qtyAllowed(loss.kind(), Decimal()));
    EXPECT_FALSE(qtyAllowed(overflow.kind(), Decimal(-1)));
    EXPECT_TRUE(qtyAllowed(overflow.kind(), Decimal::fromString("0.5")));
}

// Picked lines take the warehouse's cost as it is and 2-decimal amounts,
// whatever the amount decimals; a goods item without a stock row there
// gets its cost at the date instead of being left out.
TEST_F(BsbyRulesTest, PickedLinesAreValuedAtTheWarehouseCost)
{
    setParam("cs_xsws", 4);
    reloadParams();
    execSql("update jxc_kcsp set kc_cbj=2.3333 where g_sn='A'");
    for (const BsbyRules *r : {&loss, &overflow}) {
        const DocumentKind &k = r->kind();
        SCOPED_TRACE(k.prefix);
        const DocTarget t{QString("%1260305%2").arg(k.prefix).arg(10001), kDay, "100001", ""};
        Basket basket(*r, "admin");
        basket.addSeveral({"A", "B"}, Decimal(3), t, false, true);
        const Basket::Copy c = basket.copyToDraft(t);
        ASSERT_TRUE(succeeded(c.outcome));
        EXPECT_EQ(c.lines, 2);
        const SqlStatement s{QString("select g_sn,%1,%2,%3,%4 from %5 where gl_djh=? order by id")
                                 .arg(k.storage.lineQty, k.storage.linePrice, k.storage.lineAmount, r->lineNoteColumn(),
                                      k.storage.lines),
                             {c.number}};
        QSqlQuery q = openSelectQuery(s.sql, s.params);
        QStringList lines;
        while (q.next())
            lines << QString("%1|%2|%3|%4|%5")
                         .arg(q.value(0).toString(), Decimal::fromVariant(q.value(1)).toString(),
                              Decimal::fromVariant(q.value(2)).toString(), Decimal::fromVariant(q.value(3)).toString(),
                              q.value(4).isNull() ? "null" : q.value(4).toString());
        EXPECT_EQ(lines, QStringList({"A|3|2.3333|7|", "B|3|3|9|"}));
        EXPECT_EQ(r->lineAmount(Decimal(3), Decimal::fromString("2.335")).toString(), "7.01");
    }
}

// The pending list holds both kinds in number order, found by number or
// note, and a document's lines show even when its goods' category is gone.
TEST_F(BsbyRulesTest, PendingListHoldsBothKindsAndEveryLine)
{
    document("BY26030510001", {{"A", "1"}}, "4", QStringLiteral("找到的"));
    document("BS26030510002", {{"A", "2"}, {"B", "1"}}, "4", QStringLiteral("坏了"));
    execSql("update jxc_goods set gc_sn='9999' where g_sn='B'");
    DocQuery q;
    EXPECT_EQ(listed(loss.kind(), DocStatement::PendingList, q, "gl_djh"),
              QStringList({"BS26030510002", "BY26030510001"}));
    EXPECT_EQ(listed(overflow.kind(), DocStatement::PendingList, q, "djlx"), QStringList({"商品报损", "商品报溢"}));
    q.key = QStringLiteral("找到");
    EXPECT_EQ(listed(loss.kind(), DocStatement::PendingList, q, "gl_djh"), QStringList{"BY26030510001"});
    q.key = "BS2603";
    EXPECT_EQ(listed(loss.kind(), DocStatement::PendingList, q, "gl_djh"), QStringList{"BS26030510002"});
    q = DocQuery();
    q.number = "BS26030510002";
    EXPECT_EQ(listed(loss.kind(), DocStatement::PendingLines, q, "g_sn"), QStringList({"A=2", "B=1"}));
    execSql("update jxc_bsd set bs_status=1");
    q = DocQuery();
    EXPECT_EQ(listed(loss.kind(), DocStatement::PendingList, q, "gl_djh"), QStringList{"BY26030510001"});
}

// The loss summary leaves out losses noted "盘点库存报损" unless they alone
// are asked for; an empty note, saved or missing, counts as any other. The
// document and detail views list them all; the overflow summary has no
// such filter.
TEST_F(BsbyRulesTest, LossSummaryFiltersStocktakingLosses)
{
    document("BS26030510001", {{"A", "1"}}, "4", kStocktakingLossNote);
    document("BS26030510002", {{"A", "2"}}, "4", QStringLiteral("其他"));
    document("BS26030510003", {{"A", "4"}}, "4", QVariant(QMetaType(QMetaType::QString)));
    // One saved by the screen's save with nothing typed as note.
    execSql("insert into jxc_bssp (gl_djh,g_sn,bs_sl,bs_dj,bs_zje,bs_note,a_name) values "
            "('BS26030510004','A',8,4,32,'','admin')");
    HeaderValues h;
    h.operatorName = "admin";
    h.date = kDay;
    h.warehouse = "100001";
    h.handler = "100001";
    ASSERT_EQ(saveDocument(loss.kind(), loss, "BS26030510004", h), "BS26030510004");
    EXPECT_EQ(value("select count(*) from jxc_bsd where gl_djh='BS26030510004' and bs_note=''"), "1");
    document("BY26030510001", {{"A", "16"}}, "4", kStocktakingLossNote);
    for (const char *n : {"BS26030510001", "BS26030510002", "BS26030510003", "BS26030510004", "BY26030510001"})
        ASSERT_TRUE(succeeded(approve(n))) << n;

    DocQuery q;
    q.from = QDate(2026, 3, 1);
    q.to = QDate(2026, 3, 31);
    const struct {
        bool stocktakingOnly;
        QString lossSum;
    } cases[] = {{false, "A=14"}, {true, "A=1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stocktakingOnly);
        q.stocktakingOnly = c.stocktakingOnly;
        const auto summed = listed(loss.kind(), DocStatement::SummaryView, q, "g_sn");
        ASSERT_EQ(summed.size(), 1);
        EXPECT_EQ(summed[0], c.lossSum);
        EXPECT_EQ(listed(loss.kind(), DocStatement::DocumentView, q, "djh").size(), 4);
        EXPECT_EQ(listed(loss.kind(), DocStatement::DetailView, q, "gl_djh").size(), 4);
        q.goods = "A";
        EXPECT_EQ(listed(loss.kind(), DocStatement::SummaryDetail, q, "gl_djh").size(), 4);
        EXPECT_EQ(listed(overflow.kind(), DocStatement::SummaryView, q, "g_sn").size(), 1);
    }
    // The advanced query's warehouse and handler narrow every view.
    q = DocQuery();
    q.from = QDate(2026, 3, 1);
    q.to = QDate(2026, 3, 31);
    q.warehouseFilter = "100002";
    EXPECT_TRUE(listed(loss.kind(), DocStatement::DocumentView, q, "djh").isEmpty());
    q.warehouseFilter = "100001";
    q.handlerFilter = "100001";
    EXPECT_EQ(listed(loss.kind(), DocStatement::DocumentView, q, "djh").size(), 4);
    q.handlerFilter = "999999";
    EXPECT_TRUE(listed(loss.kind(), DocStatement::DetailView, q, "gl_djh").isEmpty());
    EXPECT_TRUE(listed(loss.kind(), DocStatement::SummaryView, q, "g_sn").isEmpty());
}
