// The purchase return screen's own differences, driven offscreen with
// scripted answers: the whole-receipt return on activation, the supplier
// before the picker, the stock refusal of the save, F2 from every tab.

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include "cgjh.h"
#include "cgth.h"
#include "datagrid.h"
#include "datamodule.h"
#include "documentprint.h"
#include "pdftext.h"
#include "programfolder.h"
#include "pendingtab.h"
#include "querytab.h"
#include "report.h"
#include "enginefixture.h"
#include "entrytab.h"
#include "messages.h"
#include "partnerfield.h"
#include "runtime.h"
#include "testdb.h"

namespace {
const QString kReceipt = QStringLiteral("CJ26030510001");

// The labels of a layout and its nested layouts, in the order they stand.
void collectLabels(const QLayout *layout, QStringList &out)
{
    // An item is a widget, a nested layout or a spacer. For the last two widget() is null, which
    // qobject_cast passes on, so a layout is descended into and a spacer skipped. Labels inside a
    // container widget are not reached.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (auto *label = qobject_cast<QLabel *>(item->widget()))
            out << label->text();
        else if (item->layout())
            collectLabels(item->layout(), out);
    }
}

// The label texts of a tab's search bar (the first row holding an edit).
QStringList barLabels(const QWidget *tab, const char *editName)
{
    const QWidget *edit = tab->findChild<QWidget *>(QString::fromLatin1(editName));
    if (!edit)
        return {};
    // Breadth first, because indexOf finds only the direct items of a layout: the match is the row
    // holding the edit itself, not an outer layout around it. An edit placed in a container
    // widget's own layout is not found, and the result is empty.
    QList<const QLayout *> todo{tab->layout()};
    while (!todo.isEmpty()) {
        const QLayout *l = todo.takeFirst();
        if (l->indexOf(const_cast<QWidget *>(edit)) >= 0) {
            QStringList out;
            collectLabels(l, out);
            return out;
        }
        for (int i = 0; i < l->count(); ++i)
            if (l->itemAt(i)->layout())
                todo << l->itemAt(i)->layout();
    }
    return {};
}

// The first three commands of a grid's menu: add, modify and delete a line
// (screens may append their own after them).
QStringList menuTexts(const DataGrid *grid)
{
    QStringList out;
    // Separators are actions as well; counted, they would push a command out of the first three.
    for (const QAction *a : grid->contextMenu()->actions())
        if (!a->isSeparator())
            out << a->text();
    return out.mid(0, 3);
}
}  // namespace

class CgthScreen : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp leaves only that function, so it is asked for here
        // before the database is touched. The screen then stays null, which TearDown accepts.
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"));
        addGoods("B", QStringLiteral("乙商品"));
        addWarehouse("100002", QStringLiteral("二号仓库"));
        execSql("update jxc_user set u_cg=1,u_jy=0");
        // With cs_shdj 0 a saved return stays pending, with 1 the save approves it as well. With
        // cs_kc 0 a shortage refuses the save, with 1 it becomes a question. The tests switch both
        // as they need.
        setParam("cs_shdj", 0);
        setParam("cs_kc", 0);
        // An approved receipt of three lines into the second warehouse.
        purchase(kReceipt, "2026-03-05", {{"A", "2", "30"}, {"B", "4", "10"}, {"A", "1", "28"}}, "", 1, "100001",
                 "100002");
        execSql("update jxc_jhd set j_note=?", {QStringLiteral("原备注")});
        // The approval brings the goods into warehouse 100002: 2 + 1 = 3 of A and 4 of B, just
        // what a return of the whole receipt takes out again. A failure here is fatal, so the test
        // body does not run.
        ASSERT_TRUE(succeeded(approveDocument(kReceipt)));
        screen = std::make_unique<TF_Cgth>();
    }
    void TearDown() override
    {
        // Without this the screen would live until the fixture's destructor, after the base class
        // has taken its set-up down.
        screen.reset();
        EngineTest::TearDown();
    }
    EntryTab *entry() const { return screen->entryTab(); }
    DataGrid *entryGrid() const { return entry()->findChild<DataGrid *>("gridJhsp"); }
    // The cast is not checked at run time: it holds only as long as this screen's entry tab is
    // built with a SupplierField.
    SupplierField *supplier() const { return static_cast<SupplierField *>(entry()->partnerField()); }

    std::unique_ptr<TF_Cgth> screen;
};

