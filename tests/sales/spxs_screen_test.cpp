// The sales screen, driven offscreen with scripted answers: what it adds
// to the document frame (the customer panel, gifts, the kit, the discount
// rate of its line dialog, its header editor).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "approval.h"
#include "approvaldialog.h"
#include "datagrid.h"
#include "documentprint.h"
#include "pdftext.h"
#include "pendingtab.h"
#include "programfolder.h"
#include "querytab.h"
#include "displayformats_widgets.h"
#include "entrytab.h"
#include "messages.h"
#include "modidatexs.h"
#include "numberrange.h"
#include "partnerfield.h"
#include "runtime.h"
#include "salefixture.h"
#include "salerows.h"
#include "screenshot.h"
#include "screens.h"
#include "spxs.h"
#include "spxs_add.h"
#include "spxs_config.h"
#include "spxs_sele.h"
#include "whenshown.h"

using messages::Answer;

namespace {
class SpxsScreen : public SaleGoodsTest {
protected:
    void SetUp() override
    {
        SaleGoodsTest::SetUp();
        if (IsSkipped())
            return;
        execSql("update jxc_user set u_xs=1,u_jy=0");
        setParam("cs_shdj", 0);
        setParam("cs_djzddy", 0);
        setParam("cs_kc", 0);
        screen = std::make_unique<TF_Spxs>();
        screen->activate();
    }
    DocTarget target() { return screen->entryTab()->target(); }
    void chooseView(const QString &caption) const
    {
        for (QRadioButton *b : screen->queryTab()->findChildren<QRadioButton *>())
            if (b->text() == caption)
                b->click();
    }
    QString lines(const QString &where = "1=1")
    {
        QSqlQuery q = openSelectQuery("select g_sn,ls_sl,ls_dj,ls_dzl,ls_zje,t_zp from jxc_lsxssp where " + where +
                                      " order by id");
        QStringList out;
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < 6; ++i)
                f << (i >= 1 && i <= 4 ? Decimal::fromVariant(q.value(i)).toString() : q.value(i).toString());
            out << f.join('|');
        }
        return out.join(';');
    }
    std::unique_ptr<TF_Spxs> screen;
};
}  // namespace

TEST_F(SpxsScreen, TheResetHidesMoneyAndShowsTheCustomerAndTheSalesCommands)
{
    runtime().salePriceRight = true;
    screen->activate();
    EXPECT_FALSE(runtime().salePriceRight);
    EXPECT_EQ(runtime().docContext, "spxs");
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("商品销售"));
    EntryTab *entry = screen->entryTab();
    auto *customer = dynamic_cast<SupplierField *>(entry->partnerField());
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->edit->objectName(), "tkh");
    EXPECT_EQ(customer->edit->text(), QStringLiteral("普通客户"));
    EXPECT_EQ(runtime().curKhSn, "100001");
    EXPECT_EQ(customer->btnAdd->text(), QStringLiteral("添加客户(F8)"));
    EXPECT_EQ(entry->findChild<QPushButton *>("btnAddZp")->text(), QStringLiteral("添加赠品"));
    EXPECT_EQ(entry->findChild<QPushButton *>("btnAddKit")->text(), QStringLiteral("材料套料出库(F3)"));
    auto *settle = entry->findChild<QComboBox *>("comJsfs");
    EXPECT_TRUE(settle->isVisibleTo(entry));
    EXPECT_EQ(settle->itemText(0), QStringLiteral("按实付款结算"));
    EXPECT_EQ(entry->shownNumber().left(2), "XS");
    entry->scan("A");
    entry->scan("A");
    shoot(screen.get(), "spxs");
    EXPECT_EQ(lines(), QStringLiteral("A|2|100|1|200|"));
}

// With negative stock off, the sale dialog refuses more than the warehouse
// holds; the gift dialog only asks, and writes a gift at price 0.
TEST_F(SpxsScreen, ASaleShortageIsRefusedAGiftShortageAsked)
{
    messages::Script script;
    whenShown<TF_Spxs_Sele>([](TF_Spxs_Sele *d) {
        EXPECT_EQ(d->tgpjjj->value().toString(), "100");
        d->tsl->setValue(Decimal(20));
        QTest::keyClick(d, Qt::Key_F5);
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    const qint64 none = 0;
    EXPECT_FALSE(screen->openLineDialog(LineDialogMode::EntryNew, target(), "A", none));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("库存数量小于销售数量，不能出库！")});

    salerows::line(screen->entryTab()->shownNumber(), "A", "1", "0", QStringLiteral("(赠品)"));
    const qint64 gift = getSqlValue("select max(id) from jxc_lsxssp").toLongLong();
    messages::Script answers;
    answers.answer(Answer::Yes);
    whenShown<TF_Spxs_Sele2>([](TF_Spxs_Sele2 *d) {
        EXPECT_FALSE(d->tgpjjj->isVisibleTo(d));
        d->tsl->setValue(Decimal(20));
        QTest::keyClick(d, Qt::Key_F5);
    });
    EXPECT_TRUE(screen->openLineDialog(LineDialogMode::EntryEdit, target(), QString(), gift));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("库存数量小于赠送数量，赠送后将产生负库存，继续赠送吗?")});
    EXPECT_EQ(lines(), QStringLiteral("A|20|0|1|0|(赠品)"));
}

