// The goods add and modify dialogs as the user meets them: keys, automatic
// codes, the hand-off to a purchase screen, the lists of units and colours.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QTimer>

#include "categorytree.h"
#include "displayformats_widgets.h"
#include "lookuplists.h"
#include "masterdata_commands.h"
#include "masterdatafixture.h"
#include "messages.h"
#include "runtime.h"
#include "spxxgl_add.h"

namespace {

// Plays the user at the goods add and modify dialogs and checks the runtime() values and the
// jxc_goods rows they leave behind. Each test gets a fresh owner widget for its dialogs and the
// class 五金, number 1001. A test fetches a dialog for that owner, activates it, fills its fields
// and saves by key or by call. Where a call blocks in a modal dialog, a single-shot timer queued
// beforehand does the user's part. A messages::Script in scope collects the words the dialog would
// show.
class GoodsDialogs : public MasterdataTest {
protected:
    void SetUp() override
    {
        MasterdataTest::SetUp();
        owner = std::make_unique<QWidget>();
        addClass("五金", 3, 1, "1001");
    }
    void TearDown() override
    {
        // The owner goes first, so that whatever belongs to it is destroyed while the things set
        // up by the base fixture still exist.
        owner.reset();
        MasterdataTest::TearDown();
    }
    void chooseClass(GoodsEditDialog *d, const QString &name)
    {
        // The panel is shown before the tree is searched, as the user would do it. A failed
        // ASSERT_TRUE returns from this helper only, so the calling test goes on without a class.
        d->showClassPanel();
        ASSERT_TRUE(d->classTree->selectName(name));
        d->chooseClass();
    }
    std::unique_ptr<QWidget> owner;
};

}  // namespace

TEST_F(GoodsDialogs, PurchaseHandOffSavesOneItemAndReturnsItsCode)
{
    runtime().docContext = "cgjh";  // the purchase screen's own value
    QString code;
    bool quantityHidden = false;
    // Queued before addGoodsForPurchase(), which blocks until its dialog closes. The timer fires
    // inside that modal loop, where the dialog can be found as the active modal widget.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TF_Spxxgl_Add *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // Read while the dialog is open: a child of a closed window is invisible in any case, so a
        // later check would prove nothing.
        quantityHidden = !d->g_kc->isVisible();
        chooseClass(d, "五金");
        d->g_sn->setText("H1");
        d->g_name->setText("合页");
        QTest::keyClick(d, Qt::Key_F5);
    });
    code = addGoodsForPurchase(owner.get());
    EXPECT_EQ(code, "H1");
    EXPECT_TRUE(quantityHidden);
    EXPECT_FALSE(goodsAddDialog(owner.get())->isVisible()) << "one save closes it";
    EXPECT_EQ(runtime().docContext, "cgjh");
    EXPECT_EQ(runtime().subDialogMode, "");
    EXPECT_EQ(row("select gc_sn,g_kc from jxc_goods where g_sn='H1'"), "1001|0");
}

TEST_F(GoodsDialogs, AutomaticCodesFollowTheClassAndTheNextItem)
{
    // The parameter is set before activate(), so the dialog starts with automatic codes on.
    setParam("cs_spbh", 1);
    messages::Script script;
    TF_Spxxgl_Add *d = goodsAddDialog(owner.get());
    ExchangeValue context(&Runtime::docContext, "spxxgl");
    ASSERT_TRUE(d->activate());
    chooseClass(d, "五金");
    EXPECT_EQ(d->g_sn->text(), "30000001");
    d->g_name->setText("合页");
    d->save();
    EXPECT_EQ(script.texts(), QStringList{});
    EXPECT_EQ(value("select g_name from jxc_goods where g_sn='30000001'"), "合页");
    EXPECT_EQ(d->g_sn->text(), "30000002") << "the dialog stays for the next item of the class";
    EXPECT_EQ(d->g_name->text(), "");

    // A duplicate name is saved only when the user agrees.
    d->chkAlert->setChecked(true);
    // The same name now goes with the offered code 30000002. The user's agreement is not given
    // here, so the question is the only message and the count stays at 1 from the first save.
    d->g_name->setText("合页");
    d->save();
    EXPECT_EQ(script.texts(), QStringList{"商品名称已经存在，确认输入吗？"});
    EXPECT_EQ(count("select count(*) from jxc_goods where g_name='合页'"), 1);
}

