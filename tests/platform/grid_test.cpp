/*
 * Exercises the data grid through its public calls, from single decimal texts up to finished xlsx
 * files. Most grid tests load a few fixed rows, change the filter, sort, columns or layout, and
 * then compare the rows, footers and widths the grid reports. Export tests write a workbook into a
 * temporary folder and read it back cell by cell, while the paging tests feed the model from an
 * in-memory SQLite table and record which pages were read. The layout tests share a flag string
 * that decides whether the layout command shows its hint or saves, so their order of calls
 * matters. Tests that click captions or check fitted widths show the grid first, because both need
 * real geometry.
 */
#include <gtest/gtest.h>

#include "bandedheader.h"
#include "columnfit.h"
#include "datagrid.h"
#include "dberror.h"
#include "excelreader.h"
#include "gridlayout.h"
#include "messages.h"
#include "programfolder.h"
#include "userfolder.h"
#include "whenshown.h"
#include "xlsxsheets.h"
#include "workbookfile.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMap>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>
#include <QTest>
#include <QTimer>
#include <limits>

namespace {

// The designed arrangement that other tests compare against: the order of the fields, the width
// 120 of g_name, and g_jm hidden while the other five show. The export test also picks kcsl and
// kczje by their positions 2 and 3, so reordering this list changes more than the grid's look.
QList<GridColumn> stockColumns()
{
    QList<GridColumn> c;
    c << typedColumn("g_sn", "商品编号", GridColumnType::Text, 90, GridSummary::Count);
    c << textColumn("g_name", "商品名称", 120);
    c << typedColumn("kcsl", "当前库存", GridColumnType::Quantity, 80, GridSummary::Sum);
    c << typedColumn("kczje", "库存总值", GridColumnType::Amount, 90, GridSummary::Sum);
    c << hiddenColumn("g_jm", "名称简码");
    c << typedColumn("g_jy", "禁用", GridColumnType::Bit, 40);
    return c;
}

// The order matches the values in stockRows(). g_zdkc has no column in stockColumns(): it is
// loaded with each record but never displayed, which the red-row test relies on.
const QStringList kStockFields = {"g_sn", "g_name", "kcsl", "kczje", "g_jm", "g_jy", "g_zdkc"};

// The load order follows neither the codes nor the stock figures, so a sort on either one visibly
// moves rows. The last row has NULL in three fields to cover sums, filters, sorting and
// comparisons without a value.
QList<QVariantList> stockRows()
{
    return {
        {"00012", "红富士苹果", 10, 0.1, "HFSPG", 0, 5},
        {"00003", "香蕉", 2.5, 0.2, "XJ", 1, 5},
        {"00020", "Apple汁 100%", 9, 2.675, "APPLEZ", 0, 0},
        {"00101", "a_b 杂项", QVariant(), QVariant(), QVariant(), 0, 0},
    };
}

// A grid already loaded with the four stock rows. Amounts show two decimals and quantities three,
// so the stock total 10 + 2.5 + 9 reads "21.500" and an amount of 0.1 reads "0.10".
struct StockGrid {
    DataGrid grid;
    StockGrid()
    {
        grid.setColumns(stockColumns());
        grid.setDecimals(2, 3);
        grid.setRecords(kStockFields, stockRows());
    }
};

// Lists the codes in the order the grid presents them, after filter and sort, so one comparison
// checks both which rows remain and where they stand.
QStringList shownCodes(const DataGrid &grid)
{
    QStringList codes;
    for (int r = 0; r < grid.rowCount(); ++r)
        codes << grid.value(r, "g_sn").toString();
    return codes;
}

// Sends a real mouse click, so the sort goes through the header as it does for a user. The grid
// must be shown and the column within the viewport, since the point is computed from the section's
// current position.
void clickCaption(DataGrid &grid, const QString &field)
{
    QHeaderView *header = grid.header();
    const int c = grid.columnOf(field);
    // The middle of the section keeps the click away from its edges, where a header takes a press
    // as the start of a resize. Three quarters down lands in the lower part of the header.
    const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() * 3 / 4);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Presses a key in the modal dialog that the next call opens.
void pressInNextDialog(Qt::Key key)
{
    // Must be armed before the call that opens the dialog, because that call blocks. The zero
    // timer fires once the dialog's own event loop runs, and by then the dialog is the active
    // modal widget.
    QTimer::singleShot(0, [key] {
        QWidget *dialog = QApplication::activeModalWidget();
        // Inside the lambda a failed assertion leaves only the lambda, not the test that armed it.
        // ASSERT needs a function returning void, which this lambda is.
        ASSERT_NE(dialog, nullptr);
        QTest::keyClick(dialog, key);
    });
}

}  // namespace

// ---- numbers ---------------------------------------------------------------

TEST(GridNumbers, FormatsExactDecimalsWithTheSystemRounding)
{
    struct Case {
        QVariant value;
        int decimals;
        const char *text;
    };
    // Halves round towards positive infinity: 2.675 becomes 2.68 but -2.675 becomes -2.67, and
    // -0.5 with no decimals becomes 0. A result of zero carries no minus sign, so -0.005 gives
    // "0.00" while -0.006 gives "-0.01". The twenty-digit case would lose digits if it went
    // through a double.
    const Case cases[] = {
        {"2.675", 2, "2.68"},
        {"-2.675", 2, "-2.67"},
        {"-0.004", 2, "0.00"},
        {"-0.005", 2, "0.00"},
        {"-0.006", 2, "-0.01"},
        {2.675, 2, "2.68"},
        {0.1 + 0.2, 6, "0.300000"},
        {"12", 0, "12"},
        {"0.5", 0, "1"},
        {"-0.5", 0, "0"},
        {"1.0000005", 6, "1.000001"},
        {"12345678901234567890.125", 2, "12345678901234567890.13"},
        {qlonglong(7), 3, "7.000"},
    };
    for (const Case &c : cases) {
        const auto n = Decimal::parseVariant(c.value);
        // An assertion rather than an expectation, because the next line dereferences the
        // optional.
        ASSERT_TRUE(n.has_value()) << c.value.toString().toStdString();
        EXPECT_EQ(n->toString(c.decimals), QString::fromUtf8(c.text)) << c.value.toString().toStdString();
    }
    // Null and empty input give no number rather than zero. Exponents, trailing letters, a lone
    // point and thousands separators are refused instead of being read in part.
    for (const QVariant &bad :
         {QVariant(), QVariant(""), QVariant("1e3"), QVariant("12a"), QVariant("."), QVariant("1,000")})
        EXPECT_FALSE(Decimal::parseVariant(bad).has_value()) << bad.toString().toStdString();
    // The binary sum is 0.30000000000000004; the text drops that noise. Small values are written
    // out in full without an exponent, as 1e-7 shows.
    EXPECT_EQ(exactDoubleText(0.1 + 0.2), "0.3");
    EXPECT_EQ(exactDoubleText(-1234567.125), "-1234567.125");
    EXPECT_EQ(exactDoubleText(1e-7), "0.0000001");
    // Numbers of six decimals at most, the stored amounts, and their
    // neighbours that are not.
    const QList<QPair<double, const char *>> texts{{2.675, "2.675"},
                                                   {-0.5, "-0.5"},
                                                   {0.000001, "0.000001"},
                                                   {-3, "-3"},
                                                   {-0.0, "0"},
                                                   {999999999.999999, "999999999.999999"},
                                                   {123456.123456, "123456.123456"},
                                                   {1e9, "1000000000"},
                                                   {12345678.1234567, "12345678.1234567"},
                                                   {1e15, "1000000000000000"},
                                                   {0.1 + 0.7, "0.8"}};
    // The double nearest to 2.675 lies slightly below it and 0.1 + 0.7 slightly below 0.8, yet
    // both come out as the short decimal. Negative zero loses its sign, and 12345678.1234567 keeps
    // its seventh decimal.
    for (const auto &[value, text] : texts)
        EXPECT_EQ(exactDoubleText(value), QString::fromLatin1(text)) << value;
    const QList<QPair<qint64, const char *>> millionths{{0, "0"},
                                                        {-1, "-0.000001"},
                                                        {20000000, "20"},
                                                        {-2500000, "-2.5"},
                                                        {1000010, "1.00001"},
                                                        {std::numeric_limits<qint64>::max(), "9223372036854.775807"},
                                                        {std::numeric_limits<qint64>::min(), "-9223372036854.775808"}};
    // The units are millionths, so 1000010 is 1.00001 with its trailing zero dropped. The smallest
    // qint64 has no positive counterpart, which means the sign cannot be handled by simply
    // negating the value in the same type.
    for (const auto &[units, text] : millionths)
        EXPECT_EQ(millionthsText(units), QString::fromLatin1(text)) << units;
}

// ---- model -----------------------------------------------------------------