// The line dialogs' refusals: the rate before the quantity, a gift of 0 or
// fewer in the gift's words; the dialog stays open and writes nothing.
TEST_F(SpxsScreen, TheLineDialogsRefuseARateFirstAndAGiftInItsOwnWords)
{
    salerows::line(screen->entryTab()->shownNumber(), "A", "1", "0", QStringLiteral("(赠品)"));
    const qint64 gift = getSqlValue("select max(id) from jxc_lsxssp").toLongLong();
    struct Case {
        bool gift;
        const char *rate, *qty;
        QString refusal;
    };
    const Case cases[] = {
        {false, "0", "0", QStringLiteral("打折率错误，重新输入！")},
        {false, "1", "0", QStringLiteral("数量不能为0，重新输入！")},
        {true, "1", "0", QStringLiteral("数量不能为0或负数，重新输入！")},
        {true, "1", "-1", QStringLiteral("数量不能为0或负数，重新输入！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refusal.toStdString() + " " + c.qty);
        messages::Script script;
        const auto fill = [&c](TF_Spxs_Sele *d) {
            d->trate->setValue(Decimal::fromString(c.rate));
            d->tsl->setValue(Decimal::fromString(c.qty));
            QTest::keyClick(d, Qt::Key_F5);
            EXPECT_TRUE(d->isVisible());
            d->reject();
        };
        if (c.gift) {
            whenShown<TF_Spxs_Sele2>(fill);
            EXPECT_FALSE(screen->openLineDialog(LineDialogMode::EntryEdit, target(), QString(), gift));
        } else {
            whenShown<TF_Spxs_Sele>(fill);
            EXPECT_FALSE(screen->openLineDialog(LineDialogMode::EntryNew, target(), "A", 0));
        }
        EXPECT_EQ(script.texts(), QStringList{c.refusal});
    }
    EXPECT_EQ(lines(), QStringLiteral("A|1|0|1|0|(赠品)"));
}

// Twenty digits typed into each money and quantity field of the sale's
// dialogs keep only as many as the field takes: the line's quantity,
// price and total 9, its rate 4, the approval's received amount 10, so the
// sale is approved against what fits and the customer owes what is left.
TEST_F(SpxsScreen, TheDialogsMoneyAndQuantityTakeTheirLengths)
{
    const QString digits = "12345678901234567890";
    const auto typed = [&digits](CurrencyEdit *e) {
        QApplication::setActiveWindow(e->window());
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, digits);
        return e->text();
    };
    // Price, rate and total are shown and open to change.
    setParam("cs_xgdj", 1);
    runtime().salePriceRight = true;
    messages::Script script;
    whenShown<TF_Spxs_Sele>([&](TF_Spxs_Sele *d) {
        EXPECT_EQ(typed(d->tsl), digits.left(9));
        // One piece, so that price and total stay within what is kept.
        d->tsl->setValue(Decimal(1));
        EXPECT_EQ(typed(d->tgpjjj), digits.left(9));
        EXPECT_EQ(typed(d->tzje), digits.left(9));
        EXPECT_EQ(typed(d->trate), "1234");
        d->reject();
    });
    screen->openLineDialog(LineDialogMode::EntryNew, target(), "A", 0);

    const QString number = "XS26030110001";
    salerows::header(number, "2026-03-01", "20", "20", 1);
    salerows::line(number, "A", "1", "20");
    whenShown<ApprovalDialog>([&](ApprovalDialog *d) {
        ASSERT_TRUE(d->tPaid->isVisible());
        EXPECT_EQ(typed(d->tPaid), digits.left(10));
        d->confirm();
    });
    screen->openApprovalDialog(number);
    EXPECT_EQ(row("select ls_status,ls_sfje from jxc_lsxsd where gl_djh=?", {number}), "1|1234567890");
}

// "添加赠品" on the pending tab puts gifts on the selected pending sale,
// whose amounts stay those of its goods lines.
TEST_F(SpxsScreen, ThePendingTabAddsGiftsToTheSelectedSale)
{
    const QString number = "XS26030110001";
    salerows::header(number, "2026-03-01", "200", "200", 1);
    salerows::line(number, "A", "2", "100");
    setParam("cs_tmzdsc", 1);
    screen->activate();  // the parameters reloaded gave the price right back
    screen->pendingTab()->enter();
    auto *gift = screen->pendingTab()->findChild<QPushButton *>("btnAddZpSh");
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->text(), QStringLiteral("添加赠品"));
    EXPECT_TRUE(gift->isEnabled());
    screen->tabs()->setCurrentWidget(screen->pendingTab());
    shoot(screen.get(), "spxs_pending");
    whenShown<TF_Spxs_Add2>([](TF_Spxs_Add2 *p) {
        EXPECT_EQ(runtime().docContext, "spxssh");
        shoot(p, "spxs_add2");
        // Without the sale price right no price shows.
        EXPECT_FALSE(runtime().salePriceRight);
        EXPECT_FALSE(p->gridGoods1->isColumnVisible("g_sj"));
        EXPECT_FALSE(p->gridBasket->isColumnVisible("ts_dj"));
        EXPECT_FALSE(p->gridBasket->isColumnVisible("zhj"));
        p->addFocused();
        QTest::keyClick(p, Qt::Key_F5);
    });
    gift->click();
    EXPECT_EQ(lines(), QStringLiteral("A|2|100|1|200|;A|1|0|1|0|(赠品)"));
    EXPECT_EQ(row("select ls_yfje,ls_sfje from jxc_lsxsd where gl_djh=?", {number}), "200|200");
}

