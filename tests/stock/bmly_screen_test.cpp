// The requisition and department return screens, driven offscreen with
// scripted answers: what is their own (the department combo, the kit
// button, the extra tabs, the whole-requisition return) on the frame.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QDir>
#include <QFile>

#include "approval.h"
#include "barcodepanel.h"
#include "bmly.h"
#include "bmly_config.h"
#include "bmly_rules.h"
#include "combos.h"
#include "datagrid.h"
#include "datamodule.h"
#include "departmentdocs.h"
#include "displayformats_widgets.h"
#include "documentprint.h"
#include "enginefixture.h"
#include "gridtext.h"
#include "entrytab.h"
#include "messages.h"
#include "outcomecheck.h"
#include "pdftext.h"
#include "programfolder.h"
#include "partnerfield.h"
#include "pendingtab.h"
#include "querytab.h"
#include "requisitionlists.h"
#include "runtime.h"
#include "screenshot.h"
#include "whenshown.h"

// Drives the requisition screen, the return screen and the requisition line dialog against the
// fixture's database. Tests put draft lines into jxc_bmlysp by SQL under the number a screen
// shows, reload the entry tab, then act through buttons, signals or direct calls. A
// messages::Script supplies the answers and records the texts, so a test can check both what was
// asked and what was stored. Shared ground is goods A with an opening stock of 10 at cost 4, on
// which the quantities and amounts in the tests rest.
class BmlyScreens : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this override has to
        // stop by itself before it touches the database.
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"), "4");
        openingStock("A", "100001", "10", "4");
        execSql("update jxc_user set u_xs=1,u_jy=0");
        setParam("cs_shdj", 0);
        setParam("cs_djzddy", 0);
        runtime().costPriceRight = true;
    }
    // Looks the combo up by object name at any depth below the widget; the result is null when
    // there is none.
    static QComboBox *combo(QWidget *w, const char *name) { return w->findChild<QComboBox *>(name); }
};

// Saves the same draft twice, first with no department and then with one, so the refusal must
// leave the draft fit to be saved.
TEST_F(BmlyScreens, RequisitionSavesWithItsDepartmentAndRefusesWithoutOne)
{
    TF_Bmly screen;
    screen.activate();
    EntryTab *entry = screen.entryTab();
    QComboBox *dept = combo(entry, "comDept");
    ASSERT_NE(dept, nullptr);
    // The last entry is the command to add a department, not a department itself; a fresh document
    // starts on the first entry.
    EXPECT_EQ(dept->itemText(dept->count() - 1), QStringLiteral("添加新部门..."));
    EXPECT_EQ(dept->currentIndex(), 0);
    auto *kit = entry->findChild<QPushButton *>("btnAddKit");
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->text(), QStringLiteral("材料套料领用(F3)"));
    EXPECT_NE(screen.tabs()->findChild<RequisitionListTab *>("lineQueryTab"), nullptr);

    const QString number = entry->shownNumber();
    ASSERT_TRUE(number.startsWith("LY"));
    // The line is stored under the shown number before the document has been saved: 2 pieces at 4
    // make 8.
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,a_name,ly_flag,t_ph) values (?,'A',2,4,8,'admin',1,'')",
            {number});
    // The insert went past the screen, so the tab must read its lines again before saving.
    entry->reloadLines();
    // Index -1 clears the preselected department; without this the save would have one.
    dept->setCurrentIndex(-1);
    {
        messages::Script script;
        EXPECT_FALSE(entry->save());
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("请选择领用部门！")});
    }
    selectComboKey(dept, "100002");
    shoot(&screen, "bmly");
    {
        messages::Script script;
        script.answer(messages::Answer::Yes);
        EXPECT_TRUE(entry->save());
    }
    // Department 100002, flag 1 for a requisition, status 0 because it is not yet approved, and
    // the line's 2 x 4 = 8 as the total.
    EXPECT_EQ(row("select de_sn,ly_flag,ly_status,ly_zje from jxc_bmlyd where gl_djh=?", {number}), "100002|1|0|8");
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("增加未审核部门领用单%1，共1种商品").arg(number));
}

