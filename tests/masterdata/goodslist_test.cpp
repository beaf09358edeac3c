// The goods list: its searches, class filter, footer, prints and the
// commands that change many items at once.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "categorytree.h"
#include "classtreecommands.h"
#include "displayformats_widgets.h"
#include "datagrid.h"
#include "datamodule.h"
#include "goodslistops.h"
#include "masterdatafixture.h"
#include "messages.h"
#include "pdftext.h"
#include "report.h"
#include "runtime.h"
#include "spxxgl.h"
#include "spxxgl_add.h"
#include "spxxgl_dialogs.h"
#include "screenshot.h"
#include "testdb.h"

namespace {

// Checks the goods list screen and its bulk commands against the fixture's database. The screen is
// built in SetUp but not activated, so a test first adds classes, goods and parameters and then
// calls activate() to load them. What the user sees is read from the grid, its footer and the
// exported PDF text, and what a command wrote is read back by SQL. Commands that open a modal
// dialog run through onModal(), and class names are typed through the in-place editor helpers
// further down. Some tests call the bulk operations directly, without the screen.
class GoodsList : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        screen = std::make_unique<TF_Spxxgl>();
    }
    void TearDown() override
    {
        // The screen is destroyed before the base fixture takes down what the screen was working
        // on.
        screen.reset();
        MasterdataTest::TearDown();
    }
    QStringList shown() const
    {
        // The codes come in grid order, so a comparison with an expected list checks the sorting
        // as well as the content.
        QStringList codes;
        for (int row = 0; row < screen->grid->rowCount(); ++row)
            codes << db::valueText(screen->grid->value(row, "g_sn"));
        return codes;
    }
    // Runs the checks on the modal dialog that the action opens.
    void onModal(const std::function<void(QWidget *)> &script, const std::function<void()> &action)
    {
        // Stays false unless the action runs an event loop before it returns, as a modal dialog
        // does. The timer is queued first because action() blocks until the dialog has closed.
        bool ran = false;
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            script(modal);
            ran = true;
            // The script may have closed the dialog itself. One that is still open is rejected
            // here, which ends its loop and lets action() return.
            if (modal->isVisible())
                static_cast<QDialog *>(modal)->reject();
        });
        action();
        EXPECT_TRUE(ran);
    }
    // The shown screen with the class "A" (key 3) current.
    void showOnClassA()
    {
        // The class must exist before activate() loads the tree, or selectName() would not find
        // it.
        addClass("A", 3, 1, "1001");
        screen->activate();
        screen->show();
        QApplication::setActiveWindow(screen.get());
        ASSERT_TRUE(screen->tree->selectName("A"));
    }
    std::unique_ptr<TF_Spxxgl> screen;
};

}  // namespace

TEST_F(GoodsList, BothSearchModesTakeAPastedKeyLiterally)
{
    addItem("S1", "O'Brien扳手");
    addItem("S2", "OBrien扳手");
    addItem("S3", "五折50%");
    addItem("S4", "五折500");
    struct Case {
        const char *key;
        QStringList found;
    };
    // As a wildcard, % would match all four goods, but literally it is only in S3. The quote in
    // o'b must reach the search intact and finds S1, while obrien ignores case and finds S2 but
    // not the name with the apostrophe. An empty key lists everything.
    const Case cases[] = {{"o'b", {"S1"}}, {"%", {"S3"}}, {"obrien", {"S2"}}, {"", {"S1", "S2", "S3", "S4"}}};
    for (const bool inDatabase : {false, true}) {
        // With 1 the search runs on Enter, with 0 the list follows the text at once. The screen is
        // activated again after each change so that it works in the new mode.
        setParam("cs_hcj", inDatabase ? 1 : 0);
        screen->activate();
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(inDatabase ? "database: " : "loaded list: ") + c.key);
            // This is the result of the previous case, and it must still stand after the new key
            // is set and before Enter is pressed.
            const QStringList before = shown();
            screen->tkey->setText(c.key);  // pasted: the key filter never sees it
            if (inDatabase) {
                EXPECT_EQ(shown(), before) << "typing alone does not search";
                QTest::keyClick(screen->tkey, Qt::Key_Return);
            }
            EXPECT_EQ(shown(), c.found);
        }
    }
}

