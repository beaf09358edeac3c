// The production receipt and rework return screens, one suite over both:
// their words and the department field, a save of the operator's drafts,
// approving all on the pending tab (a refusal does not stop the next), the
// query tab's signed quantities, the cancel, and what differs between them.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "datagrid.h"
#include "datamodule.h"
#include "documentprint.h"
#include "pdftext.h"
#include "programfolder.h"
#include "report.h"
#include "drafts.h"
#include "approval.h"
#include "enginefixture.h"
#include "entrytab.h"
#include "goodspicker.h"
#include "headereditor.h"
#include "messages.h"
#include "partnerfield.h"
#include "pendingtab.h"
#include "querytab.h"
#include "runtime.h"
#include "screenshot.h"
#include "scrk.h"
#include "transaction.h"
#include "whenshown.h"

namespace {
using messages::Answer;

struct Kind {
    // The first two letters of the document numbers. They also name the test instances and the
    // screenshots, and choose between the scrk and sctk report templates.
    const char *prefix;
    const char *caption;  // the window's, and the entry tab's title
    const char *entryTab;
    const char *warehouseLabel;
    // The sign of the kind, 1 for a receipt and -1 for a return. It is stored in sc_flag, while
    // the lines keep positive quantities; header totals and the query tab's quantities carry it.
    int flag;
    bool barcode;
};

// EngineTest already supplies the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second one.
class ScrkScreens : public EngineTest, public ::testing::WithParamInterface<Kind> {
public:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", "甲产品", "4");
        addGoods("B", "乙产品", "2");
        execSql("update jxc_goods set g_jy=0");
        // 10 of each goods item: enough for the small quantities most tests use, and short for the
        // return of 20 B that has to be refused.
        openingStock("A", "100001", "10", "4");
        openingStock("B", "100001", "10", "2");
        // Saved documents stay pending, so each test decides what gets approved, and a shortage
        // refuses a return instead of asking.
        setParam("cs_shdj", 0);
        setParam("cs_kc", 0);
        // The rework return screen is held through the receipt screen's type, so every test body
        // works on either kind and asks the parameter where they differ.
        if (GetParam().flag < 0)
            screen = std::make_unique<TF_Sctk>();
        else
            screen = std::make_unique<TF_Scrk>();
        screen->activate();
    }
    void TearDown() override
    {
        // The screen goes first, while what the base class set up still exists; after a skipped
        // set-up the pointer is empty and nothing happens.
        screen.reset();
        EngineTest::TearDown();
    }

    EntryTab *entry() const { return screen->entryTab(); }
    // An unchecked cast, valid because both kinds have a department where other screens have a
    // supplier. Index 0 is the default department, index 1 the one with code 100002.
    QComboBox *departments() const { return static_cast<DepartmentField *>(entry()->partnerField())->combo; }
    // A draft line as the picker writes it: claim, then the line.
    void draft(const QString &goods, const QString &qty)
    {
        Transaction tx;
        const DocTarget t = entry()->target();
        // The claim decides the number: the line is stored under what it returns, not under the
        // number the tab proposed, and showNumber then hands that number to the tab. Claim and
        // line are committed together.
        const QString number = DraftLines(screen->kind(), "admin").claim(t.number, t.date);
        // The price is fixed at 1, so the quantity is bound twice, as quantity and as amount:
        // draft("A", "3") stores 1, 3 and 3, and a document's total equals its quantity.
        execSql("insert into jxc_scrksp (gl_djh,g_sn,sc_dj,sc_sl,sc_zje,sc_flag,a_name,t_ph) values (?,?,1,?,?,?,'admin','')",
                {number, goods, qty, qty, GetParam().flag});
        tx.commit();
        entry()->showNumber(number);
    }
    QString saveOne(const QString &goods, const QString &qty)
    {
        draft(goods, qty);
        // Read before the save, which moves the tab on to a new number.
        const QString number = entry()->shownNumber();
        messages::Script script;
        script.answer(Answer::Yes);
        // EXPECT and not ASSERT, since a fatal assertion can only stand in a function returning
        // void.
        EXPECT_TRUE(entry()->save());
        return number;
    }
    QPushButton *button(QWidget *tab, const QString &text) const
    {
        for (QPushButton *b : tab->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        // A missing caption is recorded here with its text, so the log names the button that was
        // looked for.
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }
    QStringList listed(QWidget *tab, const char *grid, const QString &field) const
    {
        const DataGrid *g = tab->findChild<DataGrid *>(grid);
        QStringList out;
        // A grid that is not found reads as one without rows.
        for (int row = 0; g && row < g->rowCount(); ++row)
            out << db::valueText(g->value(row, field));
        return out;
    }

    std::unique_ptr<TF_Scrk> screen;
};
}  // namespace

