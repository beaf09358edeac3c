// The receivable and payable screens offscreen: the four registration
// lists (partner panel, entry dialog, approval on save, approve all,
// cancelling, the refusals) and the two ledgers (detail and summary,
// "所有客户", the recalculation dialog), and the lists they print.

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "datagrid.h"
#include "datamodule.h"
#include "displayformats_widgets.h"
#include "enginefixture.h"
#include "messages.h"
#include "partnerledger.h"
#include "partnerledgerscreen.h"
#include "periodbar.h"
#include "registrationentry.h"
#include "registrationlist.h"
#include "report.h"
#include "runtime.h"
#include "whenshown.h"

#include "screenshot.h"

namespace {
// Seeds two customers and two suppliers for each test and offers helpers that work the widgets as
// a user would. The helpers are static and act only on the screen or grid handed to them.
class AccountsScreens : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base SetUp() leaves only that function, so this one has to return by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        addCustomer("K1", "甲客户");
        addCustomer("K2", "乙客户");
        addSupplier("G1", "甲供货商");
        addSupplier("G2", "乙供货商");
        // The short codes differ in their first letter, so that typing part of one finds a single
        // partner: "ykh" finds K2 and "JGH" finds G1.
        execSql("update jxc_khxx set kh_forbid=0,kh_jm='JKH' where kh_sn='K1'");
        execSql("update jxc_khxx set kh_forbid=0,kh_jm='YKH' where kh_sn='K2'");
        execSql("update jxc_ghsxx set ghs_forbid=0,ghs_jm='JGHS' where ghs_sn='G1'");
        execSql("update jxc_ghsxx set ghs_forbid=0,ghs_jm='YGHS' where ghs_sn='G2'");
        // Approval on save is off by default here, so new entries stay pending until a test
        // approves them.
        setParam("cs_shdj", 0);
    }
    // Chooses the partner through the panel as a user does: typing opens
    // it filtered, F5 takes the focused row.
    static void choosePartner(PeriodBar *bar, QWidget *screen, const QString &typed)
    {
        // Chinese text cannot be typed key by key here: the edit as a user
        // leaves it.
        bar->tName->setFocus();
        bar->tName->setText(typed);
        // setText() does not emit textEdited(), which Qt sends for typing only, so the signal is
        // emitted by hand.
        emit bar->tName->textEdited(typed);
        ASSERT_FALSE(bar->panel->isHidden());
        // F5 takes the focused row, so the typed text has to leave exactly one. A failed ASSERT
        // leaves only this helper; the calling test goes on.
        ASSERT_EQ(bar->panel->grid->rowCount(), 1);
        QTest::keyClick(screen, Qt::Key_F5);
        EXPECT_TRUE(bar->panel->isHidden());
    }
    // Adds an entry of the amount through the dialog.
    static void addThroughDialog(RegistrationList &list, const QString &amount, const QString &note = "")
    {
        // The handler has to be in place before the click that opens the dialog, because the
        // dialog is worked and closed while click() is still running.
        whenShown<RegistrationEntryDialog>([amount, note](RegistrationEntryDialog *d) {
            d->tAmount->setValue(Decimal::fromString(amount));
            d->tNote->setText(note);
            QTest::keyClick(d, Qt::Key_F5);
        });
        list.btnAdd->click();
    }
    // Turns each row into one string of its displayed cells, so that a whole grid compares with a
    // short list: the fields K1, 收款 and 70.00 become "K1|收款|70.00".
    static QStringList shown(const DataGrid *grid, const QStringList &fields)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList cells;
            for (const QString &f : fields)
                cells << grid->displayText(r, f);
            out << cells.join('|');
        }
        return out;
    }
};
}  // namespace