TEST_F(GoodsList, ClassFilterAndFooterCountOnlyActiveStock)
{
    addClass("A", 3, 1, "1001");
    // A1 has A's key 3 as its parent, and its number 1001100 begins with A's 1001, so choosing A
    // must bring in the goods of both.
    addClass("A1", 4, 3, "1001100");
    addItem("T1", "甲", "1001", "2");
    addItem("T2", "乙", "1001100", "3");
    addItem("T3", "丙", "1000", "5");
    addItem("T4", "丁", "1001", "7");
    // T4 is disabled before the list is loaded, so its 7 stays out of the first total: 2 + 3 + 5 =
    // 10.00.
    setGoodsDisabled(goodsId("T4"), true);
    screen->activate();
    EXPECT_EQ(shown(), (QStringList{"T1", "T2", "T3"}));
    EXPECT_EQ(screen->grid->footerText("g_sn"), "商品合计:");
    EXPECT_EQ(screen->grid->footerText("g_name"), "3");
    EXPECT_EQ(screen->grid->footerText("g_kc"), "10.00");

    ASSERT_TRUE(screen->tree->selectName("A"));
    EXPECT_EQ(shown(), (QStringList{"T1", "T2"})) << "the class and its subclasses";
    EXPECT_EQ(screen->grid->footerText("g_kc"), "5.00");
    // Ticking the box adds the disabled T4 to the rows but not to the footer, which stays at T1
    // and T2: 2 + 3 = 5.00.
    screen->chkDisp->setChecked(true);
    EXPECT_EQ(shown(), (QStringList{"T1", "T2", "T4"}));
    EXPECT_EQ(screen->grid->footerText("g_kc"), "5.00") << "disabled goods never count";

    // The focused item's class, with its subclasses, like a click on it.
    screen->tree->selectNth(0);
    // The tree was moved off class A just before, so the rows below are filtered again only by
    // showClassGoods() taking the class of T1. T4 is among them because the box is still ticked.
    screen->grid->locate("g_sn", "T1");
    screen->showClassGoods();
    EXPECT_EQ(shown(), (QStringList{"T1", "T2", "T4"}));
}

TEST_F(GoodsList, ListAndPriceTagsPrintToPdf)
{
    execSql("update jxc_company set c_jc='好邻居'");
    // The company's short name was changed by SQL behind the program's back, so the parameters are
    // read again before anything is printed.
    reloadParams();
    addClass("工具", 3, 1, "1001");
    addItem("P1", "活动扳手", "1001");
    addItem("P2", "螺丝刀", "1000");
    execSql("update jxc_goods set g_sj=12.5,g_sccs='上海' where g_sn='P1'");
    screen->activate();
    // P2 belongs to class 1000, so this choice leaves only P1 in the list; both prints must follow
    // it and omit 螺丝刀.
    ASSERT_TRUE(screen->tree->selectName("工具"));

    const QString list = folder()->file("list.pdf");
    auto listReport = screen->goodsListReport();
    listReport->setTemplatePath(JXC_REPORT_DIR "/spxx.html");
    ASSERT_TRUE(listReport->exportPdf(list));
    const QString listText = foldedPdfText(list);
    EXPECT_TRUE(listText.contains("商品基本信息"));
    EXPECT_TRUE(listText.contains("商品类别:工具")) << listText.toStdString();
    // Code, name and class name stand in one needle, which shows that the three cells were printed
    // side by side for the same item.
    EXPECT_TRUE(listText.contains("P1活动扳手工具"));
    EXPECT_FALSE(listText.contains("螺丝刀")) << "only the listed goods";

    const QString tags = folder()->file("tags.pdf");
    auto tagReport = screen->priceTagReport(true);
    tagReport->setTemplatePath(JXC_REPORT_DIR "/goodsprice.html");
    ASSERT_TRUE(tagReport->exportPdf(tags));
    const QString tagText = foldedPdfText(tags);
    EXPECT_TRUE(tagText.contains("品名活动扳手")) << tagText.toStdString();
    EXPECT_TRUE(tagText.contains("12.50"));
    EXPECT_TRUE(tagText.contains("好邻居"));
    EXPECT_FALSE(tagText.contains("螺丝刀"));
}

