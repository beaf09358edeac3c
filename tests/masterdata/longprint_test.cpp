// A list print of many pages asks before it gathers any row where even
// the fewest pages its rows take are many, once its pages are counted
// where its rows wrap, and a print of a list of usual length goes ahead
// without asking.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>

#include "datagrid.h"
#include "gridprint.h"
#include "listscreens.h"
#include "messages.h"

namespace {

class LongPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("create table t (n integer primary key, g_sn varchar(10), note text)"));
        // Every note forty lines: a page holds one row.
        ASSERT_TRUE(q.exec(QStringLiteral("with recursive s(n) as (select 1 union all select n+1 from s where n<%1) "
                                          "insert into t select n,'G'||n,replace(hex(zeroblob(40)),'00','行'||char(10)) "
                                          "from s")
                               .arg(kRows)));
    }
    void TearDown() override { QSqlDatabase::removeDatabase(kName); }

    // The list a page at a time by its key; every page read is counted.
    void loadKeyed(DataGrid &grid, int rows)
    {
        grid.setColumns({textColumn("g_sn", "编号")});
        grid.model()->loadKeyed(
            [this, rows](const PageStart &start, int limit) {
                ++reads;
                QSqlQuery q(QSqlDatabase::database(kName));
                q.prepare("select n,g_sn from t where n>? and n<=? order by n limit ?");
                q.addBindValue(start.from.isEmpty() ? 0 : start.from.first());
                q.addBindValue(rows);
                q.addBindValue(limit);
                q.exec();
                return q;
            },
            {"n"}, 100);
    }
    // A read of the list as the offset-paged lists read it, of unknown length.
    void loadPaged(DataGrid &grid, int rows)
    {
        grid.setColumns({textColumn("g_sn", "编号")});
        grid.model()->loadPaged(
            [this, rows](int offset, int limit) {
                ++reads;
                QSqlQuery q(QSqlDatabase::database(kName));
                q.prepare("select n,g_sn from t where n<=? order by n limit ? offset ?");
                q.addBindValue(rows);
                q.addBindValue(limit);
                q.addBindValue(offset);
                q.exec();
                return q;
            },
            100);
    }
    static report::Layout layout()
    {
        report::Layout l;
        l.name = l.title = QStringLiteral("编号表");
        l.columns = {{QStringLiteral("编号"), QStringLiteral("g_sn"), {}, false, 100}};
        return l;
    }

    static constexpr int kRows = 150000;
    const QString kName = QStringLiteral("long_print_test");
    int reads = 0;
};

TEST_F(LongPrint, APrintOfManyPagesAsksFirstAndReadsNothingWhenDeclined)
{
    DataGrid grid;
    loadKeyed(grid, kRows);
    grid.model()->setKnownRowCount(kRows);  // as the stock card's footer tells it
    ASSERT_EQ(grid.rowCount(), kRows);
    const int before = reads;
    {
        messages::Script script;
        script.answer(messages::Answer::No);
        EXPECT_EQ(shownRowsReport(&grid, QStringLiteral("no_such_template"), layout()), nullptr);
        ASSERT_EQ(script.shown().size(), 2);  // the missing template's notice, then the question
        const messages::Shown &question = script.shown().at(1);
        EXPECT_TRUE(question.isQuestion);
        EXPECT_EQ(question.title, messages::kQuestionTitle);
        report::Report sized(QStringLiteral("no_such_template"));
        sized.setBuiltinLayout(layout());
        const qint64 pages = [&] {
            messages::Script quiet;
            return estimatedPages(sized, kRows);
        }();
        EXPECT_GT(pages, kLongPrintPages);
        EXPECT_EQ(question.text, QStringLiteral("本次打印共有%1条记录，至少%2页，需要很长的时间。\r\n\r\n"
                                                "建议缩小查询范围后再打印，或者将数据导出到Excel。确定要继续打印吗？")
                                     .arg(kRows)
                                     .arg(pages));
        EXPECT_EQ(reads, before);
    }
    {
        messages::Script script;
        script.answer(messages::Answer::Yes);
        const auto r = shownRowsReport(&grid, QStringLiteral("no_such_template"), layout());
        ASSERT_NE(r, nullptr);
        // Held in a file, printed a part at a time.
        EXPECT_TRUE(r->isLong());
        EXPECT_EQ(r->lineCount(), kRows);
        EXPECT_EQ(script.unanswered(), 0);
    }
}

TEST_F(LongPrint, AListOfUnknownLengthIsCountedWithoutKeepingItsRows)
{
    struct Case {
        int rows;
        bool asks;
    };
    for (const Case &c : {Case{kRows, true}, Case{250, false}}) {
        SCOPED_TRACE(c.rows);
        DataGrid grid;
        loadPaged(grid, c.rows);
        EXPECT_EQ(printedRowCount(grid), c.rows);
        // The count kept no row in the grid.
        EXPECT_EQ(grid.model()->loadedRowCount(), 100);
        report::Report r(QStringLiteral("no_such_template"));
        r.setBuiltinLayout(layout());
        messages::Script script;
        script.answer(messages::Answer::No);
        EXPECT_EQ(setGridLines(r, grid), !c.asks);
        const auto questions = std::count_if(script.shown().cbegin(), script.shown().cend(),
                                             [](const messages::Shown &s) { return s.isQuestion; });
        EXPECT_EQ(questions, c.asks ? 1 : 0);
        EXPECT_EQ(r.lines().rowCount(), c.asks ? 0 : c.rows);
    }
}

TEST_F(LongPrint, RowsThatWrapAskFromThePagesCounted)
{
    // Few rows for the fewest pages, each a page of its own: nothing asked
    // before the rows are gathered, the question from the pages counted.
    constexpr int kTallRows = kLongPrintPages + 50;
    DataGrid grid;
    grid.setColumns({textColumn("g_sn", "编号"), textColumn("note", "备注")});
    grid.model()->loadPaged(
        [](int offset, int limit) {
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("long_print_test")));
            q.prepare("select n,g_sn,note from t where n<=? order by n limit ? offset ?");
            q.addBindValue(kTallRows);
            q.addBindValue(limit);
            q.addBindValue(offset);
            q.exec();
            return q;
        },
        100);
    report::Layout l = layout();
    l.columns << report::LayoutColumn{QStringLiteral("备注"), QStringLiteral("note"), {}, false, 0};
    l.columns[0].width = 0;
    messages::Script script;
    script.answer(messages::Answer::No);
    const auto r = shownRowsReport(&grid, QStringLiteral("no_such_template"), l);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::count_if(script.shown().cbegin(), script.shown().cend(),
                            [](const messages::Shown &s) { return s.isQuestion; }),
              0);
    r->preview();  // declined: nothing shown
    const int pages = r->pageCount();
    EXPECT_GE(pages, kTallRows);
    ASSERT_FALSE(script.shown().isEmpty());
    EXPECT_EQ(script.shown().last().text, QStringLiteral("本次打印共有%1条记录，共%2页，需要很长的时间。\r\n\r\n"
                                                          "建议缩小查询范围后再打印，或者将数据导出到Excel。确定要继续打印吗？")
                                              .arg(kTallRows)
                                              .arg(pages));
}

}  // namespace
