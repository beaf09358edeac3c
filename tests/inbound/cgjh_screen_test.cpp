// The purchase receipt screen itself: what it adds to the document frame
// (supplier panel, import, new goods) and its reset, which hides money.

#include <QPushButton>

#include "cgjh.h"
#include "datagrid.h"
#include "enginefixture.h"
#include "entrytab.h"
#include "inbound_screens.h"
#include "messages.h"
#include "partnerfield.h"
#include "runtime.h"
#include "screens.h"

namespace {
class CgjhScreenTest : public EngineTest {};
}  // namespace

TEST_F(CgjhScreenTest, TheResetShowsTheReceiptWithoutMoney)
{
    // Starts from true, so that the false found after activate() shows the reset really cleared
    // it.
    runtime().costPriceRight = true;
    TF_Cgjh screen;
    screen.activate();
    EXPECT_FALSE(runtime().costPriceRight);
    EXPECT_EQ(runtime().docContext, "cgjh");
    EXPECT_EQ(screen.windowTitle(), "采购入库");
    EntryTab *entry = screen.entryTab();
    EXPECT_NE(dynamic_cast<SupplierField *>(entry->partnerField()), nullptr);
    auto *import = entry->findChild<QPushButton *>("btnImport");
    // Stops the test here, since the next lines dereference the pointer.
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->text(), "单据导入");
    EXPECT_EQ(import->toolTip(), "模板中标题为红色的列,要求必须输入！");
    EXPECT_NE(entry->findChild<QPushButton *>("btnAddNew"), nullptr);
    auto *grid = entry->findChild<DataGrid *>("gridJhsp");
    ASSERT_NE(grid, nullptr);
    // Price and amount follow the cleared cost right, while the quantity column stays visible.
    EXPECT_FALSE(grid->isColumnVisible("jh_dj"));
    EXPECT_FALSE(grid->isColumnVisible("jh_zje"));
    EXPECT_TRUE(grid->isColumnVisible("jh_sl"));
    EXPECT_EQ(entry->shownNumber().left(2), "CJ");
}

TEST_F(CgjhScreenTest, RegisteredForTheMainWindowWithItsHandBack)
{
    registerInboundScreens();
    const screens::Entry *e = screens::find("TF_Cgjh");
    ASSERT_NE(e, nullptr);
    // Created without a parent, so the unique_ptr is the sole owner.
    std::unique_ptr<QDialog> d(e->create(nullptr));
    e->activate(d.get());
    // The cast relies on the entry found under TF_Cgjh creating that very class.
    static_cast<TF_Cgjh *>(d.get())->setHandBack("CJ2601010001");
    EXPECT_EQ(e->handBack(d.get()), "CJ2601010001");
    // The registry outlives this test, so the entry is removed to keep later tests from finding
    // it.
    screens::unregisterScreen("TF_Cgjh");
}