TEST_F(GoodsList, ToggleAndReclassChangeExactlyTheSelectedItems)
{
    addClass("A", 3, 1, "1001");
    for (int i = 1; i <= 6; ++i)
        addItem(QString("R%1").arg(i), QString("项%1").arg(i));
    setGoodsDisabled(goodsId("R2"), true);
    EXPECT_FALSE(setGoodsDisabled(goodsId(kDiscountGoodsSn), false)) << "the discount item stays disabled";

    // Each item is turned to its opposite: R1 goes from 0 to 1 and R2 from 1 to 0. The discount
    // item is passed too and must keep its 1.
    toggleGoodsDisabled({goodsId("R1"), goodsId("R2"), goodsId(kDiscountGoodsSn)});
    EXPECT_EQ(column("select g_sn || ':' || g_jy from jxc_goods where g_sn in ('R1','R2','00000000') order by g_sn"),
              (QStringList{"00000000:1", "R1:1", "R2:0"}));

    // R6 is left out on purpose and keeps 1000:2, while the five given items change both the class
    // number and the class key, to 1001 and 3.
    reclassGoods({goodsId("R1"), goodsId("R2"), goodsId("R3"), goodsId("R4"), goodsId("R5")}, "1001");
    EXPECT_EQ(column("select g_sn || ':' || gc_sn || ':' || gc_cid from jxc_goods where g_sn like 'R%' order by g_sn"),
              (QStringList{"R1:1001:3", "R2:1001:3", "R3:1001:3", "R4:1001:3", "R5:1001:3", "R6:1000:2"}));
}

TEST_F(GoodsList, LevelPricesFromABasePriceTimesAFactor)
{
    addClass("A", 3, 1, "1001");
    addClass("A1", 4, 3, "1001100");
    addItem("L1", "一", "1001");
    addItem("L2", "二", "1001");
    addItem("L3", "三", "1001100");
    addItem("L4", "四", "1000");
    execSql("update jxc_goods set g_sj=10,g_sj3=4 where g_sn in ('L1','L3','L4')");  // L2 has no sale price
    struct Case {
        const char *name;
        int level;
        int base;
        const char *factor;
        bool all;
        const char *column;
        QStringList expected;  // L1..L4
    };
    // The cases build on each other. The first gives L1 10 × 0.85 = 8.5, and the second takes
    // level 3 as its own base, so 8.5 × 1.1 = 9.35. L3 is in the subclass and keeps 4 until the
    // last case takes in all goods: 10 × 0.3333 = 3.333. L2 has no base price and stays at 0.
    const Case cases[] = {
        {"class only, not its subclasses", 3, 0, "0.85", false, "g_sj3", {"8.5", "0", "4", "4"}},
        {"a level raised by itself", 3, 3, "1.1", false, "g_sj3", {"9.35", "0", "4", "4"}},
        {"all goods", 1, 0, "0.3333", true, "g_sj1", {"3.333", "0", "3.333", "3.333"}},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(succeeded(applyLevelPrices(c.level, c.base, c.factor, "1001", c.all))) << c.name;
        EXPECT_EQ(column(QString("select %1 from jxc_goods where g_sn like 'L%' order by g_sn").arg(c.column)), c.expected)
            << c.name;
    }
    // The factor is passed as text, so a word that is not a number gets this far and has to be
    // refused with a message.
    EXPECT_EQ(applyLevelPrices(2, 0, "x1", "1001", true).message(), "批发价系数必须是数字！");
}

