// The customer return screen, driven offscreen with scripted answers: what
// it adds to the document frame (the customer, the refund booked to the
// account, the return's line dialog, its approval dialog and header
// editor) and its place in the main window.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "approvaldialog.h"
#include "datagrid.h"
#include "datamodule.h"
#include "displayformats_widgets.h"
#include "documentprint.h"
#include "enginefixture.h"
#include "entrytab.h"
#include "messages.h"
#include "modidatexs.h"
#include "partnerfield.h"
#include "pdftext.h"
#include "programfolder.h"
#include "pendingtab.h"
#include "querytab.h"
#include "runtime.h"
#include "salefixture.h"
#include "screenshot.h"
#include "shippedtemplate.h"
#include "screens.h"
#include "spxs.h"
#include "whenshown.h"
#include "xsth.h"
#include "xsth_add.h"
#include "xsth_sele.h"

using messages::Answer;

namespace {
class XsthScreen : public SaleGoodsTest {
protected:
    void SetUp() override
    {
        SaleGoodsTest::SetUp();
        if (IsSkipped())
            return;
        execSql("update jxc_user set u_xs=1,u_jy=0");
        setParam("cs_shdj", 0);
        setParam("cs_kc", 0);
        setParam("cs_xsje", 1);  // the refund stays as typed
        runtime().salePriceRight = true;
        screen = std::make_unique<TF_Xsth>();
        screen->activate();
    }
    DocTarget target() { return screen->entryTab()->target(); }
    QString lines()
    {
        QSqlQuery q = openSelectQuery("select g_sn,th_sl,th_dj,th_zje,th_cbj,th_zcb from jxc_xsthsp order by id");
        QStringList out;
        while (q.next()) {
            QStringList f{q.value(0).toString()};
            for (int i = 1; i < 6; ++i)
                f << Decimal::fromVariant(q.value(i)).toString();
            out << f.join('|');
        }
        return out.join(';');
    }
    // A line of the goods through the return's line dialog.
    void addLine(const QString &qty)
    {
        whenShown<TF_Xsth_Sele>([qty](TF_Xsth_Sele *d) {
            d->tsl->setValue(Decimal::fromString(qty));
            QTest::keyClick(d, Qt::Key_F5);
        });
        ASSERT_TRUE(screen->openLineDialog(LineDialogMode::EntryNew, target(), "A", 0));
        screen->entryTab()->reloadLines();
    }
    std::unique_ptr<TF_Xsth> screen;
};
}  // namespace

// The return's words; the rest of the refund always goes to the account,
// said in place of the sale's settlement; the customer comes first. Saved
// with approval at once, a return of 100 refunding 30 lowers the
// customer's balance by 70.
TEST_F(XsthScreen, TheRefundIsBookedToTheAccountWhenSavedAndApproved)
{
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("顾客退货"));
    EXPECT_EQ(runtime().docContext, "xsth");
    QTabWidget *tabs = screen->tabs();
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("销售退货"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("待审核退货单"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("退货查询"));
    EntryTab *entry = screen->entryTab();
    EXPECT_EQ(entry->shownNumber().left(2), "XT");
    EXPECT_FALSE(entry->findChild<QComboBox *>("comJsfs")->isVisibleTo(entry));
    auto *fixed = entry->findChild<QLabel *>("lblJsfs");
    EXPECT_TRUE(fixed->isVisibleTo(entry));
    EXPECT_EQ(fixed->text(), QStringLiteral("余款记入应付帐款"));
    auto *customer = dynamic_cast<SupplierField *>(entry->partnerField());
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->edit->text(), QStringLiteral("普通客户"));
    {
        messages::Script script;
        customer->edit->setText(" ");
        entry->addOldGoods();
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("请选择客户！")});
        customer->edit->setText(QStringLiteral("普通客户"));
    }

    // Without cs_xt the picker lists every goods item with its preset sale
    // price.
    setParam("cs_xt", 0);
    whenShown<TF_Xsth_Add>([](TF_Xsth_Add *p) {
        EXPECT_EQ(p->windowTitle(), QStringLiteral("增加商品(销售退货)"));
        EXPECT_EQ(p->shownGoodsGrid()->rowCount(), 1);
        shoot(p, "xsth_add", QSize(1000, 640));
        p->reject();
    });
    EXPECT_EQ(screen->openPicker(target(), false), "");
    addLine("1");
    EXPECT_EQ(entry->findChild<CurrencyEdit *>("tyfje")->value().toString(), "100");
    entry->findChild<CurrencyEdit *>("tsfje")->setValue(Decimal(30));
    shoot(screen.get(), "xsth");
    setParam("cs_shdj", 1);
    const QString number = entry->shownNumber();
    messages::Script script;
    script.answer(Answer::Yes);
    ASSERT_TRUE(entry->save()) << script.texts().join('/').toStdString();
    EXPECT_EQ(script.texts().first(),
              QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“退货查询”中取消审核！"));
    EXPECT_EQ(row("select th_yfje,th_sfje,th_jsfs,th_status from jxc_xsthd where gl_djh=?", {number}), "-100|-30|1|1");
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn='100001'"), "-70");
    EXPECT_EQ(row("select kc_sl from jxc_kcsp where g_sn='A'"), "11");
}

