// The purchase receipt's approval dialog and header editor, driven
// offscreen with scripted answers.

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "approval.h"
#include "cgjh.h"
#include "cgjh_check.h"
#include "cgjh_rules.h"
#include "combos.h"
#include "datamodule.h"
#include "displayformats_widgets.h"
#include "enginefixture.h"
#include "headeredit.h"
#include "messages.h"
#include "modidatejh.h"
#include "cgth_rules.h"
#include "runtime.h"
#include "whenshown.h"

namespace {
// The digits after CJ are the document's date, 260305 for 2026-03-05. The header editor tests rely
// on number and date agreeing.
const QString kNumber = QStringLiteral("CJ26030510001");
}  // namespace

// Every test starts from one unapproved receipt of two lines, plus a second warehouse, supplier
// and user to change to. As it is the only receipt at first, many checks read jxc_jhd without a
// filter.
class PendingDialogs : public EngineTest {
protected:
    // The operator tabs out of the date field.
    static void leaveDate(TF_ModiDateJh &editor)
    {
        // The event goes straight to the date field, so no real focus is needed offscreen. The
        // reason matters: Tab counts as leaving the field, while a change of the active window
        // does not.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(editor.dateCg, &out);
    }
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip inside the base SetUp only returns from that function. Without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"));
        addGoods("B", QStringLiteral("乙商品"));
        addWarehouse("100002", QStringLiteral("二号仓库"));
        addSupplier("100002", QStringLiteral("第二供货商"));
        // The handler list leaves out a user with u_jy at 1, so every user is enabled here; the
        // test for the missing handler switches one off again.
        execSql("update jxc_user set u_cg=1,u_jy=0");
        execSql("update jxc_ghsxx set ghs_forbid=0");
        execSql("insert into jxc_user (u_sn,u_name,u_jm,u_cg,u_xs,u_kc,u_jy,u_tc) values ('100009',?,'',1,0,0,0,0)",
                {QStringLiteral("小王")});
        // A receipt of 100 entered by another operator, settled at the paid amount.
        purchase(kNumber, "2026-03-05", {{"A", "2", "30"}, {"B", "4", "10"}}, "", 0);
        // The operator Y differs from admin, who approves, so the dialog's operator label and the
        // saved checker cannot be confused. The lines make 2 × 30 + 4 × 10 = 100, the amount due
        // that later checks expect.
        execSql("update jxc_jhd set a_name='Y',j_note=?", {QStringLiteral("原备注")});
    }
    CgjhRules rules;
};

TEST_F(PendingDialogs, ApprovalDialogWithoutTheCostRightShowsNoMoney)
{
    runtime().costPriceRight = false;
    TF_Cgjh_Check dialog(rules);
    ASSERT_TRUE(dialog.load(kNumber));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("单据审核确认"));
    EXPECT_EQ(QStringList({dialog.lblNumber->text(), dialog.lblDate->text(), dialog.lblPartner->text(),
                           dialog.lblOperator->text(), dialog.tNote->toPlainText()}),
              QStringList({kNumber, "2026-03-05", QStringLiteral("普通供货商"), "Y", QStringLiteral("原备注")}));
    // Asks isHidden, because before the dialog is shown isVisible would be false for every child
    // and would prove nothing.
    EXPECT_TRUE(dialog.tPaid->isHidden());
    EXPECT_TRUE(dialog.lblDue->isHidden());
    EXPECT_TRUE(dialog.comSettle->isHidden());
    EXPECT_EQ(dialog.comSettle->currentIndex(), 0);
    // Esc only closes.
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(value("select j_status from jxc_jhd"), "0");

    // The same dialog object is loaded again after Esc, so closing it must not leave it unusable
    // or marked as approved.
    ASSERT_TRUE(dialog.load(kNumber));
    // The blanks around the note are there to show that it is saved trimmed.
    dialog.tNote->setPlainText(QStringLiteral("  审核备注  "));
    dialog.show();
    // Collects the messages and gives the scripted answers, so it has to exist before the key
    // press that may raise one. An empty list afterwards means that the approval went through
    // without a word.
    messages::Script script;
    QTest::keyClick(&dialog, Qt::Key_F5);
    EXPECT_TRUE(dialog.approved());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(script.texts(), QStringList());
    // Paid stays as saved: nothing is balanced.
    EXPECT_EQ(row("select j_status,j_checker,j_note,j_yfje,j_sfje,j_yhje from jxc_jhd"),
              QStringLiteral("1|admin|审核备注|100|100|0"));
    // A line for goods 00000000 appears only when the paid amount differs from the amount due, as
    // the next test shows.
    EXPECT_EQ(value("select count(*) from jxc_jhsp where g_sn='00000000'"), "0");
}