TEST_F(CgthScreen, TheWholeReceiptReturnTakesTheReceiptIntoANewReturn)
{
    runtime().returnSourceDjh = kReceipt;
    screen->activate();
    // The activation uses the request up; left set, it would make the next activation take the
    // receipt again.
    EXPECT_TRUE(runtime().returnSourceDjh.isEmpty());
    EXPECT_TRUE(entry()->shownNumber().startsWith("CT"));
    EXPECT_EQ(entryGrid()->rowCount(), 3);
    // Each receipt line becomes a draft line of its own, the two prices of A kept apart: 2 x 30 =
    // 60, 4 x 10 = 40 and 1 x 28 = 28. The amounts are positive here; the saved header carries
    // their sum as -128.
    EXPECT_EQ(testdb::rows("select g_sn,th_dj,th_sl,th_zje,a_name from jxc_thsp order by id"),
              (QStringList{"A|30|2|60|admin", "B|10|4|40|admin", "A|28|1|28|admin"}));
    // The receipt's supplier, warehouse, handler and note, the first two locked.
    const HeaderValues v = entry()->headerValues();
    EXPECT_EQ(QStringList({v.partner, v.partnerText, v.warehouse, v.handler, v.note}),
              QStringList({"100001", QStringLiteral("普通供货商"), "100002", "100001", QStringLiteral("原备注")}));
    EXPECT_FALSE(supplier()->isEnabled());
    EXPECT_FALSE(entry()->findChild<QComboBox *>("comCk")->isEnabled());

    // Nothing left the second warehouse's stock since: saved and approved.
    setParam("cs_shdj", 1);
    messages::Script script;
    script.answer(messages::Answer::Yes);
    ASSERT_TRUE(entry()->save());
    // The one text is the confirmation: the stock covers the return exactly, so no shortage is
    // reported.
    EXPECT_EQ(script.texts().size(), 1);
    EXPECT_EQ(row("select th_status,th_yfje,ck_sn from jxc_thd"), "1|-128|100002");
    EXPECT_EQ(row("select kc_sl from jxc_kcsp where g_sn='A' and ck_sn='100002'"), "0");
    // The reset after the save starts a fresh return, unlocked.
    EXPECT_EQ(entryGrid()->rowCount(), 0);
    EXPECT_TRUE(supplier()->isEnabled());
}

TEST_F(CgthScreen, AReceiptGoneMeanwhileCopiesNothing)
{
    // The receipt row stays; only its handler becomes a code the set-up adds no user for, and that
    // is enough for nothing to be copied.
    execSql("update jxc_jhd set u_sn='999999'");
    runtime().returnSourceDjh = kReceipt;
    messages::Script script;
    screen->activate();
    EXPECT_EQ(entryGrid()->rowCount(), 0);
    EXPECT_EQ(value("select count(*) from jxc_thsp"), "0");
    EXPECT_EQ(script.texts().size(), 1);
}

