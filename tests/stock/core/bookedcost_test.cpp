// A row valued at the average books the value it moves, also after it was
// posted: a back-dated receipt, its cancel and the recalculation re-value
// the row, and its booked cost (the ledger row's, the line's, the header's
// total and a sale's gross profit) follows in the same transaction.

#include <QDate>

#include "costedkinds.h"
#include "ledgercheck.h"
#include "stockledger.h"
#include "stocktools.h"
#include "testdb.h"
#include "upgrade.h"

class BookedCost : public CostedKindsTest {
protected:
    // Each kind approved at 10 (10 at 10): it books 20 for its 2.
    QList<CostedKind> approvedAtTen()
    {
        QList<CostedKind> all = kinds();
        for (const CostedKind &k : all) {
            k.write(k.number, goodsOf(k));
            EXPECT_TRUE(succeeded(approve(k.number))) << k.name;
        }
        return all;
    }
    void expectAll(const QList<CostedKind> &all, const QString &unit, const QString &total)
    {
        for (const CostedKind &k : all) {
            SCOPED_TRACE(k.name);
            expectBooked(k, unit, total);
        }
        EXPECT_TRUE(bookedCostDifferences().isEmpty()) << bookedCostDifferences().join('\n').toStdString();
        EXPECT_TRUE(replayDifferences().isEmpty()) << replayDifferences().join('\n').toStdString();
    }
    void backDatedReceipts(const QList<CostedKind> &all, const QString &date)
    {
        int n = 0;
        for (const CostedKind &k : all)
            receipt(QString("CJ%1%2").arg(QDate::fromString(date, "yyyy-MM-dd").toString("yyMMdd")).arg(10001 + n++),
                    date, value("select g_sn from jxc_goodslist where gl_djh=?", {k.number}), "10", "4");
    }
};

// A receipt of 10 at 4 entered later but dated before them: each row now
// moves its 2 at 7, and books 14; the sale's profit is 60 - 14; the
// requisition's header total is 14. Cancelled, the receipt leaves them at
// 10 again.
TEST_F(BookedCost, ABackDatedReceiptAndItsCancelRevalueTheBookedCost)
{
    const QList<CostedKind> all = approvedAtTen();
    expectAll(all, "10", "20");
    expectSaleFigures("10", "20", "40");

    backDatedReceipts(all, "2026-03-01");
    expectAll(all, "7", "14");
    expectSaleFigures("7", "14", "46");
    EXPECT_EQ(number("select ly_zje from jxc_bmlyd where gl_djh='LY26030510001'", {}), Decimal(14));
    EXPECT_EQ(number("select ly_zje from jxc_bmlyd where gl_djh='LT26030510001'", {}), Decimal(-14));

    for (int n = 0; n < all.size(); ++n)
        ASSERT_TRUE(succeeded(::cancelApproval(QString("CJ260301%1").arg(10001 + n))));
    expectAll(all, "10", "20");
    expectSaleFigures("10", "20", "40");
    EXPECT_EQ(number("select ly_zje from jxc_bmlyd where gl_djh='LY26030510001'", {}), Decimal(20));
}

// The everyday case: a new item sold before its purchase is entered (at
// the goods' average of 0, negative stock allowed), the purchase dated
// before the sale: the sale's cost follows the purchase.
TEST_F(BookedCost, ASaleBeforeItsBackDatedPurchaseTakesThePurchaseCost)
{
    addGoods("NEW", "新商品", "0");
    sale("XS26030510002", kDocDate, {{"NEW", "3", "30"}});
    ASSERT_TRUE(succeeded(approve("XS26030510002")));
    EXPECT_EQ(row("select gl_cbj,gl_zcb,gl_lr from jxc_goodslist where gl_djh='XS26030510002'"), "0|0|90");

    receipt("CJ26030110009", "2026-03-01", "NEW", "5", "6");
    EXPECT_EQ(row("select gl_cbj,gl_zcb,gl_lr from jxc_goodslist where gl_djh='XS26030510002'"), "6|18|72");
    EXPECT_EQ(row("select ls_cbj,ls_zcb from jxc_lsxssp where gl_djh='XS26030510002'"), "6|18");
    EXPECT_TRUE(bookedCostDifferences().isEmpty()) << bookedCostDifferences().join('\n').toStdString();
}

