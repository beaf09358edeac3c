// The sale's import of a workbook's rows: each row's status and note, the
// lines written from the rows that can be imported, and the counts of the
// closing notice.

#include "datamodule.h"
#include "enginefixture.h"
#include "saleimport.h"

namespace {
// The document number that target() hands to each import; the priced-lines test selects the
// written rows by it.
const QString kXs = QStringLiteral("XS26030110001");

// Holds two goods with stock, so a row for A or B gets past the lookup of its code and any other
// code tests the refusal. The figures matter later: the costs 4 and 3 given here come back in the
// written lines.
class SaleImportTest : public EngineTest {
protected:
    void SetUp() override
    {
        // A skip inside the base SetUp returns only from that function, so IsSkipped() has to be
        // asked before the goods and stock are added.
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"), "4");
        addGoods("B", QStringLiteral("乙商品"), "3");
        openingStock("A", "100001", "10", "4");
        openingStock("B", "100001", "5", "3");
    }
    // Code, name, price, rate, quantity; the template columns between stay empty.
    static ImportSheet sheet(const QList<QStringList> &rows)
    {
        // Five strings become eight cells: the first two stay at 0 and 1, and price, rate and
        // quantity move to 5, 6 and 7. A row with fewer than five strings would index past its
        // end.
        QList<QStringList> full;
        for (const QStringList &r : rows)
            full << QStringList{r[0], r[1], "", "", "", r[2], r[3], r[4]};
        return ImportSheet(saleImportCaptions(), full);
    }
    static DocTarget target() { return {kXs, "2026-03-01", "100001", "100001"}; }
    // One string per row, "code|status|note", so a whole sheet compares at once. Status 0 and 1
    // are both imported, 1 with a flag; 2 is refused.
    static QStringList statuses(const SaleImport &import)
    {
        QStringList out;
        for (const SaleImportRow &r : import.rows())
            out << r.line.code + "|" + QString::number(int(r.line.status)) + "|" + r.line.message;
        return out;
    }
};
}  // namespace

// All rows go in as one sheet, so a row's result also depends on those above it: once the first B
// is taken, even only flagged, each later B is refused as a repeat, whatever its quantity or
// price.
TEST_F(SaleImportTest, EveryRowGetsItsStatusAndNote)
{
    SaleImport import("admin");
    ASSERT_TRUE(succeeded(import.setSheet(sheet({{"A", "甲商品", "10", "0.9", "2"},
                                                 {"B", "别名", "5", "", "1"},
                                                 {"X9", "未知", "5", "1", "1"},
                                                 {"A", "甲商品", "10", "1", "3"},
                                                 {"B", "乙商品", "5", "1", ""},
                                                 {"B", "乙商品", "5", "1", "abc"},
                                                 {"B", "乙商品", "5", "1", "-1"},
                                                 {"B", "乙商品", "", "1", "1"},
                                                 {"B", "乙商品", "x", "1", "1"},
                                                 {"B", "乙商品", "0", "1", "1"},
                                                 {"00000000", "折扣", "1", "1", "1"},
                                                 {"C", "", "1", "0", "1"}}),
                                          target())));
    // The last row shows which note wins: SetUp adds no goods C, yet the note is about the rate 0.
    EXPECT_EQ(statuses(import),
              QStringList({"A|0|可顺利导入", "B|1|商品名称和编号不一致", "X9|2|商品不存在", "A|2|该商品已存在",
                           "B|2|该商品已存在", "B|2|该商品已存在", "B|2|该商品已存在", "B|2|该商品已存在",
                           "B|2|该商品已存在", "B|2|该商品已存在", "00000000|2|商品不存在", "C|2|打折率错误"}));
    // Ten rows of status 2: X9, the second A, six repeated B, 00000000 and C. The flagged B is not
    // counted as failed.
    EXPECT_EQ(import.failCount(), 10);
}

