// What the pending and query tabs own, driven offscreen with scripted
// answers: approve all going on after a refusal, the line and document
// deletes, the shared values around the screen's dialogs, the query views
// with the date presets and the partner chooser, cancel and the
// whole-receipt return only in the document view.

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "approval.h"
#include "cgjh_config.h"
#include "cgjh_rules.h"
#include "datagrid.h"
#include "datamodule.h"
#include "datepresetbutton.h"
#include "documentprint.h"
#include "documentscreen.h"
#include "enginefixture.h"
#include "entrytab.h"
#include "framekinds.h"
#include "messages.h"
#include "partnerchooser.h"
#include "pdftext.h"
#include "programfolder.h"
#include "report.h"
#include "pendingtab.h"
#include "querytab.h"
#include "runtime.h"
#include "screens.h"

namespace {

using messages::Answer;

// Matches the exact caption, searching nested widgets too, and takes the first hit. A miss is
// recorded as a failure that names the caption, so a button renamed on screen has to be renamed in
// these tests as well.
QPushButton *button(QWidget *tab, const QString &text)
{
    for (QPushButton *b : tab->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    ADD_FAILURE() << text.toStdString();
    return nullptr;
}

// Gives one column's cells as text in row order, so a single comparison with a string list checks
// the content, the order and the number of rows together.
QStringList listed(const DataGrid *grid, const QString &field)
{
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row)
        out << db::valueText(grid->value(row, field));
    return out;
}

// The frame with the purchase receipt's words and columns; its dialogs
// record how they were called and the shared values they found.
class ListScreen : public DocumentScreen {
public:
    // The receipt's real rules and screen configuration are used; only the dialogs below are
    // replaced, so no modal window waits for input during a test.
    ListScreen() : DocumentScreen(documentKind("CJ"), std::make_unique<CgjhRules>(), cgjhScreenConfig()) {}

    // A copy of the shared values as they stood while the dialog was being called. They are put
    // back once the dialog returns, so a test could not read them from runtime() afterwards.
    struct Call {
        QString what;
        QString number;
        QString docContext;
        QString lineDialogMode;
        QString curGoodsSn;
        QString modiDateMode;
    };
    // In call order; the dialog test reads the entries by position.
    QList<Call> calls;
    // The number openHeaderEditor() hands back. The tab reads it during the click, so a test must
    // set it before clicking; until then it is empty.
    QString headerEditorAnswer;

    void record(const QString &what, const QString &number)
    {
        const Runtime &r = runtime();
        calls << Call{what, number, r.docContext, r.lineDialogMode, r.curGoodsSn, r.modiDateMode};
    }
    // The whole target is packed into the number field as number@date/warehouse/partner, so that
    // one string comparison checks all four parts.
    QString openPicker(const DocTarget &t, bool pending) override
    {
        record(pending ? "picker pending" : "picker", t.number + "@" + t.date + "/" + t.warehouse + "/" + t.partner);
        return {};
    }
    // Records the target as number:goods#id and returns false without touching the line.
    bool openLineDialog(LineDialogMode mode, const DocTarget &t, const QString &goods, qint64 id) override
    {
        record(mode == LineDialogMode::PendingEdit ? "line pending" : "line",
               t.number + ":" + goods + "#" + QString::number(id));
        return false;
    }
    // Decides the route of the pending tab's approval action: true leads to openApprovalDialog(),
    // false to a question followed by the approval itself.
    bool hasApprovalDialog() const override { return withApprovalDialog; }
    void openApprovalDialog(const QString &number) override { record("approval", number); }
    QString openHeaderEditor(const QString &number) override
    {
        record("header", number);
        return headerEditorAnswer;
    }
    bool withApprovalDialog = true;
};

class ListTabs : public EngineTest {
public:
    void SetUp() override
    {
        // A skip raised in the base SetUp leaves only that function, so this one has to check for
        // it before it writes any data.
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", "甲商品", "10");
        addGoods("B", "乙商品", "10");
        addGoods("C", "丙商品", "10");
        // A second supplier beside the default 100001 gives the partner filter of the query tab
        // something to tell apart.
        addSupplier("100002", "另一家供货商");
        screen = std::make_unique<ListScreen>();
        screen->activate();
    }
    void TearDown() override
    {
        // The screen goes before the base fixture is torn down, as it works on that fixture's
        // data.
        screen.reset();
        // One test registers this screen in the shared registry. Left there, it would enable the
        // whole-receipt return in later tests that expect it disabled.
        screens::unregisterScreen("TF_Cgth");
        EngineTest::TearDown();
    }

