// The sale's goods pickers, driven offscreen with scripted answers: a goods
// item goes into the basket once through the line dialog, any number of
// times by a quick add (always 1 of it), the default quantity only gates,
// and the shortage and closing texts are the sale's and the gift's.

#include <QLabel>
#include <QSqlQuery>
#include <QTest>

#include "basket.h"
#include "datagrid.h"
#include "datamodule.h"
#include "displayformats_widgets.h"
#include "messages.h"
#include "runtime.h"
#include "salefixture.h"
#include "screenshot.h"
#include "spxs_add.h"
#include "spxs_config.h"
#include "spxs_rules.h"
#include "spxs_sele.h"
#include "whenshown.h"

using messages::Answer;

namespace {
class SpxsPicker : public SaleGoodsTest {
protected:
    void SetUp() override
    {
        SaleGoodsTest::SetUp();
        if (IsSkipped())
            return;
        setParam("cs_kc", 1);
        config = spxsScreenConfig();
        sele = std::make_unique<TF_Spxs_Sele>(rules, config);
        picker = std::make_unique<TF_Spxs_Add>(rules, config, sele.get());
        giftSele = std::make_unique<TF_Spxs_Sele2>(giftRules, config);
        giftPicker = std::make_unique<TF_Spxs_Add2>(giftRules, config, giftSele.get());
    }
    void TearDown() override
    {
        giftPicker.reset();
        giftSele.reset();
        picker.reset();
        sele.reset();
        SaleGoodsTest::TearDown();
    }
    static DocTarget entry() { return {"XS26030110001", "2026-03-01", "100001", "100001"}; }
    // "goods:qty" of the basket rows, oldest first.
    static QStringList basket()
    {
        QStringList out;
        QSqlQuery q = openSelectQuery("select g_sn,ts_sl from jxc_tempspxf order by id");
        while (q.next())
            out << q.value(0).toString() + ":" + Decimal::fromVariant(q.value(1)).toString();
        return out;
    }
    static void confirmLine()
    {
        whenShown<TF_Spxs_Sele>([](TF_Spxs_Sele *d) { QTest::keyClick(d, Qt::Key_F5); });
    }

    SpxsRules rules;
    SpxsGiftRules giftRules;
    DocumentScreenConfig config;
    std::unique_ptr<TF_Spxs_Sele> sele;
    std::unique_ptr<TF_Spxs_Add> picker;
    std::unique_ptr<TF_Spxs_Sele2> giftSele;
    std::unique_ptr<TF_Spxs_Add2> giftPicker;
};
}  // namespace

// Through the line dialog a goods item is picked once; goods on the sale
// already may be picked (the sale holds a gift and a sold line of one goods).
TEST_F(SpxsPicker, TheLineDialogAddsAGoodsItemOnceAQuickAddAgainAndAgain)
{
    execSql("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_dzl,ls_sl,ls_zje,a_name,t_zp) values "
            "('XS26030110001','A',0,1,1,0,?,?)",
            {runtime().curOperatorName, kGiftTag});
    messages::Script script;
    whenShown<TF_Spxs_Add>([this](TF_Spxs_Add *p) {
        confirmLine();
        p->addSelected();
        EXPECT_EQ(basket(), QStringList({"A:1"}));
        p->addSelected();  // refused: no dialog opens
        p->tsl->setValue(Decimal(5));
        setParam("cs_tmzdsc", 1);
        p->addFocused();
        p->addFocused();
        EXPECT_EQ(basket(), QStringList({"A:1", "A:1", "A:1"}));
        shoot(p, "spxs_add");
        p->tsl->setValue(Decimal(0));
        p->addFocused();
        p->addSelected();
        EXPECT_EQ(basket().size(), 3);
        QTest::keyClick(p, Qt::Key_F5);
    });
    picker->run(entry(), false);
    EXPECT_EQ(script.texts(), QStringList({kRepeatRefusal, kDefaultQtyText, kDefaultQtyText}));
    EXPECT_EQ(value("select count(*) from jxc_lsxssp where g_sn='A' and coalesce(t_zp,'')=''"), "3");
}

// A new line starts at one piece: what was typed into the kept dialog and
// left with Esc does not come back.
TEST_F(SpxsPicker, ANewLineStartsAtOneAfterTheDialogWasLeftWithEsc)
{
    messages::Script script;
    whenShown<TF_Spxs_Sele>([](TF_Spxs_Sele *d) {
        EXPECT_EQ(d->tsl->value(), Decimal(1));
        d->tsl->setValue(Decimal(7));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_FALSE(sele->open(LineDialogMode::PickerAdd, entry(), "A", 0));
    Decimal shownQty, shownTotal, shownPrice;
    whenShown<TF_Spxs_Sele>([&](TF_Spxs_Sele *d) {
        shownQty = d->tsl->value();
        shownPrice = d->tgpjjj->value();
        shownTotal = d->tzje->value();
        QTest::keyClick(d, Qt::Key_F5);
    });
    EXPECT_TRUE(sele->open(LineDialogMode::PickerAdd, entry(), "A", 0));
    EXPECT_EQ(shownQty, Decimal(1));
    EXPECT_EQ(shownTotal, shownPrice);
    EXPECT_EQ(basket(), QStringList({"A:1"}));
}

// Without negative stock a quick add of stock below 1 is refused in the
// picker's own words, a line dialog add of stock 0 before the dialog opens.
TEST_F(SpxsPicker, ShortagesWithoutNegativeStockAreRefusedInThePickersWords)
{
    setParam("cs_kc", 0);
    setParam("cs_tmzdsc", 1);
    setParam("cs_hcj", 1);  // no part in the sale's pickers
    execSql("update jxc_kcsp set kc_sl=0.5");
    messages::Script script;
    whenShown<TF_Spxs_Add>([](TF_Spxs_Add *p) {
        ASSERT_EQ(p->gridGoods1->rowCount(), 1);
        EXPECT_EQ(p->lblSearch->text(), QStringLiteral("输入商品编号或名称查询："));
        EXPECT_EQ(p->gridGoods1->footerText("g_sn"), QStringLiteral("商品数："));
        p->addFocused();
        execSql("update jxc_kcsp set kc_sl=0");
        p->reloadGoods();  // stock 0 is no longer listed without cs_kc
        EXPECT_TRUE(p->gridGoods1->isEmpty());
        p->reject();
    });
    picker->run(entry(), false);
    whenShown<TF_Spxs_Add2>([](TF_Spxs_Add2 *p) {
        execSql("update jxc_kcsp set kc_sl=0.5");
        p->reloadGoods();
        p->addFocused();
        p->reject();
    });
    giftPicker->run(entry(), false);
    EXPECT_EQ(script.texts(), QStringList({kQuickSaleShortRefusal, kQuickGiftShortRefusal}));
    EXPECT_TRUE(basket().isEmpty());
}

TEST_F(SpxsPicker, ClosingWithABasketAsksAboutTheChosenGoods)
{
    setParam("cs_tmzdsc", 1);
    messages::Script script;
    script.answer(Answer::No);
    whenShown<TF_Spxs_Add2>([](TF_Spxs_Add2 *p) {
        p->addFocused();
        p->reject();
    });
    EXPECT_EQ(giftPicker->run(entry(), false), "");
    EXPECT_EQ(script.texts(), QStringList({QStringLiteral("所选商品还未保存，是否保存？")}));
    EXPECT_TRUE(basket().isEmpty());
}