// The grid menu's "批量定义批发价(&J)" opens the batch level prices of the
// focused item's class under the goods right, and nothing without it.
TEST_F(GoodsList, TheLevelPriceCommandOpensItsDialogOnlyUnderTheGoodsRight)
{
    addItem("L1", "一", "1001");
    // The two roles differ in qtcz, 1 for the one that may open the dialog and 0 for the one that
    // may not.
    execSql("insert into jxc_role (r_sn,r_name,qtcz) values ('100008','有权','1'),('100009','无权','0')");
    showOnClassA();
    for (const char *role : {"100009", "100008"}) {  // refused first: the dialog is kept once made
        SCOPED_TRACE(role);
        runtime().curRoleSn = QString::fromLatin1(role);
        const bool allowed = runtime().curRoleSn == "100008";
        // Emitted by hand in place of opening the menu, so that the action is brought up to date
        // for the role just set before its state is read.
        emit screen->grid->contextMenu()->aboutToShow();
        EXPECT_EQ(screen->actLevelPrices->text(), "批量定义批发价(&J)");
        EXPECT_EQ(screen->actLevelPrices->isEnabled(), allowed);
        if (allowed) {
            onModal(
                [](QWidget *d) {
                    auto *dialog = qobject_cast<TF_Spxxgl_Pfj *>(d);
                    ASSERT_NE(dialog, nullptr);
                    EXPECT_EQ(dialog->lblClass->text(), "A");
                    shoot(dialog, "spxxgl_pfj", dialog->sizeHint());
                },
                [&] { screen->actLevelPrices->trigger(); });
        } else {
            // Called directly because trigger() does nothing on a disabled action. The command has
            // to check the right itself, and the missing child shows that no dialog was even made.
            screen->openLevelPrices();
            EXPECT_EQ(screen->findChild<TF_Spxxgl_Pfj *>(), nullptr);
        }
    }
}

TEST_F(GoodsList, PasteOffersTheCopiedItemUnderAFreshCode)
{
    addClass("A", 3, 1, "1001");
    addItem("30000001", "样品", "1001");
    execSql("update jxc_goods set g_sptm='690123',gg_name='大号',g_sj=9 where g_sn='30000001'");
    screen->activate();
    screen->grid->locate("g_sn", "30000001");
    EXPECT_FALSE(screen->pasteEnabled());
    screen->copyGoods();
    EXPECT_TRUE(screen->pasteEnabled());
    onModal(
        [](QWidget *modal) {
            auto *add = qobject_cast<TF_Spxxgl_Add *>(modal);
            ASSERT_NE(add, nullptr);
            // The copied item holds 30000001, so the dialog offers the next code of the same
            // class.
            EXPECT_EQ(add->g_sn->text(), "30000002");
            EXPECT_EQ(add->gc_name->text(), "A");
            EXPECT_EQ(add->g_name->text(), "样品");
            EXPECT_EQ(add->gg_name->text(), "大号");
            EXPECT_EQ(add->g_sptm->text(), "") << "the barcode is not copied";
            EXPECT_EQ(add->g_sj->value(), Decimal(9));
        },
        [&] { screen->pasteGoods(); });
    // onModal() rejected the dialog, so a paste that the user cancels uses up the copy as well.
    EXPECT_FALSE(screen->pasteEnabled()) << "one paste per copy";
    EXPECT_TRUE(runtime().dialogResult.isEmpty());
    EXPECT_TRUE(runtime().docContext.isEmpty());
}

