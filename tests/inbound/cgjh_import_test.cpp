// The purchase receipt's import wizard driven offscreen: step one to step
// two, the rows with their status, the import into the entry tab's draft
// and the number handed back.

#include <QTableWidget>

#include "cgjh_import.h"
#include "codes.h"
#include "enginefixture.h"
#include "messages.h"
#include "testdb.h"

namespace {

class CgjhImportTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("000123", "螺丝刀");
        addGoods("A", "甲商品");
        addGoods("B", "乙商品");
        addGoods("C", "丙商品");
    }
};

}  // namespace

TEST_F(CgjhImportTest, OpensShowsAndImportsIntoTheDraft)
{
    TF_Cgjh_Import w;
    const QString number = getNextDjh("jxc_jhd", "gl_djh", "CJ", "2026-03-01");
    w.activate({number, "2026-03-01", "100001", "100001"});
    messages::Script script;
    EXPECT_FALSE(w.btnNext->isEnabled());
    ASSERT_TRUE(w.openWorkbook(QStringLiteral(JXC_RECEIPT_FILE)));
    EXPECT_TRUE(w.btnNext->isEnabled());
    w.btnNext->click();
    ASSERT_EQ(w.grid()->rowCount(), 8);
    EXPECT_EQ(w.grid()->item(0, 2)->text(), "螺丝刀");
    EXPECT_EQ(w.grid()->item(2, 7)->text(), "商品不存在");
    EXPECT_TRUE(w.grid()->isColumnHidden(5));

    w.btnImport->click();
    EXPECT_EQ(script.lastText(), "导入完毕\r\n\r\n共8条记录\r\n\r\n成功导入3条\r\n\r\n失败5条\r\n\r\n重复的商品不能导入！");
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.importedNumber(), number);
    EXPECT_EQ(testdb::column("select g_sn from jxc_jhsp where gl_djh=? and a_name='admin' order by id", {number}),
              QStringList({"000123", "A", "C"}));

    // A new run starts empty; importing with nothing read says so and
    // stays open.
    w.activate({number, "2026-03-01", "100001", "100001"});
    EXPECT_TRUE(w.importedNumber().isEmpty());
    w.showRows();
    script.clear();
    w.btnImport->click();
    EXPECT_EQ(script.texts(), QStringList({kImportNoDataText}));
}
