// The screen config's groups: what a screen gets for what it leaves out,
// and the line dialog's words read from its modes.

#include <gtest/gtest.h>

#include "cgjh_config.h"
#include "datagrid.h"
#include "doclists.h"
#include "documentkind.h"
#include "runtime.h"
#include "screenconfig.h"

// A screen sets only what differs: every group left out holds the frame's
// behaviour.
TEST(ScreenConfig, AGroupLeftOutHoldsTheFramesBehaviour)
{
    // Default construction is the whole setup: nothing is assigned, so each value compared below
    // is the one a screen gets when it leaves that field out.
    const DocumentScreenConfig none;
    const struct {
        const char *what;
        QString actual;
        const char *expected;
    } texts[] = {
        {"entry.numberLabel", none.entry.numberLabel, "单号"},
        {"lines.deleteLineQuestion", none.lines.deleteLineQuestion, "您确定要删除当前选中的商品吗！"},
        {"lines.addGoodsCaption", none.lines.addGoodsCaption, "老商品添加(F2)"},
        {"lines.addLineAction", none.lines.addLineAction, "新增商品(&U)"},
        {"lines.editLineAction", none.lines.editLineAction, "修改商品(&V)"},
        {"lines.deleteLineAction", none.lines.deleteLineAction, "删除商品(&W)"},
        {"pending.approveAllCaption", none.pending.approveAllCaption, "审核全部"},
        {"pending.headerEditCaption", none.pending.headerEditCaption, "修改"},
        {"pending.approveOneCaption", none.pending.approveOneCaption, "单据审核(&W)"},
        {"pending.keyLabel", none.pending.keyLabel, ""},
        {"query.documentLinesCaption", none.query.documentLinesCaption, "单据的详细信息："},
        {"query.dateLabel", none.query.dateLabel, "查询时间："},
        {"picker.zeroQtyText", none.picker.zeroQtyText, ""},
    };
    // The expected texts are UTF-8 literals, hence fromUtf8. EXPECT_EQ lets the loop go on after a
    // mismatch, so one run reports each default that differs, named by its what.
    for (const auto &t : texts)
        EXPECT_EQ(t.actual, QString::fromUtf8(t.expected)) << t.what;

    const struct {
        const char *what;
        bool actual;
        bool expected;
    } flags[] = {
        {"entry.printOnSave", none.entry.printOnSave, true},
        {"entry.printPreviewOnly", none.entry.printPreviewOnly, false},
        {"entry.linesLockHeader", none.entry.linesLockHeader, false},
        {"entry.clearDraftsOnOpen", none.entry.clearDraftsOnOpen, false},
        {"lines.doubleClickEditsLine", none.lines.doubleClickEditsLine, true},
        {"lines.deleteLineTakesSameGoods", none.lines.deleteLineTakesSameGoods, false},
        {"keys.f2SearchesQuery", none.keys.f2SearchesQuery, false},
        {"keys.followTab", none.keys.followTab, false},
        {"picker.needsPartner", none.picker.needsPartner, false},
        {"pending.menuExportPrint", none.pending.menuExportPrint, true},
        {"pending.approveAllGathersRefusals", none.pending.approveAllGathersRefusals, false},
        {"query.summaryView", none.query.summaryView, true},
        {"query.listPrintsShowMoney", none.query.listPrintsShowMoney, true},
        {"pricesHidden", none.pricesHidden, false},
    };
    for (const auto &f : flags)
        EXPECT_EQ(f.actual, f.expected) << f.what;
    // A number fits neither the text table nor the flag table, so this default is compared on its
    // own.
    EXPECT_EQ(none.picker.lineQtyMaxLength, 0);
}

TEST(ScreenConfig, LineDialogWordsComeFromTheModes)
{
    const DocumentScreenConfig c = cgjhScreenConfig();
    // The loop goes through this table and not through the enum, so a mode added later is checked
    // only once it has a row here.
    const std::pair<LineDialogMode, const char *> words[] = {
        {LineDialogMode::EntryEdit, "cgjh"},          {LineDialogMode::EntryNew, "cgjh_new"},
        {LineDialogMode::PickerAdd, "cgjh_add"},      {LineDialogMode::PickerEdit, "cgjh_modi"},
        {LineDialogMode::PendingEdit, "cgjh_modish"},
    };
    for (const auto &[mode, word] : words)
        EXPECT_EQ(lineDialogWord(c, mode), QLatin1String(word)) << word;
}

// A column is withheld by what it holds, never by how its figures look: a
// cost given decimals of its own is withheld like any other, and a
// discount rate typed as a price is never.
TEST(ScreenConfig, MoneyColumnsAreWithheldByWhatTheyHold)
{
    // This column's right depends on the document kind: in the cases below jh_dj follows the cost
    // right for CJ and the sale right for XS. The four decimals must not change that.
    GridColumn ownDecimals = docMoneyColumn("jh_dj", "单价", GridColumnType::Price);
    ownDecimals.decimals = 4;
    // Typed as a price but never passed through holding(), so ls_dzl must appear in none of the
    // withheld lists.
    GridColumn rate = typedColumn("ls_dzl", "折扣", GridColumnType::Price);
    rate.decimals = 4;
    const QList<GridColumn> columns{
        ownDecimals,
        holding(typedColumn("ls_cbj", "成本价", GridColumnType::Price), GridMoney::Cost),
        holding(typedColumn("db_sj", "售价", GridColumnType::Price), GridMoney::Sale),
        holding(typedColumn("ml", "毛利", GridColumnType::Amount), GridMoney::Profit),
        rate,
    };
    // Profit needs both rights, since either one missing withholds ml. With CJ, cost true and sale
    // false, jh_dj and ls_cbj stay while db_sj and ml go; the same rights with XS withhold jh_dj
    // too. The lists follow the order of columns, because QStringList equality depends on order.
    const struct {
        const char *kind;
        bool cost, sale;
        QStringList withheld;
    } cases[] = {
        {"CJ", false, false, {"jh_dj", "ls_cbj", "db_sj", "ml"}},
        {"CJ", true, false, {"db_sj", "ml"}},
        {"CJ", false, true, {"jh_dj", "ls_cbj", "ml"}},
        {"CJ", true, true, {}},
        {"XS", true, false, {"jh_dj", "db_sj", "ml"}},
        {"XS", false, true, {"ls_cbj", "ml"}},
    };
    // The rights live in the shared Runtime, so it is copied here and put back after the loop;
    // otherwise later tests in the process would run with the last case's rights. A fatal
    // assertion in the loop would return before the restore.
    const Runtime saved = runtime();
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " cost " << c.cost << " sale " << c.sale);
        runtime().costPriceRight = c.cost;
        runtime().salePriceRight = c.sale;
        // A new grid for each case keeps columns withheld by one case from showing up in the next.
        // The rights and the columns are both set before applyMoneyColumns runs.
        DataGrid grid;
        grid.setColumns(columns);
        applyMoneyColumns(&grid, *documentKindOf(c.kind), false);
        QStringList withheld;
        for (const GridColumn &col : columns)
            if (grid.isColumnWithheld(col.field))
                withheld << col.field;
        EXPECT_EQ(withheld, c.withheld);
    }
    runtime() = saved;
}
