// The shipment cost over documents approved through the real postings: a
// sale, a requisition and a department return each show the cost they
// booked, in the detail, the summary and the footer, alike on both
// databases.

#include <QSqlQuery>
#include <QSqlRecord>

#include "approval.h"
#include "bmly_rules.h"
#include "datamodule.h"
#include "departmentdocs.h"
#include "enginefixture.h"
#include "movementstats.h"
#include "outcomecheck.h"

class ShipmentCost : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"), "7");
        openingStock("A", "100001", "10", "7");
    }
    static StatsFilter march()
    {
        StatsFilter f;
        f.from = QDate(2026, 3, 1);
        f.to = QDate(2026, 3, 31);
        return f;
    }
};

TEST_F(ShipmentCost, RequisitionsAndDepartmentReturnsShowTheCostTheyBooked)
{
    sale("XS26030210001", "2026-03-02", {{"A", "3", "12"}});
    ASSERT_TRUE(succeeded(approveDocument("XS26030210001")));
    // A requisition of 2 takes 14 out of stock, a return of 1 brings 7 back.
    departmentdocs::header("LY26030310001", 1, "2026-03-03");
    const qint64 source = departmentdocs::line("LY26030310001", "A", "2", "1", 1);
    BmlyRules ly;
    ASSERT_TRUE(succeeded(approveDocument(ly.kind(), ly, "LY26030310001", "admin", "2026-03-03")));
    departmentdocs::header("LT26030410001", -1, "2026-03-04");
    departmentdocs::line("LT26030410001", "A", "1", "7", -1, source, "LY26030310001");
    BmthRules lt;
    ASSERT_TRUE(succeeded(approveDocument(lt.kind(), lt, "LT26030410001", "admin", "2026-03-04")));

    const StatsFilter f = march();
    EXPECT_EQ(rows(movementStatement(MovementKind::ShipmentCost, f).sql,
                   movementStatement(MovementKind::ShipmentCost, f).params, {"gl_djh", "gl_sl", "gl_cbj", "zje"}),
              QStringList({"LT26030410001|-1|7|-7", "LY26030310001|2|7|14", "XS26030210001|3|7|21"}));
    const QStringList sums{"gl_sl", "zje"};
    const ListTotals t = readListTotals(movementTotalsStatement(MovementKind::ShipmentCost, f, sums), sums);
    EXPECT_EQ(t.rows, 3);
    EXPECT_EQ(t.sums.value("zje"), Decimal(28));
    // The stock lost exactly what the footer says left it.
    EXPECT_EQ(row("select kc_sl,kc_sl*kc_cbj from jxc_kcsp where g_sn='A'"), "6|42");
    const SqlStatement summary = shipmentCostSummaryStatement(f);
    EXPECT_EQ(rows(summary.sql, summary.params, {"ghs_name", "zsl", "zje"}),
              QStringList({QStringLiteral("%1|3|21").arg(value("select kh_name from jxc_khxx where kh_sn='100001'")),
                           QStringLiteral("生产部|1|7")}));
    // A department chosen: its own rows only.
    StatsFilter department = f;
    department.party = "d100002";
    const ListTotals own =
        readListTotals(movementTotalsStatement(MovementKind::ShipmentCost, department, sums), sums);
    EXPECT_EQ(own.rows, 2);
    EXPECT_EQ(own.sums.value("zje"), Decimal(7));
}

// A column no posting writes (the discount rate gl_dzl of a sale's row) is
// null in the ledger, and the gross profit and shipment cost lists read it
// as the same empty value on both databases: as text nothing, not a 0.
TEST_F(ShipmentCost, AColumnNoPostingWritesReadsEmptyInBothListsOnBothDatabases)
{
    sale("XS26030210001", "2026-03-02", {{"A", "3", "12"}});
    ASSERT_TRUE(succeeded(approveDocument("XS26030210001")));
    ASSERT_EQ(row("select gl_dzl from jxc_goodslist where gl_flag='xs'"), "null");
    for (const MovementKind kind : {MovementKind::GrossProfit, MovementKind::ShipmentCost}) {
        const SqlStatement s = movementStatement(kind, march());
        QSqlQuery q = openSelectQuery(s.sql, s.params);
        db::ColumnReader reader(q);
        const int rate = q.record().indexOf("gl_dzl");
        ASSERT_TRUE(q.next());
        const QVariant v = reader.value(rate);
        EXPECT_TRUE(v.isNull()) << int(kind);
        EXPECT_EQ(v.toString(), QString()) << int(kind);
        EXPECT_EQ(db::columnText(q, rate), QString()) << int(kind);
    }
}