TEST_F(GoodsDialogs, PinyinCodesFollowTheName)
{
    setParam("cs_pyjm", 1);
    TF_Spxxgl_Add *d = goodsAddDialog(owner.get());
    ASSERT_TRUE(d->activate());
    // Chinese names come from an input method.
    QInputMethodEvent typed;
    // A commit string enters the field as a user's edit and emits textEdited, whereas setText()
    // emits only textChanged. The code LS is made of the initials of the two characters, luo and
    // si.
    typed.setCommitString("螺丝");
    QApplication::sendEvent(d->g_name, &typed);
    EXPECT_EQ(d->g_sn->text(), "LS");
}

TEST_F(GoodsDialogs, EnterMovesToTheNextFieldAndEscCloses)
{
    TF_Spxxgl_Add *d = goodsAddDialog(owner.get());
    ASSERT_TRUE(d->activate());
    d->show();
    // hasFocus() is true only inside the active window, so the dialog must be shown and active
    // before the focus moves can be checked.
    QApplication::setActiveWindow(d);
    d->g_sn->setFocus();
    QTest::keyClick(d->g_sn, Qt::Key_Return);
    EXPECT_TRUE(d->g_name->hasFocus());
    QTest::keyClick(d->g_name, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(GoodsDialogs, ModifyKeepsANameNoLongerInItsList)
{
    addItem("M1", "旧单位");
    // Written straight into the row and not through addLookupName(), so this test never puts 箱 or
    // 紫 into the lists that the dialog offers.
    execSql("update jxc_goods set dw_name='箱',color_name='紫' where g_sn='M1'");
    TF_Spxxgl_Modi *d = goodsModifyDialog(owner.get());
    ASSERT_TRUE(d->activate(goodsId("M1")));
    EXPECT_EQ(d->ComDw->currentText(), "箱");
    // Saved with neither field touched: if the dialog had fallen back to an empty choice, this
    // save would overwrite the stored unit and colour.
    d->save();
    EXPECT_EQ(row("select dw_name,color_name from jxc_goods where g_sn='M1'"), "箱|紫");
}

TEST_F(GoodsDialogs, ListsHandTheChosenNameBackToTheCallingDialog)
{
    TF_Spxxgl_Add *d = goodsAddDialog(owner.get());
    ASSERT_TRUE(d->activate());
    // The name is added after activate(), so the dialog has to accept a colour that came into
    // being while it was open.
    const LookupAddResult colour = addLookupName(LookupKind::Colour, "紫");
    handLookupBack(LookupKind::Colour, colour.name);
    EXPECT_EQ(d->comColor->currentText(), "紫");

    // Another dialog's word hands nothing to this one.
    ExchangeValue caller(&Runtime::callerForm, "spxxgl_modi");
    handLookupBack(LookupKind::Colour, "红色");
    EXPECT_EQ(d->comColor->currentText(), "紫");
}

TEST_F(GoodsDialogs, WhatTheDialogsHandDownIsPutBackWhenTheyClose)
{
    addItem("M1", "箱");
    messages::Script script;
    // An opener's own values, as a document screen may hold them.
    runtime().callerForm = "jh";
    // Neither opener value is empty or one that the dialogs set themselves, so clearing them on
    // close instead of putting them back would fail the checks below.
    runtime().dialogResult = "xs";

    TF_Spxxgl_Add *add = goodsAddDialog(owner.get());
    ASSERT_TRUE(add->activate());
    EXPECT_EQ(runtime().callerForm, "spxxgl_add");  // the lists hand back to it
    EXPECT_EQ(runtime().dialogResult, scratchGoodsOwner(runtime().curOperatorName));
    add->reject();
    EXPECT_EQ(runtime().callerForm, "jh");
    EXPECT_EQ(runtime().dialogResult, "xs");

    TF_Spxxgl_Modi *modify = goodsModifyDialog(owner.get());
    // An id without an item makes activate() return false. The opener's values must still stand
    // then, as no closing dialog would put them back.
    EXPECT_FALSE(modify->activate(-1));  // gone: nothing handed down
    EXPECT_EQ(runtime().callerForm, "jh");
    ASSERT_TRUE(modify->activate(goodsId("M1")));
    EXPECT_EQ(runtime().callerForm, "spxxgl_modi");
    EXPECT_EQ(runtime().dialogResult, "M1");
    // The add dialog was left by reject() and this one is left by saving, so both ways of closing
    // are seen to put the values back.
    modify->save();  // closes it
    EXPECT_FALSE(modify->isVisible());
    EXPECT_EQ(runtime().callerForm, "jh");
    EXPECT_EQ(runtime().dialogResult, "xs");
}

// Choosing from one of the three lists refills that list only: the unit,
// colour and shelf already chosen stay, and the save stores all three.
TEST_F(GoodsDialogs, ChoosingFromOneListKeepsTheOtherTwo)
{
    setParam("cs_ys", 1);
    setParam("cs_huojia", 1);
    addLookupName(LookupKind::Unit, "箱");
    addLookupName(LookupKind::Shelf, "甲架");
    TF_Spxxgl_Add *d = goodsAddDialog(owner.get());
    ASSERT_TRUE(d->activate());
    chooseClass(d, "五金");
    d->g_sn->setText("K1");
    d->g_name->setText("扣件");
    // findText() gives -1 for a missing entry, which would clear the choice; the later checks for
    // 箱 and 甲架 therefore also prove that both names were in the lists.
    d->ComDw->setCurrentIndex(d->ComDw->findText("箱"));
    d->comHjxx->setCurrentIndex(d->comHjxx->findText("甲架"));
    addLookupName(LookupKind::Colour, "紫");

    // The colour button opens the colour list; its newest colour is
    // current, and "确定" hands it back.
    QString colourDuringList = "unset";
    QTimer::singleShot(0, [&] {
        auto *list = qobject_cast<LookupListScreen *>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        // Read before the click on btnOk, because afterwards the field holds the colour handed
        // back and the clearing could no longer be seen.
        colourDuringList = d->comColor->currentText();
        QTest::mouseClick(list->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(d->btnColor, Qt::LeftButton);
    EXPECT_EQ(colourDuringList, "") << "the button clears its own field";
    EXPECT_EQ(d->comColor->currentText(), "紫");
    EXPECT_EQ(d->ComDw->currentText(), "箱");
    EXPECT_EQ(d->comHjxx->currentText(), "甲架");

    // The same from the shelf list: the colour and unit stay.
    QTimer::singleShot(0, [&] {
        auto *list = qobject_cast<LookupListScreen *>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list->btnOk, Qt::LeftButton);
    });
    QTest::mouseClick(d->btnHjxx, Qt::LeftButton);
    // The shelf was 甲架 before the button was pressed, so the new value can only have come from the
    // list.
    EXPECT_EQ(d->comHjxx->currentText(), "默认货架");
    EXPECT_EQ(d->comColor->currentText(), "紫");
    EXPECT_EQ(d->ComDw->currentText(), "箱");

    d->save();
    EXPECT_EQ(row("select dw_name,color_name,hj_name from jxc_goods where g_sn='K1'"), "箱|紫|默认货架");
}

// An opening stock typed below 0 is refused with a word, and nothing is
// booked.
TEST_F(GoodsDialogs, NegativeOpeningStockIsRefused)
{
    messages::Script script;
    TF_Spxxgl_Add *d = goodsAddDialog(owner.get());
    ASSERT_TRUE(d->activate());
    chooseClass(d, "五金");
    d->g_sn->setText("N1");
    d->g_name->setText("钉子");
    d->show();
    QApplication::setActiveWindow(d);
    d->g_kc->setFocus();
    // The typed characters replace the selected text; without the selection, -3 would be mixed
    // with the quantity already in the field.
    d->g_kc->selectAll();
    QTest::keyClicks(d->g_kc, "-3");
    // The key goes to the dialog while g_kc keeps the focus, so the save has to see the typed
    // figure without the user leaving the field first.
    QTest::keyClick(d, Qt::Key_F5);
    EXPECT_EQ(script.texts(), QStringList{"期初库存不能小于0！"});
    EXPECT_EQ(count("select count(*) from jxc_goods where g_sn='N1'"), 0);
    EXPECT_EQ(count("select count(*) from jxc_goodslist where g_sn='N1'"), 0);

    // Only the quantity is corrected. The refused save left class, code and name in the dialog, so
    // this save stores N1 with 3.
    d->g_kc->setValue(Decimal::fromString("3"));
    d->save();
    EXPECT_EQ(row("select g_kc from jxc_goods where g_sn='N1'"), "3");
}