TEST_F(GoodsList, F6GoesToTheSearch)
{
    screen->activate();
    screen->show();
    QApplication::setActiveWindow(screen.get());
    // The focus starts in the grid, so finding it in the search field afterwards shows that F6
    // moved it.
    screen->grid->setFocus();
    QTest::keyClick(screen.get(), Qt::Key_F6);
    EXPECT_TRUE(screen->tkey->hasFocus());
}

namespace {
// The open in-place editor (closed ones wait for their deletion).
QLineEdit *openEditor(TF_Spxxgl *screen)
{
    // Item views create their editors as children of the viewport. A closed editor can still be
    // among them, so only a visible one counts, and null means that no edit is open.
    for (QLineEdit *e : screen->tree->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// Types a name into the open in-place editor and ends the edit with Enter.
void typeInPlace(TF_Spxxgl *screen, const QString &name)
{
    QLineEdit *editor = openEditor(screen);
    ASSERT_NE(editor, nullptr) << "no in-place editor";
    editor->selectAll();
    editor->insert(name);  // as typed: the editor's limit applies
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the view commits the edit queued
}

void renameInPlace(TF_Spxxgl *screen, const QString &name)
{
    // renameClass() must come first, because it opens the editor that typeInPlace() then looks
    // for.
    screen->classCommands->renameClass();
    typeInPlace(screen, name);
}
}  // namespace

// A refused rename leaves the tree as usable as before: the stored name is
// shown, and later renames and new classes are stored.
TEST_F(GoodsList, ARefusedRenameLeavesTheTreeUsable)
{
    showOnClassA();
    {
        messages::Script script;
        // The trigger makes the update of the class row fail. It is confined to this block, so the
        // renames that follow reach the table again.
        const testdb::FailingTrigger fail("before update", "jxc_goodsclass", "injected");
        renameInPlace(screen.get(), "工具");
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.lastText().contains("injected")) << script.lastText().toStdString();
    }
    EXPECT_EQ(screen->tree->current().name, "A");
    EXPECT_TRUE(screen->tree->selectName("A")) << "the tree shows the stored name";
    EXPECT_EQ(value("select gc_name from jxc_goodsclass where gc_key=3"), "A");

    renameInPlace(screen.get(), "五金");
    EXPECT_EQ(value("select gc_name from jxc_goodsclass where gc_key=3"), "五金");
    EXPECT_EQ(screen->tree->current().name, "五金");

    // A new class is named in place as well.
    ASSERT_TRUE(screen->tree->selectNth(0));
    // Creating a class opens the same kind of editor as renaming, so the name can be typed by the
    // same helper.
    screen->classCommands->createClass();
    typeInPlace(screen.get(), "电器");
    EXPECT_EQ(count("select count(*) from jxc_goodsclass where gc_name='电器'"), 1);
}

// Names up to the 64 characters of the column are stored, with their pinyin
// code cut to its 32 characters as goods codes are; the editor takes no more.
TEST_F(GoodsList, LongClassNamesAreStoredWithTheirPinyinCodeCut)
{
    showOnClassA();
    messages::Script script;
    const QString name40 = QString("五金").repeated(20);
    // The name has 40 characters and fits the column. Its pinyin code would be 40 letters, WJ
    // twenty times, and is cut to 32, which is WJ sixteen times.
    renameInPlace(screen.get(), name40);
    EXPECT_EQ(script.texts(), QStringList{});
    EXPECT_EQ(row("select gc_name,gc_jm from jxc_goodsclass where gc_key=3"), name40 + "|" + QString("WJ").repeated(16));

    // Of the 70 characters the editor keeps 64, and their code of 64 letters J is again cut to 32.
    // No message appears, since the name is already short enough when it is stored.
    renameInPlace(screen.get(), QString("甲").repeated(70));
    EXPECT_EQ(value("select gc_name from jxc_goodsclass where gc_key=3"), QString("甲").repeated(64));
    EXPECT_EQ(value("select gc_jm from jxc_goodsclass where gc_key=3"), QString("J").repeated(32));
    EXPECT_EQ(script.texts(), QStringList{});
}