// Follows one approved requisition of 3 pieces through both ways of closing it: a return of the
// whole, then a declaration that the rest was consumed while that return is still unapproved.
TEST_F(BmlyScreens, ReturnTakesTheRestOfARequisitionAndDeclaresTheRestConsumed)
{
    execSql("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,a_name,ly_rq,ly_zje,ly_note,ly_status,ly_flag) values "
            "(?,'100001','100002','100001','admin',?,12,'',0,1)",
            {"LY" + QDate::currentDate().toString("yyMMdd") + "10001", QDate::currentDate().toString("yyyy-MM-dd")});
    const QString ly = value("select gl_djh from jxc_bmlyd");
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,a_name,ly_flag,t_ph) values (?,'A',3,4,12,'admin',1,'')",
            {ly});
    BmlyRules rules;
    // Approved through the rules directly, before the return screen is opened, so its list is
    // first read with the requisition already approved.
    ASSERT_TRUE(succeeded(approveDocument(rules.kind(), rules, ly, "admin", "2026-03-07")));

    TF_Bmth screen;
    screen.activate();
    auto *tab = screen.tabs()->findChild<RequisitionListTab *>("returnableTab");
    ASSERT_NE(tab, nullptr);
    screen.tabs()->setCurrentWidget(tab);
    ASSERT_EQ(tab->grid->rowCount(), 1);
    EXPECT_EQ(tab->selectedRequisition(), ly);
    EXPECT_EQ(tab->lines->rowCount(), 1);
    shoot(&screen, "bmth_returnable");
    // One click fills a new return from the selected requisition and brings the entry tab to the
    // front, with the department carried over.
    tab->btnWhole->click();
    EntryTab *entry = screen.entryTab();
    EXPECT_EQ(screen.tabs()->currentWidget(), entry);
    EXPECT_EQ(currentComboKey(combo(entry, "comDept")), "100002");
    const QString number = entry->shownNumber();
    // The return line keeps the quantity positive, names its source requisition in gl_djh2 and is
    // told apart by flag -1.
    EXPECT_EQ(row("select ly_sl,gl_djh2,ly_flag from jxc_bmlysp where gl_djh=?", {number}), "3|" + ly + "|-1");
    shoot(&screen, "bmth");
    {
        messages::Script script;
        script.answer(messages::Answer::Yes);
        EXPECT_TRUE(entry->save());
    }
    // Unlike the line's quantity, the document total carries the sign: 3 x 4 = 12 is stored as
    // -12.
    EXPECT_EQ(row("select ly_flag,ly_zje from jxc_bmlyd where gl_djh=?", {number}), "-1|-12");

    // "取消退回" on the requisition: asked, then it leaves the list.
    screen.tabs()->setCurrentWidget(tab);
    {
        messages::Script script;
        script.answer(messages::Answer::Yes);
        tab->btnConsumed->click();
        EXPECT_EQ(script.texts().size(), 1);
    }
    EXPECT_EQ(tab->grid->rowCount(), 0);
    // All 3 pieces are written off although a return for 3 is already saved: an unapproved return
    // does not reduce what can be declared consumed. Nothing is then left for that return, 3 - 3 =
    // 0.
    EXPECT_EQ(value("select ly_qxsl from jxc_bmlysp where gl_djh=?", {ly}), "3");
    // The pending return is then refused at approval.
    BmthRules lt;
    EXPECT_FALSE(approveDocument(lt.kind(), lt, number, "admin", "2026-03-07").ok());
}