TEST(GridModel, LoadsAQueryAndShowsEachTypeInItsFormat)
{
    const QString name = QStringLiteral("grid_model_test");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("create table t (g_sn varchar(10), je numeric(28,6), sl numeric(28,6), dj numeric(28,6),"
                           " n integer, rq varchar(10), jy bit)"));
        // Values chosen at the rounding edge: 1.2345 at three decimals shows as 1.235, and 2.675
        // at two shows as 2.68.
        ASSERT_TRUE(q.exec("insert into t values ('00012', 0.1, 1.2345, 2.675, 3, '2024-02-29', 1)"));
        ASSERT_TRUE(q.exec("insert into t values ('00013', 0.2, 2, 1, null, null, 0)"));
        ASSERT_TRUE(q.exec("select * from t order by g_sn"));

        GridModel model;
        // The last column names a field the query does not return. It must show empty cells
        // without disturbing the columns before it.
        model.setColumns(
            {textColumn("g_sn", "编号"), typedColumn("je", "金额", GridColumnType::Amount),
             typedColumn("sl", "数量", GridColumnType::Quantity), typedColumn("dj", "单价", GridColumnType::Price),
             typedColumn("n", "整数", GridColumnType::Integer), typedColumn("rq", "日期", GridColumnType::Date),
             typedColumn("jy", "禁用", GridColumnType::Bit), textColumn("missing", "不在查询中")});
        model.setDecimals(2, 3);
        model.loadQuery(q);
        ASSERT_EQ(model.rowCount(), 2);

        // The bit column has no text of its own; its state is given through the check role tested
        // below. The final empty entry belongs to the column whose field is not in the query.
        const QStringList first = {"00012", "0.10", "1.235", "2.68", "3", "2024-02-29", "", ""};
        for (int c = 0; c < first.size(); ++c)
            EXPECT_EQ(model.displayText(0, c), first.at(c)) << c;
        EXPECT_EQ(model.data(model.index(0, 6), Qt::CheckStateRole), Qt::Checked);
        EXPECT_EQ(model.data(model.index(1, 6), Qt::CheckStateRole), Qt::Unchecked);
        EXPECT_EQ(model.displayText(1, 4), "");  // NULL stays empty, not 0
        // The raw value is the exact decimal, not the binary double.
        EXPECT_EQ(model.value(0, "dj").toString(), "2.675");

        // Changed after the load without reading again: the texts are formed from the stored
        // values, so 1.2345 first shown as 1.235 now rounds to 1 from its full value.
        model.setDecimals(4, 0);
        EXPECT_EQ(model.displayText(0, 1), "0.1000");
        EXPECT_EQ(model.displayText(0, 2), "1");
    }
    // The block above has ended, so the connection handle and the query are already destroyed. Qt
    // warns and leaves queries unusable when a connection is removed while something still uses
    // it.
    QSqlDatabase::removeDatabase(name);
}