// The recalculation books what each row moves where a booked cost was
// left behind (a set of the previous release), and then writes nothing.
TEST_F(BookedCost, TheRecalculationRepairsTheBookedCostAndThenWritesNothing)
{
    const QList<CostedKind> all = approvedAtTen();
    // As the previous release left them: costs the ledger no longer moves.
    execSql("update jxc_goodslist set gl_cbj=9,gl_zcb=18,gl_lr=0 where gl_flag in ('xs','xt','ly','lt','bs','by')");
    execSql("update jxc_lsxssp set ls_cbj=9,ls_zcb=18");
    execSql("update jxc_bmlysp set ly_dj=9,ly_zje=18");
    execSql("update jxc_goodslist set gl_cbj=null,gl_zcb=null where gl_flag='bs'");
    EXPECT_FALSE(bookedCostDifferences().isEmpty());

    ASSERT_TRUE(recalculateStock(kAllWarehouses, QDate(2000, 1, 1)));
    expectAll(all, "10", "20");
    expectSaleFigures("10", "20", "40");
    EXPECT_EQ(number("select ly_zje from jxc_bmlyd where gl_djh='LT26030510001'", {}), Decimal(-20));

    const auto before = snapshot();
    ASSERT_TRUE(recalculateStock(kAllWarehouses, QDate(2000, 1, 1)));
    EXPECT_EQ(snapshot(), before);
}

// Rows and lines are joined by the line each row was posted from, never by
// their places: a document with several lines of one goods item (of
// different quantities) books each row's cost on its own line, and a line
// whose row is gone keeps what it had (a ×5 line never takes the ×1
// row's cost) and is named by the recalculation, as is a row whose line
// is gone.
class BookedCostOfSeveralLines : public BookedCost {
protected:
    // Goods G, 10 at 10; a sale of 1, 5 and 2 of it and a requisition of 3
    // and 1, approved at 10.
    void severalLines()
    {
        addGoods("G", "G", "10");
        openingStock("G", "100001", "20", "10");
        sale("XS26030510001", kDocDate, {{"G", "1", "30"}, {"G", "5", "30"}, {"G", "2", "30"}});
        ASSERT_TRUE(succeeded(approve("XS26030510001")));
        departmentdocs::header("LY26030510001", 1, kDocDate);
        departmentdocs::line("LY26030510001", "G", "3", "10", 1);
        departmentdocs::line("LY26030510001", "G", "1", "10", 1);
        ASSERT_TRUE(succeeded(approve("LY26030510001")));
    }
    // Each line's cost, in line order: the sale's, then the requisition's.
    QStringList lineCosts()
    {
        return testdb::column("select ls_zcb from jxc_lsxssp where gl_djh='XS26030510001' order by id") +
               testdb::column("select ly_zje from jxc_bmlysp where gl_djh='LY26030510001' order by id");
    }
    static QStringList costs(const QList<int> &values)
    {
        QStringList out;
        for (int v : values)
            out << QString::number(v);
        return out;
    }
};

TEST_F(BookedCostOfSeveralLines, EachLineTakesTheCostOfItsOwnRow)
{
    severalLines();
    EXPECT_EQ(lineCosts(), costs({10, 50, 20, 30, 10}));
    // 20 at 10 and 10 at 4: 8 a piece.
    receipt("CJ26030110001", "2026-03-01", "G", "10", "4");
    EXPECT_EQ(lineCosts(), costs({8, 40, 16, 24, 8}));
    EXPECT_EQ(value("select ly_zje from jxc_bmlyd where gl_djh='LY26030510001'"), "32");
    EXPECT_TRUE(bookedCostDifferences().isEmpty()) << bookedCostDifferences().join('\n').toStdString();
}

