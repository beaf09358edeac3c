// Goods lines of a purchase receipt imported from workbooks that LibreOffice
// wrote (.xlsx and .xls of files/import_receipt.fods): the status of every
// row, the draft lines written under the claimed number at price 0, and
// nothing written when the write fails.

#include "dberror.h"
#include "docframefixture.h"
#include "docimport.h"
#include "importwizard.h"
#include "messages.h"
#include "numberrange.h"
#include "testdb.h"

namespace {

ImportSheet receiptSheet(const char *extension)
{
    messages::Script script;
    const std::optional<ImportSheet> s =
        readImportWorkbook(QStringLiteral(JXC_IMPORT_FILES "/import_receipt.") + QString::fromUtf8(extension));
    EXPECT_TRUE(s.has_value());
    return s.value_or(ImportSheet{});
}

class DocImportTest : public DocFrameTest {
protected:
    void SetUp() override
    {
        DocFrameTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("000123", "螺丝刀");
    }
    DocTarget target(const QString &number) const { return {number, "2026-03-01", "100001", "100001"}; }
    QStringList lines(const QString &number) const
    {
        return testdb::rows("select g_sn,jh_dj,jh_sl,jh_zje,t_ph,a_name from jxc_jhsp where gl_djh=? order by id",
                            {number});
    }
};

class DocImportWorkbook : public DocImportTest, public ::testing::WithParamInterface<const char *> {};

}  // namespace

TEST_P(DocImportWorkbook, EveryRowGetsItsStatusAndTheGoodOnesBecomeDraftLines)
{
    DocImport import(cj(), "admin");
    import.setSheet(receiptSheet(GetParam()));
    QStringList rows;
    for (const DocImportRow &r : import.rows())
        rows << r.code + "|" + QString::number(int(r.status)) + "|" + r.message + "|" + r.note;
    EXPECT_EQ(rows, QStringList({"000123|0|可顺利导入|批号1", "A|1|商品名称和编号不一致|2024-03-15",
                                 "X99|2|商品不存在|", "B|2|数量必须是数字|", "C|2|数量不能为空|无数量",
                                 "000123|2|该商品已存在|重复", "B|2|数量不能为零或负数|",
                                 "C|0|可顺利导入|空名称"}));
    EXPECT_EQ(import.failCount(), 5);

    const QString shownNumber = shown();
    const DocImportResult r = import.run(target(shownNumber));
    EXPECT_EQ(r.number, shownNumber);
    EXPECT_EQ(r.imported, 3);
    EXPECT_EQ(r.message, "导入完毕\r\n\r\n共8条记录\r\n\r\n成功导入3条\r\n\r\n失败5条\r\n\r\n重复的商品不能导入！");
    // The sheet has no price: every line at 0.
    EXPECT_EQ(lines(r.number), QStringList({"000123|0|5|0|批号1|admin", "A|0|2|0|2024-03-15|admin",
                                            "C|0|3.5|0|空名称|admin"}));
    EXPECT_EQ(import.rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(LibreOffice, DocImportWorkbook, ::testing::Values("xlsx", "xls"));

TEST_F(DocImportTest, LinesGoUnderTheClaimedNumberBesideTheOperatorsDrafts)
{
    // Another operator drafts under the shown number first: the import
    // takes a fresh one and says which.
    const QString shownNumber = shown();
    draft("other", shownNumber, "A");
    DocImport import(cj(), "admin");
    import.setSheet(ImportSheet{{"商品编号", "商品名称", "数量", "备注"}, {{"B", "乙商品", "2", ""}}});
    const DocImportResult r = import.run(target(shownNumber));
    EXPECT_NE(r.number, shownNumber);
    EXPECT_EQ(lines(r.number), QStringList({"B|0|2|0||admin"}));
    EXPECT_EQ(lines(shownNumber), QStringList({"A|10|1|10||other"}));

    // The same sheet again adds its lines again beside the operator's own.
    import.setSheet(ImportSheet{{"商品编号", "商品名称", "数量", "备注"}, {{"B", "乙商品", "1", ""}}});
    EXPECT_EQ(import.run(target(r.number)).number, r.number);
    EXPECT_EQ(lines(r.number), QStringList({"B|0|2|0||admin", "B|0|1|0||admin"}));
}

TEST_F(DocImportTest, AQuantityBeyondWhatTheDatabaseKeepsExactlyIsRefused)
{
    DocImport import(cj(), "admin");
    ImportSheet sheet;
    sheet.captions = {"商品编号", "商品名称", "数量", "备注"};
    sheet.rows = {{"000123", "", "12345678901234567890123", ""}};
    import.setSheet(sheet);
    ASSERT_EQ(import.rows().size(), 1);
    EXPECT_EQ(import.rows().at(0).status, DocImportStatus::Refused);
    EXPECT_EQ(import.rows().at(0).message, QStringLiteral("数量超出了数据库能准确保存的范围（%1），不能保存！")
                                               .arg(db::exactRangeText(db::currentDialect())));
}

TEST_F(DocImportTest, NothingToImportWritesNothing)
{
    DocImport import(cj(), "admin");
    import.setSheet(ImportSheet{{"商品编号", "商品名称", "数量", "备注"}, {}});
    const auto before = snapshot();
    DocImportResult r = import.run(target(shown()));
    EXPECT_EQ(r.message, kImportNoDataText);
    // Only refused rows: the summary, and no line.
    import.setSheet(ImportSheet{{"商品编号"}, {{"X"}, {"A"}}});
    r = import.run(target(shown()));
    EXPECT_EQ(r.imported, 0);
    EXPECT_EQ(r.message, "导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入0条\r\n\r\n失败2条\r\n\r\n重复的商品不能导入！");
    EXPECT_EQ(snapshot(), before);
}

TEST_F(DocImportTest, AFailingLineWritesNoneOfThem)
{
    DocImport import(cj(), "admin");
    import.setSheet(ImportSheet{{"商品编号", "商品名称", "数量", "备注"}, {{"A", "", "1", ""}, {"B", "", "2", ""}}});
    const auto before = snapshot();
    {
        testdb::FailingTrigger fail("before insert", "jxc_jhsp", "line refused");
        EXPECT_THROW(import.run(target(shown())), DbError);
    }
    EXPECT_EQ(snapshot(), before);
}