TEST_P(ScrkScreens, WordsAndTheDepartmentField)
{
    const Kind k = GetParam();
    EXPECT_EQ(screen->windowTitle(), QString::fromUtf8(k.caption));
    EXPECT_EQ(screen->tabs()->tabText(0), QString::fromUtf8(k.entryTab));
    QStringList titles;
    for (QLabel *l : entry()->findChildren<QLabel *>())
        if (l->text() == QString::fromUtf8(k.caption) || l->text() == QString::fromUtf8(k.entryTab))
            titles << l->text();
    // Exactly one title label, bearing the window's caption. For SC the entry tab's word is
    // longer, 生产入库单, and must not appear as a label; for ST the two words are the same.
    EXPECT_EQ(titles, QStringList{QString::fromUtf8(k.caption)});
    shoot(screen.get(), QStringLiteral("scrk_entry_") + QLatin1String(k.prefix));
    EXPECT_EQ(button(entry(), "产品添加(F2)") != nullptr, true);
    bool labelFound = false;
    for (QLabel *l : entry()->findChildren<QLabel *>())
        labelFound = labelFound || l->text() == QString::fromUtf8(k.warehouseLabel);
    EXPECT_TRUE(labelFound);
    EXPECT_EQ(entry()->barcodePanel() != nullptr, k.barcode);
    EXPECT_TRUE(entry()->shownNumber().startsWith(k.prefix));
    // Every department, then the item that opens the department list.
    ASSERT_EQ(departments()->count(), 6);
    // Five departments fill the indexes 0 to 4, so the item for a new one stands at 5.
    EXPECT_EQ(departments()->itemText(5), QStringLiteral("添加新部门..."));
    EXPECT_EQ(departments()->currentText(), QStringLiteral("默认部门"));
}

TEST_P(ScrkScreens, SaveRefusesWithoutDepartmentAndStoresTheSignedTotal)
{
    const Kind k = GetParam();
    draft("A", "3");
    // Index -1 leaves the combo without a choice, which is what the save has to refuse. The draft
    // line survives the refusal and is saved further down.
    departments()->setCurrentIndex(-1);
    {
        messages::Script script;
        EXPECT_FALSE(entry()->save());
        EXPECT_EQ(script.lastText(), QStringLiteral("请选择生产部门！"));
    }
    departments()->setCurrentIndex(1);
    const QString number = entry()->shownNumber();
    {
        messages::Script script;
        script.answer(Answer::Yes);
        EXPECT_TRUE(entry()->save());
        EXPECT_TRUE(script.shown().at(0).text.startsWith("单据保存后处于“未审核”状态"));
    }
    // The second marker fills both totals. For a return of 3 at price 1 the row reads
    // 100002|-1|-3|-3|0, for a receipt 100002|1|3|3|0.
    EXPECT_EQ(row("select de_sn,sc_flag,sc_yfje,sc_sfje,sc_status from jxc_scrkd where gl_djh=?", {number}),
              QString("100002|%1|%2|%2|0").arg(k.flag).arg(3 * k.flag));
    EXPECT_NE(entry()->shownNumber(), number);
    EXPECT_FALSE(entry()->hasLines());
}