TEST_F(BookedCostOfSeveralLines, ALineWithoutItsRowKeepsItsCostAndIsNamedAsIsARowWithoutItsLine)
{
    severalLines();
    // A damaged set: the sale's ×1 row is gone, and the requisition's ×1
    // line.
    execSql("delete from jxc_goodslist where gl_djh='XS26030510001' and gl_sl=1");
    execSql("delete from jxc_bmlysp where gl_djh='LY26030510001' and ly_sl=1");

    receipt("CJ26030110001", "2026-03-01", "G", "10", "4");
    // 19 at 10 and 10 at 4: 7.93 a piece (the ×5 row moves 39.65).
    const QStringList after = lineCosts();
    ASSERT_EQ(after.size(), 4);
    EXPECT_EQ(after.at(0), "10");  // its row is gone: nothing books on it
    EXPECT_EQ(after.at(1), value("select gl_zcb from jxc_goodslist where gl_djh='XS26030510001' and gl_sl=5"));
    EXPECT_EQ(after.at(2), value("select gl_zcb from jxc_goodslist where gl_djh='XS26030510001' and gl_sl=2"));
    EXPECT_EQ(after.at(3), value("select gl_zje from jxc_goodslist where gl_djh='LY26030510001' and gl_sl=3"));
    EXPECT_NE(after.at(1), "50");

    QStringList unpaired, unjoined;
    ASSERT_TRUE(recalculateStock(kAllWarehouses, QDate(2000, 1, 1), {}, &unpaired, &unjoined));
    // Named by document, date and goods item, as the user finds them.
    EXPECT_EQ(unjoined,
              (QStringList{"商品销售单XS26030510001（2026-03-05）商品G G：单据明细找不到对应的进销存流水，成本未能核对",
                           "部门领用单LY26030510001（2026-03-05）商品G G：进销存流水找不到对应的单据明细，成本未能写入明细",
                           "部门领用单LY26030510001（2026-03-05）：明细与进销存流水对应不上，合计金额未按明细重新计算"}));
    EXPECT_EQ(lineCosts().at(0), "10");
    const QString note = recalculationDoneText(unpaired, unjoined);
    EXPECT_TRUE(note.startsWith("重新计算完成！\r\n\r\n以下3处")) << note.toStdString();
}

// A row that names a line of another document (a damaged set) writes no
// line: the other document's line keeps the cost of its own row.
TEST_F(BookedCostOfSeveralLines, ARowNamingALineOfAnotherDocumentLeavesThatLineAlone)
{
    severalLines();
    sale("XS26030510002", kDocDate, {{"G", "4", "30"}});
    ASSERT_TRUE(succeeded(approve("XS26030510002")));
    const QString fiveLine = value("select id from jxc_lsxssp where gl_djh='XS26030510001' and ls_sl=5");
    execSql("update jxc_goodslist set gl_lineid=? where gl_djh='XS26030510002'", {fiveLine});

    receipt("CJ26030110001", "2026-03-01", "G", "10", "4");
    EXPECT_EQ(value("select ls_zcb from jxc_lsxssp where id=?", {fiveLine}),
              value("select gl_zcb from jxc_goodslist where gl_djh='XS26030510001' and gl_sl=5"));
    EXPECT_EQ(value("select ls_zcb from jxc_lsxssp where gl_djh='XS26030510002'"), "40");
    EXPECT_NE(value("select gl_zcb from jxc_goodslist where gl_djh='XS26030510002'"), "40");
}