// Takes one entry through its whole life on each of the four screens: added, approved, cancelled,
// modified and deleted. The deletion at the end leaves the list empty again.
TEST_F(AccountsScreens, EachRegistrationListEntersApprovesAndCancelsItsKind)
{
    struct Case {
        const char *screen;
        const char *typed;  // finds one partner
        const char *partner;
    };
    // The typed texts cover different ways to find a partner: part of the name, the short code in
    // lower case, the start of the short code, and the partner's own code.
    const Case cases[] = {
        {"TF_Yskdj", "甲客", "K1"},
        {"TF_Ysksk", "ykh", "K2"},
        {"TF_Yfkdj", "JGH", "G1"},
        {"TF_Yfkfk", "G2", "G2"},  // suppliers are found by code too
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        const RegistrationScreen &s = registrationScreen(c.screen);
        RegistrationList list(s);
        list.activate();
        EXPECT_EQ(list.windowTitle(), s.caption);
        EXPECT_TRUE(list.btnCheck->isEnabled());
        // Stands in for the operator: answer() supplies the reply to a coming question, and
        // lastText() gives the text shown last.
        messages::Script script;
        // No partner is chosen yet, so adding must end in the refusal and open no entry dialog.
        list.btnAdd->click();
        EXPECT_EQ(script.lastText(), s.noPartner);

        choosePartner(list.bar, &list, c.typed);
        // The kind of partner picks the member to read: a customer's code is expected in curKhSn,
        // a supplier's in curGhsSn.
        EXPECT_EQ(runtime().*(s.partnerKind == PartnerKind::Customer ? &Runtime::curKhSn : &Runtime::curGhsSn),
                  c.partner);
        // A zero amount is refused and the dialog stays; then it saves.
        whenShown<RegistrationEntryDialog>([&](RegistrationEntryDialog *d) {
            EXPECT_EQ(d->windowTitle(), s.addCaption);
            EXPECT_EQ(d->labBalance->text(), "");
            // The amount has not been touched, so this F5 tries to save zero.
            QTest::keyClick(d, Qt::Key_F5);
            EXPECT_EQ(script.lastText(), s.zeroAmount);
            EXPECT_TRUE(d->isVisible());
            d->tAmount->setValue(Decimal::fromString("80"));
            shoot(d, s.dialogClass().mid(3), QSize(420, 300));
            QTest::keyClick(d, Qt::Key_F5);
        });
        list.btnAdd->click();
        // The mode must be cleared again once the entry dialog has closed.
        EXPECT_EQ(runtime().lineDialogMode, "");
        ASSERT_EQ(list.grid->rowCount(), 1);
        EXPECT_EQ(list.grid->footerText(s.kind->registration.amount), "80.00");
        EXPECT_EQ(list.grid->footerText("gl_djh"), "记录数：1");
        // The generated number identifies the entry in the database checks below.
        const QString number = list.grid->displayText(0, "gl_djh");

        // Approving through the pop-up menu, after its question.
        script.answer(messages::Answer::Yes);
        // The menu is not really popped up, so its signal is emitted by hand; the text and state
        // of its actions are checked after it.
        emit list.grid->contextMenu()->aboutToShow();
        EXPECT_EQ(list.actCheck->text(), "审核(&Z)");
        list.actCheck->trigger();
        EXPECT_EQ(script.lastText(), s.approveQuestion);
        EXPECT_EQ(value("select k_check from jxc_ysyfk_dj where gl_djh=?", {number}), "1");
        emit list.grid->contextMenu()->aboutToShow();
        EXPECT_EQ(list.actCheck->text(), "取消审核(&Z)");
        EXPECT_FALSE(list.actModify->isEnabled());
        // click() does nothing on a disabled button, so the message also shows that the button
        // stays enabled while the menu item is off.
        list.btnModify->click();
        EXPECT_EQ(script.lastText(), "该单据已审核，不能修改！");
        list.btnDelete->click();
        EXPECT_EQ(script.lastText(), "该单据已审核，不能删除！");

        // Cancelling: No leaves it approved, Yes cancels.
        script.answer(messages::Answer::No);
        list.actCheck->trigger();
        EXPECT_EQ(value("select k_check from jxc_ysyfk_dj where gl_djh=?", {number}), "1");
        // The same action now cancels, because the entry is approved; this time the question is
        // answered with Yes.
        script.answer(messages::Answer::Yes);
        list.actCheck->trigger();
        EXPECT_EQ(script.lastText(), kindText(s.kind->cancel.question));
        EXPECT_EQ(value("select k_check from jxc_ysyfk_dj where gl_djh=?", {number}), "0");
        // Clearing the approval flag is not enough: the row that the approval posted to jxc_ysyfk
        // must be gone as well.
        EXPECT_EQ(value("select count(*) from jxc_ysyfk where gl_djh=?", {number}), "0");

        // A pending entry is modified and deleted.
        whenShown<RegistrationEntryDialog>([&](RegistrationEntryDialog *d) {
            EXPECT_EQ(d->windowTitle(), s.modifyCaption);
            // The dialog must open with the stored amount, not an empty one.
            EXPECT_EQ(d->tAmount->value(), Decimal::fromString("80"));
            d->tAmount->setValue(Decimal::fromString("90"));
            QTest::keyClick(d, Qt::Key_F5);
        });
        list.btnModify->click();
        // One entry changed from 80 to 90 gives 90.00; had the save added a second entry, the
        // footer would show 170.00.
        EXPECT_EQ(list.grid->footerText(s.kind->registration.amount), "90.00");
        script.answer(messages::Answer::Yes);
        list.btnDelete->click();
        EXPECT_EQ(script.lastText(), s.deleteQuestion);
        EXPECT_EQ(list.grid->rowCount(), 0);
        shoot(&list, QString(c.screen).mid(3));
    }
}