// Scans the same goods three times at the edge of the stock: answered No, answered Yes, and
// finally with the setting that forbids a shortage.
TEST_F(BmlyScreens, AScanBeyondTheStockIsAskedAndNoLeavesTheLinesAsTheyWere)
{
    // With cs_kc at 1 a shortage is put as a question; at 0, further down, it is refused outright.
    setParam("cs_kc", 1);
    TF_Bmly screen;
    screen.activate();
    EntryTab *entry = screen.entryTab();
    BarcodePanel *panel = entry->barcodePanel();
    ASSERT_NE(panel, nullptr);
    const QString number = entry->shownNumber();
    // This line uses up the opening stock of 10 exactly, so one more scanned piece is the first
    // that is short.
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,a_name,ly_flag,t_ph) values (?,'A',10,4,40,'admin',1,'')",
            {number});
    entry->reloadLines();
    {
        messages::Script script;
        script.answer(messages::Answer::No);
        panel->edit->setText("A");
        // Emitting the signal stands in for the scanner and runs the connected handling at once.
        emit panel->scanned("A");
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("库存数量小于领用数量，领用后将产生负库存，继续领用吗?")});
        // Summed over the document, so the check holds whether a scan raises the existing line or
        // adds another.
        EXPECT_EQ(value("select sum(ly_sl) from jxc_bmlysp where gl_djh=?", {number}), "10");
    }
    {
        messages::Script script;
        script.answer(messages::Answer::Yes);
        emit panel->scanned("A");
        // Yes lets the piece through, 10 + 1 = 11, above the stock of 10.
        EXPECT_EQ(value("select sum(ly_sl) from jxc_bmlysp where gl_djh=?", {number}), "11");
    }
    setParam("cs_kc", 0);
    // No answer is scripted because this is a notice without a choice, and the total stays at 11.
    messages::Script script;
    emit panel->scanned("A");
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("库存数量小于领用数量，不能出库！")});
    EXPECT_EQ(value("select sum(ly_sl) from jxc_bmlysp where gl_djh=?", {number}), "11");
}

// The requisition's prints write their figures as the grids show them: the
// document list (部门领用单据表) its total quantity and cost, the document
// its quantity, price and amount as the entry grid; each on one line as a
// word of its own, within the page.
TEST_F(BmlyScreens, PrintsWriteFiguresAsTheirGridsShowThem)
{
    TF_Bmly screen;
    screen.activate();
    EntryTab *entry = screen.entryTab();
    const QString number = entry->shownNumber();
    execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,a_name,ly_flag,t_ph) values (?,'A',5,4,20,'admin',1,'')",
            {number});
    entry->reloadLines();
    selectComboKey(combo(entry, "comDept"), "100002");
    const DataGrid *lines = entry->findChild<DataGrid *>("gridJhsp");
    ASSERT_NE(lines, nullptr);
    // Taken before saving, while the entry grid still holds this document; the printed document is
    // compared with these texts later.
    const QStringList lineFigures = {shownText(lines, 0, "ly_sl"), shownText(lines, 0, "ly_dj"),
                                     shownText(lines, 0, "ly_zje")};
    // The stored 5 is shown with two decimals, which proves the comparison uses formatted text and
    // not the raw value.
    EXPECT_EQ(lineFigures.first(), "5.00");
    {
        messages::Script script;
        script.answer(messages::Answer::Yes);
        ASSERT_TRUE(entry->save());
    }
    // The search below comes after the approval, so the query tab lists the document as approved
    // and in its final state.
    ASSERT_TRUE(succeeded(
        approveDocument(screen.kind(), screen.rules(), number, "admin", QDate::currentDate().toString("yyyy-MM-dd"))));
    screen.tabs()->setCurrentWidget(screen.queryTab());
    screen.queryTab()->search();
    const DataGrid *list = screen.queryTab()->findChild<DataGrid *>("queryDocuments");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount(), 1);
    QStringList listed = {number};
    for (const char *field : {"zsl", "zje"})
        listed << shownText(list, 0, field);
    // The cost total is 5 x 4 = 20, shown with the currency sign; the print has to carry it in the
    // same form.
    EXPECT_TRUE(listed.contains(QStringLiteral("￥20.00"))) << listed.join(' ').toStdString();

    const QTemporaryDir out;
    // QFile::copy neither creates folders nor overwrites, so the folder is made first and the
    // copies fail if a template of that name is already there.
    QDir().mkpath(ProgramFolder::file("report"));
    for (const char *base : {"bmlydjb", "bmlyd"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(JXC_REPORT_DIR "/") + base + ".html",
                                ProgramFolder::file(QStringLiteral("report/") + base + ".html")));
    const auto listPrint = screen.queryTab()->listReport();
    // A template that cannot be used would leave the built-in layout in its place, and the checks
    // below would then examine the wrong print.
    ASSERT_FALSE(listPrint->usesBuiltinLayout()) << listPrint->templateProblem().toStdString();
    ASSERT_TRUE(listPrint->exportPdf(out.filePath("list.pdf")));
    // The paint rectangle is asked for in points, the unit in which PDF places its text.
    expectWholeAndWithin(out.filePath("list.pdf"), listed, listPrint->pageLayout().paintRect(QPageLayout::Point));

    // Built from the kind and number alone, so it prints what was stored rather than what the
    // screen holds.
    const auto document = storedDocumentReport(screen.kind(), number);
    ASSERT_FALSE(document->usesBuiltinLayout()) << document->templateProblem().toStdString();
    ASSERT_TRUE(document->exportPdf(out.filePath("doc.pdf")));
    // Page images are written only when JXC_SHOT_DIR is set; the test's result does not depend on
    // them.
    if (const QString shots = qEnvironmentVariable("JXC_SHOT_DIR"); !shots.isEmpty()) {
        listPrint->pageImage(0, 80).save(QDir(shots).filePath("bmlydjb.png"));
        document->pageImage(0, 80).save(QDir(shots).filePath("bmlyd.png"));
    }
    expectWholeAndWithin(out.filePath("doc.pdf"), lineFigures, document->pageLayout().paintRect(QPageLayout::Point));
}