TEST_F(PendingDialogs, ApprovalDialogWithTheCostRightTakesThePaidAmount)
{
    setParam("cs_xsjgts", "1");
    runtime().costPriceRight = true;
    TF_Cgjh_Check dialog(rules);
    ASSERT_TRUE(dialog.load(kNumber));
    EXPECT_FALSE(dialog.tPaid->isHidden());
    EXPECT_FALSE(dialog.lblDue->isHidden());
    EXPECT_TRUE(dialog.comSettle->isHidden());
    // Paying 80 of 100 leaves a difference of 20. It is saved in j_yhje, and a line of -20 for
    // goods 00000000 brings the lines to the same total as the payment.
    dialog.tPaid->setValue(Decimal::fromString("80"));
    dialog.show();
    messages::Script script;
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
    EXPECT_TRUE(dialog.approved());
    EXPECT_EQ(row("select j_status,j_yfje,j_sfje,j_yhje from jxc_jhd"), "1|100|80|20");
    EXPECT_EQ(row("select jh_zje from jxc_jhsp where g_sn='00000000'"), "-20");
}

TEST_F(PendingDialogs, ApprovalDialogRefusalsAreShownAndTheDialogCloses)
{
    struct Case {
        const char *name;
        // Runs after the dialog has loaded the receipt, to act as a change made elsewhere while
        // the dialog is open. Approval must therefore check again and not rely on what was loaded.
        std::function<void(CgjhRules &)> meanwhile;
        QString shownStart;
        QString status;
    };
    // The order matters: the second case leaves the receipt approved, and an approved receipt can
    // no longer be loaded.
    const QList<Case> cases = {
        {"a pending stocktaking of the warehouse",
         [](CgjhRules &) {
             execSql("insert into jxc_kcpd (gl_djh,ck_sn,pd_rq,pd_status,a_name) "
                     "values ('PD26030110001','100001','2026-03-01',0,'admin')");
             execSql("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,a_name) values ('PD26030110001','A',1,1,'admin')");
         },
         QStringLiteral("还有未审核的库存盘点单"), "0"},
        {"approved by another workstation",
         [](CgjhRules &r) { ASSERT_TRUE(succeeded(approveDocument(r.kind(), r, kNumber, "other", "2026-03-05"))); },
         QStringLiteral("单据CJ26030510001已经审核或不存在"), "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the stocktaking of the first case, which would otherwise also block the approval
        // that the second case performs.
        execSql("delete from jxc_kcpd");
        execSql("delete from jxc_kcpdsp");
        TF_Cgjh_Check dialog(rules);
        ASSERT_TRUE(dialog.load(kNumber));
        dialog.tNote->setPlainText(QStringLiteral("不应写入"));
        dialog.show();
        c.meanwhile(rules);
        // Taken after the outside change, so that the comparison covers only what the refused
        // approval might have written.
        const auto before = snapshot();
        messages::Script script;
        QTest::keyClick(&dialog, Qt::Key_F5);
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(script.texts().first().startsWith(c.shownStart)) << script.texts().first().toStdString();
        EXPECT_FALSE(dialog.approved());
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(value("select j_status from jxc_jhd"), c.status);
        EXPECT_NE(value("select j_note from jxc_jhd"), QStringLiteral("不应写入"));
    }
    // An approved document does not open.
    messages::Script script;
    // The last case above has approved the receipt, so load reports false and gives one message as
    // the reason.
    EXPECT_FALSE(TF_Cgjh_Check(rules).load(kNumber));
    EXPECT_EQ(script.texts().size(), 1);
}

// As the date stays the same, the receipt keeps its number while the three combos change their
// columns. The saved number must equal the loaded one.
TEST_F(PendingDialogs, HeaderEditorKeepsTheNumberForWarehouseSupplierAndHandler)
{
    TF_ModiDateJh editor("cgjh", rules);
    ASSERT_TRUE(editor.load(kNumber));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("修改开单日期"));
    EXPECT_EQ(editor.lblNumber->text(), kNumber);
    EXPECT_EQ(editor.dateCg->date(), QDate(2026, 3, 5));
    EXPECT_EQ(QStringList({currentComboKey(editor.comCk), currentComboKey(editor.comPartner),
                           currentComboKey(editor.comHandler)}),
              QStringList({"100001", "100001", "100001"}));
    selectComboKey(editor.comCk, "100002");
    selectComboKey(editor.comPartner, "100002");
    selectComboKey(editor.comHandler, "100009");
    editor.show();
    messages::Script script;
    QTest::keyClick(&editor, Qt::Key_F5);
    EXPECT_EQ(script.texts(), QStringList());
    EXPECT_EQ(editor.savedNumber(), kNumber);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(row("select gl_djh,ck_sn,ghs_sn,u_sn,j_jhrq from jxc_jhd"), kNumber + "|100002|100002|100009|2026-03-05");
}