TEST_F(CgthScreen, GoodsArePickedOnlyForAChosenSupplierAndSavedOnlyWithStock)
{
    screen->activate();
    // The activation may have put a supplier in the field, so it is emptied to reach the refusal.
    supplier()->edit->clear();
    messages::Script script;
    entry()->addOldGoods();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("请选择供货商！")});

    // A return above the warehouse's stock is refused by the save.
    runtime().returnSourceDjh = kReceipt;
    screen->activate();
    // The return takes 4 of B and finds 1, while the 3 of A still suffice, so the refusal names B
    // alone.
    execSql("update jxc_kcsp set kc_sl=1 where g_sn='B'");
    script.clear();
    EXPECT_FALSE(entry()->save());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("当前仓库中商品‘乙商品’库存不足，\r\n\r\n不能退货。")});
    EXPECT_EQ(value("select count(*) from jxc_thd"), "0");
    // Allowed negative stock: asked, then the usual confirmation.
    setParam("cs_kc", 1);
    script.clear();
    // The answers are used in the order the questions come: the negative stock first, then the
    // confirmation. The refused save kept the draft lines, so this one saves the same 128.
    script.answer(messages::Answer::Yes).answer(messages::Answer::Yes);
    EXPECT_TRUE(entry()->save());
    EXPECT_EQ(script.texts().size(), 2);
    EXPECT_EQ(row("select th_status,th_yfje,th_sfje,th_jsfs from jxc_thd"), "0|-128|-128|1");
}

TEST_F(CgthScreen, TabsWordsAndF2SearchesTheQueryTabFromEveryTab)
{
    screen->activate();
    QTabWidget *tabs = screen->tabs();
    EXPECT_EQ(QStringList({tabs->tabText(0), tabs->tabText(1), tabs->tabText(2)}),
              QStringList({QStringLiteral("采购退货"), QStringLiteral("退货审核"), QStringLiteral("退货查询")}));
    EXPECT_EQ(runtime().docContext, "cgth");
    QStringList pendingButtons;
    for (QPushButton *b : screen->pendingTab()->findChildren<QPushButton *>())
        pendingButtons << b->text();
    for (const char *caption : {"审核数据", "更改", "删除单据", "新增商品"})
        EXPECT_TRUE(pendingButtons.contains(QString::fromUtf8(caption))) << caption;
    EXPECT_FALSE(runtime().costPriceRight);
    // The return's own words on the frame's menu and search bars; the
    // receipt screen built from the same frame keeps the frame's.
    EXPECT_EQ(menuTexts(entryGrid()), QStringList({QStringLiteral("增加商品(&V)"), QStringLiteral("修改商品(&W)"),
                                                   QStringLiteral("删除商品(&X)")}));
    EXPECT_EQ(barLabels(screen->pendingTab(), "pendingKey"),
              QStringList({QStringLiteral("供货商信息："), QStringLiteral("请输入单据相关信息进行查询：")}));
    EXPECT_TRUE(barLabels(screen->queryTab(), "queryPartner").contains(QStringLiteral("供货商/单据号：")));
    EXPECT_TRUE(barLabels(screen->queryTab(), "queryPartner").contains(QStringLiteral("开单日期：")));
    {
        // Built while the return screen is alive, so words kept in a shared place would show up in
        // the wrong screen. It is not activated: its menu and bars have their texts from
        // construction.
        TF_Cgjh receipt;
        EXPECT_EQ(menuTexts(receipt.entryTab()->findChild<DataGrid *>("gridJhsp")),
                  QStringList({QStringLiteral("新增商品(&U)"), QStringLiteral("修改商品(&V)"),
                               QStringLiteral("删除商品(&W)")}));
        EXPECT_EQ(barLabels(receipt.pendingTab(), "pendingKey"),
                  QStringList({QStringLiteral("请输入单据相关信息进行查询："), QStringLiteral("供货商名称：")}));
        EXPECT_TRUE(barLabels(receipt.queryTab(), "queryPartner").contains(QStringLiteral("供货商名称：")));
        EXPECT_TRUE(barLabels(receipt.queryTab(), "queryPartner").contains(QStringLiteral("查询时间：")));
    }
    // Approved returns of the previous month are listed from the start.
    execSql("insert into jxc_thd (gl_djh,ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,u_sn,th_note,th_status,th_jsfs,a_name,"
            "th_qk) values ('CT00000000001','100001','100001',?,-1,-1,'100001','',1,1,'admin',0)",
            {QDate::currentDate().addMonths(-1).toString("yyyy-MM-01")});
    // The window is shown for the key press to reach its shortcuts. F2 is pressed with the entry
    // tab in front, and the query grid fills without a change of tab.
    screen->show();
    QTest::keyClick(screen.get(), Qt::Key_F2);
    auto *documents = screen->findChild<DataGrid *>("queryDocuments");
    ASSERT_NE(documents, nullptr);
    EXPECT_EQ(documents->rowCount(), 1);
    EXPECT_EQ(tabs->currentIndex(), 0);
    screen->hide();
}