// With approval on save, the new entry is approved by its number even
// when its date lies outside the period shown; approving all approves the
// pending entries of the list once.
TEST_F(AccountsScreens, ApprovalOnSaveAndApproveAll)
{
    const RegistrationScreen &s = registrationScreen("TF_Yskdj");
    RegistrationList list(s);
    list.activate();
    choosePartner(list.bar, &list, "甲客");
    messages::Script script;
    addThroughDialog(list, "10");
    addThroughDialog(list, "20");
    ASSERT_EQ(list.grid->rowCount(), 2);
    // Another operator approves the first meanwhile.
    const QString meanwhile = list.grid->displayText(1, "gl_djh");
    // Called past the list, which still holds both entries as pending when the button is clicked.
    ASSERT_EQ(approvePartnerEntry(meanwhile, sessionActor()).state, EntryPosting::Done);
    script.answer(messages::Answer::Yes);
    list.btnCheck->click();
    // The question comes just before the closing notice, so it is the last text but one. Only its
    // first 26 characters are compared.
    EXPECT_EQ(script.texts().value(script.texts().size() - 2).left(26), approveAllQuestion().left(26));
    // Of the two entries listed, one is approved by this click and the other is reported as
    // already approved by someone else.
    EXPECT_EQ(script.lastText(), approveAllNotice(2, {1, {meanwhile + "：已由他人审核"}}));
    // 10 and 20 make 30: each entry counts once in the customer's balance, also the one approved
    // by the other operator.
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn='K1'"), "30");

    setParam("cs_shdj", 1);
    // The list now shows a period that ended 30 days ago, so an entry of today would not appear in
    // it.
    list.bar->dateFrom->setDate(QDate::currentDate().addDays(-40));
    list.bar->dateTo->setDate(QDate::currentDate().addDays(-30));
    list.search();
    whenShown<RegistrationEntryDialog>([](RegistrationEntryDialog *d) {
        d->tAmount->setValue(Decimal::fromString("5"));
        QTest::keyClick(d, Qt::Key_F5);
    });
    list.btnAdd->click();
    // Nothing is left pending, although the new entry could not be found among the rows shown.
    EXPECT_EQ(value("select count(*) from jxc_ysyfk_dj where k_check=0"), "0");
    // The 5 just saved is added to the 30 from before. The customer is still K1, since the search
    // does not drop the chosen partner.
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn='K1'"), "35");

    // Without the approve right the button and the menu item are off.
    execSql("update jxc_role set wlzk='111111' where r_sn='100001'");
    // The role was changed in the database only, so the list is activated again before its button
    // is checked.
    list.activate();
    EXPECT_FALSE(list.btnCheck->isEnabled());
}