TEST_P(ScrkScreens, ApproveAllQueryAndCancel)
{
    const Kind k = GetParam();
    const QString first = saveOne("A", "2");
    // The second names a goods item the warehouse lacks for a return: a
    // return is refused and the approval goes on with the next.
    const QString second = saveOne("B", "20");
    const QString third = saveOne("A", "1");

    screen->tabs()->setCurrentWidget(screen->pendingTab());
    // The pending list stands in the order of saving; the query tab further down lists the newest
    // document first.
    EXPECT_EQ(listed(screen->pendingTab(), "pendingList", "gl_djh"), (QStringList{first, second, third}));
    {
        messages::Script script;
        // One answer covers the whole run: the question comes once, not for each document.
        script.answer(Answer::Yes);
        button(screen->pendingTab(), "审核数据")->click();
        if (k.flag < 0) {
            // The refusal of the second document is still the last text, because the third is
            // approved after it without a message.
            EXPECT_EQ(script.lastText(), QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“B 乙产品”：不能退货！"));
        }
    }
    const QStringList left = k.flag < 0 ? QStringList{second} : QStringList{};
    EXPECT_EQ(listed(screen->pendingTab(), "pendingList", "gl_djh"), left);
    EXPECT_EQ(value("select count(*) from jxc_scrkd where sc_status=1"), k.flag < 0 ? "2" : "3");

    screen->tabs()->setCurrentWidget(screen->queryTab());
    const QStringList approved = k.flag < 0 ? QStringList{third, first} : QStringList{third, second, first};
    EXPECT_EQ(listed(screen->queryTab(), "queryDocuments", "djh"), approved);
    // The first row is the third document with its single A, so its quantity is the bare sign, 1
    // or -1.
    EXPECT_EQ(listed(screen->queryTab(), "queryDocuments", "zsl").constFirst(), QString::number(k.flag));
    // The detail grid is filled only when its view is chosen, which the click below does.
    EXPECT_EQ(listed(screen->queryTab(), "queryDetail", "gl_djh").size(), 0) << "not queried yet";
    for (QRadioButton *r : screen->queryTab()->findChildren<QRadioButton *>())
        if (r->text() == QStringLiteral("明细表"))
            r->click();
    EXPECT_EQ(listed(screen->queryTab(), "queryDetail", "gl_sl").constFirst(), QString::number(k.flag));
    // Back to the document view, where the newest document is the current one: the cancel below
    // acts on the third.
    for (QRadioButton *r : screen->queryTab()->findChildren<QRadioButton *>())
        if (r->text() == QStringLiteral("单据表"))
            r->click();
    {
        messages::Script script;
        script.answer(Answer::Yes);
        button(screen->queryTab(), "取消审核")->click();
    }
    EXPECT_EQ(value("select sc_status from jxc_scrkd where gl_djh=?", {third}), "0");
    EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_djh=?", {third}), "0");
}

TEST_P(ScrkScreens, DeletingALineTakesTheOperatorsOtherLinesOfTheGoodsToo)
{
    draft("A", "1");
    draft("A", "2");
    draft("B", "1");
    messages::Script script;
    script.answer(Answer::Yes);
    // The current line is one of the A lines although B was entered last. Both A lines go, the one
    // of 1 and the one of 2, and B remains.
    button(entry(), "删除")->click();
    EXPECT_EQ(script.lastText(), QStringLiteral("您确定要删除当前选中的产品吗！"));
    EXPECT_EQ(value("select count(*) from jxc_scrksp"), "1");
    EXPECT_EQ(value("select g_sn from jxc_scrksp"), "B");
}

// The query views list every department's documents or the chosen one's.
TEST_P(ScrkScreens, TheQueryViewsFollowTheChosenDepartment)
{
    const QString first = saveOne("A", "1");
    departments()->setCurrentIndex(1);
    const QString second = saveOne("A", "1");
    // Approved directly through the kind and its rules, without the pending tab, and dated today
    // so that the documents fall into the range the query tab opens with.
    for (const QString &n : {first, second})
        ASSERT_TRUE(succeeded(
            approveDocument(screen->kind(), screen->rules(), n, "admin", QDate::currentDate().toString("yyyy-MM-dd"))));
    screen->tabs()->setCurrentWidget(screen->queryTab());
    auto *dept = screen->queryTab()->findChild<QComboBox *>("queryDept");
    ASSERT_NE(dept, nullptr);
    EXPECT_EQ(dept->itemText(0), QStringLiteral("所有部门"));
    EXPECT_EQ(listed(screen->queryTab(), "queryDocuments", "djh"), (QStringList{second, first}));
    dept->setCurrentIndex(dept->findText(QStringLiteral("生产部")));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it to have the views follow.
    emit dept->activated(dept->currentIndex());
    EXPECT_EQ(listed(screen->queryTab(), "queryDocuments", "djh"), QStringList{second});
    for (const char *view : {"汇总表", "明细表"}) {
        for (QRadioButton *r : screen->queryTab()->findChildren<QRadioButton *>())
            if (r->text() == QString::fromUtf8(view))
                r->click();
        const char *grid = QString::fromUtf8(view) == QStringLiteral("汇总表") ? "querySummary" : "queryDetail";
        // The summary has the department in de_name, the detail view in ghs_name, the column that
        // holds a supplier's name for the purchase kinds.
        const char *field = QString::fromUtf8(view) == QStringLiteral("汇总表") ? "de_name" : "ghs_name";
        EXPECT_EQ(listed(screen->queryTab(), grid, field), QStringList{QStringLiteral("生产部")}) << view;
    }
    EXPECT_TRUE(button(screen->queryTab(), "打印")->isEnabled());
}

// The key edit's label follows the view; the key narrows the document view
// to the number and the summary to the goods; entering the tab empties it.
TEST_P(ScrkScreens, TheQueryKeyLabelFollowsTheViewAndTheKeyNarrowsIt)
{
    const QString first = saveOne("A", "1");
    const QString second = saveOne("B", "1");
    for (const QString &n : {first, second})
        ASSERT_TRUE(succeeded(
            approveDocument(screen->kind(), screen->rules(), n, "admin", QDate::currentDate().toString("yyyy-MM-dd"))));
    QWidget *tab = screen->queryTab();
    screen->tabs()->setCurrentWidget(tab);
    auto *label = tab->findChild<QLabel *>("queryKeyLabel");
    auto *key = tab->findChild<QLineEdit *>("queryKey");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(key, nullptr);
    const auto choose = [tab](const char *view) {
        for (QRadioButton *r : tab->findChildren<QRadioButton *>())
            if (r->text() == QString::fromUtf8(view))
                r->click();
    };
    EXPECT_EQ(label->text(), QStringLiteral("单据编号信息："));
    // The last five characters of the number between two blanks: the search has to trim the key
    // and to match a part of the number.
    key->setText(QStringLiteral(" %1 ").arg(second.right(5)));
    button(tab, "查询(F2)")->click();
    EXPECT_EQ(listed(tab, "queryDocuments", "djh"), QStringList{second});
    // No search button this time: choosing a view queries with the key as it stands, here a goods
    // name.
    key->setText(QStringLiteral("乙产品"));
    choose("汇总表");
    EXPECT_EQ(label->text(), QStringLiteral("商品名称编号："));
    EXPECT_EQ(listed(tab, "querySummary", "g_sn"), QStringList{"B"});
    choose("明细表");
    EXPECT_EQ(label->text(), QStringLiteral("商品名称编号："));
    EXPECT_EQ(listed(tab, "queryDetail", "gl_djh"), QStringList{second});
    choose("单据表");
    EXPECT_EQ(label->text(), QStringLiteral("单据编号信息："));
    // Leaving the tab and coming back is what empties the key, and with it gone both documents are
    // listed again.
    screen->tabs()->setCurrentWidget(screen->pendingTab());
    screen->tabs()->setCurrentWidget(tab);
    EXPECT_TRUE(key->text().isEmpty());
    EXPECT_EQ(listed(tab, "queryDocuments", "djh"), (QStringList{second, first}));
}

// "更改" opens the department kinds' header editor on the selected
// pending document; what it saves shows in the list.
TEST_P(ScrkScreens, TheHeaderEditorChangesTheDepartment)
{
    const QString number = saveOne("A", "1");
    screen->tabs()->setCurrentWidget(screen->pendingTab());
    QPushButton *edit = button(screen->pendingTab(), "更改");
    ASSERT_TRUE(edit->isEnabled());
    QString modeSeen;
    // Registered before the click that opens the editor, so it is ready when the dialog appears.
    // The mode is noted while the editor is open; had it never opened, modeSeen would stay empty
    // and fail the comparison.
    whenShown<HeaderEditor>([&modeSeen](HeaderEditor *e) {
        modeSeen = runtime().modiDateMode;
        e->comPartner->setCurrentIndex(e->comPartner->findText(QStringLiteral("生产部")));
        e->btnSave->click();
    });
    edit->click();
    // Both kinds share this mode; the rework return has no word of its own here.
    EXPECT_EQ(modeSeen, "scrk");
    EXPECT_EQ(value("select de_sn from jxc_scrkd where gl_djh=?", {number}), "100002");
    EXPECT_EQ(listed(screen->pendingTab(), "pendingList", "de_name"), QStringList{QStringLiteral("生产部")});
}

// F2 on the pending tab: the receipt searches its list, the rework return
// adds goods to its draft as on the entry tab. Deleting a pending document
// logs it under the kind's word.
TEST_P(ScrkScreens, F2OnThePendingTabAndTheDeleteLog)
{
    const Kind k = GetParam();
    const QString number = saveOne("A", "1");
    screen->tabs()->setCurrentWidget(screen->pendingTab());
    bool picked = false;
    // Only the return expects the picker. The callback notes the context it was opened under and
    // rejects it, so no goods are added to the draft.
    if (k.flag < 0)
        whenShown<GoodsPicker>([&picked](GoodsPicker *p) {
            picked = runtime().docContext == "sctk";
            p->reject();
        });
    QTest::keyClick(screen.get(), Qt::Key_F2);
    EXPECT_EQ(picked, k.flag < 0);
    {
        messages::Script script;
        script.answer(Answer::Yes);
        button(screen->pendingTab(), "删除单据")->click();
    }
    // The newest log row is the deletion's. The return's word in it, 生产退回单, differs from the
    // caption of its screen.
    EXPECT_EQ(value("select log_note from jxc_log order by id desc limit 1"),
              (k.flag < 0 ? QStringLiteral("删除生产退回单：") : QStringLiteral("删除生产入库单：")) + number);
}

// The list prints and the document print read what the grids and the
// document hold: numbers, goods, department and the query's dates.
TEST_P(ScrkScreens, PrintsShowTheRowsOfTheirGrids)
{
    const Kind k = GetParam();
    const QString base = QString::fromLatin1(k.prefix) == "SC" ? "scrk" : "sctk";
    const QString shipped = QStringLiteral(JXC_REPORT_DIR "/");
    QDir().mkpath(ProgramFolder::file("report"));
    for (const char *suffix : {"d", "dsh", "djb", "hzb", "mxb"})
        ASSERT_TRUE(QFile::copy(shipped + base + suffix + ".html", ProgramFolder::file("report/" + base + suffix + ".html")))
            << suffix;
    const QString approved = saveOne("A", "2");
    const QString pending = saveOne("B", "1");
    ASSERT_TRUE(succeeded(approveDocument(screen->kind(), screen->rules(), approved, "admin",
                                          QDate::currentDate().toString("yyyy-MM-dd"))));
    // The pending tab is visited first so that its grid holds the unapproved document when the
    // query tab comes to the front.
    screen->tabs()->setCurrentWidget(screen->pendingTab());
    screen->tabs()->setCurrentWidget(screen->queryTab());
    // Only printed, not used to select rows: the documents are dated today and still appear under
    // these dates.
    const QMap<QString, QString> dates{{"date1", "2026-01-01"}, {"date2", "2026-01-31"}};
    struct Case {
        const char *suffix;
        const char *grid;
        const char *view;
        QStringList expected;
    };
    const QList<Case> cases{
        {"dsh", "pendingList", nullptr, {pending, QStringLiteral("默认部门"), QStringLiteral("主仓库")}},
        {"djb", "queryDocuments", nullptr, {approved, QStringLiteral("默认部门"), "2026-01-01"}},
        {"hzb", "querySummary", "汇总表", {"A", QStringLiteral("甲产品"), "2026-01-31"}},
        {"mxb", "queryDetail", "明细表", {approved, QStringLiteral("甲产品"), QStringLiteral("默认部门")}},
    };
    QTemporaryDir out;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.suffix);
        // A null view leaves the query tab as it is, on the document view it opens with.
        if (c.view)
            for (QRadioButton *r : screen->queryTab()->findChildren<QRadioButton *>())
                if (r->text() == QString::fromUtf8(c.view))
                    r->click();
        QWidget *tab = QString(c.grid) == "pendingList" ? static_cast<QWidget *>(screen->pendingTab())
                                                        : screen->queryTab();
        const auto r = gridListReport(base + c.suffix, QString(), *tab->findChild<DataGrid *>(c.grid), dates);
        EXPECT_FALSE(r->usesBuiltinLayout()) << r->templateProblem().toStdString();
        const QString pdf = out.filePath(base + c.suffix + ".pdf");
        ASSERT_TRUE(r->exportPdf(pdf));
        const QString text = pdfText(pdf);
        for (const QString &e : c.expected)
            EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
    }
    // The document on the entry tab, not yet saved.
    departments()->setCurrentIndex(departments()->findText(QStringLiteral("生产部")));
    draft("A", "7");
    // No header row exists for this number yet: the department and the other header values come
    // from the tab's fields, the goods from the draft lines.
    const auto entered = entryDocumentReport(screen->kind(), entry()->shownNumber(),
                                             screen->rules().entryVariables(entry()->shownNumber(),
                                                                            entry()->headerValues()));
    ASSERT_TRUE(entered->exportPdf(out.filePath("entry.pdf")));
    const QString enteredText = pdfText(out.filePath("entry.pdf"));
    for (const QString &e : {entry()->shownNumber(), QStringLiteral("生产部"), runtime().companyName})
        EXPECT_TRUE(enteredText.contains(e)) << e.toStdString() << "\n" << enteredText.toStdString();

    const auto doc = storedDocumentReport(screen->kind(), approved);
    EXPECT_FALSE(doc->usesBuiltinLayout()) << doc->templateProblem().toStdString();
    const QString pdf = out.filePath("doc.pdf");
    ASSERT_TRUE(doc->exportPdf(pdf));
    // The stored print is found by its number alone and needs nothing from the tabs.
    EXPECT_TRUE(pdfText(pdf).contains(approved));
    // Each print of a document logs it: the entered one and the stored one.
    EXPECT_EQ(value("select count(*) from jxc_log where log_note=?", {screen->kind().print.log}), "2");
}

// The last argument turns the prefix into the instance name, giving test names ending in /SC and
// /ST. Such names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothKinds, ScrkScreens,
                         ::testing::Values(Kind{"SC", "生产入库", "生产入库单", "收货仓库：", 1, true},
                                           Kind{"ST", "次品返工", "次品返工", "退货仓库：", -1, false}),
                         [](const auto &info) { return std::string(info.param.prefix); });