// The list prints the return ships read the columns of the grids they
// print: each row's number, goods and the query's dates are on paper.
TEST_F(CgthScreen, ListPrintsShowTheRowsOfTheirGrids)
{
    const QString shipped = QStringLiteral(JXC_REPORT_DIR "/");
    QDir().mkpath(ProgramFolder::file("report"));
    // QFile::copy neither creates folders nor overwrites a file, hence the mkpath before it and
    // the stop when a template cannot be placed.
    for (const char *name : {"cgthdsh", "cgthdjb", "cgthhzb", "cgthmxb"})
        ASSERT_TRUE(QFile::copy(shipped + name + QString(".html"), ProgramFolder::file(QString("report/") + name + ".html")))
            << name;
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    purchaseReturn("CT00000000001", today, {{"A", "1", "30"}}, "100001", "100002");
    // Only the first return is approved, so it belongs to the query views, while the second is
    // left for the pending list.
    ASSERT_TRUE(succeeded(approveDocument("CT00000000001")));
    purchaseReturn("CT00000000002", today, {{"B", "2", "10"}}, "100001", "100002");
    screen->activate();
    // Visiting a tab fills its grid; the pending list keeps its rows when the query tab comes to
    // the front.
    screen->tabs()->setCurrentIndex(1);
    screen->tabs()->setCurrentIndex(2);
    const auto chooseView = [this](const QString &caption) {
        for (QRadioButton *r : screen->queryTab()->findChildren<QRadioButton *>())
            if (r->text() == caption)
                r->click();
    };
    // These dates go to the report as variables only. The returns are dated today, so finding the
    // range on paper shows that the template printed date1 and date2, not a date of a row.
    const QString range = "2026-01-01至2026-01-31";
    struct Case {
        const char *name;
        const char *grid;
        const char *view;
        QStringList expected;
    };
    const QList<Case> cases{
        {"cgthdsh", "pendingList", "", {"CT00000000002", QStringLiteral("普通供货商"), QStringLiteral("二号仓库")}},
        {"cgthdjb", "queryDocuments", "单据表", {"CT00000000001", QStringLiteral("普通供货商"), range}},
        {"cgthhzb", "querySummary", "汇总表", {"A", QStringLiteral("甲商品"), range}},
        {"cgthmxb", "queryDetail", "明细表", {"CT00000000001", QStringLiteral("甲商品"), range}},
    };
    QTemporaryDir out;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty caption, not a null pointer, means that no view has to be chosen first.
        if (*c.view)
            chooseView(QString::fromUtf8(c.view));
        const auto r = gridListReport(c.name, QString(), *screen->findChild<DataGrid *>(c.grid),
                                      {{"date1", "2026-01-01"}, {"date2", "2026-01-31"}});
        // A fallback layout could print the same texts and hide a template that was not found or
        // not understood, so its use counts as a failure.
        EXPECT_FALSE(r->usesBuiltinLayout()) << r->templateProblem().toStdString();
        const QString pdf = out.filePath(QString(c.name) + ".pdf");
        ASSERT_TRUE(r->exportPdf(pdf));
        expectPdfTexts(pdf, c.expected);
    }
}
