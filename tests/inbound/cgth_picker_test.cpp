// The purchase return's picker and line dialog, driven offscreen with
// scripted answers: each quick add is one unit checked against the
// warehouse's stock with one answer for the action, goods the return
// carries are left out of the copy, the line dialog checks its quantity.

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "cgth_add.h"
#include "cgth_config.h"
#include "cgth_rules.h"
#include "cgth_sele.h"
#include "codes.h"
#include "datagrid.h"
#include "datamodule.h"
#include "displayformats_widgets.h"
#include "enginefixture.h"
#include "messages.h"
#include "runtime.h"
#include "testdb.h"
#include "whenshown.h"

namespace {
using messages::Answer;
const QString kShortRefusal = QStringLiteral("库存数量小于退货数量，不能退货！");
const QString kShortQuestion = QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?");
}  // namespace

class CgthPicker : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        // Five goods of the supplier's receipts; B and D without stock here,
        // E with half a unit.
        int count = 5;
        for (const char *g : {"A", "B", "C", "D", "E"}) {
            addGoods(g, QString("商品") + g, "10");
            execSql("update jxc_goods set g_cgpl=? where g_sn=?", {count--, g});
        }
        execSql("update jxc_goods set g_jy=0");
        openingStock("A", "100001", "3", "10");
        openingStock("C", "100001", "3", "10");
        openingStock("E", "100001", "0.5", "10");
        setParam("cs_ct", 0);
        setParam("cs_kc", 1);  // every goods item listed, also without stock
        runtime().costPriceRight = false;
        shown = getTodayDjh("jxc_thd", "gl_djh", "CT");
        config = cgthScreenConfig();
        sele = std::make_unique<TF_Cgth_Sele>(rules, config);
        picker = std::make_unique<TF_Cgth_Add>(rules, config, sele.get());
    }
    void TearDown() override
    {
        picker.reset();
        sele.reset();
        EngineTest::TearDown();
    }
    DocTarget entry() const { return {shown, "2026-03-01", "100001", "100001"}; }
    static void selectAll(DataGrid *grid)
    {
        grid->setCurrentRow(0);
        QItemSelectionModel *sel = grid->view()->selectionModel();
        for (int r = 0; r < grid->rowCount(); ++r)
            sel->select(grid->view()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QStringList basket() { return testdb::rows("select g_sn,ts_sl from jxc_tempspxf order by id"); }

    CgthRules rules;
    DocumentScreenConfig config;
    std::unique_ptr<TF_Cgth_Sele> sele;
    std::unique_ptr<TF_Cgth_Add> picker;
    QString shown;
};

TEST_F(CgthPicker, OneAnswerForTheShortGoodsOfAQuickAdd)
{
    struct Case {
        const char *name;
        int allowed;            // cs_kc
        QList<Answer> answers;  // to the one question
        QStringList texts;
        QStringList staged;
    };
    const QList<Case> cases = {
        {"refused once, the rest staged", 0, {}, {kShortRefusal}, {"A|1", "C|1"}},
        {"declined: every short one left out", 1, {Answer::No}, {kShortQuestion}, {"A|1", "C|1"}},
        {"accepted: all staged", 1, {Answer::Yes}, {kShortQuestion}, {"A|1", "B|1", "C|1", "D|1", "E|1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setParam("cs_kc", 1);
        messages::Script script;
        for (Answer a : c.answers)
            script.answer(a);
        whenShown<TF_Cgth_Add>([&](TF_Cgth_Add *p) {
            EXPECT_FALSE(p->tsl->isVisibleTo(p));  // every quick add is one unit
            EXPECT_EQ(p->gridGoods1->rowCount(), 5);
            setParam("cs_kc", c.allowed);
            selectAll(p->gridGoods1);
            QTest::keyClick(p, Qt::Key_F8);
            QStringList staged = basket();
            staged.sort();
            EXPECT_EQ(staged, c.staged);
            p->KeyedDialog::reject();
        });
        script.answer(Answer::No);  // the close question: the basket goes
        picker->run(entry(), false);
        EXPECT_EQ(script.texts().mid(0, c.texts.size()), c.texts);
        EXPECT_EQ(value("select count(*) from jxc_thsp"), "0");
    }
}

TEST_F(CgthPicker, TheCopyLeavesOutGoodsTheReturnCarries)
{
    execSql("insert into jxc_thsp (gl_djh,g_sn,th_dj,th_sl,th_zje,a_name,t_ph) values (?,'A',10,2,20,?,'')",
            {shown, runtime().curOperatorName});
    messages::Script script;
    whenShown<TF_Cgth_Add>([&](TF_Cgth_Add *p) {
        p->gridGoods1->setCurrentRow(0);
        QItemSelectionModel *sel = p->gridGoods1->view()->selectionModel();
        for (int r : {0, 2})  // A and C
            sel->select(p->gridGoods1->view()->model()->index(r, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::keyClick(p, Qt::Key_F8);
        EXPECT_EQ(script.texts(), QStringList());  // no repeat question
        QTest::keyClick(p, Qt::Key_F5);
    });
    const QString number = picker->run(entry(), false);
    // A stays as it was; only C is added.
    EXPECT_EQ(number, shown);
    EXPECT_EQ(testdb::rows("select g_sn,th_sl from jxc_thsp where gl_djh=? order by g_sn", {number}),
              QStringList({"A|2", "C|1"}));
}

TEST_F(CgthPicker, TheLineDialogChecksItsQuantityAgainstTheStock)
{
    setParam("cs_kc", 0);
    messages::Script script;
    whenShown<TF_Cgth_Sele>([&](TF_Cgth_Sele *d) {
        EXPECT_EQ(d->lblStock->text(), "3.00");
        d->tsl->setValue(Decimal(4));
        QTest::keyClick(d, Qt::Key_F5);
        EXPECT_TRUE(d->isVisible());  // refused: another quantity
        d->tsl->setValue(Decimal(0));
        QTest::keyClick(d, Qt::Key_F5);
        EXPECT_TRUE(d->isVisible());
        d->tsl->setValue(Decimal(3));  // all the stock: passes
        QTest::keyClick(d, Qt::Key_F5);
        if (d->isVisible())
            d->reject();
    });
    EXPECT_TRUE(sele->open(LineDialogMode::PickerAdd, entry(), "A", 0));
    EXPECT_EQ(script.texts(), QStringList({kShortRefusal, QStringLiteral("退货数量不能为0或负数！")}));
    EXPECT_EQ(basket(), QStringList({"A|3"}));
}
