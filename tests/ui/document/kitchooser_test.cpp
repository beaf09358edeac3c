// The kit chooser as the requisition and the sales screens open it: the
// price column of the caller, the products and components listed, the
// search, the refusals of its confirmation and the kit command that turns
// the choice into requisition lines.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "datagrid.h"
#include "datamodule.h"
#include "displayformats_widgets.h"
#include "enginefixture.h"
#include "kitchooser.h"
#include "messages.h"
#include "runtime.h"

namespace {

class KitChooser : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        addGoods("K", "工具套装", "0");
        addGoods("K2", "维修包", "0");
        addGoods("A", "扳手", "3");
        addGoods("B", "螺丝", "0.5");
        addGoods("C", "钳子", "7");
        execSql("update jxc_goods set g_tssp=1,g_kc=5,g_xspl=3,g_jm='GJTZ' where g_sn='K'");
        execSql("update jxc_goods set g_tssp=1,g_kc=0,g_xspl=1,g_jm='WXB' where g_sn='K2'");
        execSql("update jxc_goods set g_kc=10 where g_sn in ('A','B','C')");
        execSql("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('K','A',1),('K','B',4),('K','C',2)");
        owner = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        owner.reset();
        resetRuntime();
        EngineTest::TearDown();
    }
    // Runs the action while the chooser is shown modally.
    static void whileShown(std::function<void(TF_Spxs_Clsele *)> action)
    {
        QTimer::singleShot(0, [action] {
            auto *d = qobject_cast<TF_Spxs_Clsele *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            action(d);
            if (d->isVisible())
                d->reject();  // never left open: the test would wait for ever
        });
    }
    std::unique_ptr<QWidget> owner;
};

}  // namespace

TEST_F(KitChooser, TheCallerDecidesWhichPriceIsShown)
{
    runtime().costPriceRight = true;
    runtime().salePriceRight = true;
    TF_Spxs_Clsele d;
    {
        ExchangeValue mode(&Runtime::lineDialogMode, "bmly");
        d.activate();
        EXPECT_FALSE(d.gridGoods->isColumnVisible("g_sj"));
        EXPECT_TRUE(d.gridGoods->isColumnVisible("g_pjjj"));
    }
    {
        ExchangeValue mode(&Runtime::lineDialogMode, "spxs");
        d.activate();
        EXPECT_TRUE(d.gridGoods->isColumnVisible("g_sj"));
        EXPECT_FALSE(d.gridGoods->isColumnVisible("g_pjjj"));
    }
    // The most sold product first, with its components in the bill's order.
    EXPECT_EQ(d.gsn->text(), "K");
    EXPECT_EQ(d.gname->text(), "工具套装");
    EXPECT_EQ(d.tsl->value(), Decimal(1));
    EXPECT_EQ(d.gridGoods->rowCount(), 2);
    ASSERT_EQ(d.gridPlxx->rowCount(), 3);
    EXPECT_EQ(d.gridPlxx->value(1, "pl_gsn").toString(), "B");
    EXPECT_EQ(d.gridPlxx->footerText("pl_sl"), "7.00");

    // The search keeps the rows whose name, initials, code or size hold it.
    d.tkey->setText("wx");
    EXPECT_EQ(d.gridGoods->rowCount(), 1);
    d.gridGoods->setCurrentRow(0);
    EXPECT_EQ(d.gsn->text(), "K2");
    EXPECT_EQ(d.gridPlxx->rowCount(), 0) << "a product without components";
    d.tkey->clear();
    EXPECT_EQ(d.gridGoods->rowCount(), 2);
}

TEST_F(KitChooser, ConfirmationRefusesAProductOutOfStockAndSetsNotAboveZero)
{
    messages::Script script;
    setParam("cs_kc", "0");
    whileShown([](TF_Spxs_Clsele *d) {
        ASSERT_TRUE(d->gridGoods->locate("g_sn", "K2"));
        d->btnOk->click();  // out of stock
        EXPECT_TRUE(d->isVisible());
        ASSERT_TRUE(d->gridGoods->locate("g_sn", "K"));
        d->tsl->setValue(Decimal());
        QTest::keyClick(d, Qt::Key_F5);
        EXPECT_TRUE(d->isVisible());
        d->tsl->setValue(Decimal::fromString("1.5"));
        QTest::keyClick(d, Qt::Key_F5);
    });
    const std::optional<KitChoice> choice = chooseKit(owner.get(), "bmly");
    EXPECT_EQ(script.texts(), (QStringList{kKitNoStockText, kKitQtyText}));
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->product, "K");
    EXPECT_EQ(choice->name, "工具套装");
    EXPECT_EQ(choice->sets, Decimal::fromString("1.5"));
    EXPECT_TRUE(runtime().dialogResult.isEmpty());
    EXPECT_TRUE(runtime().lineDialogMode.isEmpty());

    // Esc leaves nothing to act on.
    whileShown([](TF_Spxs_Clsele *d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_FALSE(chooseKit(owner.get(), "bmly"));
    EXPECT_TRUE(runtime().dialogResult.isEmpty());
}

TEST_F(KitChooser, TheKitCommandAsksAboutShortComponentsThenWritesTheLines)
{
    messages::Script script;
    const DocTarget target{"LY26030110001", "2026-03-01", "100001", "1001"};
    // Three sets need 6 of C and 12 of B: B is short; No writes nothing.
    whileShown([](TF_Spxs_Clsele *d) {
        d->tsl->setValue(Decimal(3));
        d->btnOk->click();
    });
    script.answer(messages::Answer::No);
    EXPECT_FALSE(runKitCommand(owner.get(), documentKind("LY"), "admin", target));
    EXPECT_EQ(script.texts(), QStringList{kKitShortQuestion});
    EXPECT_EQ(getSqlValue("select count(*) from jxc_bmlysp"), "0");

    whileShown([](TF_Spxs_Clsele *d) {
        d->tsl->setValue(Decimal(2));
        d->btnOk->click();
    });
    const std::optional<KitLines> k = runKitCommand(owner.get(), documentKind("LY"), "admin", target);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->number, "LY26030110001");
    EXPECT_EQ(k->lines, 3);
    EXPECT_EQ(getSqlColumn("select g_sn from jxc_bmlysp where gl_djh=? order by id", {k->number}),
              (QStringList{"A", "B", "C"}));
    EXPECT_EQ(script.texts().size(), 1) << "enough of every component: no question";
}