// Starts from ledger rows written straight into the table, so that the expected balances follow
// from known figures: K1 owes 100 and pays 30, K2 owes 40.
TEST_F(AccountsScreens, LedgerShowsDetailOrSummaryAndRecalculates)
{
    const LedgerSide &side = ledgerSide("TF_Yskgl");
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // Two months back lies before the period the screen opens with, so these rows must count as
    // opening balance.
    const QString earlier = QDate::currentDate().addMonths(-2).toString("yyyy-MM-dd");
    execSql("insert into jxc_ysyfk (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje) "
            "values ('A1',?,'K1','kh','XS','商品销售单',100,0,0,0,100),"
            "('A2',?,'K1','kh','SK','收款',0,30,0,0,70),"
            "('B1',?,'K2','kh','XS','商品销售单',40,0,0,0,40)",
            {earlier, today, earlier});
    PartnerLedgerScreen screen(side);
    screen.activate();
    EXPECT_EQ(screen.windowTitle(), "应收款管理");
    EXPECT_TRUE(screen.rDetail->isChecked());
    EXPECT_TRUE(screen.chkAll->isHidden());
    // K1's sale of 100 appears as its opening row and the 30 received today brings the balance to
    // 70. K2 has an opening row only.
    EXPECT_EQ(shown(screen.detail, {"k_ghskh", "k_djtxt", "k_ljje"}),
              QStringList({"K1|期初应收|100.00", "K1|收款|70.00", "K2|期初应收|40.00"}));
    shoot(&screen, "Yskgl_detail");

    screen.rSummary->click();
    EXPECT_FALSE(screen.chkAll->isHidden());
    // Opening 100 plus 0 new less 30 received leaves 70. K2 has no movement in the period and is
    // left out until chkAll is set.
    EXPECT_EQ(shown(screen.summary, {"k_ghskh", "qcje", "yfje", "sfje", "wfje"}),
              QStringList({"K1|100.00|0.00|30.00|70.00"}));
    screen.chkAll->click();
    EXPECT_EQ(shown(screen.summary, {"k_ghskh", "wfje"}), QStringList({"K1|70.00", "K2|40.00"}));
    // The footer adds both customers, 70 and 40.
    EXPECT_EQ(screen.summary->footerText("wfje"), "110.00");
    shoot(&screen, "Yskgl_summary");

    // The recalculation of every customer, after its question.
    execSql("update jxc_ysyfk set k_ljje=0");
    messages::Script script;
    // Answers the question that follows F5 in the recalculation dialog, so it has to be supplied
    // before the dialog opens.
    script.answer(messages::Answer::No);
    whenShown<RecalcDialog>([](RecalcDialog *d) {
        EXPECT_EQ(d->labPartner->text(), "所有客户");
        shoot(d, "Yskgl_Js", QSize(460, 240));
        QTest::keyClick(d, Qt::Key_F5);
    });
    screen.btnRecalc->click();
    // The balances were set to zero above, so a single nonzero one would mean that the
    // recalculation ran in spite of the No.
    EXPECT_EQ(value("select count(*) from jxc_ysyfk where k_ljje<>0"), "0");
    script.answer(messages::Answer::Yes);
    // Moves the start of the period back far enough to take in the rows of two months ago.
    screen.bar->dateFrom->setDate(QDate(2000, 1, 1));
    whenShown<RecalcDialog>([](RecalcDialog *d) { QTest::keyClick(d, Qt::Key_F5); });
    screen.btnRecalc->click();
    EXPECT_EQ(script.lastText(), "重新计算完成！");
    EXPECT_EQ(runtime().lineDialogMode, "");
    // The balances come back from zero: 100 less 30 is 70 for K1, and K2 has its 40 again.
    EXPECT_EQ(shown(screen.summary, {"k_ghskh", "wfje"}), QStringList({"K1|70.00", "K2|40.00"}));
    // The recalculation must also bring the balance in the customer's own record up to date; the
    // inserted ledger rows did not touch it.
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn='K1'"), "70");

    // The print of the table shown.
    auto r = screen.listReport();
    // The report follows the table shown: this name belongs to the summary, and the detail view is
    // checked for another one below.
    EXPECT_EQ(r->name(), "yshzb");
    r->setTemplatePath(JXC_REPORT_DIR "/yshzb.html");
    // An empty text means that the template was accepted.
    EXPECT_EQ(r->templateProblem(), "");
    const QString text = r->plainText();
    EXPECT_TRUE(text.contains("应收款汇总表")) << text.toStdString();
    EXPECT_TRUE(text.contains("110.00")) << text.toStdString();
    screen.rDetail->click();
    EXPECT_EQ(screen.listReport()->name(), "yskmxb");
}