TEST(GridFooter, SumsAndCountsFollowTheFilterExactly)
{
    // The sums run over the rows that pass the filter. NULL adds nothing to a sum, but its row
    // still counts, hence four records with a stock total made of three values.
    StockGrid s;
    DataGrid &g = s.grid;
    EXPECT_EQ(g.footerText("g_sn"), "记录数：4");
    EXPECT_EQ(g.footerText("kcsl"), "21.500");
    EXPECT_EQ(g.footerText("kczje"), "2.98");  // 0.1 + 0.2 + 2.675, not 2.9749999...
    EXPECT_EQ(g.footerText("g_name"), "");

    // One change of the filter must lead to one recalculation, not one per row or per summed
    // column.
    QSignalSpy recalculated(&g, &DataGrid::summariesRecalculated);
    g.setQuickFilter("苹果", {"g_name"});
    EXPECT_EQ(recalculated.count(), 1);
    EXPECT_EQ(g.footerText("g_sn"), "记录数：1");
    EXPECT_EQ(g.footerText("kcsl"), "10.000");
    EXPECT_EQ(g.footerText("kczje"), "0.10");

    g.setQuickFilter("zzz", {"g_name"});
    EXPECT_EQ(g.footerText("g_sn"), "记录数：0");
    // A sum over no rows shows a formatted zero instead of an empty cell.
    EXPECT_EQ(g.footerText("kczje"), "0.00");

    // The footer view shows the same cells, in red.
    g.clearFilter();
    QAbstractItemModel *footer = g.footerView()->model();
    EXPECT_EQ(footer->data(footer->index(0, g.columnOf("kczje"))).toString(), "2.98");
    EXPECT_EQ(footer->data(footer->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    // A screen's own total replaces the summary, in the column's format,
    // until it is cleared; a text stays a text.
    g.setFooterValue("kczje", 1234.5);
    g.setFooterValue("g_name", "合计：");
    EXPECT_EQ(g.footerText("kczje"), "1234.50");
    EXPECT_EQ(g.footerText("g_name"), "合计：");
    g.clearFooterValue("kczje");
    EXPECT_EQ(g.footerText("kczje"), "2.98");
    // Rows that came while the screen's own total showed are summed once
    // it is cleared.
    g.setFooterValue("kczje", 1234.5);
    // The number of loaded rows changes while the screen's total covers the summary. The strings
    // are summed as decimals, 1.25 + 2 = 3.25, which appears only after the total is cleared.
    g.setRecords({"g_sn", "kczje"}, {{"A", "1.25"}, {"B", "2"}});
    EXPECT_EQ(g.footerText("kczje"), "1234.50");
    g.clearFooterValue("kczje");
    EXPECT_EQ(g.footerText("kczje"), "3.25");

    // A new list changes the footer view's cells without resetting the
    // view; new columns reset it.
    QSignalSpy footerReset(footer, &QAbstractItemModel::modelReset);
    // Both spies are created after the earlier changes, so they count only what the next two calls
    // cause.
    QSignalSpy footerCells(footer, &QAbstractItemModel::dataChanged);
    g.setRecords({"g_sn", "kczje"}, {{"A", "1.25"}});
    EXPECT_EQ(footerReset.count(), 0);
    EXPECT_GT(footerCells.count(), 0);
    EXPECT_EQ(footer->data(footer->index(0, g.columnOf("kczje"))).toString(), "1.25");
    EXPECT_EQ(footer->data(footer->index(0, g.columnOf("g_sn"))).toString(), "记录数：1");
    // Even the same columns handed in again count as new ones, so a reset is expected here.
    g.setColumns(g.columns());
    EXPECT_EQ(footerReset.count(), 1);
}

TEST(GridFilter, MatchesLikeContainsIgnoringCaseWithLiteralWildcards)
{
    StockGrid s;
    // A row passes when one of these fields contains the key. "hfs" finds 00012 through the hidden
    // g_jm alone.
    const QStringList fields = {"g_sn", "g_name", "g_jm"};
    struct Case {
        const char *key;
        QStringList codes;
    };
    // The loop sets these keys on one grid without clearing in between, so each quick filter must
    // replace the previous one. As a wildcard pattern "a%b" would match "a_b 杂项"; taken literally
    // it matches no row.
    const Case cases[] = {
        {"apple", {"00020"}},  // case-insensitive, also in a hidden column
        {"APPLE汁", {"00020"}},
        {"hfs", {"00012"}},
        {"%", {"00020"}},  // a literal per cent sign, not "anything"
        {"_", {"00101"}},  // a literal underscore, not "any one character"
        {"a%b", {}},
        {"00", {"00012", "00003", "00020", "00101"}},
        {"", {"00012", "00003", "00020", "00101"}},  // an empty key shows all
        {"1", {"00012", "00020", "00101"}},          // "00020" by its name "Apple汁 100%"
    };
    for (const Case &c : cases) {
        s.grid.setQuickFilter(QString::fromUtf8(c.key), fields);
        EXPECT_EQ(shownCodes(s.grid), c.codes) << c.key;
    }

    // The category filter: codes that begin with the key. A NULL value
    // matches nothing, not even an empty-looking pattern.
    s.grid.setFilter({{"g_sn", "000", GridMatch::StartsWith}});
    EXPECT_EQ(shownCodes(s.grid), QStringList({"00012", "00003", "00020"}));
    // Unlike an empty quick filter key, which shows all four rows, an empty Contains condition
    // still tests the value. 00101 drops out because its g_jm is NULL.
    s.grid.setFilter({{"g_jm", "", GridMatch::Contains}});
    EXPECT_EQ(shownCodes(s.grid), QStringList({"00012", "00003", "00020"}));
    // Several conditions are joined by "or": the first admits 00003 and the second 00012. The
    // second gives no match kind and still finds the key in the middle of a name. The rows stay in
    // load order, not in the order of the conditions.
    s.grid.setFilter({{"g_sn", "00003", GridMatch::Equals}, {"g_name", "苹果"}});
    EXPECT_EQ(shownCodes(s.grid), QStringList({"00012", "00003"}));
}

TEST(GridSort, InMemoryByTypeAndKeptAcrossReloadAndFilter)
{
    StockGrid s;
    DataGrid &g = s.grid;
    // The header sections need positions on screen before clickCaption() can aim at them.
    g.resize(700, 300);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));

    clickCaption(g, "kcsl");  // numbers as numbers (2.5 < 9 < 10), NULL first
    EXPECT_EQ(shownCodes(g), QStringList({"00101", "00003", "00020", "00012"}));
    EXPECT_EQ(g.sortField(), "kcsl");
    // Clicks on the same caption run through ascending, descending and no sort.
    clickCaption(g, "kcsl");
    EXPECT_EQ(g.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(shownCodes(g), QStringList({"00012", "00020", "00003", "00101"}));
    // A third click removes the sort: the rows stand as loaded.
    clickCaption(g, "kcsl");
    EXPECT_TRUE(g.sortField().isEmpty());
    EXPECT_EQ(shownCodes(g), QStringList({"00012", "00003", "00020", "00101"}));

    // The current row stays on its record while the rows move.
    g.locate("g_sn", "00003");
    clickCaption(g, "g_sn");
    EXPECT_EQ(shownCodes(g), QStringList({"00003", "00012", "00020", "00101"}));
    EXPECT_EQ(g.currentValue("g_sn").toString(), "00003");

    // Neither a reload nor a new filter may drop the sort. Each of the codes contains "0", so all
    // four rows stay and their order can be compared in full.
    g.setRecords(kStockFields, stockRows());
    g.setQuickFilter("0", {"g_sn"});
    EXPECT_EQ(shownCodes(g), QStringList({"00003", "00012", "00020", "00101"}));
}

TEST(GridSort, DatabaseModeHandsTheOrderBackWithoutTouchingTheRows)
{
    StockGrid s;
    DataGrid &g = s.grid;
    // In this mode the grid only reports what the user asked for; reading the rows in the new
    // order is left to the receiver of sortRequested.
    g.setSortMode(DataGrid::SortMode::Database);
    g.resize(700, 300);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QSignalSpy requested(&g, &DataGrid::sortRequested);

    // Gives three requests: kczje ascending, kczje descending, then g_name ascending, because
    // another column starts its own cycle.
    clickCaption(g, "kczje");
    clickCaption(g, "kczje");
    clickCaption(g, "g_name");
    ASSERT_EQ(requested.count(), 3);
    EXPECT_EQ(requested.at(0).at(0).toString(), "kczje");
    EXPECT_EQ(requested.at(0).at(1).value<Qt::SortOrder>(), Qt::AscendingOrder);
    EXPECT_EQ(requested.at(1).at(1).value<Qt::SortOrder>(), Qt::DescendingOrder);
    EXPECT_EQ(requested.at(2).at(0).toString(), "g_name");
    EXPECT_EQ(requested.at(2).at(1).value<Qt::SortOrder>(), Qt::AscendingOrder);
    EXPECT_EQ(shownCodes(g), QStringList({"00012", "00003", "00020", "00101"}));
    EXPECT_EQ(g.sortField(), "g_name");  // the indicator shows what the screen sorts by

    // Descending, then off: the screen hears an empty field.
    clickCaption(g, "g_name");
    clickCaption(g, "g_name");
    ASSERT_EQ(requested.count(), 5);
    EXPECT_EQ(requested.at(4).at(0).toString(), "");
    EXPECT_TRUE(g.sortField().isEmpty());
}

TEST(GridRows, SelectionAndRedRows)
{
    StockGrid s;
    DataGrid &g = s.grid;
    EXPECT_EQ(g.currentRow(), 0);  // a load makes the first row current
    EXPECT_EQ(g.selectedValues("g_sn"), QVariantList({"00012"}));

    g.setMultiSelect(true);
    QItemSelectionModel *selection = g.view()->selectionModel();
    // Row 3 is selected before row 1, and row 0 is still selected from the load. selectedRows()
    // must return them by row number and not in the order they were selected.
    selection->select(g.model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(g.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(g.selectedRows(), QList<int>({0, 1, 3}));
    // A field that was not loaded still yields one entry per selected row, each of them null, so
    // the list keeps pace with selectedRows().
    EXPECT_EQ(g.selectedValues("id_not_loaded"), QVariantList({QVariant(), QVariant(), QVariant()}));
    EXPECT_TRUE(g.locate("g_sn", "00020"));
    EXPECT_EQ(g.currentValue("g_name").toString(), "Apple汁 100%");
    EXPECT_FALSE(g.locate("g_sn", "99999"));

    // Rows below their minimum stock are drawn red, in every cell.
    g.setCellColor([](const GridRecord &r, const QString &) {
        const auto stock = r.number("kcsl");
        const auto minimum = r.number("g_zdkc");
        // Both optionals are tested before they are dereferenced, since 00101 has a minimum but no
        // stock figure.
        return stock && minimum && *stock < *minimum ? QColor(Qt::red) : QColor();
    });
    const auto colour = [&](int row, const char *field) {
        return g.model()->data(g.model()->index(row, g.columnOf(field)), Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(colour(1, "g_name"), QColor(Qt::red));
    EXPECT_EQ(colour(1, "kczje"), QColor(Qt::red));
    EXPECT_FALSE(colour(0, "g_name").isValid());
    EXPECT_FALSE(colour(3, "g_name").isValid());  // no stock value: no comparison
}

// The footer's cells lie under their columns whatever the user does with
// the columns and the horizontal scroll bar.
TEST(GridFooter, FollowsColumnsAsTheyMoveResizeHideAndScroll)
{
    StockGrid s;
    DataGrid &g = s.grid;
    // Sized by the user, as after the layout command: wider than the grid.
    g.setAutoColumnWidth(false);
    // The designed widths of the visible columns add up to 90 + 120 + 80 + 90 + 40 = 420, more
    // than the 300 set below, so there is something to scroll.
    g.restoreDesignedLayout();
    g.resize(300, 250);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QHeaderView *top = g.header();
    QHeaderView *bottom = g.footerView()->horizontalHeader();
    // Compares each footer section with the header section above it. The label says after which
    // step a mismatch appeared.
    const auto expectAligned = [&](const char *step) {
        // Lets posted layout and resize events run first; the geometry may still be the old one
        // until then.
        QApplication::processEvents();
        for (int c = 0; c < top->count(); ++c) {
            EXPECT_EQ(bottom->isSectionHidden(c), top->isSectionHidden(c)) << step << " column " << c;
            // A hidden section has no place on screen to compare, so only its hidden state is
            // checked.
            if (top->isSectionHidden(c))
                continue;
            EXPECT_EQ(bottom->sectionViewportPosition(c), top->sectionViewportPosition(c)) << step << " column " << c;
            EXPECT_EQ(bottom->sectionSize(c), top->sectionSize(c)) << step << " column " << c;
        }
        // Equal sections are not enough: a vertical scroll bar narrows the view's viewport, and
        // the footer has to match both that width and the left edge, or the two would scroll over
        // different ranges.
        EXPECT_EQ(g.footerView()->viewport()->width(), g.view()->viewport()->width()) << step;
        EXPECT_EQ(g.footerView()->mapTo(&g, QPoint(0, 0)).x(), g.view()->viewport()->mapTo(&g, QPoint(0, 0)).x()) << step;
    };
    expectAligned("designed");
    g.moveColumn("kczje", 0);
    expectAligned("moved");
    g.setColumnWidth("g_name", 200);
    expectAligned("resized");
    g.setColumnVisible("g_jm", true);
    g.setColumnVisible("g_name", false);
    expectAligned("shown and hidden");
    // Without room to scroll, the position would stay at 0 and the check after it would prove
    // nothing.
    ASSERT_GT(g.view()->horizontalScrollBar()->maximum(), 0);
    g.view()->horizontalScrollBar()->setValue(70);
    expectAligned("scrolled");
    EXPECT_EQ(g.footerView()->horizontalScrollBar()->value(), 70);
}

// ---- layout files ----------------------------------------------------------

// Fitting the columns to the grid: whole columns take what their values
// need even past the grid's width, the others share what is left by their
// designed widths without going beyond what they want (their captions give
// way before the grid scrolls), and what remains after all have what they
// want makes the columns end at the edge.
TEST(GridFit, WholeColumnsTakeTheirWidthAndTheOthersShareWhatIsLeft)
{
    // A whole column asks for its full width and does not shrink. A text column has a minimum,
    // here the room for its caption, and below that a least width of 20 which it keeps even in the
    // narrowest grid.
    const auto whole = [](int want) { return FitColumn{.weight = 100, .want = want, .whole = true}; };
    const auto text = [](int weight, int want, int minimum) {
        return FitColumn{.weight = weight, .want = want, .minimum = minimum, .least = 20};
    };
    struct Case {
        const char *name;
        QVector<FitColumn> columns;
        int available;
        QVector<int> widths;
    };
    // First case: 520 - 120 leaves 400; the minimums take 80, and the other 320 is split 1:3 into
    // 80 and 240, giving 120 and 280. In the third, 410 - 210 = 200 is left over and each text
    // gets 100 on top of what it wants. With whole columns alone, the odd pixel of 101 goes to the
    // first.
    const Case cases[] = {
        {"texts share by weight above their minimum",
         {whole(120), text(100, 900, 40), text(300, 900, 40)},
         520,
         {120, 120, 280}},
        {"a text wanting little leaves the rest to the other",
         {whole(120), text(100, 50, 40), text(100, 900, 40)},
         520,
         {120, 50, 350}},
        {"all satisfied: the rest goes to the texts", {whole(100), text(100, 50, 40), text(100, 60, 40)}, 410,
         {100, 150, 160}},
        {"only whole columns: they share the rest", {whole(100), whole(100)}, 301, {151, 150}},
        {"narrow: the captions give way alike", {whole(300), text(100, 900, 60), text(100, 900, 40)}, 350,
         {300, 30, 20}},
        {"a caption at its least leaves the room to the other",
         {whole(300), text(100, 900, 100), text(100, 900, 24)},
         380,
         {300, 60, 20}},
        {"too narrow: whole columns keep their width, texts their least",
         {whole(300), text(100, 900, 40), whole(250)},
         400,
         {300, 20, 250}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // When the minimums do not fit, texts shrink in proportion to them: 50 left for 60 and 40
        // gives 30 and 20. With 80 left for 100 and 24 the second share would be about 15, so it
        // stays at 20 and the first takes 60. In the last case the widths add up to 570 in a grid
        // of 400, which then scrolls.
        EXPECT_EQ(fitWidths(c.columns, c.available), c.widths);
    }
}

TEST(GridFit, FiguresDatesCodesAndNumbersKeepWholeTextsShare)
{
    struct Case {
        GridColumn column;
        bool whole;
    };
    // An explicit fit overrides what the column would get by itself: the same text column is
    // otherwise shared, and the same quantity column is otherwise whole.
    GridColumn forced = textColumn("g_name", "商品名称");
    forced.fit = GridFit::Whole;
    GridColumn shared = typedColumn("kcsl", "数量", GridColumnType::Quantity);
    shared.fit = GridFit::Share;
    // The text columns here have one type and differ only in field and caption. Codes, document
    // numbers, dates and bar codes among them are kept whole, while names, addresses and notes
    // share.
    const Case cases[] = {
        {typedColumn("kcsl", "数量", GridColumnType::Quantity), true},
        {typedColumn("g_jj", "进价", GridColumnType::Price), true},
        {typedColumn("k_rq", "日期", GridColumnType::Date), true},
        {typedColumn("g_jy", "禁用", GridColumnType::Bit), true},
        {textColumn("g_sn", "商品编号"), true},
        {textColumn("gl_djh", "单据号"), true},
        {textColumn("gl_djh2", "领用单号"), true},
        {textColumn("gl_kdrq", "销售日期"), true},
        {textColumn("g_sptm", "条码"), true},
        {textColumn("g_xlh", "序列号"), true},
        {textColumn("g_name", "商品名称"), false},
        {textColumn("gl_fdmc", "客户地址"), false},
        {textColumn("t_ph", "备注"), false},
        {forced, true},
        {shared, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keepsWhole(c.column), c.whole) << c.column.field.toStdString();
}

// A grid that fits its columns: a code, a figure and a date as wide as
// their widest value and footer, also of rows read later and of a row
// shown only when scrolled to; the empty column and the text share the
// rest.
TEST(GridFit, AFittedGridNeverCutsFiguresDatesOrCodes)
{
    DataGrid g;
    g.setColumns({typedColumn("g_sn", "编号", GridColumnType::Text, 60, GridSummary::Count),
                  textColumn("g_name", "名称", 200), typedColumn("je", "金额", GridColumnType::Amount, 60, GridSummary::Sum),
                  textColumn("k_rq", "日期", 60), textColumn("bz", "备注", 200)});
    // The designed width 60 of the code, amount and date columns is too narrow for the values
    // below, so a column left at its design fails the checks.
    g.setAutoColumnWidth(true);
    g.resize(600, 400);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    // Rows 0 to 599 hold short values and the wide ones come in row 600, so a width measured from
    // the first rows alone is too small for the last.
    QList<QVariantList> rows;
    for (int i = 0; i < 600; ++i)
        rows.append({QStringLiteral("%1").arg(i), QStringLiteral("名称"), 1, "2026-12-09", QVariant()});
    // Beyond the rows measured at the load: shown when scrolled to.
    rows.append({"1234567890123456789", QStringLiteral("很长很长很长很长很长很长很长的名称"), "98765432109876.55",
                 "2026-12-09 23:59:59", QVariant()});
    g.setRecords({"g_sn", "g_name", "je", "k_rq", "bz"}, rows);
    const QFontMetrics font(g.view()->font());
    // The cell's text is drawn inside this margin on both sides, so a column exactly as wide as
    // the text would still cut it.
    const int margins = 2 * (g.view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g.view()) + 1);
    const auto fits = [&](const char *field, const QString &text) {
        return g.columnWidth(field) >= font.horizontalAdvance(text) + margins;
    };
    // The sum runs over all 601 rows, 98765432109876.55 + 600, so the footer needs a wide column
    // already at the load, before the last row is ever in view.
    EXPECT_TRUE(fits("je", g.footerText("je")));
    EXPECT_TRUE(fits("g_sn", g.footerText("g_sn")));
    g.view()->scrollToBottom();
    // The newly visible row is measured later from the event loop, not inside scrollToBottom(), so
    // the check has to wait for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fits("g_sn", "1234567890123456789"); }, 5000));
    EXPECT_TRUE(fits("je", g.displayText(600, "je")));
    EXPECT_TRUE(fits("k_rq", "2026-12-09 23:59:59"));
    // The empty column gives up its designed width to the long name; the
    // columns end at the edge.
    EXPECT_LT(g.columnWidth("bz"), 200);
    int total = 0;
    for (const char *field : {"g_sn", "g_name", "je", "k_rq", "bz"})
        total += g.columnWidth(field);
    // The five widths must fill the viewport to the pixel, with neither a gap at the right nor a
    // horizontal scroll bar.
    EXPECT_EQ(total, g.view()->viewport()->width());
}

// Hidden columns are not measured with the rows: a column shown after the
// load is measured then, in the rows in view, and fitted to its values.
TEST(GridFit, AColumnShownAfterTheLoadIsFittedToItsValues)
{
    // The designed width 40 cannot hold the 19-digit code, so only measuring the values makes the
    // column wide enough.
    GridColumn code = typedColumn("g_sn", "编号", GridColumnType::Text, 40);
    code.visible = false;
    DataGrid g;
    g.setColumns({code, textColumn("g_name", "名称", 200), typedColumn("je", "金额", GridColumnType::Amount, 40)});
    g.setAutoColumnWidth(true);
    g.resize(600, 400);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    g.setRecords({"g_sn", "g_name", "je"}, {{"1234567890123456789", QStringLiteral("名称"), "98765432109876.55"},
                                           {"12", QStringLiteral("名称"), "1"}});
    const QFontMetrics font(g.view()->font());
    const int margins = 2 * (g.view()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g.view()) + 1);
    // This column was visible during the load and is already fitted, which shows that the hidden
    // one is the exception.
    EXPECT_GE(g.columnWidth("je"), font.horizontalAdvance(g.displayText(0, "je")) + margins);
    g.setColumnVisible("g_sn", true);
    // Checked with no wait in between: showing the column must measure and fit it before the call
    // returns.
    EXPECT_GE(g.columnWidth("g_sn"), font.horizontalAdvance("1234567890123456789") + margins);
    // Hidden and shown again after other rows came: measured anew.
    g.setColumnVisible("g_sn", false);
    // The longer code of 23 digits arrives while the column is hidden. A width remembered from the
    // first showing would fit only 19 digits.
    g.setRecords({"g_sn", "g_name", "je"}, {{"12345678901234567890123", QStringLiteral("名称"), "1"}});
    g.setColumnVisible("g_sn", true);
    EXPECT_GE(g.columnWidth("g_sn"), font.horizontalAdvance("12345678901234567890123") + margins);
}

// Gives each test a temporary folder of its own to hold the layout files. Googletest builds a new
// fixture object per test, so neither a file nor the flag carries over from one test to the next.
class GridLayoutFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Both folders point to the temporary one, so these tests leave the real program and user
        // folders alone. This has to happen before the first load or save.
        ProgramFolder::set(m_dir.path());
        UserFolder::set(m_dir.path());
    }
    // The path where a layout with this name is expected, a Layout folder inside the temporary
    // one. Tests use it to check, plant or delete the file behind the grid's back.
    QString layoutFile(const QString &name) const { return m_dir.filePath("Layout/" + name + ".ini"); }

    QTemporaryDir m_dir;
    // The state the layout command keeps between two uses: empty means the next use shows the
    // hint, "1" means the hint was confirmed and the next use saves.
    QString m_flag;
};

TEST_F(GridLayoutFiles, SavedArrangementComesBackOnTheNextShowing)
{
    DataGrid arranged;
    arranged.setColumns(stockColumns());
    arranged.moveColumn("kczje", 0);
    arranged.setColumnWidth("g_name", 222);
    arranged.setColumnVisible("g_jm", true);  // hidden by design, shown by the user
    arranged.setColumnVisible("g_jy", false);
    const QStringList order = arranged.visualOrder();

    // The folder is not there yet, so the save that follows has to create it along with the file.
    ASSERT_FALSE(QDir(m_dir.filePath("Layout")).exists());
    m_flag = "1";
    {
        // Collects the messages shown during this block, so the success text and its title can be
        // compared and no user has to close a box.
        messages::Script script;
        runLayoutCommand("kccx", &arranged, m_flag);  // the flag is "1": the command saves
        EXPECT_EQ(script.texts(), QStringList({"布局调整成功！"}));
        EXPECT_EQ(script.shown().at(0).title, "系统提示");
    }
    EXPECT_TRUE(QFile::exists(layoutFile("kccx")));
    // A save uses up the confirmation; the next use begins with the hint again.
    EXPECT_EQ(m_flag, "");

    DataGrid reopened;
    reopened.setColumns(stockColumns());
    // Automatic width is on and the flag is set so that the load has something to change. It must
    // switch the fitting off, since fitting would override the widths it has just restored, and it
    // must empty the flag.
    reopened.setAutoColumnWidth(true);
    m_flag = "1";
    EXPECT_TRUE(loadGridLayout("kccx", &reopened, m_flag));
    EXPECT_EQ(m_flag, "");
    EXPECT_FALSE(reopened.autoColumnWidth());
    EXPECT_EQ(reopened.visualOrder(), order);
    EXPECT_EQ(reopened.columnWidth("g_name"), 222);
    EXPECT_TRUE(reopened.isColumnVisible("g_jm"));
    EXPECT_FALSE(reopened.isColumnVisible("g_jy"));

    // Deleting the file brings the designed layout back.
    ASSERT_TRUE(QFile::remove(layoutFile("kccx")));
    // Without a file the load reports false but still acts: moved, resized and hidden columns
    // return to their design instead of keeping what the previous load set.
    EXPECT_FALSE(loadGridLayout("kccx", &reopened, m_flag));
    EXPECT_EQ(reopened.visualOrder(), QStringList({"g_sn", "g_name", "kcsl", "kczje", "g_jm", "g_jy"}));
    EXPECT_EQ(reopened.columnWidth("g_name"), 120);
    EXPECT_FALSE(reopened.isColumnVisible("g_jm"));
    EXPECT_TRUE(reopened.isColumnVisible("g_jy"));
}

TEST_F(GridLayoutFiles, UnreadableFileFallsBackToTheDesignSilently)
{
    // A small valid layout for one column. Most cases below change a single entry of it, so each
    // is turned down for that entry alone.
    const QByteArray good = "[GridLayout]\nVersion=1\nColumnCount=1\n[Column1]\nField=g_name\nWidth=50\nVisible=1\n";
    // The length in the first case is needed because the data begins with a zero byte; taken as a
    // C string it would be empty and repeat the last case.
    const QByteArray cases[] = {
        QByteArray("\x00\xff\xfe garbage \x01\x02", 14),
        "just some text\nwithout sections\n",
        QByteArray(good).replace("Version=1", "Version=9"),
        QByteArray(good).replace("ColumnCount=1", "ColumnCount=2"),
        QByteArray(good).replace("Width=50", "Width=wide"),
        QByteArray(good).replace("Visible=1", "Visible=yes"),
        QByteArray(good).replace("g_name", "no_such_column"),
        "",
    };
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("Layout")));
    for (const QByteArray &content : cases) {
        QFile f(layoutFile("spxxgl"));
        // All cases share one file name, so the old content has to be cut off; otherwise the tail
        // of a longer case would remain behind a shorter one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();

        DataGrid g;
        g.setColumns(stockColumns());
        g.setAutoColumnWidth(true);
        g.moveColumn("g_name", 3);  // what the view showed before: gone after the load
        messages::Script script;
        // Three things together make the fallback silent: no exception, a result of false and, on
        // the next line, no message.
        EXPECT_NO_THROW(EXPECT_FALSE(loadGridLayout("spxxgl", &g, m_flag))) << content.toStdString();
        EXPECT_TRUE(script.shown().isEmpty());
        EXPECT_EQ(g.visualOrder().at(1), "g_name");
        // A refused file must not switch the fitting off, as a valid one does.
        EXPECT_TRUE(g.autoColumnWidth());
    }
    // The valid text itself is read, so the cases above fail for their fault.
    DataGrid g;
    g.setColumns(stockColumns());
    EXPECT_TRUE(readGridLayout(good, &g));
    // The layout names only g_name. Named columns come first, so it moves from second place to the
    // front ahead of the five the text does not mention.
    EXPECT_EQ(g.visualOrder().at(0), "g_name");
    EXPECT_EQ(g.columnWidth("g_name"), 50);
}

TEST_F(GridLayoutFiles, LayoutThatHidesEveryColumnIsIgnored)
{
    DataGrid hidden;
    hidden.setColumns(stockColumns());
    for (const GridColumn &c : stockColumns())
        hidden.setColumnVisible(c.field, false);
    // A well-formed layout written by the grid itself, so it can be refused only for what it would
    // leave on screen: no column at all, and thus no header to bring one back with.
    const QByteArray nothingShown = writeGridLayout(&hidden);
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath("Layout")));
    QFile f(layoutFile("spxxgl"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(nothingShown);
    f.close();

    DataGrid g;
    g.setColumns(stockColumns());
    g.setAutoColumnWidth(true);
    // Moves a column away from its place first; otherwise the order check below would hold even if
    // the load had done nothing.
    g.moveColumn("g_name", 3);
    messages::Script script;
    EXPECT_FALSE(loadGridLayout("spxxgl", &g, m_flag));
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(g.visualOrder(), QStringList({"g_sn", "g_name", "kcsl", "kczje", "g_jm", "g_jy"}));
    EXPECT_TRUE(g.isColumnVisible("g_sn"));
    EXPECT_TRUE(g.autoColumnWidth());
    // The reader itself refuses the text, not just the load from a file.
    EXPECT_FALSE(readGridLayout(nothingShown, &g));

    // Hiding all columns a layout names is fine while the grid shows a
    // column the layout does not know yet.
    QList<GridColumn> grown = stockColumns();
    grown << textColumn("g_new", "新列");
    DataGrid newer;
    newer.setColumns(grown);
    // The decision depends on the grid that results and not on the text alone. Six columns are
    // hidden as stored, and g_new, which the layout does not name, keeps its designed visibility.
    EXPECT_TRUE(readGridLayout(nothingShown, &newer));
    EXPECT_FALSE(newer.isColumnVisible("g_sn"));
    EXPECT_TRUE(newer.isColumnVisible("g_new"));
}

TEST_F(GridLayoutFiles, HintComesFirstAndOnlyAConfirmedHintLetsTheCommandSave)
{
    DataGrid g;
    g.setColumns(stockColumns());
    g.setAutoColumnWidth(true);

    // Leaving with Esc: automatic width off, flag empty, the next use
    // shows the hint again instead of saving.
    pressInNextDialog(Qt::Key_Escape);
    runLayoutCommand("kccx", &g, m_flag);
    EXPECT_EQ(m_flag, "");
    EXPECT_FALSE(g.autoColumnWidth());
    EXPECT_EQ(TF_GridMsg::instance()->windowTitle(), "列表信息界面布局调整操作提示");

    // F5 confirms the hint. That sets the flag but writes nothing yet: the user arranges the
    // columns in between, and the save comes with the next use.
    pressInNextDialog(Qt::Key_F5);
    runLayoutCommand("kccx", &g, m_flag);
    EXPECT_EQ(m_flag, "1");
    EXPECT_FALSE(QFile::exists(layoutFile("kccx")));

    // The save shows its success message, which the script takes. Nothing is armed to press a key
    // here, as no hint may open.
    messages::Script script;
    runLayoutCommand("kccx", &g, m_flag);
    EXPECT_TRUE(QFile::exists(layoutFile("kccx")));
    EXPECT_EQ(m_flag, "");

    // Opening the hint empties a flag left over from before.
    m_flag = "1";
    pressInNextDialog(Qt::Key_Escape);
    showLayoutHint(&g, m_flag);
    // Had the old "1" survived the Esc, the next use of the command would save without a confirmed
    // hint.
    EXPECT_EQ(m_flag, "");
}

TEST_F(GridLayoutFiles, SaveIntoAFolderThatCannotBeMadeRaises)
{
    // A file named like the folder makes creating the folder fail on each platform, without
    // depending on access rights.
    QFile blocker(m_dir.filePath("Layout"));  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DataGrid g;
    g.setColumns(stockColumns());
    m_flag = "1";
    messages::Script script;
    // The failure reaches the caller as an exception. No success message appears, and the flag
    // keeps its "1", so another try saves directly instead of starting over with the hint.
    EXPECT_THROW(saveGridLayout("kccx", &g, m_flag), std::runtime_error);
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(m_flag, "1");
}

// ---- export ----------------------------------------------------------------

TEST(GridExport, WritesShownRowsColumnsHeaderAndFooterToARealWorkbook)
{
    QTemporaryDir dir;
    StockGrid s;
    DataGrid &g = s.grid;
    QList<GridColumn> banded = stockColumns();
    // The two banded columns are neighbours, so the band covers both with one caption. Moving
    // g_name to the front later does not separate them.
    banded[2].band = "库存";
    banded[3].band = "库存";
    g.setColumns(banded);
    g.setRecords(kStockFields, stockRows());
    g.setQuickFilter("0", {"g_sn"});
    // The filter works on the hidden g_jm and ignores case: "p" is found in HFSPG and APPLEZ, but
    // not in XJ or in the NULL of the last row.
    g.setQuickFilter("p", {"g_jm"});  // 红富士苹果 and Apple汁
    // The columns must be written in the order shown on screen, so g_name lands in column A and
    // the code in B.
    g.moveColumn("g_name", 0);
    const QString file = dir.filePath("导出.xlsx");

    // An empty result means success; otherwise the text returned is the message for the user.
    ASSERT_EQ(g.exportXlsx(file), "");
    const QMap<QString, SheetCell> cells = readSheet(file);
    ASSERT_FALSE(cells.isEmpty());
    const auto text = [&](const char *ref) { return cells.value(ref).text; };
    const auto type = [&](const char *ref) { return cells.value(ref).type; };

    // Two header rows: the band over its columns, the others over both.
    EXPECT_EQ(text("A1"), "商品名称");
    EXPECT_EQ(text("B1"), "商品编号");
    EXPECT_EQ(text("C1"), "库存");
    EXPECT_EQ(text("C2"), "当前库存");
    EXPECT_EQ(text("D2"), "库存总值");
    EXPECT_EQ(text("E1"), "禁用");
    EXPECT_FALSE(cells.contains("F1"));  // the hidden 名称简码 is not exported

    // Rows: codes as text with their zeros, numbers as numbers as shown.
    EXPECT_EQ(text("A3"), "红富士苹果");
    EXPECT_EQ(text("B3"), "00012");
    // "s" marks a shared string and an empty type a number. A code stored as a number would come
    // back as 12 instead of 00012.
    EXPECT_EQ(type("B3"), "s");
    EXPECT_EQ(text("C3"), "10");
    EXPECT_EQ(type("C3"), "");
    // The stored value is 2.675; the file gets the rounded value the grid shows, as a number.
    EXPECT_EQ(text("D4"), "2.68");
    EXPECT_EQ(type("E3"), "b");
    EXPECT_EQ(text("B4"), "00020");
    EXPECT_EQ(text("A4"), "Apple汁 100%");  // 香蕉 and the rest are filtered out

    // Footer of the shown rows.
    EXPECT_EQ(text("B5"), "记录数：2");
    EXPECT_EQ(text("C5"), "19");
    // The exact sum 0.1 + 2.675 = 2.775 is rounded to 2.78, and it too is a number that can be
    // calculated with.
    EXPECT_EQ(text("D5"), "2.78");
    EXPECT_EQ(type("D5"), "");
    EXPECT_FALSE(cells.contains("A6"));

    // Header bold: the workbook's styles carry a bold font.
    EXPECT_TRUE(zipEntry(file, "xl/styles.xml").contains("<b/>"));

    EXPECT_NE(g.exportXlsx(dir.filePath("no/such/folder/x.xlsx")), "");
}

TEST(GridExport, DatesGoInAsExcelDatesAndNumbersOfTextColumnsAsNumbers)
{
    QTemporaryDir dir;
    DataGrid g;
    g.setColumns({textColumn("xh", "序号", 40), textColumn("gl_djh", "单号"),
                  typedColumn("jhDate", "日期", GridColumnType::Date),
                  typedColumn("czsj", "操作时间", GridColumnType::Date)});
    // Mixes the forms a date may arrive in: text with and without a time, QDate and QDateTime, and
    // texts that are not dates. The first column holds integers although it is declared as text.
    g.setRecords({"xh", "gl_djh", "jhDate", "czsj"},
                 {{1, "CJ24031510001", "2024-03-15", "2024-03-15 08:30:05"},
                  {2, "00012", QDate(2024, 2, 29), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))},
                  {3, "2024", "不详", "2024-02-30"}});
    const QString file = dir.filePath("dates.xlsx");
    ASSERT_EQ(g.exportXlsx(file), "");
    const QMap<QString, SheetCell> cells = readSheet(file);

    // A serial of -1 marks a cell that must stay text. Otherwise the cell must be numeric, with
    // the serial as its value and the given number format.
    const struct {
        const char *ref;
        double serial;  // -1: text
        const char *text;
        const char *format;
    } cases[] = {
        {"A2", 1, "", ""},  // the row number
        {"A4", 3, "", ""},
        {"B2", -1, "CJ24031510001", ""},
        {"B3", -1, "00012", ""},
        {"B4", -1, "2024", ""},  // a code of digits stays text
        {"C2", 45366, "", "yyyy-mm-dd"},
        {"C3", 45351, "", "yyyy-mm-dd"},
        {"C4", -1, "不详", ""},
        {"D2", 45366 + 30605 / 86400.0, "", "yyyy-mm-dd hh:mm:ss"},
        {"D3", 45351 + 86399 / 86400.0, "", "yyyy-mm-dd hh:mm:ss"},
        {"D4", -1, "2024-02-30", ""},  // no such day
    };
    // An Excel date is a count of days with the time as a fraction: 08:30:05 is 8 * 3600 + 30 * 60
    // + 5 = 30605 seconds, and 30605 / 86400 of a day. The two dates are 15 days apart, as are
    // 45366 and 45351.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ref);
        const SheetCell cell = cells.value(c.ref);
        if (c.serial < 0) {
            EXPECT_EQ(cell.type, "s");
            EXPECT_EQ(cell.text, QString::fromUtf8(c.text));
        } else {
            EXPECT_EQ(cell.type, "");
            // A millionth of a day is under a tenth of a second, so a time that is off by one
            // second still fails.
            EXPECT_NEAR(cell.text.toDouble(), c.serial, 1e-6) << cell.text.toStdString();
            EXPECT_EQ(cell.format, QString::fromUtf8(c.format));
        }
    }
}