TEST_F(PendingDialogs, HeaderEditorShowsAndTakesTheNumberOfANewDate)
{
    // Two numbers of the new day are taken in different ways: 0001 by a saved receipt and 0002
    // only by a draft line of another operator. Both count, so the next free one is 0003.
    purchase("CJ26030610001", "2026-03-06", {{"A", "1", "1"}});
    execSql("insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_zje,a_name,t_ph) values ('CJ26030610002','A',1,1,1,'Z','')");
    TF_ModiDateJh editor("cgjh", rules);
    ASSERT_TRUE(editor.load(kNumber));
    editor.show();
    messages::Script script;
    editor.dateCg->setDate(QDate(2026, 3, 6));
    // The label gets the number of the new date once the field is left. Going back to the
    // document's own date, below, restores the label without that.
    leaveDate(editor);
    EXPECT_EQ(editor.lblNumber->text(), "CJ26030610003");
    // Back on its own date, its own number.
    editor.dateCg->setDate(QDate(2026, 3, 5));
    EXPECT_EQ(editor.lblNumber->text(), kNumber);
    editor.dateCg->setDate(QDate(2026, 3, 6));
    // Saves without leaving the field first, so the new number must be settled by the save itself.
    // Both lines of the receipt have to follow it.
    QTest::keyClick(&editor, Qt::Key_F5);
    EXPECT_EQ(script.texts(), QStringList());
    EXPECT_EQ(editor.savedNumber(), "CJ26030610003");
    EXPECT_EQ(value("select count(*) from jxc_jhsp where gl_djh='CJ26030610003'"), "2");
    EXPECT_EQ(value("select j_jhrq from jxc_jhd where gl_djh='CJ26030610003'"), "2026-03-06");
}

TEST_F(PendingDialogs, HeaderEditorAsksAboutAFutureDate)
{
    // Counted from today, because the question depends on the computer's clock and a fixed date
    // would one day lie in the past.
    const QDate future = QDate::currentDate().addDays(3);
    const QString question = QStringLiteral("您选择的日期：") + future.toString("yyyy-MM-dd") +
                             QStringLiteral("，\r\n\r\n大于计算机的当前日期：") +
                             QDate::currentDate().toString("yyyy-MM-dd") + QStringLiteral("，\r\n\r\n确认继续吗？");
    TF_ModiDateJh editor("cgjh", rules);
    ASSERT_TRUE(editor.load(kNumber));
    editor.show();
    {
        messages::Script script;
        script.answer(messages::Answer::No);
        editor.dateCg->setDate(future);
        EXPECT_EQ(script.texts(), QStringList{question});
        // Refused: the document's own date, not today.
        EXPECT_EQ(editor.dateCg->date(), QDate(2026, 3, 5));
        // After the refusal the field holds the document's own date again, so leaving it must not
        // hand out another number.
        leaveDate(editor);
        EXPECT_EQ(editor.lblNumber->text(), kNumber);
    }
    {
        messages::Script script;
        script.answer(messages::Answer::Yes);
        editor.dateCg->setDate(future);
        editor.dateCg->setDate(future.addDays(1));  // answered: not asked again while in the field
        // A question box taking the focus is not leaving the field.
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(editor.dateCg, &away);
        editor.dateCg->setDate(future.addDays(2));
        editor.dateCg->setDate(future.addDays(1));
        // Four date changes within one visit to the field raise a single question.
        EXPECT_EQ(script.texts(), QStringList{question});
        EXPECT_EQ(editor.dateCg->date(), future.addDays(1));
        leaveDate(editor);
        // Compares only the prefix with the date, which is the part that the chosen day decides.
        EXPECT_TRUE(editor.lblNumber->text().startsWith("CJ" + future.addDays(1).toString("yyMMdd")));
    }
}

TEST_F(PendingDialogs, HeaderEditorRefusesAMissingHandler)
{
    execSql("update jxc_user set u_jy=1 where u_sn='100001'");  // disabled since
    TF_ModiDateJh editor("cgjh", rules);
    ASSERT_TRUE(editor.load(kNumber));
    // The receipt still names user 100001, but the list no longer offers that user, so nothing is
    // selected. Saving must then ask for a handler and write nothing, and the editor stays open
    // for the choice.
    EXPECT_EQ(editor.comHandler->currentIndex(), -1);
    editor.show();
    const auto before = snapshot();
    messages::Script script;
    QTest::keyClick(&editor, Qt::Key_F5);
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("请选择经办人！")});
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(snapshot(), before);
}