// A typed total sets the rate (the price stays); the total follows price
// times rate times quantity, and the line keeps its rate and cost.
TEST_F(SpxsScreen, ATypedTotalSetsTheDiscountRate)
{
    setParam("cs_kc", 1);
    messages::Script script;
    whenShown<TF_Spxs_Sele>([](TF_Spxs_Sele *d) {
        QApplication::setActiveWindow(d);
        d->tzje->setFocus();
        d->tzje->selectAll();
        QTest::keyClicks(d->tzje, "80");
        EXPECT_EQ(d->trate->value().toString(), "0.8");
        EXPECT_EQ(d->lblDiscounted->text(), "80");
        EXPECT_EQ(d->tgpjjj->value().toString(), "100");
        d->tsl->setValue(Decimal(-1));  // a negative sale passes
        EXPECT_EQ(d->tzje->value().toString(), "-80");
        shoot(d, "spxs_sele", QSize(720, 480));
        QTest::keyClick(d, Qt::Key_F5);
    });
    EXPECT_TRUE(screen->openLineDialog(LineDialogMode::EntryNew, target(), "A", 0));
    EXPECT_EQ(lines(), QStringLiteral("A|-1|100|0.8|-80|"));
    EXPECT_EQ(value("select ls_cbj from jxc_lsxssp"), "4");
}

// A price, a quantity and a rate whose amount the database would not keep
// (the price times the quantity it would): the total shows no figure, and
// 确定 refuses with the range message of the imports instead of asking
// about a price below cost; nothing is written.
TEST_F(SpxsScreen, ALineAmountOutOfRangeIsRefusedNotAskedAbout)
{
    setParam("cs_kc", 1);
    execSql("update jxc_goods set g_pjjj=100000000000 where g_sn='A'");
    // Fifteen significant digits on SQLite, 22 integer digits on the server.
    const bool server = db::currentDialect() == db::Dialect::Postgres;
    messages::Script script;
    whenShown<TF_Spxs_Sele>([server](TF_Spxs_Sele *d) {
        d->tgpjjj->setValue(Decimal::fromString(server ? "999999999" : "99999999"));
        d->tsl->setValue(Decimal::fromString(server ? "9999999999999" : "9999999"));
        d->trate->setValue(Decimal::fromString(server ? "9.99" : "0.5"));
        EXPECT_EQ(d->tzje->text(), QString());
        QTest::keyClick(d, Qt::Key_F5);
        EXPECT_TRUE(d->isVisible());
        d->reject();
    });
    EXPECT_FALSE(screen->openLineDialog(LineDialogMode::EntryNew, target(), "A", 0));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("金额超出了数据库能准确保存的范围（%1），不能保存！")
                                              .arg(db::exactRangeText(db::currentDialect()))});
    EXPECT_EQ(lines(), QString());
}

