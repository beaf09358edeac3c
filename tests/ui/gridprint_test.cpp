// A list print takes the rows of its grid as they stand when it starts,
// each once: a sort, a new query (查询, F5) or a filter on the screen while
// the rows are read stops it with a message and nothing printed, and one
// while the print is laid out, previewed or written leaves it as it was.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "datagrid.h"
#include "gridprint.h"
#include "messages.h"
#include "pdftext.h"
#include "report.h"
#include "reportlayouts.h"

namespace {

constexpr int kRows = 250;

QString code(int i) { return QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0')); }

report::Layout listLayout()
{
    report::Layout l;
    l.name = l.title = QStringLiteral("清单");
    l.columns << report::LayoutColumn{QStringLiteral("编号"), QStringLiteral("g_sn"), QString()}
              << report::LayoutColumn{QStringLiteral("数量"), QStringLiteral("kcsl"), QString(), true, 0, true};
    return l;
}

// The codes a PDF prints, in their order.
QStringList printedCodes(const QString &pdf)
{
    static const QRegularExpression codes(QStringLiteral("[GY]\\d{4}"));
    QStringList out;
    for (auto it = codes.globalMatch(pdfText(pdf)); it.hasNext();)
        out << it.next().captured();
    return out;
}

class GridPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("create table t (n integer, g_sn varchar(10), kcsl numeric(28,6))"));
        for (int i = 1; i <= kRows; ++i)
            ASSERT_TRUE(q.exec(QStringLiteral("insert into t values (%1,'%2',%1)").arg(i).arg(code(i))));
    }
    void TearDown() override { QSqlDatabase::removeDatabase(kName); }

    // Pages of the table by n; meanwhile runs on the first read of the
    // rest of the list for the print (the count before it reads them too).
    // A new grid: no sort or filter of an earlier case stays in force.
    void freshGrid()
    {
        owned = std::make_unique<DataGrid>();
        owned->setColumns({typedColumn("g_sn", "编号", GridColumnType::Text, 80, GridSummary::Count),
                           typedColumn("kcsl", "数量", GridColumnType::Quantity, 80, GridSummary::Sum)});
        restReads = 0;
    }
    void loadPaged(std::function<void()> meanwhile = {})
    {
        freshGrid();
        grid().loadPaged(
            [this, meanwhile](int offset, int limit) {
                if (limit > kRows && meanwhile && ++restReads == 2 && !changing) {
                    changing = true;
                    meanwhile();
                    changing = false;
                }
                QSqlQuery q(QSqlDatabase::database(kName));
                q.prepare("select n,g_sn,kcsl from t order by n limit ? offset ?");
                q.addBindValue(limit);
                q.addBindValue(offset);
                q.exec();
                return q;
            },
            100);
    }
    void loadWhole()
    {
        QList<QVariantList> rows;
        for (int i = 1; i <= kRows; ++i)
            rows.append({i, code(i), i});
        freshGrid();
        grid().setRecords({"n", "g_sn", "kcsl"}, rows);
    }

    const QString kName = QStringLiteral("grid_print_test");
    DataGrid &grid() { return *owned; }
    std::unique_ptr<DataGrid> owned;
    int restReads = 0;
    bool changing = false;
};

struct Meanwhile {
    const char *name;
    std::function<void(DataGrid &)> change;
};

const QList<Meanwhile> kChanges = {
    {"sort", [](DataGrid &g) { g.model()->sort(1, Qt::DescendingOrder); }},
    {"new query", [](DataGrid &g) { g.setRecords({"n", "g_sn", "kcsl"}, {{1, "Y0001", 1}, {2, "Y0002", 2}}); }},
    {"filter", [](DataGrid &g) { g.setQuickFilter("G01", {"g_sn"}); }},
};

QStringList allCodes()
{
    QStringList out;
    for (int i = 1; i <= kRows; ++i)
        out << code(i);
    return out;
}

}  // namespace

// A change while the rows are read: no print, the message of the export's,
// nothing handed to the report.
TEST_F(GridPrint, ListChangedMeanwhileWhileReadingIsRefused)
{
    for (const Meanwhile &m : kChanges) {
        SCOPED_TRACE(m.name);
        loadPaged([&] { m.change(grid()); });
        report::Report r(QStringLiteral("no_such_template"));
        r.setBuiltinLayout(listLayout());
        messages::Script script;
        EXPECT_FALSE(setGridLines(r, grid()));
        EXPECT_EQ(script.lastText(), kListChanged);
        EXPECT_EQ(r.lineCount(), 0);
    }
    // Pages the view reads meanwhile change nothing: every row once.
    loadPaged([&] {
        while (grid().model()->canFetchMore())
            grid().model()->fetchMore();
    });
    report::Report r(QStringLiteral("no_such_template"));
    r.setBuiltinLayout(listLayout());
    messages::Script script;
    ASSERT_TRUE(setGridLines(r, grid()));
    ASSERT_EQ(r.lines().rowCount(), kRows);
    for (int i = 0; i < kRows; ++i)
        EXPECT_EQ(r.lines().rows.at(i).at(1).toString(), code(i + 1));
}

// A change while the print is laid out (its progress lets events run) or
// once it is shown: the pages and the PDF hold the rows as they stood when
// the print started, each once, with their total; a list read a page at a
// time as well, and a print long enough to be laid out a part at a time.
TEST_F(GridPrint, ListChangedMeanwhileWhilePreparingPrintsTheRowsAsTheyStood)
{
    const QTemporaryDir dir;
    for (const bool paged : {false, true}) {
        for (const Meanwhile &m : kChanges) {
            SCOPED_TRACE(std::string(m.name) + (paged ? ", paged" : ""));
            if (paged)
                loadPaged();
            else
                loadWhole();
            report::Report r(QStringLiteral("no_such_template"));
            r.setBuiltinLayout(listLayout());
            r.setPartRows(100);
            messages::Script script;  // the notice about the missing template
            ASSERT_TRUE(setGridLines(r, grid()));
            ASSERT_TRUE(r.isLong());
            bool changed = false;
            ASSERT_TRUE(r.prepare([&](qint64, qint64) {
                if (!changed) {
                    changed = true;
                    m.change(grid());
                }
                return true;
            }));
            m.change(grid());
            const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
            ASSERT_TRUE(r.exportPdf(pdf));
            EXPECT_EQ(printedCodes(pdf), allCodes());
            // The total of every row: 1 + ... + 250.
            EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("31375"))) << pdfText(pdf).right(200).toStdString();
        }
    }
}