    PendingTab *pending() const { return screen->pendingTab(); }
    QueryTab *query() const { return screen->queryTab(); }
    template <class T>
    T *child(QWidget *tab, const char *name) const
    {
        // Looks up by object name as well as type. The check is a non-fatal EXPECT because ASSERT
        // cannot be used in a function that returns a value.
        T *w = tab->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The text has to include the shortcut mark, as in "单据审核(&W)".
    QAction *action(const DataGrid *grid, const QString &text) const
    {
        for (QAction *a : grid->contextMenu()->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }
    // Uses click() so that the button acts as it does for a user. A caption that matches no button
    // leaves the view unchanged and records no failure.
    void chooseView(const QString &caption) const
    {
        for (QRadioButton *r : query()->findChildren<QRadioButton *>())
            if (r->text() == caption)
                r->click();
    }
    // Tests write their documents first and then make the tab current, relying on that switch to
    // fill its lists. A document changed while the tab is already open needs an explicit search().
    void openPending() { screen->tabs()->setCurrentWidget(pending()); }
    void openQuery() { screen->tabs()->setCurrentWidget(query()); }
    DataGrid *pendingList() const { return child<DataGrid>(pending(), "pendingList"); }
    DataGrid *pendingLines() const { return child<DataGrid>(pending(), "pendingLines"); }

    static QString day(int daysAgo = 0) { return QDate::currentDate().addDays(-daysAgo).toString("yyyy-MM-dd"); }
    // A pending receipt of the day (this month, so that the query range
    // holds it) with its lines.
    QString receipt(int n, const QList<DocLine> &lines, const QString &date = QString(),
                    const QString &supplier = "100001")
    {
        const QString d = date.isEmpty() ? QDate::currentDate().toString("yyyy-MM-01") : date;
        // The number is the prefix, the date as yyMMdd and n padded to four digits: 2026-03-01
        // with n = 2 becomes CJ2603010002. The copy of d is needed because remove() changes the
        // string in place, and d is still used as the date below.
        const QString number = QString("CJ%1%2").arg(QString(d).remove('-').mid(2)).arg(n, 4, 10, QChar('0'));
        purchase(number, d, lines, "", 1, supplier);
        return number;
    }
    // Approves through the engine, not through a tab, for tests that need an approved receipt as
    // their starting point.
    Outcome approve(const QString &number)
    {
        return approveDocument(documentKind("CJ"), screen->rules(), number, "admin", day());
    }
    // A pending stocktaking of the goods: approvals of it are locked.
    void lockGoods(const QString &goods) { framekinds::pendingStocktakingOf(goods); }
    int status(const QString &number) { return value("select j_status from jxc_jhd where gl_djh=?", {number}).toInt(); }

    std::unique_ptr<ListScreen> screen;
};

// The pending tab of every kind with a screen, over documents saved
// pending through the kind's own entry tab.
class ListTabsKinds : public EngineTest, public testing::WithParamInterface<framekinds::Kind> {
public:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        for (const char *g : {"A", "B", "C"}) {
            addGoods(g, QString(g) + "商品", "10");
            openingStock(g, "100001", "100", "10");
        }
        setParam("cs_shdj", 0);
        setParam("cs_djzddy", 0);
        setParam("cs_kc", 0);
        // Parameters and the kind's own preparation come before the screen is made and activated,
        // because activation is when a screen takes up its parameters.
        GetParam().prepare();
        // make() gives a raw pointer, which the unique_ptr owns from here on.
        screen.reset(GetParam().make());
        screen->activate();
    }
    void TearDown() override
    {
        screen.reset();
        EngineTest::TearDown();
    }

    const DocumentKind &kind() const { return GetParam().kind(); }
    PendingTab *pending() const { return screen->pendingTab(); }
    void openPending() { screen->tabs()->setCurrentWidget(pending()); }
    DataGrid *pendingList() const { return pending()->findChild<DataGrid *>("pendingList"); }
    DataGrid *pendingLines() const { return pending()->findChild<DataGrid *>("pendingLines"); }

    // A pending document of the goods (one line each: 1 at 10), saved from
    // the entry tab; partnerName is the supplier the entry showed.
    QString pendingDocument(const QStringList &goods)
    {
        EntryTab *entry = screen->entryTab();
        // target() is read again in each round, after showNumber(), so the second goods joins the
        // document that the first one started.
        for (const QString &g : goods)
            entry->showNumber(framekinds::writeDraft(kind(), entry->target(), g, "admin"));
        // Read before save(), so the result does not depend on what the entry tab shows once the
        // document is saved.
        const QString number = entry->shownNumber();
        // The department kinds' pending list names no partner.
        if (auto *s = qobject_cast<SupplierField *>(entry->partnerField()))
            partnerName = s->edit->text();
        // Answers the question asked on saving. The script lives only inside this call and so does
        // not mix with the one a test sets up later.
        messages::Script script;
        script.answer(Answer::Yes);
        EXPECT_TRUE(entry->save()) << script.texts().join('/').toStdString();
        return number;
    }
    int status(const QString &number)
    {
        // Table and column names differ from kind to kind and cannot be bound as parameters, so
        // they are put into the text; the number itself is bound.
        return getSqlValue(QString("select %1 from %2 where gl_djh=?").arg(kind().storage.status, kind().storage.header),
                           {number})
            .toInt();
    }

    std::unique_ptr<DocumentScreen> screen;
    // Holds the name from the latest pendingDocument() call, and stays empty for kinds whose entry
    // tab has no supplier field.
    QString partnerName;
};

}  // namespace

// Runs each TEST_P of ListTabsKinds once per kind, with kindName supplying the readable suffix of
// the test's name.
INSTANTIATE_TEST_SUITE_P(Kinds, ListTabsKinds, testing::ValuesIn(framekinds::kinds()), framekinds::kindName);

TEST_P(ListTabsKinds, ApproveAllGoesOnAfterARefusalAndShowsOneLockMessage)
{
    const QString r1 = pendingDocument({"A"});
    const QString r2 = pendingDocument({"B"});
    const QString r3 = pendingDocument({"C"});
    // The refused document is the middle one of three: r3 can only end up approved if the run
    // continues past r2. The call returns the refusal text to expect.
    const QString refusal = GetParam().lockApproval("B", r2);
    openPending();
    ASSERT_EQ(listed(pendingList(), "gl_djh"), QStringList({r1, r2, r3}));

    {
        // Answering No must ask once and approve nothing. The block ends this script before the
        // next one starts.
        messages::Script no;
        no.answer(Answer::No);
        button(pending(), screen->config().pending.approveAllCaption)->click();
        EXPECT_EQ(no.texts(), QStringList({screen->config().pending.approveAllQuestion}));
        EXPECT_EQ(status(r1), 0);
    }
    messages::Script script;
    script.answer(Answer::Yes);
    button(pending(), screen->config().pending.approveAllCaption)->click();
    // Two messages for three documents: the question, then a single notice for the refused one.
    // The two approvals that succeed say nothing.
    ASSERT_EQ(script.shown().size(), 2) << script.texts().join("/").toStdString();
    EXPECT_EQ(script.shown().at(1).text, refusal);
    EXPECT_FALSE(script.shown().at(1).isQuestion);
    EXPECT_EQ(status(r1), 1);
    EXPECT_EQ(status(r2), 0);
    EXPECT_EQ(status(r3), 1);
    // Approved documents leave the pending list and the refused one stays.
    EXPECT_EQ(listed(pendingList(), "gl_djh"), QStringList({r2}));
}

TEST_P(ListTabsKinds, DeletingTheOnlyLineRemovesTheDocumentFromTheList)
{
    const QString single = pendingDocument({"A"});
    const QString two = pendingDocument({"A", "B"});
    openPending();
    ASSERT_EQ(listed(pendingList(), "gl_djh"), QStringList({single, two}));
    // The first document is selected when the tab opens, so the first two delete clicks below act
    // on single, whose only line is A.
    EXPECT_EQ(listed(pendingLines(), "g_sn"), QStringList({"A"}));
    EXPECT_EQ(pending()->findChild<QLabel *>("pendingPartnerLabel")->text(), partnerName);

    messages::Script script;
    // One answer per click: No keeps everything, the first Yes takes the only line of single and
    // the document with it, the second Yes takes line B of two.
    script.answer(Answer::No).answer(Answer::Yes).answer(Answer::Yes);
    button(pending(), "删除商品")->click();  // No: nothing goes
    EXPECT_EQ(listed(pendingList(), "gl_djh"), QStringList({single, two}));
    button(pending(), "删除商品")->click();
    EXPECT_EQ(script.texts().at(1), screen->config().lines.deleteLineQuestion);
    EXPECT_EQ(listed(pendingList(), "gl_djh"), QStringList({two}));
    // Counts the stored headers, so the document is gone from the database and not just from the
    // list.
    EXPECT_EQ(GetParam().headers(QString("gl_djh='%1'").arg(single)), 0);

    // A document with lines left stays, its due follows the lines.
    ASSERT_EQ(pending()->selectedNumber(), two);
    // The kind orders its lines (a stocktaking shows the latest first).
    pendingLines()->setCurrentRow(listed(pendingLines(), "g_sn").indexOf("B"));
    button(pending(), "删除商品")->click();
    EXPECT_EQ(listed(pendingList(), "gl_djh"), QStringList({two}));
    EXPECT_EQ(listed(pendingLines(), "g_sn"), QStringList({"A"}));
    // Kinds that store no amount due are skipped. Two lines of 1 at 10 make 20, and with B deleted
    // 10 must remain.
    if (GetParam().due) {
        EXPECT_EQ(Decimal::fromString(getSqlValue(
                      QString("select %1 from %2 where gl_djh=?").arg(GetParam().due, kind().storage.header), {two})),
                  Decimal::fromString("10"));
    }
    // No answer is left over, which shows that each of the three clicks asked its question.
    EXPECT_EQ(script.unanswered(), 0);
}

TEST_F(ListTabs, ParametersSwitchColourAndNoteColumns)
{
    // Both states are tried on the same screen object, so activate() has to switch the columns on
    // an existing grid, not just set them up once.
    for (const bool on : {false, true}) {
        setParam("cs_ys", on ? 1 : 0);
        setParam("cs_possk", on ? 1 : 0);
        screen->activate();
        SCOPED_TRACE(on);
        EXPECT_EQ(pendingLines()->isColumnVisible("color_name"), on);
        EXPECT_EQ(pendingLines()->isColumnVisible("t_ph"), on);
        EXPECT_EQ(child<DataGrid>(query(), "querySummary")->isColumnVisible("color_name"), on);
        EXPECT_EQ(child<DataGrid>(query(), "queryDocumentLines")->isColumnVisible("t_ph"), on);
        // The detail view keeps its colour column hidden whichever way the parameters are set.
        EXPECT_FALSE(child<DataGrid>(query(), "queryDetail")->isColumnVisible("color_name"));
    }
}

TEST_F(ListTabs, DeleteDocumentAsksAndTheListFollows)
{
    const QString r1 = receipt(1, {{"A", "1", "5"}});
    const QString r2 = receipt(2, {{"B", "1", "5"}});
    openPending();
    messages::Script script;
    script.answer(Answer::No).answer(Answer::Yes);
    // No row is chosen beforehand, so this acts on the first document, r1: the No leaves both, the
    // Yes below removes it.
    button(pending(), "删除单据")->click();
    EXPECT_EQ(listed(pendingList(), "gl_djh"), QStringList({r1, r2}));
    button(pending(), "删除单据")->click();
    EXPECT_EQ(script.texts(), QStringList({"您确定要删除“待审核”单据吗！", "您确定要删除“待审核”单据吗！"}));
    EXPECT_EQ(listed(pendingList(), "gl_djh"), QStringList({r2}));
    // Lines and header are stored in separate tables, and neither may keep rows of the deleted
    // receipt.
    EXPECT_EQ(value("select count(*) from jxc_jhsp where gl_djh=?", {r1}), "0");
    EXPECT_EQ(value("select count(*) from jxc_jhd where gl_djh=?", {r1}), "0");
}

// The tab's dialogs run with the pending word in docContext (and their own
// values), which are back as they were afterwards; the edited line and the
// document the header editor returns are selected again.
TEST_F(ListTabs, DialogsRunWithThePendingWordsAndRestoreThem)
{
    const QString r1 = receipt(1, {{"A", "1", "5"}, {"B", "1", "5"}});
    const QString r2 = receipt(2, {{"C", "1", "5"}});
    openPending();
    const QString before = runtime().docContext;
    // Rows count from zero, so this is B, the second line. Moving off the first row makes the
    // later check of the selection meaningful.
    pendingLines()->setCurrentRow(1);
    const qint64 lineB = pendingLines()->currentValue("id").toLongLong();
    button(pending(), "修改商品")->click();
    // The selection is on B again even though the line dialog returned false.
    EXPECT_EQ(pendingLines()->currentValue("g_sn").toString(), "B");
    button(pending(), "新增商品")->click();
    screen->headerEditorAnswer = r2;
    button(pending(), "修改")->click();
    EXPECT_EQ(pending()->selectedNumber(), r2);
    {
        // The script holds no answers and must stay empty: with an approval dialog available, the
        // tab opens it without asking first.
        messages::Script script;
        action(pendingList(), "单据审核(&W)")->trigger();
        EXPECT_TRUE(script.texts().isEmpty());
    }

    const QString date = QDate::currentDate().toString("yyyy-MM-01");
    // One call for each click above, in order: line edit, goods picker, header editor, approval.
    ASSERT_EQ(screen->calls.size(), 4);
    const auto &c = screen->calls;
    EXPECT_EQ(c[0].what, "line pending");
    EXPECT_EQ(c[0].number, r1 + ":B#" + QString::number(lineB));
    EXPECT_EQ(c[0].lineDialogMode, "cgjh_modish");
    EXPECT_EQ(c[0].curGoodsSn, "B");
    EXPECT_EQ(c[1].what, "picker pending");
    EXPECT_EQ(c[1].number, r1 + "@" + date + "/100001/100001");
    EXPECT_EQ(c[2].what, "header");
    EXPECT_EQ(c[2].modiDateMode, "cgjh");
    EXPECT_EQ(c[3].what, "approval");
    EXPECT_EQ(c[3].number, r2);
    for (const auto &call : c)
        EXPECT_EQ(call.docContext, "cgjh_wsh") << call.what.toStdString();
    // The context is compared with its earlier value, while the three dialog values below must be
    // empty again.
    EXPECT_EQ(runtime().docContext, before);
    EXPECT_EQ(runtime().lineDialogMode, "");
    EXPECT_EQ(runtime().curGoodsSn, "");
    EXPECT_EQ(runtime().modiDateMode, "");

    // Without an approval dialog the runner approves after the question.
    screen->withApprovalDialog = false;
    messages::Script script;
    script.answer(Answer::Yes);
    action(pendingList(), "单据审核(&W)")->trigger();
    EXPECT_EQ(script.texts(), QStringList({"您确定要审核当前选中的单据吗！"}));
    EXPECT_EQ(status(r2), 1);
    EXPECT_EQ(listed(pendingList(), "gl_djh"), QStringList({r1}));
}

TEST_F(ListTabs, QueryViewsPresetsAndTheChooser)
{
    // Four receipts for four roles: approved this month, left pending, approved two months ago,
    // and approved this month for the second supplier. The pending one must not turn up in any
    // query list below.
    const QString inRange = receipt(1, {{"A", "1", "5"}});
    const QString stillPending = receipt(2, {{"B", "1", "5"}});
    const QString old = receipt(3, {{"C", "1", "5"}}, QDate::currentDate().addMonths(-2).toString("yyyy-MM-dd"));
    const QString other = receipt(4, {{"C", "2", "5"}}, QString(), "100002");
    for (const QString &n : {inRange, old, other})
        ASSERT_TRUE(succeeded(approve(n)));
    (void)stillPending;
    openQuery();
    DataGrid *documents = child<DataGrid>(query(), "queryDocuments");
    // Later numbers come first: number 4 stands above number 1. The receipt from two months ago
    // lies outside the range the tab opens with.
    EXPECT_EQ(listed(documents, "djh"), QStringList({other, inRange}));
    EXPECT_EQ(child<QLabel>(query(), "queryDocumentLabel")->text(), other + " 另一家供货商");
    EXPECT_EQ(listed(child<DataGrid>(query(), "queryDocumentLines"), "g_sn"), QStringList({"C"}));

    // Typing a partner shows the chooser filtered; its words mean everyone.
    QLineEdit *partner = child<QLineEdit>(query(), "queryPartner");
    PartnerChooser *chooser = query()->findChild<PartnerChooser *>();
    ASSERT_NE(chooser, nullptr);
    partner->setFocus();
    // Emits the signal that Qt sends for typed text, which setText() would not send. It leaves the
    // text of the field itself as it was.
    partner->textEdited("另一");
    // The screen has not been shown yet, so isVisible() would be false here in any case;
    // isVisibleTo() tells whether the chooser would show along with the tab.
    EXPECT_TRUE(chooser->isVisibleTo(query()));
    EXPECT_EQ(listed(chooser->grid, "ghs_name"), QStringList({"另一家供货商"}));
    chooser->confirm();
    EXPECT_FALSE(chooser->isVisibleTo(query()));
    EXPECT_EQ(partner->text(), "另一家供货商");
    EXPECT_EQ(listed(documents, "djh"), QStringList({other}));
    // While it shows, the screen's Esc and F5 are the chooser's.
    screen->show();
    partner->textEdited("另一");
    // The keys go to the screen, not to the chooser. Esc would normally close a dialog, so the
    // check that the screen is still visible matters.
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_TRUE(screen->isVisible());
    partner->textEdited("普通");
    // F5 confirms the filtered supplier, just as confirm() did above, and the list narrows to that
    // supplier's receipt.
    QTest::keyClick(screen.get(), Qt::Key_F5);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(partner->text(), "普通供货商");
    EXPECT_EQ(listed(documents, "djh"), QStringList({inRange}));
    partner->textEdited("x");
    chooser->chkAll->setChecked(true);
    EXPECT_EQ(partner->text(), "全部供货商");
    EXPECT_EQ(listed(documents, "djh"), QStringList({other, inRange}));
    partner->textEdited("当前供货商");
    // Typing the words for the current partner does not filter by them: both suppliers stay
    // listed.
    EXPECT_EQ(chooser->grid->rowCount(), 2);
    chooser->chkCurrent->setChecked(true);
    EXPECT_EQ(partner->text(), "当前供货商");
    EXPECT_EQ(listed(documents, "djh"), QStringList({other, inRange}));

    // "所有时间" takes the old receipt in; the other views search at once.
    DatePresetButton *presets = query()->findChild<DatePresetButton *>();
    ASSERT_NE(presets, nullptr);
    // Separators become "|", so one string checks the captions, shortcuts, grouping and order of
    // the menu.
    QStringList menu;
    for (const QAction *a : presets->menu()->actions())
        menu << (a->isSeparator() ? QStringLiteral("|") : a->text());
    EXPECT_EQ(menu.join(' '), "今天(&T) 昨天(&U) 前天(&V) | 最近七天(&W) 最近一月(&X) | 本月(&Y) 上月(&Z) 所有时间(&A)");
    presets->choose(DatePreset::AllTime);
    EXPECT_EQ(child<QDateEdit>(query(), "queryFrom")->date(), QDate(2000, 1, 1));
    EXPECT_EQ(child<QDateEdit>(query(), "queryTo")->date(), QDate(9999, 12, 31));
    EXPECT_EQ(listed(documents, "djh"), QStringList({other, inRange, old}));
    presets->choose(DatePreset::Today);
    // The receipts are dated the 1st of the month. On the 1st, today's range holds both; on the
    // 15th, for example, it holds none.
    EXPECT_EQ(listed(documents, "djh"), QDate::currentDate().day() == 1 ? QStringList({other, inRange}) : QStringList());
    // Goes back to the month so that the two views below leave the old receipt out.
    presets->choose(DatePreset::ThisMonth);

    chooseView("汇总表");
    // One row per goods: A comes from inRange and C from other. The first row is selected, so the
    // label and the lines below belong to A.
    EXPECT_EQ(listed(child<DataGrid>(query(), "querySummary"), "g_sn"), QStringList({"A", "C"}));
    EXPECT_EQ(child<QLabel>(query(), "querySummaryLabel")->text(), "甲商品");
    EXPECT_EQ(listed(child<DataGrid>(query(), "querySummaryLines"), "gl_djh"), QStringList({inRange}));
    chooseView("明细表");
    // The detail view runs in ascending order, the reverse of the document list.
    EXPECT_EQ(listed(child<DataGrid>(query(), "queryDetail"), "gl_djh"), QStringList({inRange, other}));
}

// Approving from the pending tab and cancelling from the query tab leaves
// every table as it was (but the goods' last purchase price and supplier,
// which the approval keeps by design).
TEST_F(ListTabs, ApproveAllThenCancelRestoresEveryTable)
{
    openingStock("A", "100001", "3", "10");
    openingStock("B", "100001", "1", "8");
    const QString r1 = receipt(1, {{"A", "2", "5"}, {"B", "1", "7.5"}});
    const QStringList keptByApproval = {"jxc_goods.g_scjj", "jxc_goods.ghs_sn"};
    // Taken while the receipt is already stored as pending, since that is the state the
    // cancellation has to return to.
    const auto before = snapshot(keptByApproval);
    openPending();
    messages::Script script;
    // The first Yes is for approving all, the second for the cancellation on the query tab.
    script.answer(Answer::Yes).answer(Answer::Yes);
    button(pending(), screen->config().pending.approveAllCaption)->click();
    ASSERT_EQ(status(r1), 1);
    // Checks the state in between: without it, an approval that changed no stock would pass the
    // comparison below as well.
    EXPECT_NE(value("select g_kc from jxc_goods where g_sn='A'"), "0");
    openQuery();
    ASSERT_EQ(listed(child<DataGrid>(query(), "queryDocuments"), "djh"), QStringList({r1}));
    button(query(), "取消审核")->click();
    EXPECT_EQ(script.unanswered(), 0);
    EXPECT_EQ(snapshot(keptByApproval), before);
    openPending();
    EXPECT_EQ(listed(pendingList(), "gl_djh"), QStringList({r1}));
}

TEST_F(ListTabs, CancelAndWholeReturnOnlyInTheDocumentView)
{
    const QString r1 = receipt(1, {{"A", "1", "5"}});
    ASSERT_TRUE(succeeded(approve(r1)));
    openQuery();
    QPushButton *cancel = button(query(), "取消审核");
    QPushButton *wholeReturn = button(query(), "整单退货");
    // No purchase return screen yet: nothing to hand the receipt to.
    EXPECT_FALSE(wholeReturn->isEnabled());
    // The factory returns null because the test needs the name to be registered, never the screen
    // to be opened.
    screens::registerScreen("TF_Cgth", {[](QWidget *) -> QDialog * { return nullptr; }, {}, {}});
    // The buttons take up a changed registry, role or right on reset(), so each change in this
    // test is followed by one.
    query()->reset();
    EXPECT_TRUE(wholeReturn->isEnabled());
    // Nor for an operator whom the main window would not show the return
    // screen: none of its rights (cggl 3, 4, 13).
    execSql("insert into jxc_role (r_sn,r_name,cggl) values ('100002','录入员','11001111111101111')");
    runtime().curRoleSn = "100002";
    query()->reset();
    EXPECT_FALSE(wholeReturn->isEnabled());
    // Counting from 1, this string has 1 at position 4 and 0 at 3, 12 and 13. Position 4 alone is
    // enough to enable the return, while the 0 at position 12 disables the cancellation.
    execSql("update jxc_role set cggl='11011111111001111' where r_sn='100002'");  // approves returns
    query()->reset();
    EXPECT_TRUE(wholeReturn->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());  // cggl 12
    // Back to the first role, whose rights enable the cancellation that is clicked below.
    runtime().curRoleSn = "100001";
    query()->reset();

    // In the summary view the buttons can still be clicked, but each gives a notice and changes
    // nothing: the receipt stays approved and no number is handed back.
    chooseView("汇总表");
    {
        messages::Script script;
        cancel->click();
        wholeReturn->click();
        EXPECT_EQ(script.texts(), QStringList({"批量取消只能在单据表进行！", "整单退货只能在单据表进行！"}));
        EXPECT_EQ(status(r1), 1);
        EXPECT_EQ(screen->handBack(), "");
    }
    chooseView("单据表");
    {
        messages::Script script;
        script.answer(Answer::No).answer(Answer::Yes);
        cancel->click();
        EXPECT_EQ(status(r1), 1);
        cancel->click();
        EXPECT_EQ(status(r1), 0);
        EXPECT_EQ(listed(child<DataGrid>(query(), "queryDocuments"), "djh"), QStringList());
    }
    ASSERT_TRUE(succeeded(approve(r1)));
    // The approval went past the tab while it was open, so the list has to be searched again
    // before the receipt can be selected.
    query()->search();
    screen->show();
    wholeReturn->click();
    // The return leaves the receipt's number in handBack() and closes the screen, without asking a
    // question.
    EXPECT_EQ(screen->handBack(), r1);
    EXPECT_FALSE(screen->isVisible());
}

// The list prints the purchase receipt ships read the columns of the grids
// they print: each row's number, goods and the query's dates are on paper.
TEST_F(ListTabs, ListPrintsShowTheRowsOfTheirGrids)
{
    const QString shipped = QStringLiteral(JXC_REPORT_DIR "/");
    // QFile::copy() neither creates folders nor overwrites, so the folder is made first and no
    // template of these names may exist there yet.
    QDir().mkpath(ProgramFolder::file("report"));
    for (const char *name : {"cgjhdsh", "cgjhdjb", "cgjhhzb", "cgjhmxb"})
        ASSERT_TRUE(QFile::copy(shipped + name + QString(".html"), ProgramFolder::file(QString("report/") + name + ".html")))
            << name;
    const QString r1 = receipt(1, {{"A", "1", "5"}});
    const QString r2 = receipt(2, {{"B", "2", "5"}});
    ASSERT_TRUE(succeeded(approve(r1)));
    // Opening both tabs fills their grids: the pending receipt r2 for the first case, the approved
    // r1 for the other three.
    openPending();
    openQuery();

    // These dates are only printed. They do not select rows, so they need not match the dates of
    // the receipts.
    const QMap<QString, QString> dates{{"date1", "2026-01-01"}, {"date2", "2026-01-31"}};
    struct Case {
        const char *name;
        const char *grid;
        QWidget *tab;
        QStringList expected;
    };
    // The pending list is expected to show supplier and warehouse but no dates; the three query
    // prints must show the range as one joined text.
    const QList<Case> cases{
        {"cgjhdsh", "pendingList", pending(), {r2, "普通供货商", "主仓库"}},
        {"cgjhdjb", "queryDocuments", query(), {r1, "普通供货商", "2026-01-01至2026-01-31"}},
        {"cgjhhzb", "querySummary", query(), {"A", "甲商品", "2026-01-01至2026-01-31"}},
        {"cgjhmxb", "queryDetail", query(), {r1, "甲商品", "2026-01-01至2026-01-31"}},
    };
    QTemporaryDir out;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The summary and detail grids belong to views that have to be chosen first; the document
        // list is the view the tab starts with.
        if (QString(c.grid) == "querySummary")
            chooseView("汇总表");
        if (QString(c.grid) == "queryDetail")
            chooseView("明细表");
        const auto r = gridListReport(c.name, QString(), *child<DataGrid>(c.tab, c.grid), dates);
        // The report can fall back to a built-in layout, which might print the same texts, so the
        // test insists that the shipped template was used.
        EXPECT_FALSE(r->usesBuiltinLayout()) << r->templateProblem().toStdString();
        const QString pdf = out.filePath(QString(c.name) + ".pdf");
        ASSERT_TRUE(r->exportPdf(pdf));
        expectPdfTexts(pdf, c.expected);
    }
}