TEST_F(AccountsScreens, RegistrationListPrintsItsRowsAndPeriod)
{
    const RegistrationScreen &s = registrationScreen("TF_Yfkfk");
    // The entry is added before the list is built, and dated today, so that the first activation
    // already finds it.
    ASSERT_TRUE(
        addRegistration(s, "G1", {QDate::currentDate().toString("yyyy-MM-dd"), Decimal(12), "现金"}, sessionActor())
            .outcome.ok());
    RegistrationList list(s);
    list.activate();
    auto r = list.listReport();
    EXPECT_EQ(r->name(), "fkdjb");
    r->setTemplatePath(JXC_REPORT_DIR "/fkdjb.html");
    EXPECT_EQ(r->templateProblem(), "");
    // The printed period must start where the period bar starts.
    EXPECT_EQ(r->variable("date1"), list.bar->from());
    const QString text = r->plainText();
    EXPECT_TRUE(text.contains("甲供货商")) << text.toStdString();
    EXPECT_TRUE(text.contains("现金")) << text.toStdString();
    EXPECT_TRUE(text.contains("12.00")) << text.toStdString();
}

// Settled up to today, a receipt list shows each refusal where it was
// asked for: the dialog keeps the new entry, approving and cancelling leave
// the entries as they were.
using SettledPeriod = AccountsScreens;

// SettledPeriod is an alias, so the test uses the same fixture but is reported under a suite name
// of its own.
TEST_F(SettledPeriod, TheListShowsTheRefusals)
{
    const RegistrationScreen &s = registrationScreen("TF_Ysksk");
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // Both entries are made, and one approved, before the settlement row is inserted; after it
    // these steps would be refused themselves.
    const RegistrationAdded pending = addRegistration(s, "K1", {today, Decimal(11), ""}, sessionActor());
    const RegistrationAdded approved = addRegistration(s, "K1", {today, Decimal(14), ""}, sessionActor());
    ASSERT_EQ(approvePartnerEntry(approved.number, sessionActor()).state, EntryPosting::Done);
    execSql("insert into jxc_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) values (?,?,'商品销售单',0,0,0)",
            {today, today});
    // Builds the expected refusal from the settlement date and the action word, so that saving,
    // approving and cancelling are checked against the same sentence.
    const auto refusal = [&today](const char *action) {
        return QStringLiteral("数据已结算到%1，不能%2该日期及以前的单据！").arg(today, QString::fromUtf8(action));
    };
    RegistrationList list(s);
    list.activate();
    choosePartner(list.bar, &list, "甲客");
    ASSERT_EQ(list.grid->rowCount(), 2);
    // Taken after the setup, so that only the refused actions lie between the two snapshots.
    const auto before = snapshot();
    messages::Script script;
    whenShown<RegistrationEntryDialog>([&](RegistrationEntryDialog *d) {
        d->tAmount->setValue(Decimal::fromString("11"));
        QTest::keyClick(d, Qt::Key_F5);
        EXPECT_EQ(script.lastText(), refusal("保存"));
        EXPECT_TRUE(d->isVisible());
        // The refused save leaves the dialog open, so it is closed here to let the click below
        // return.
        d->reject();
    });
    list.btnAdd->click();

    // The one menu action approves a pending entry and cancels an approved one, so each entry is
    // paired with the action it must be refused.
    const std::pair<QString, const char *> asked[] = {{pending.number, "审核"}, {approved.number, "取消审核"}};
    for (const auto &[number, action] : asked) {
        // The row is looked up by number, so the test does not depend on the order of the list;
        // the assertion after the loop catches a number that was not found.
        for (int r = 0; r < list.grid->rowCount(); ++r)
            if (list.grid->displayText(r, "gl_djh") == number)
                list.grid->setCurrentRow(r);
        ASSERT_EQ(list.grid->displayText(list.grid->currentRow(), "gl_djh"), number);
        emit list.grid->contextMenu()->aboutToShow();
        // With a Yes at hand, the action is not stopped by its own question but only by the
        // settlement.
        script.answer(messages::Answer::Yes);
        list.actCheck->trigger();
        EXPECT_EQ(script.lastText(), refusal(action));
    }
    EXPECT_EQ(snapshot(), before);
}