// The dialog prices at the customer's sale price, takes a negative
// quantity without a stock question, refuses 0, and costs the line at the
// warehouse's cost.
TEST_F(XsthScreen, TheLineDialogTakesANegativeQuantityAndCostsTheLine)
{
    messages::Script script;
    whenShown<TF_Xsth_Sele>([](TF_Xsth_Sele *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("商品信息(销售退货)"));
        EXPECT_EQ(d->tgpjjj->value().toString(), "100");
        EXPECT_TRUE(d->btnPrice->isVisibleTo(d));
        d->tsl->setValue(Decimal());
        QTest::keyClick(d, Qt::Key_F5);
        EXPECT_TRUE(d->isVisible());
        d->tsl->setValue(Decimal(-2));
        shoot(d, "xsth_sele", QSize(720, 480));
        QTest::keyClick(d, Qt::Key_F5);
    });
    ASSERT_TRUE(screen->openLineDialog(LineDialogMode::EntryNew, target(), "A", 0));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("数量不能为0！")});
    EXPECT_EQ(lines(), "A|-2|100|-200|4|-8");
}

// The approval dialog stores the refund negated and the note cut to 100
// characters, made safe.
TEST_F(XsthScreen, TheApprovalDialogStoresTheRefundNegatedAndTheNoteCut)
{
    addLine("1");
    const QString number = screen->entryTab()->shownNumber();
    {
        messages::Script script;
        script.answer(Answer::Yes);
        ASSERT_TRUE(screen->entryTab()->save());
    }
    screen->tabs()->setCurrentIndex(1);
    shoot(screen.get(), "xsth_pending");
    const QString note = QStringLiteral("O'Neil") + QString(120, QChar(u'退'));
    whenShown<ApprovalDialog>([note](ApprovalDialog *d) {
        EXPECT_EQ(d->lblDue->text(), QStringLiteral("￥100.00"));
        EXPECT_EQ(d->tPaid->value().toString(), "0");  // saved as typed: nothing refunded
        EXPECT_TRUE(d->comSettle->isHidden());
        d->tPaid->setValue(Decimal(30));
        d->tNote->setPlainText(note);
        d->confirm();
    });
    screen->openApprovalDialog(number);
    EXPECT_EQ(row("select th_sfje,th_jsfs,th_status,length(th_note) from jxc_xsthd where gl_djh=?", {number}),
              "-30|1|1|100");
    EXPECT_TRUE(value("select th_note from jxc_xsthd where gl_djh=?", {number}).startsWith(QStringLiteral("O‘Neil")));
    EXPECT_EQ(value("select kh_lwje from jxc_khxx where kh_sn='100001'"), "-70");
    // The return's lists show its money to whoever may see sale prices.
    screen->tabs()->setCurrentIndex(2);
    shoot(screen.get(), "xsth_query");
    auto *documents = screen->queryTab()->findChild<DataGrid *>("queryDocuments");
    ASSERT_NE(documents, nullptr);
    EXPECT_TRUE(documents->isColumnVisible("wfje"));
    runtime().salePriceRight = false;
    screen->activate();
    EXPECT_FALSE(documents->isColumnVisible("wfje"));
}

// The return's approval dialog shows, in reading order, number, date,
// handler, customer, warehouse and operator, each with its name.
TEST_F(XsthScreen, TheApprovalDialogShowsTheHandlerAndTheWarehouse)
{
    addLine("1");
    const QString number = screen->entryTab()->shownNumber();
    {
        messages::Script script;
        script.answer(Answer::Yes);
        ASSERT_TRUE(screen->entryTab()->save());
    }
    const QString handler = value("select b.u_name from jxc_xsthd a,jxc_user b where a.u_sn=b.u_sn and a.gl_djh=?",
                                  {number});
    const QString warehouse = value("select b.ck_name from jxc_xsthd a,jxc_ckxx b where a.ck_sn=b.ck_sn and a.gl_djh=?",
                                    {number});
    ASSERT_FALSE(handler.isEmpty());
    ASSERT_FALSE(warehouse.isEmpty());
    screen->tabs()->setCurrentIndex(1);
    whenShown<ApprovalDialog>([&](ApprovalDialog *d) {
        ASSERT_NE(d->lblHandler, nullptr);
        ASSERT_NE(d->lblWarehouse, nullptr);
        EXPECT_EQ(d->lblHandler->text(), handler);
        EXPECT_EQ(d->lblWarehouse->text(), warehouse);
        EXPECT_EQ(d->lblPartner->text(), QStringLiteral("普通客户"));
        EXPECT_EQ(d->lblNumber->text(), number);
        // The captions without the money's, as they read row by row.
        QStringList captions;
        for (QLabel *l : d->findChildren<QLabel *>())
            if (l->text().endsWith(QStringLiteral("：")) && !l->text().contains(QStringLiteral("金额")) &&
                l->text() != QStringLiteral("结算方式："))
                captions << l->text();
        EXPECT_EQ(captions, (QStringList{"单据编号：", "开单日期：", "经  办  人：", "客户名称：", "仓库名称：",
                                         "操  作  员：", "单据备注："}));
        shoot(d, "xsth_check", d->sizeHint());
        d->reject();
    });
    screen->openApprovalDialog(number);
    EXPECT_EQ(value("select th_status from jxc_xsthd where gl_djh=?", {number}), "0");
}