// Each check on its own row, so the later "该商品已存在" does not hide it.
TEST_F(SaleImportTest, NumberCellsAreCheckedAndARefusedRowIsNeverRaised)
{
    // An empty message means the note is not compared, only the status.
    struct Case {
        QStringList row;
        int status;
        QString message;
    };
    const Case cases[] = {
        {{"A", "甲商品", "10", "1", ""}, 2, "数量不能为空"},
        {{"A", "甲商品", "10", "1", "abc"}, 2, "数量必须是数字"},
        {{"A", "甲商品", "10", "1", "0"}, 2, "数量不能为零或负数"},
        {{"A", "甲商品", "", "1", "2"}, 2, "单价不能为空"},
        {{"A", "甲商品", "12元", "1", "2"}, 2, "单价必须是数字"},
        {{"A", "甲商品", "-3", "1", "2"}, 2, "单价不能为零或负数"},
        {{"A", "甲商品", "1e99", "1", "2"}, 2, "单价必须是数字"},
        // An empty or wrong rate counts as 1 and only flags the row ...
        {{"A", "甲商品", "10", "", "2"}, 1, "可顺利导入"},
        {{"A", "甲商品", "10", "abc", "2"}, 1, "可顺利导入"},
        // ... but never makes a refused row importable.
        {{"A", "甲商品", "", "abc", "2"}, 2, "单价不能为空"},
        // An amount beyond what the database keeps exactly.
        {{"A", "甲商品", "99999999999999", "1", "99999999999"}, 2, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row.join(',').toStdString());
        // A new import for each case, so that no earlier A makes this one a repeat.
        SaleImport import("admin");
        ASSERT_TRUE(succeeded(import.setSheet(sheet({c.row}), target())));
        ASSERT_EQ(import.rows().size(), 1);
        const DocImportRow &r = import.rows().first().line;
        EXPECT_EQ(int(r.status), c.status);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(r.message, c.message);
        }
    }
}

// Of four rows two are written: X9 is unknown and the second A a repeat. B goes in despite its
// other name, and its rate "abc" counts as 1, giving 5 x 2 = 10.
TEST_F(SaleImportTest, WritesTheGoodRowsPricedDiscountedAndCosted)
{
    setParam("cs_zjews", 1);
    setParam("cs_jews", 2);
    SaleImport import("admin");
    EXPECT_TRUE(succeeded(import.setSheet(sheet({{"A", "甲商品", "3.33", "0.9", "3"},
                                                 {"B", "别名", "5", "abc", "2"},
                                                 {"X9", "未知", "5", "1", "1"},
                                                 {"A", "甲商品", "10", "1", "1"}}),
                                          target())));
    const DocImportResult r = import.run(target());
    EXPECT_EQ(r.number, kXs);
    EXPECT_EQ(r.imported, 2);
    EXPECT_EQ(r.message, "导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入2条\r\n\r\n失败2条\r\n\r\n重复的商品不能导入！");
    QStringList lines;
    QSqlQuery q = openSelectQuery(
        "select g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_zhje,ls_cbj,ls_zcb,a_name,t_zp from jxc_lsxssp where gl_djh=? order by id",
        {kXs});
    while (q.next()) {
        QStringList f;
        // The bound is the number of columns in the select above; change both together.
        for (int i = 0; i < 10; ++i)
            f << db::columnText(q, i);
        lines << f.join('|');
    }
    // 3 x 3.33 x 0.9 = 8.991: rounded on the line amount, kept whole beside it.
    EXPECT_EQ(lines, QStringList({"A|3.33|3|8.99|0.9|8.991|4|12|admin|", "B|5|2|10|1|10|3|6|admin|"}));
    // A finished run empties the rows, unlike a stopped one.
    EXPECT_TRUE(import.rows().isEmpty());
}

TEST_F(SaleImportTest, EmptySheetAndAStoppedRunWriteNothing)
{
    SaleImport empty("admin");
    ASSERT_TRUE(succeeded(empty.setSheet(sheet({}), target())));
    EXPECT_EQ(empty.run(target()).message, kImportNoDataText);

    SaleImport import("admin");
    EXPECT_TRUE(
        succeeded(import.setSheet(sheet({{"A", "甲商品", "10", "1", "1"}, {"B", "乙商品", "5", "1", "1"}}), target())));
    // The callback returns false as soon as done reaches 1, which stops the run before both rows
    // are through; the count below shows that no line stays.
    const DocImportResult stopped = import.run(target(), [](int done, int) { return done < 1; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(value("select count(*) from jxc_lsxssp"), "0");
    // The rows are kept for another run, which counts only its own rows.
    EXPECT_EQ(import.run(target()).imported, 2);
    // A was already written under this number by the run before, yet it is imported again: repeats
    // are judged within the sheet. The closing line about repeated goods appears even with none
    // refused.
    EXPECT_TRUE(succeeded(import.setSheet(sheet({{"A", "甲商品", "10", "1", "1"}}), target())));
    EXPECT_EQ(import.run(target()).message,
              "导入完毕\r\n\r\n共1条记录\r\n\r\n成功导入1条\r\n\r\n失败0条\r\n\r\n重复的商品不能导入！");
}