// Moves a return of 2 A and 1 B to a warehouse that holds 1 A and no B, and goes through the
// outcomes in turn: goods missing there, too little stock with cs_kc at 0, and a question with
// cs_kc at 1.
TEST_F(PendingDialogs, ReturnHeaderEditorChecksTheNewWarehouse)
{
    const CgthRules returns;
    openingStock("A", "100001", "5", "10");
    openingStock("B", "100001", "5", "10");
    openingStock("A", "100002", "1", "10");
    purchaseReturn("CT26030510001", "2026-03-05", {{"A", "2", "10"}, {"B", "1", "10"}});
    TF_ModiDateJh editor("cgth", returns);
    ASSERT_TRUE(editor.load("CT26030510001"));
    selectComboKey(editor.comCk, "100002");
    editor.show();
    {
        messages::Script script;
        QTest::keyClick(&editor, Qt::Key_F5);
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("当前仓库中不存在商品：“B”，不能更换仓库！")});
        EXPECT_TRUE(editor.isVisible());  // another warehouse may be chosen
    }
    // B is now present, which leaves A as the only obstacle: 2 are to be returned and 1 is held.
    openingStock("B", "100002", "3", "10");
    setParam("cs_kc", 0);
    // Taken after the new stock and the parameter are in place, so any difference later would come
    // from the refused save.
    const auto stocked = snapshot();
    {
        messages::Script script;
        QTest::keyClick(&editor, Qt::Key_F5);
        EXPECT_EQ(script.texts(),
                  QStringList{QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“A 甲商品”：不能退货！")});
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(editor.savedNumber(), "");
    }
    EXPECT_EQ(snapshot(), stocked);
    setParam("cs_kc", 1);
    // No comes first because Yes moves the document to 100002, and a move to that warehouse could
    // then no longer be tried. Each round loads the document again, since the editor closes after
    // either answer.
    for (const messages::Answer a : {messages::Answer::No, messages::Answer::Yes}) {
        ASSERT_TRUE(editor.load("CT26030510001"));
        selectComboKey(editor.comCk, "100002");
        editor.show();
        messages::Script script;
        script.answer(a);
        QTest::keyClick(&editor, Qt::Key_F5);
        EXPECT_EQ(script.shown().size(), 1);
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(value("select ck_sn from jxc_thd"), a == messages::Answer::Yes ? "100002" : "100001");
    }
}

TEST_F(PendingDialogs, TheReceiptScreenOpensItsDialogsInItsMode)
{
    TF_Cgjh screen;
    // A value from outside that must be back once the editor has closed. While the editor is open
    // the mode is cgjh.
    runtime().modiDateMode = "outer";
    TF_ModiDateJh *first = nullptr;
    // Registered before the call, because openHeaderEditor returns only after the dialog has
    // closed and the test gets no other turn to press keys in it.
    whenShown<TF_ModiDateJh>([&first](TF_ModiDateJh *e) {
        first = e;
        EXPECT_EQ(runtime().modiDateMode, "cgjh");
        EXPECT_EQ(e->mode(), "cgjh");
        selectComboKey(e->comCk, "100002");
        QTest::keyClick(e, Qt::Key_F5);
    });
    EXPECT_EQ(screen.openHeaderEditor(kNumber), kNumber);
    EXPECT_EQ(runtime().modiDateMode, "outer");
    EXPECT_EQ(value("select ck_sn from jxc_jhd"), "100002");
    // Kept for the next use; leaving it saves nothing.
    whenShown<TF_ModiDateJh>([&first](TF_ModiDateJh *e) {
        // The same editor object is used again, yet it must show the warehouse saved a moment ago
        // and not its earlier contents.
        EXPECT_EQ(e, first);
        EXPECT_EQ(currentComboKey(e->comCk), "100002");
        QTest::keyClick(e, Qt::Key_Escape);
    });
    // An empty number tells the caller that nothing was saved.
    EXPECT_EQ(screen.openHeaderEditor(kNumber), "");

    whenShown<TF_Cgjh_Check>([](TF_Cgjh_Check *d) { QTest::keyClick(d, Qt::Key_F5); });
    messages::Script script;
    screen.openApprovalDialog(kNumber);
    EXPECT_EQ(script.texts(), QStringList());
    EXPECT_EQ(value("select j_status from jxc_jhd"), "1");
    // An approved receipt opens neither dialog: the reason is shown.
    EXPECT_EQ(screen.openHeaderEditor(kNumber), "");
    screen.openApprovalDialog(kNumber);
    // One message for each refused dialog. The approval before them added none to the same script.
    EXPECT_EQ(script.texts().size(), 2);
}