// Runs the same caption checks over both screens, then checks the words and the exit button of the
// return screen's own tab.
TEST_F(BmlyScreens, ThePendingAndReturnableTabsSpeakTheScreensOwnWords)
{
    TF_Bmly ly;
    ly.activate();
    TF_Bmth lt;
    lt.activate();
    // The casts give both pointers one type, which the braced list needs for the loop to deduce
    // its element type.
    for (DocumentScreen *screen : {static_cast<DocumentScreen *>(&ly), static_cast<DocumentScreen *>(&lt)}) {
        SCOPED_TRACE(screen->objectName().toStdString());
        QStringList buttons;
        for (const QPushButton *b : screen->pendingTab()->findChildren<QPushButton *>())
            buttons << b->text();
        EXPECT_TRUE(buttons.contains(QStringLiteral("审核数据")));
        EXPECT_TRUE(buttons.contains(QStringLiteral("更改")));
        // Approving everything at once must not be offered on these screens.
        EXPECT_FALSE(buttons.contains(QStringLiteral("审核全部")));
        QStringList actions;
        for (const QAction *a : screen->pendingTab()->findChildren<QAction *>())
            actions << a->text();
        // The ampersand marks the mnemonic and is part of the text that QAction returns.
        EXPECT_TRUE(actions.contains(QStringLiteral("单据审核(&Z)")));
    }

    auto *tab = lt.tabs()->findChild<RequisitionListTab *>("returnableTab");
    ASSERT_NE(tab, nullptr);
    QStringList labels;
    for (const QLabel *l : tab->findChildren<QLabel *>())
        labels << l->text();
    for (const QString &word :
         {QStringLiteral("开单日期："), QStringLiteral("单据号/单据备注查询："), QStringLiteral("领用部门：")})
        EXPECT_TRUE(labels.contains(word)) << word.toStdString();
    ASSERT_NE(tab->btnExit, nullptr);
    EXPECT_EQ(tab->btnExit->text(), QStringLiteral("退出"));
    // The window must really be shown first: one never shown is not visible anyway, and the check
    // after the exit click would prove nothing.
    lt.show();
    lt.tabs()->setCurrentWidget(tab);
    shoot(&lt, "bmth_returnable_words");
    tab->btnExit->click();
    EXPECT_FALSE(lt.isVisible());
}