// A line damaged beside a row that is right is repaired by the
// recalculation, though the row itself does not change, and so is the
// header total; a second recalculation writes nothing.
TEST_F(BookedCostOfSeveralLines, TheRecalculationRepairsADamagedLineBesideItsUnchangedRow)
{
    severalLines();
    execSql("update jxc_lsxssp set ls_cbj=99,ls_zcb=198 where gl_djh='XS26030510001' and ls_sl=5");
    execSql("update jxc_bmlysp set ly_dj=0,ly_zje=0 where gl_djh='LY26030510001' and ly_sl=3");
    execSql("update jxc_bmlyd set ly_zje=0 where gl_djh='LY26030510001'");
    const auto ledger = snapshot().value("jxc_goodslist");

    QStringList unpaired, unjoined;
    ASSERT_TRUE(recalculateStock(kAllWarehouses, QDate(2000, 1, 1), {}, &unpaired, &unjoined));
    EXPECT_TRUE(unjoined.isEmpty()) << unjoined.join('\n').toStdString();
    EXPECT_EQ(lineCosts(), costs({10, 50, 20, 30, 10}));
    EXPECT_EQ(value("select ls_cbj from jxc_lsxssp where gl_djh='XS26030510001' and ls_sl=5"), "10");
    EXPECT_EQ(value("select ly_dj from jxc_bmlysp where gl_djh='LY26030510001' and ly_sl=3"), "10");
    EXPECT_EQ(value("select ly_zje from jxc_bmlyd where gl_djh='LY26030510001'"), "40");
    EXPECT_EQ(snapshot().value("jxc_goodslist"), ledger);

    const auto repaired = snapshot();
    ASSERT_TRUE(recalculateStock(kAllWarehouses, QDate(2000, 1, 1)));
    EXPECT_EQ(snapshot(), repaired);
}

// A set written before each row named its line, or keyed by the earlier
// rule that left the rows of a document's repeated goods without: the
// upgrade pairs the rows and lines of one document, goods item, warehouse
// and quantity in order where both sides count alike, and leaves the
// others without (named by the recalculation).
class LineKeys : public BookedCostOfSeveralLines {
protected:
    // A sale of G ×1, ×5, ×5 and H ×2, and a requisition of G ×3, ×3 and ×1,
    // approved at 10: the ids of their lines, in order.
    QStringList repeatedGoods()
    {
        addGoods("G", "可乐", "10");
        addGoods("H", "雪碧", "10");
        openingStock("G", "100001", "30", "10");
        openingStock("H", "100001", "20", "10");
        sale("XS26030510001", kDocDate, {{"G", "1", "30"}, {"G", "5", "30"}, {"G", "5", "30"}, {"H", "2", "30"}});
        EXPECT_TRUE(succeeded(approve("XS26030510001")));
        departmentdocs::header("LY26030510001", 1, kDocDate);
        for (const char *qty : {"3", "3", "1"})
            departmentdocs::line("LY26030510001", "G", qty, "10", 1);
        EXPECT_TRUE(succeeded(approve("LY26030510001")));
        return testdb::column("select id from jxc_lsxssp where gl_djh='XS26030510001' order by id") +
               testdb::column("select id from jxc_bmlysp where gl_djh='LY26030510001' order by id");
    }
    static QStringList keys()
    {
        return testdb::column("select gl_lineid from jxc_goodslist where gl_djh in ('XS26030510001','LY26030510001') "
                              "order by gl_djh desc,id");
    }
};