// The header editor moves a return only to a warehouse holding a stock row
// of each of its goods, whatever the stock there.
TEST_F(XsthScreen, TheHeaderEditorWantsAStockRowInTheNewWarehouse)
{
    addWarehouse("100002", QStringLiteral("分仓库"));
    addLine("1");
    const QString number = screen->entryTab()->shownNumber();
    {
        messages::Script script;
        script.answer(Answer::Yes);
        ASSERT_TRUE(screen->entryTab()->save());
    }
    TF_ModiDateXs editor("xsth", screen->rules());
    ASSERT_TRUE(editor.load(number));
    editor.comCk->setCurrentIndex(editor.comCk->findText(QStringLiteral("分仓库")));
    {
        messages::Script script;
        editor.save();
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("当前仓库中不存在商品：“A”，不能更换仓库！")});
        EXPECT_EQ(value("select ck_sn from jxc_xsthd where gl_djh=?", {number}), "100001");
    }
    openingStock("A", "100002", "0", "4");
    messages::Script script;
    editor.save();
    EXPECT_EQ(script.texts(), QStringList{});
    EXPECT_EQ(value("select ck_sn from jxc_xsthd where gl_djh=?", {number}), "100002");
}

// The entered return prints the customer and the money as returned, in
// capitals; the stored one prints its own lines and number.
TEST_F(XsthScreen, TheReturnPrintsTheCustomerAndTheMoneyAsReturned)
{
    QDir().mkpath(ProgramFolder::file("report"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(JXC_REPORT_DIR "/xsth.html"), ProgramFolder::file("report/xsth.html")));
    addLine("1");
    EntryTab *entry = screen->entryTab();
    entry->findChild<CurrencyEdit *>("tsfje")->setValue(Decimal(30));
    const QString number = entry->shownNumber();
    QTemporaryDir out;
    const auto entered = entryDocumentReport(screen->kind(), number,
                                             screen->rules().entryVariables(number, entry->headerValues()));
    EXPECT_FALSE(entered->usesBuiltinLayout()) << entered->templateProblem().toStdString();
    ASSERT_TRUE(entered->exportPdf(out.filePath("entry.pdf")));
    const QString text = pdfText(out.filePath("entry.pdf"));
    for (const QString &e : {number, QStringLiteral("普通客户"), QStringLiteral("甲商品"), QStringLiteral("壹佰元"),
                             QStringLiteral("叁拾元")})
        EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();

    messages::Script script;
    script.answer(Answer::Yes);
    ASSERT_TRUE(entry->save());
    const auto stored = storedDocumentReport(screen->kind(), number);
    ASSERT_TRUE(stored->exportPdf(out.filePath("stored.pdf")));
    const QString storedText = pdfText(out.filePath("stored.pdf"));
    EXPECT_TRUE(storedText.contains(number)) << storedText.toStdString();
    EXPECT_TRUE(storedText.contains(QStringLiteral("甲商品"))) << storedText.toStdString();
}

TEST_F(XsthScreen, RegisteredForTheMainWindow)
{
    registerSalesScreens();
    EXPECT_NE(screens::find("TF_Xsth"), nullptr);
    screens::unregisterScreen("TF_Spxs");
    screens::unregisterScreen("TF_Xsth");
}

// The return's four lists ship their templates, made from what each list
// prints without one.
TEST_F(XsthScreen, ShippedListTemplatesPrintAsTheBuiltInLayout)
{
    QStringList numbers;
    for (const char *qty : {"1", "2"}) {
        addLine(qty);
        numbers << screen->entryTab()->shownNumber();
        messages::Script script;
        script.answer(Answer::Yes);
        ASSERT_TRUE(screen->entryTab()->save());
    }
    whenShown<ApprovalDialog>([](ApprovalDialog *d) { d->confirm(); });
    screen->openApprovalDialog(numbers[0]);
    const QString shipped = QStringLiteral(JXC_REPORT_DIR);
    PendingTab *pending = screen->pendingTab();
    screen->tabs()->setCurrentWidget(pending);
    pending->search();
    expectShippedTemplatePrintsAsBuiltIn(shipped, "xsthdsh", [&] { return pending->listReport(); });
    QueryTab *query = screen->queryTab();
    screen->tabs()->setCurrentWidget(query);
    query->search();
    expectShippedTemplatePrintsAsBuiltIn(shipped, "xsthdjb", [&] { return query->listReport(); });
    const QList<QRadioButton *> views = query->findChildren<QRadioButton *>();
    ASSERT_EQ(views.size(), 3);
    views[1]->click();
    expectShippedTemplatePrintsAsBuiltIn(shipped, "xsthhzb", [&] { return query->listReport(); });
    views[2]->click();
    expectShippedTemplatePrintsAsBuiltIn(shipped, "xsthmxb", [&] { return query->listReport(); });
}