TEST(GridExport, RowsPastTheSheetLimitGoOnInFurtherSheetsUnderTheSameHeader)
{
    // A sheet of five rows: the header and four rows of the list.
    constexpr int kLimit = 5;
    struct Case {
        int rows;
        bool footer;
        int sheets;
    };
    // With the header in each sheet, 3 rows and the footer fill exactly one sheet of five. With 4
    // rows the footer needs a second one. 13 rows go out as 4 + 4 + 4 + 1 with the footer behind
    // the last, and an empty list still gives a sheet with header and footer.
    const Case cases[] = {
        {kLimit - 2, true, 1},  // the footer is the sheet's last row
        {kLimit - 1, true, 2},  // the rows fill the sheet: the footer goes on
        {kLimit, true, 2},
        {kLimit - 1, false, 1},  // no empty sheet after a full one
        {3 * (kLimit - 1) + 1, true, 4},
        {0, true, 1},
    };
    const QStringList captions = {"编号", "数量", "日期"};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, footer " << c.footer);
        DataGrid g;
        g.setColumns({typedColumn("sn", captions[0], GridColumnType::Text, 80, GridSummary::Count),
                      typedColumn("sl", captions[1], GridColumnType::Quantity, 80, GridSummary::Sum),
                      typedColumn("rq", captions[2], GridColumnType::Date)});
        g.setDecimals(2, 0);
        QList<QVariantList> rows;
        for (int i = 1; i <= c.rows; ++i)
            rows.append({QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), i, QDate(2024, 1, 1).addDays(i)});
        g.setRecords({"sn", "sl", "rq"}, rows);
        g.setFooterVisible(c.footer);
        QTemporaryDir dir;
        const QString file = dir.filePath("long.xlsx");
        // The small limit holds only while this object lives. It needs a name, because an unnamed
        // temporary would be gone before the export on the next line.
        const XlsxSheetRowsForTest small(kLimit);
        ASSERT_EQ(g.exportXlsx(file), QString());

        const QStringList names = excel::sheetNames(file);
        ASSERT_EQ(names.size(), c.sheets);
        // Collects the rows of all sheets in one list, so a row lost or repeated at a change of
        // sheet shows up as a wrong neighbour.
        QList<QStringList> written;
        for (int s = 0; s < names.size(); ++s) {
            const excel::Sheet sheet = excel::readSheet(file, s);
            EXPECT_EQ(sheet.captions(), captions) << "sheet " << s + 1;
            EXPECT_EQ(sheet.captionRowNumber(), 1);
            EXPECT_LE(sheet.rowCount(), kLimit - 1);
            // Only the last sheet may hold fewer rows.
            if (s + 1 < names.size()) {
                EXPECT_EQ(sheet.rowCount(), kLimit - 1) << "sheet " << s + 1;
            }
            // Rules out a trailing sheet that holds nothing but the header. The footer counts as a
            // row here, which is why the empty list passes.
            EXPECT_GE(sheet.rowCount(), 1) << "sheet " << s + 1;
            for (int r = 0; r < sheet.rowCount(); ++r)
                written.append({sheet.cell(r, 0), sheet.cell(r, 1), sheet.cell(r, 2)});
        }
        if (c.footer) {
            ASSERT_FALSE(written.isEmpty());
            // The footer must come once, after the last row of the last sheet. Taking it off
            // leaves the data rows alone.
            const QStringList footer = written.takeLast();
            EXPECT_EQ(footer.at(0), QStringLiteral("记录数：%1").arg(c.rows));
            // The quantities are 1 to n, so their sum is n(n + 1) / 2, for 13 rows 91. The footer
            // covers the whole list and not only the rows of its own sheet.
            EXPECT_EQ(footer.at(1), QString::number(c.rows * (c.rows + 1) / 2));
        }
        ASSERT_EQ(written.size(), c.rows);
        for (int i = 1; i <= c.rows; ++i) {
            const QStringList expected = {QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QString::number(i),
                                          QDate(2024, 1, 1).addDays(i).toString("yyyy-MM-dd")};
            EXPECT_EQ(written.at(i - 1), expected) << "row " << i;
        }
    }
}