TEST_F(LineKeys, AnUpgradePairsRowsAndLinesOfTheSameGoodsInOrder)
{
    const QStringList lines = repeatedGoods();
    ASSERT_EQ(keys(), lines);
    const struct {
        const char *name;
        std::function<void()> olderSet;
    } cases[] = {
        {"never keyed", [] { execSql("alter table jxc_goodslist drop column gl_lineid"); }},
        // The earlier rule keyed only a goods item and quantity met once in
        // its document; the set lacks the mark of the current one.
        {"keyed by the earlier rule",
         [] {
             execSql("update jxc_goodslist set gl_lineid=null where gl_djh='XS26030510001' and g_sn='G' and abs(gl_sl)<>1");
             execSql("update jxc_goodslist set gl_lineid=null where gl_djh='LY26030510001' and abs(gl_sl)<>1");
             execSql("delete from jxc_upgradework where uw_name='linekeys'");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.olderSet();
        upgradeSchema();
        EXPECT_EQ(keys(), lines);
    }

    // Where the counts differ the pairing is not certain: a ×5 row lost,
    // the other stays without its line, as does every ×3 row beside a
    // third ×3 line; the rows met once keep theirs.
    execSql("delete from jxc_goodslist where id=(select max(id) from jxc_goodslist where gl_djh='XS26030510001' and "
            "abs(gl_sl)=5)");
    departmentdocs::line("LY26030510001", "G", "3", "10", 1);
    execSql("alter table jxc_goodslist drop column gl_lineid");
    upgradeSchema();
    EXPECT_EQ(keys(), (QStringList{lines.at(0), "", lines.at(3), "", "", lines.at(6)}));
}

// The damage the issue met on an upgraded set: a line beside its right row
// keeps a wrong cost, and a header recomputed from it overwrites a right
// figure. Keyed, the line is repaired; a header whose line stays unjoined
// is left as it is and named.
TEST_F(LineKeys, TheRecalculationRepairsADamagedLineOfTheSameGoodsAndLeavesAHeaderItCannotSum)
{
    repeatedGoods();
    execSql("alter table jxc_goodslist drop column gl_lineid");
    upgradeSchema();
    const QString lineOfFive = "select ls_cbj,ls_zcb from jxc_lsxssp where gl_djh='XS26030510001' and ls_sl=5 "
                               "order by id desc limit 1";
    execSql("update jxc_lsxssp set ls_cbj=99,ls_zcb=495 where id=(select max(id) from jxc_lsxssp where "
            "gl_djh='XS26030510001' and ls_sl=5)");
    QStringList unpaired, unjoined;
    ASSERT_TRUE(recalculateStock(kAllWarehouses, QDate(2000, 1, 1), {}, &unpaired, &unjoined));
    EXPECT_TRUE(unjoined.isEmpty()) << unjoined.join('\n').toStdString();
    EXPECT_EQ(row(lineOfFive), "10|50");

    // A ×3 row of the requisition that could not be keyed, its line
    // damaged: the header keeps its 70, and is named.
    execSql("update jxc_goodslist set gl_lineid=null where gl_djh='LY26030510001' and abs(gl_sl)=3");
    execSql("update jxc_bmlysp set ly_dj=0,ly_zje=0 where id=(select min(id) from jxc_bmlysp where "
            "gl_djh='LY26030510001')");
    ASSERT_EQ(value("select ly_zje from jxc_bmlyd where gl_djh='LY26030510001'"), "70");
    unjoined.clear();
    ASSERT_TRUE(recalculateStock(kAllWarehouses, QDate(2000, 1, 1), {}, &unpaired, &unjoined));
    EXPECT_EQ(value("select ly_zje from jxc_bmlyd where gl_djh='LY26030510001'"), "70");
    const QString doc = "部门领用单LY26030510001（2026-03-05）";
    EXPECT_EQ(unjoined, (QStringList{doc + "商品G 可乐：进销存流水找不到对应的单据明细，成本未能写入明细",
                                     doc + "商品G 可乐：进销存流水找不到对应的单据明细，成本未能写入明细",
                                     doc + "商品G 可乐：单据明细找不到对应的进销存流水，成本未能核对",
                                     doc + "商品G 可乐：单据明细找不到对应的进销存流水，成本未能核对",
                                     doc + "：明细与进销存流水对应不上，合计金额未按明细重新计算"}));
    // A replay after a back-dated receipt leaves it too.
    receipt("CJ26030110001", "2026-03-01", "G", "10", "4");
    EXPECT_EQ(value("select ly_zje from jxc_bmlyd where gl_djh='LY26030510001'"), "70");
    EXPECT_TRUE(recalculationDoneText(unpaired, unjoined)
                    .startsWith("重新计算完成！\r\n\r\n以下5处进销存流水与单据明细对应不上，未能核对。"
                                "可将这些单据取消审核后再重新审核，使明细与流水重新对应：\r\n" +
                                doc))
        << recalculationDoneText(unpaired, unjoined).toStdString();
}