// A customer forbidden since the sale was entered stays its customer when
// the header editor saves another handler.
TEST_F(SpxsScreen, TheHeaderEditorKeepsAForbiddenCustomer)
{
    execSql("insert into jxc_khxx (kh_sn,kh_name,kh_lwje,kt_sn,kh_forbid) values ('100002',?,0,'1000',1)",
            {QStringLiteral("停用客户")});
    execSql("insert into jxc_user (u_sn,u_name,u_jm,u_cg,u_xs,u_kc,u_jy,u_tc) values ('200001','李四','',0,1,0,0,0)");
    const QString number = "XS26030110001";
    salerows::header(number, "2026-03-01", "100", "100", 1, "100002");
    salerows::line(number, "A", "1", "100");
    TF_ModiDateXs editor("spxs", screen->rules());
    ASSERT_TRUE(editor.load(number));
    EXPECT_EQ(editor.comPartner->currentText(), QStringLiteral("停用客户"));
    editor.comHandler->setCurrentIndex(editor.comHandler->findText(QStringLiteral("李四")));
    editor.save();
    EXPECT_EQ(editor.savedNumber(), number);
    EXPECT_EQ(row("select kh_sn,u_sn from jxc_lsxsd where gl_djh=?", {number}), "100002|200001");
}

// The sale's list prints read the columns of the grids they print; the
// document list is titled by the customer key, or for every customer.
TEST_F(SpxsScreen, ListPrintsShowTheirRowsUnderTheCustomersTitle)
{
    QDir().mkpath(ProgramFolder::file("report"));
    for (const char *name : {"spxsdsh", "spxsdjb", "spxshzb", "spxsmxb"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(JXC_REPORT_DIR "/") + name + ".html",
                                ProgramFolder::file(QString("report/") + name + ".html")))
            << name;
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QString sold = "XS" + QDate::currentDate().toString("yyMMdd") + "10001";
    const QString pending = "XS" + QDate::currentDate().toString("yyMMdd") + "10002";
    for (const QString &n : {sold, pending}) {
        salerows::header(n, today, "100", "100", 1);
        salerows::line(n, "A", "1", "100");
    }
    ASSERT_TRUE(succeeded(approveDocument(screen->kind(), screen->rules(), sold, "admin", today)));
    screen->pendingTab()->enter();
    QueryTab *query = screen->queryTab();
    query->enter();
    auto *partner = query->findChild<QLineEdit *>("queryPartner");
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(query->printVariables().value("bTitle"), QStringLiteral("所有客户销售单据"));

    struct Case {
        const char *name;
        QWidget *tab;
        const char *grid;
        QStringList expected;
    };
    const QList<Case> cases{
        {"spxsdsh", screen->pendingTab(), "pendingList", {pending, QStringLiteral("普通客户"), QStringLiteral("主仓库")}},
        // The screen clears the sale price right: the amounts print blank.
        {"spxsdjb", query, "queryDocuments", {sold, QStringLiteral("所有客户销售单据"), QStringLiteral("主仓库")}},
        {"spxshzb", query, "querySummary", {"A", QStringLiteral("甲商品"), today}},
        {"spxsmxb", query, "queryDetail", {sold, QStringLiteral("甲商品"), today}},
    };
    QTemporaryDir out;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (QString(c.grid) == "querySummary")
            chooseView(QStringLiteral("汇总表"));
        if (QString(c.grid) == "queryDetail")
            chooseView(QStringLiteral("明细表"));
        auto *grid = c.tab->findChild<DataGrid *>(c.grid);
        ASSERT_NE(grid, nullptr);
        const auto r = gridListReport(c.name, QString(), *grid, query->printVariables());
        EXPECT_FALSE(r->usesBuiltinLayout()) << r->templateProblem().toStdString();
        const QString pdf = out.filePath(QString(c.name) + ".pdf");
        ASSERT_TRUE(r->exportPdf(pdf));
        expectPdfTexts(pdf, c.expected);
    }
    // The summary and the detail have titles of their own.
    EXPECT_FALSE(query->printVariables().contains("bTitle"));
    chooseView(QStringLiteral("单据表"));
    partner->setText(QStringLiteral(" 普通 "));
    EXPECT_EQ(query->printVariables().value("bTitle"), QStringLiteral("普通销售单据"));
}

TEST_F(SpxsScreen, RegisteredForTheMainWindow)
{
    registerSalesScreens();
    EXPECT_NE(screens::find("TF_Spxs"), nullptr);
    screens::unregisterScreen("TF_Spxs");
    screens::unregisterScreen("TF_Xsth");
}