// The cost price of a requisition line is typed as a number: emptied (and
// confirmed there or after leaving it) or holding no number it is refused,
// not stored as 0.
TEST_F(BmlyScreens, TheRequisitionLineDialogRefusesACostPriceThatIsNoNumber)
{
    BmlyRules rules;
    const DocumentScreenConfig config = bmlyScreenConfig();
    TF_Bmly_Sele dialog(rules, config);
    const QString number = "LY26030510001";
    // The line starts as 2 pieces at 4, amount 8, and must still read so after every refusal.
    const qint64 id = departmentdocs::line(number, "A", "2", "4", 1);
    const DocTarget target{number, "2026-03-05", "100001", "100002"};
    const QString refusal = QStringLiteral("成本价必须是数字！");
    // Empties the field by key events, as a user would, so the edit's own key handling takes part.
    const auto emptied = [](TF_Bmly_Sele *d) {
        d->tgpjjj->setFocus();
        d->tgpjjj->selectAll();
        QTest::keyClick(d->tgpjjj, Qt::Key_Delete);
    };
    struct Case {
        const char *name;
        std::function<void(TF_Bmly_Sele *)> type;
        const char *shown;  // the price field after the refusal
    };
    const QList<Case> cases = {
        {"emptied, F5 in the field",
         [emptied](TF_Bmly_Sele *d) {
             emptied(d);
             QTest::keyClick(d, Qt::Key_F5);
         },
         ""},
        // Left, the edit reads 0; the refusal shows the field empty again.
        {"emptied, left, 确定 clicked",
         [emptied](TF_Bmly_Sele *d) {
             emptied(d);
             d->tnote->setFocus();
             QTest::mouseClick(d->btnOk, Qt::LeftButton);
         },
         ""},
        {"letters",
         [](TF_Bmly_Sele *d) {
             d->tgpjjj->setFocus();
             // setText is not held back by a validator, so letters reach the confirmation even if
             // typing them would be blocked.
             d->tgpjjj->setText("abc");
             QTest::keyClick(d, Qt::Key_F5);
         },
         "abc"},
        {"a lone minus, left",
         [emptied](TF_Bmly_Sele *d) {
             emptied(d);
             QTest::keyClicks(d->tgpjjj, "-");
             d->tnote->setFocus();
             QTest::keyClick(d, Qt::Key_F5);
         },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages::Script script;
        // Set up before open(), which returns only once the dialog is closed; the checks therefore
        // run inside it, and reject() at the end lets it return.
        whenShown<TF_Bmly_Sele>([&c](TF_Bmly_Sele *d) {
            // hasFocus() is true only in the active window, so the dialog is activated before the
            // keys and the focus check.
            QApplication::setActiveWindow(d);
            c.type(d);
            // A refusal keeps the dialog open and returns the focus to the price, even when the
            // user had moved on to the note.
            EXPECT_TRUE(d->isVisible());
            EXPECT_TRUE(d->tgpjjj->hasFocus());
            EXPECT_EQ(d->tgpjjj->text(), c.shown);
            d->reject();
        });
        EXPECT_FALSE(dialog.open(LineDialogMode::EntryEdit, target, QString(), id));
        // Exactly one message per attempt: leaving the field and then confirming must not complain
        // twice.
        EXPECT_EQ(script.texts(), QStringList{refusal});
        EXPECT_EQ(row("select ly_sl,ly_dj,ly_zje from jxc_bmlysp where id=?", {id}), "2|4|8");
    }
    // The field's own caption names it; a number is taken.
    QStringList captions;
    for (const QLabel *l : dialog.findChildren<QLabel *>())
        captions << l->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("成本价：")));
    // Typing over the selected 4 replaces it with 3; F5 then closes the dialog by itself, so no
    // reject() is needed here.
    whenShown<TF_Bmly_Sele>([](TF_Bmly_Sele *d) {
        QApplication::setActiveWindow(d);
        d->tgpjjj->setFocus();
        d->tgpjjj->selectAll();
        QTest::keyClicks(d->tgpjjj, "3");
        QTest::keyClick(d, Qt::Key_F5);
    });
    messages::Script script;
    EXPECT_TRUE(dialog.open(LineDialogMode::EntryEdit, target, QString(), id));
    EXPECT_TRUE(script.texts().isEmpty());
    // The amount follows the new price: 2 x 3 = 6.
    EXPECT_EQ(row("select ly_sl,ly_dj,ly_zje from jxc_bmlysp where id=?", {id}), "2|3|6");
}