TEST(GridExport, AWriteThatFailsIsAnErrorAndLeavesNoFile)
{
    QTemporaryDir dir;
    DataGrid g;
    g.setColumns({textColumn("sn", "编号"), textColumn("note", "备注")});
    // A cell longer than Excel allows: the library refuses it.
    g.setRecords({"sn", "note"}, {{"00001", "正常"}, {"00002", QString(40000, QLatin1Char('x'))}, {"00003", "正常"}});
    const QString file = dir.filePath("refused.xlsx");
    const QString error = g.exportXlsx(file);
    EXPECT_TRUE(error.startsWith(QStringLiteral("不能写入文件："))) << error.toStdString();
    // The message has to name the reason, here the length, and not only say that the file could
    // not be written.
    EXPECT_TRUE(error.contains(QStringLiteral("长度"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(file));

    // A file that cannot be made: the folder is missing.
    const QString missing = dir.filePath("no/such/folder/x.xlsx");
    // The fixed opening of the message is seven characters long; what follows it is left open
    // here.
    EXPECT_EQ(g.exportXlsx(missing).left(7), QStringLiteral("不能写入文件："));

    // Shown to the user through the dialog's export, never as a success.
    g.setRecords({"sn", "note"}, {{"00001", QString(40000, QLatin1Char('x'))}});
    messages::Script script;
    // Registered before exportWithDialog(), which does not return while the file dialog is open.
    // Once the dialog is shown, the function picks the file and accepts.
    whenShown<QFileDialog>([file](QFileDialog *dialog) {
        dialog->selectFile(file);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_FALSE(g.exportWithDialog());
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts().constFirst().startsWith(QStringLiteral("不能写入文件："))) << script.texts().constFirst().toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

// ---- rows read a page at a time ----------------------------------------------

class GridPaging : public ::testing::Test {
protected:
    // Creates 250 rows numbered from 1. Each tenth code begins with X and the others with G, so a
    // filter on X matches 10 rows in each full page and 25 in all. The in-memory database lasts as
    // long as this named connection.
    void SetUp() override
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("create table t (n integer, g_sn varchar(10), kcsl numeric(28,6))"));
        for (int i = 1; i <= 250; ++i)
            ASSERT_TRUE(q.exec(QStringLiteral("insert into t values (%1,'%2',%3)")
                                   .arg(i)
                                   .arg(i % 10 == 0 ? QStringLiteral("X%1").arg(i) : QStringLiteral("G%1").arg(i))
                                   .arg(i)));
    }
    // The handle in SetUp() and the queries of the test body are gone by now, as removing a
    // connection requires.
    void TearDown() override { QSqlDatabase::removeDatabase(kName); }
    // Pages of the first `rows` rows by n; every page read is counted.
    GridModel::PageReader reader(int rows)
    {
        // The function looks up the connection by name at each call and keeps only a pointer to
        // the fixture. A model or grid that holds it must therefore not outlive the test.
        return [this, rows](int offset, int limit) {
            offsets << offset;
            QSqlQuery q(QSqlDatabase::database(kName));
            q.prepare("select n,g_sn,kcsl from t where n<=? order by n limit ? offset ?");
            q.addBindValue(rows);
            q.addBindValue(limit);
            q.addBindValue(offset);
            q.exec();
            return q;
        };
    }
    // The first page of 250 rows; every later read fails as a lost
    // connection does.
    GridModel::PageReader firstPageOnly()
    {
        // The counter is shared through a pointer because the reader may be copied when it is
        // handed on. With a counter held by value each copy would start at zero and could read a
        // first page again.
        return [first = reader(250), reads = std::make_shared<int>(0)](int offset, int limit) {
            if ((*reads)++ > 0)
                throw DbError(QStringLiteral("连接已断开"));
            return first(offset, limit);
        };
    }
    static QStringList codes(const GridModel &m)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.value(r, "g_sn").toString();
        return out;
    }
    const QString kName = QStringLiteral("grid_paging_test");
    QList<int> offsets;
};

TEST_F(GridPaging, ReadsPageByPageUntilAShortPageAndAppendsInOrder)
{
    struct Case {
        int rows;
        QList<int> offsets;  // the pages read to the end
        int insertions;      // pages that added rows, the first one too
    };
    // 250 rows end with a page of 50, so three pages add rows. 200 rows fill two pages exactly;
    // the end shows only when a third read at offset 200 brings nothing, so there are three reads
    // but two insertions. 40 rows are a short first page and no further read follows.
    for (const Case &c : {Case{250, {0, 100, 200}, 3}, Case{200, {0, 100, 200}, 2}, Case{40, {0}, 1}}) {
        offsets.clear();
        GridModel m;
        m.setColumns({textColumn("g_sn", "编号"), typedColumn("kcsl", "数量", GridColumnType::Quantity)});
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        m.loadPaged(reader(c.rows), 100);
        // The first page is read inside loadPaged() itself; only the later ones wait for
        // fetchMore().
        EXPECT_EQ(m.rowCount(), qMin(c.rows, 100));
        EXPECT_EQ(m.canFetchMore(), c.rows >= 100) << c.rows;
        while (m.canFetchMore())
            m.fetchMore();
        EXPECT_EQ(offsets, c.offsets) << c.rows;
        EXPECT_EQ(m.rowCount(), c.rows);
        // Skips the leading G or X and compares the number, because the last row of each of these
        // lists has an X code.
        EXPECT_EQ(m.value(c.rows - 1, "g_sn").toString().mid(1), QString::number(c.rows));
        EXPECT_EQ(inserted.count(), c.insertions) << c.rows;
    }
}

TEST_F(GridPaging, FiltersApplyToPagesAsTheyArriveAndASortOrExportReadsTheRest)
{
    DataGrid g;
    g.setColumns({textColumn("g_sn", "编号"), typedColumn("kcsl", "数量", GridColumnType::Quantity)});
    g.loadPaged(reader(250), 100);
    // Of the first 100 rows ten have an X code. Setting the filter reads no further page; each
    // later page is filtered as it arrives and adds ten more.
    g.setQuickFilter("X", {"g_sn"});
    EXPECT_EQ(g.rowCount(), 10);
    g.model()->fetchMore();
    EXPECT_EQ(g.rowCount(), 20);
    g.clearFilter();
    EXPECT_EQ(g.rowCount(), 200);

    // Sorting only the pages read so far would put the wrong row on top, so the model first reads
    // the rest. X250 with the largest quantity then comes first, although it was on the last page.
    g.model()->sort(1, Qt::DescendingOrder);
    EXPECT_FALSE(g.model()->canFetchMore());
    EXPECT_EQ(g.value(0, "g_sn").toString(), "X250");
    // The sort stays in force: the next list is read whole and sorted.
    g.loadPaged(reader(250), 100);
    EXPECT_EQ(g.rowCount(), 250);
    EXPECT_EQ(g.value(0, "g_sn").toString(), "X250");
    // Takes the sort off again. Otherwise the next loadPaged() would read all rows at once, and
    // the export below would no longer start from a grid holding just one page.
    g.model()->sort(-1);

    // The whole list in one statement from its start, one state of the
    // database, not page after page, written as it is read and not kept
    // in the grid.
    g.loadPaged(reader(250), 100);
    // Forgets the reads made so far, so the list afterwards contains only what the export itself
    // asked for.
    offsets.clear();
    QTemporaryDir dir;
    ASSERT_EQ(g.exportXlsx(dir.filePath("paged.xlsx")), QString());
    EXPECT_EQ(g.rowCount(), 100);
    EXPECT_EQ(offsets, QList<int>{0});

    // Rows loaded whole end the paging.
    g.loadPaged(reader(250), 100);
    QSqlQuery all(QSqlDatabase::database(kName));
    all.exec("select n,g_sn,kcsl from t where n<=3");
    // The reader from loadPaged() must be dropped here. If it stayed, a later fetch would append
    // rows of the old list behind these three.
    g.loadQuery(all);
    EXPECT_FALSE(g.model()->canFetchMore());
    EXPECT_EQ(codes(*g.model()), QStringList({"G1", "G2", "G3"}));
}

TEST_F(GridPaging, AnExportWritesEveryShownRowOnceInOrderWithTheFooterOfAllOfThem)
{
    struct Case {
        const char *name;
        const char *filter;  // quick filter on g_sn
        int pagesScrolled;   // pages read into the grid before the export
        QStringList first;   // the first rows written
        int rows;
        const char *sum;
    };
    // The quantities are 1 to 250, so the full sum is 250 * 251 / 2 = 31375. The X rows are 10, 20
    // and so on up to 250, which add up to 10 * 25 * 26 / 2 = 3250.
    const Case cases[] = {
        {"first page only", "", 0, {"G1", "G2"}, 250, "31375"},
        {"scrolled", "", 1, {"G1", "G2"}, 250, "31375"},
        {"filtered", "X", 0, {"X10", "X20"}, 25, "3250"},
        {"filtered, scrolled", "X", 1, {"X10", "X20"}, 25, "3250"},
        {"read whole", "X", 2, {"X10", "X20"}, 25, "3250"},
    };
    for (const Case &c : cases) {
        DataGrid g;
        g.setColumns({typedColumn("g_sn", "编号", GridColumnType::Text, 80, GridSummary::Count),
                      typedColumn("kcsl", "数量", GridColumnType::Quantity, 80, GridSummary::Sum)});
        g.setDecimals(2, 0);
        g.loadPaged(reader(250), 100);
        g.setQuickFilter(QLatin1String(c.filter), {"g_sn"});
        for (int p = 0; p < c.pagesScrolled; ++p)
            g.model()->fetchMore();
        // 100, 200 or 250 rows are in the grid at this point, depending on the pages scrolled.
        const int before = g.model()->loadedRowCount();
        QTemporaryDir dir;
        const QString file = dir.filePath("rows.xlsx");
        ASSERT_EQ(g.exportXlsx(file), QString()) << c.name;
        const QMap<QString, SheetCell> cells = readSheet(file);
        QStringList written;
        // Row 1 is the header. Each data row and the footer fill column B, so the first empty cell
        // there marks the end of the sheet.
        for (int r = 2; cells.contains(QStringLiteral("B%1").arg(r)); ++r)
            written << cells.value(QStringLiteral("A%1").arg(r)).text;
        const QString footer = written.takeLast();
        EXPECT_EQ(written.size(), c.rows) << c.name;
        EXPECT_EQ(written.mid(0, 2), c.first) << c.name;
        // A set drops repeated codes, so a row written twice at the border between loaded and
        // freshly read rows makes it smaller than the list.
        EXPECT_EQ(QSet<QString>(written.begin(), written.end()).size(), c.rows) << c.name;  // each once
        EXPECT_EQ(footer, QStringLiteral("记录数：%1").arg(c.rows)) << c.name;
        // One header row, the data rows and then the footer, which places the sum in row c.rows +
        // 2.
        EXPECT_EQ(cells.value(QStringLiteral("B%1").arg(c.rows + 2)).text, QLatin1String(c.sum)) << c.name;
        // The grid keeps what it had read, and its own footer.
        EXPECT_EQ(g.model()->loadedRowCount(), before) << c.name;
        // With pages still unread, the grid's footer covers fewer rows than the file's: 100
        // against 250, or 10 against 25 when filtered. Once all pages are read the two agree, so
        // that case is left out.
        if (before < 250) {
            EXPECT_NE(g.model()->footerText(0), footer) << c.name;
        }
    }
}

TEST_F(GridPaging, AKeyedListReadsEachPageAfterTheLastRowRead)
{
    QList<QVariantList> afters;
    GridModel m;
    m.setColumns({textColumn("g_sn", "编号")});
    // Here the reader gets the key values of the last row read instead of only a row count, so the
    // next page is found by comparison and not by skipping rows. "n" is the key field and has no
    // column in this model.
    m.loadKeyed(
        [&](const PageStart &start, int limit) {
            const QVariantList &after = start.from;
            // For the first page there is no last row and the key list is empty. The offset is
            // recorded in its place, which gives the {0} expected below.
            afters << (after.isEmpty() ? QVariantList{start.offset} : after);
            QSqlQuery q(QSqlDatabase::database(kName));
            q.prepare("select n,g_sn,kcsl from t where n>? order by n limit ?");
            // The numbering starts at 1, so 0 stands before the first row.
            q.addBindValue(after.isEmpty() ? 0 : after.first());
            q.addBindValue(limit);
            q.exec();
            return q;
        },
        {"n"}, 100);
    while (m.canFetchMore())
        m.fetchMore();
    EXPECT_EQ(m.rowCount(), 250);
    EXPECT_EQ(m.value(249, "g_sn").toString(), "X250");
    // The first page from the start, the others after rows 100 and 200.
    EXPECT_EQ(afters, (QList<QVariantList>{{0}, {100}, {200}}));
}

TEST_F(GridPaging, AnExportWhoseRestCannotBeReadSaysWhyAndLeavesNoFile)
{
    DataGrid g;
    g.setColumns({textColumn("g_sn", "编号")});
    g.loadPaged(firstPageOnly(), 100);
    QTemporaryDir dir;
    const QString file = dir.filePath("rows.xlsx");
    // The first page is in the grid, but the export needs the others and its read throws. The text
    // of that exception becomes the result, not the opening used for files that cannot be written.
    EXPECT_EQ(g.exportXlsx(file), QStringLiteral("连接已断开"));
    EXPECT_FALSE(QFile::exists(file));
    // The failed export takes nothing away from what the grid already shows.
    EXPECT_EQ(g.rowCount(), 100);
}

TEST_F(GridPaging, TheViewAsksForTheNextPageWhenScrolledToTheEnd)
{
    DataGrid g;
    g.setColumns({textColumn("g_sn", "编号")});
    g.resize(400, 300);
    // A page of 50 rows is more than a grid 300 pixels high can show, so there is an end to scroll
    // to.
    g.loadPaged(reader(250), 50);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    // Taken after the window is shown, since the view may already have asked for more rows by
    // then.
    const int before = g.rowCount();
    EXPECT_LT(before, 250);
    QScrollBar *bar = g.view()->verticalScrollBar();
    bar->setValue(bar->maximum());
    // The view asks from its event loop, whenever a loaded machine lets it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return g.rowCount() > before; }, 10000));
}

TEST_F(GridPaging, APageThatCannotBeReadEndsTheListWithANoticeAndKeepsItsRows)
{
    GridModel m;
    m.setColumns({textColumn("g_sn", "编号")});
    m.loadPaged(firstPageOnly(), 100);
    messages::Script script;
    // The exception from the reader must not leave fetchMore(), which the view calls from its own
    // event handling. It becomes a message instead.
    m.fetchMore();
    EXPECT_EQ(script.texts(), QStringList({QStringLiteral("连接已断开")}));
    // Ends the paging for good; a view scrolled to the end would otherwise ask again and bring up
    // the same message each time.
    EXPECT_FALSE(m.canFetchMore());
    EXPECT_EQ(m.rowCount(), 100);
}

// ---- columns withheld by a right -------------------------------------------

TEST(GridWithheld, AWithheldColumnIsNeitherShownNorKeptSummedOrExported)
{
    QTemporaryDir dir;
    StockGrid s;
    DataGrid &g = s.grid;
    // Set after the load, so the values are already in the grid. The checks that follow cover each
    // way they could still come out.
    g.setColumnWithheld("kczje", true);
    // What was loaded before is no longer given out.
    EXPECT_FALSE(g.isColumnVisible("kczje"));
    EXPECT_TRUE(g.value(0, "kczje").isNull());
    EXPECT_EQ(g.displayText(0, "kczje"), "");
    EXPECT_EQ(g.footerText("kczje"), "");
    // Without the withholding this condition would find 00012 with its 0.1. A filter that still
    // matched would give the values away through the number of rows.
    g.setFilter({{"kczje", "0.1", GridMatch::Contains}});
    EXPECT_EQ(g.rowCount(), 0);
    g.clearFilter();
    // Neither a screen's total, nor a stored layout, nor the design shows it.
    g.setFooterValue("kczje", 1234.5);
    EXPECT_EQ(g.footerText("kczje"), "");
    g.setColumnVisible("kczje", true);
    g.restoreDesignedLayout();
    EXPECT_FALSE(g.isColumnVisible("kczje"));
    // Rows loaded from now on do not keep it at all.
    g.setRecords(kStockFields, stockRows());
    // The field is left out at the load itself, so the records hold no value that a later call
    // could return.
    EXPECT_FALSE(g.model()->fields().contains("kczje"));
    EXPECT_EQ(g.footerText("kcsl"), "21.500");
    const QString file = dir.filePath("withheld.xlsx");
    ASSERT_EQ(g.exportXlsx(file), "");
    // Looks through all cells for the column's caption, as the position it would have had does not
    // matter.
    for (const SheetCell &cell : readSheet(file))
        EXPECT_NE(cell.text, "库存总值");

    // Lifted: hidden until shown, then read again with the next rows.
    g.setColumnWithheld("kczje", false);
    EXPECT_FALSE(g.isColumnVisible("kczje"));
    g.setColumnVisible("kczje", true);
    g.setRecords(kStockFields, stockRows());
    EXPECT_TRUE(g.isColumnVisible("kczje"));
    EXPECT_EQ(g.displayText(0, "kczje"), "0.10");
    // The screen's total set while the column was withheld is still in force and takes precedence
    // over the sum of the rows.
    EXPECT_EQ(g.footerText("kczje"), "1234.50");
}

TEST(GridWithheld, AColumnFlaggedWithheldKeepsItsFieldOutUntilColumnsComeWithoutTheFlag)
{
    // As the document screens define a price column without the right.
    QList<GridColumn> columns = stockColumns();
    // The flag comes with the column definition here, so the field is already kept out at the
    // first load and no separate call is needed.
    for (GridColumn &c : columns)
        c.withheld = c.field == QLatin1String("kczje");
    DataGrid g;
    g.setColumns(columns);
    g.setRecords(kStockFields, stockRows());
    EXPECT_TRUE(g.isColumnWithheld("kczje"));
    EXPECT_FALSE(g.model()->fields().contains("kczje"));
    // Asking for the column has no effect while it is withheld, and the request is not remembered
    // as an error.
    g.setColumnVisible("kczje", true);
    EXPECT_FALSE(g.isColumnVisible("kczje"));
    EXPECT_EQ(g.footerText("kczje"), "");

    // The same columns with the right: the field is read again.
    for (GridColumn &c : columns)
        c.withheld = false;
    // The new definitions replace the old flag, but the records in the grid still lack the field,
    // so they have to be loaded again before a value can be read.
    g.setColumns(columns);
    g.setRecords(kStockFields, stockRows());
    EXPECT_FALSE(g.isColumnWithheld("kczje"));
    EXPECT_TRUE(g.isColumnVisible("kczje"));
    EXPECT_FALSE(g.value(0, "kczje").isNull());
}

// What runs while an export writes (the progress lets events run) never
// changes the rows it writes: a sort, a new query (查询, F5) or a filter
// started meanwhile ends it with a message and no file, the file of that
// name as it was; pages the view reads meanwhile go out once each.
using GridExportPaged = GridPaging;

TEST_F(GridExportPaged, ListChangedMeanwhileIsNeverWrittenAsOneList)
{
    struct Case {
        const char *name;
        bool paged;
        // Runs inside the progress callback, that is in the middle of the export, as a user's
        // action would when events are processed there.
        std::function<void(DataGrid &)> meanwhile;
        bool refused;
    };
    const Case cases[] = {
        {"sort", false, [](DataGrid &g) { g.model()->sort(0, Qt::DescendingOrder); }, true},
        {"new query", false, [](DataGrid &g) { g.setRecords({"g_sn"}, {{"Y1"}, {"Y2"}}); }, true},
        {"filter", false, [](DataGrid &g) { g.setQuickFilter("X", {"g_sn"}); }, true},
        {"new columns", false,
         [](DataGrid &g) { g.setColumns({textColumn("kcsl", "数量")}); }, true},
        {"paged, sort", true, [](DataGrid &g) { g.model()->sort(0, Qt::DescendingOrder); }, true},
        {"paged, new query", true, [this](DataGrid &g) { g.loadPaged(reader(30), 100); }, true},
        {"paged, pages read by the view", true,
         [](DataGrid &g) {
             // Reading further pages only appends rows and leaves those already written in their
             // places. The export may therefore go on, but must not write the added rows a second
             // time.
             while (g.model()->canFetchMore())
                 g.model()->fetchMore();
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DataGrid g;
        g.setColumns({typedColumn("g_sn", "编号", GridColumnType::Text, 80, GridSummary::Count)});
        // The list must be long enough for the export to report progress at least once; otherwise
        // the change would never happen. The assertion on calls below guards this.
        const int rows = c.paged ? 250 : 1200;
        if (c.paged) {
            g.loadPaged(reader(rows), 100);
        } else {
            QList<QVariantList> records;
            for (int i = 1; i <= rows; ++i)
                records.append({QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0'))});
            g.setRecords({"g_sn"}, records);
        }
        QTemporaryDir dir;
        const QString file = dir.filePath("rows.xlsx");
        {
            // An earlier file of the same name with known content. The block closes it before the
            // export starts.
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        int calls = 0;
        const QString error = g.exportXlsx(file, [&](int, int) {
            // Only the first report triggers the change, so an export that carried on reporting
            // would not change the list again and again.
            if (calls++ == 0)
                c.meanwhile(g);
            return true;
        });
        ASSERT_GT(calls, 0);
        if (c.refused) {
            EXPECT_EQ(error, kListChanged);
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("old"));
            // Besides the untouched old file nothing else may remain in the folder, such as a
            // half-written file under another name.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"rows.xlsx"});
            continue;
        }
        ASSERT_EQ(error, QString());
        const QMap<QString, SheetCell> cells = readSheet(file);
        QStringList written;
        for (int r = 2; cells.contains(QStringLiteral("A%1").arg(r)); ++r)
            written << cells.value(QStringLiteral("A%1").arg(r)).text;
        EXPECT_EQ(written.takeLast(), QStringLiteral("记录数：%1").arg(rows));
        ASSERT_EQ(written.size(), rows);
        // The number behind the first letter of each code gives its place: G0001 is 1 and X10 is
        // 10. Comparing it with the row finds gaps, repeats and swapped rows alike.
        for (int i = 0; i < rows; ++i)
            EXPECT_EQ(written.at(i).mid(1).toInt(), i + 1) << "row " << i + 1;
    }
}
