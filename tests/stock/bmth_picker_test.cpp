// The department return's picker and line dialog, driven offscreen with
// scripted answers through the return screen: the lists of source lines,
// several rows staged with their whole rest, the line dialog's refusals,
// the copy leaving out a source line already taken, "整单退回", and the
// line dialog on entry and pending lines.

#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "approval.h"
#include "bmly.h"
#include "bmly_rules.h"
#include "bmth_add.h"
#include "combos.h"
#include "datagrid.h"
#include "datamodule.h"
#include "departmentdocs.h"
#include "displayformats_widgets.h"
#include "enginefixture.h"
#include "entrytab.h"
#include "messages.h"
#include "partnerfield.h"
#include "pendingtab.h"
#include "returnsources.h"
#include "runtime.h"
#include "testdb.h"
#include "whenshown.h"

namespace {
using messages::Answer;

// With JXC_SHOT_DIR set, the dialog is saved there as a picture to look at.
void shoot(QWidget *w, const QString &name)
{
    // An unset or empty variable leaves the string empty and nothing is grabbed. The result of
    // save() is not looked at, so a picture that cannot be written does not fail a test.
    const QString dir = qEnvironmentVariable("JXC_SHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(QDir(dir).filePath(name + ".png"));
}

// Takes the first descendant button whose caption is exactly the given text. ADD_FAILURE does not
// stop the test: it puts the missing caption into the output, and null goes back to the caller.
QPushButton *button(QWidget *w, const QString &text)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    ADD_FAILURE() << text.toStdString();
    return nullptr;
}

// The list must not be empty, since first() is read at once. The current row is set before the
// rows are selected, so a selection made by that move cannot replace them. Select without Clear
// adds to whatever is already selected.
void selectRows(DataGrid *grid, const QList<int> &rows)
{
    grid->setCurrentRow(rows.first());
    QItemSelectionModel *sel = grid->view()->selectionModel();
    for (int r : rows)
        sel->select(grid->view()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
}  // namespace

class BmthPicker : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one has to stop
        // by itself. TearDown still runs then, and resetting the null screen does nothing.
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"), "4");
        addGoods("B", QStringLiteral("乙商品"), "2");
        execSql("update jxc_goods set g_jy=0");
        openingStock("A", "100001", "20", "4");
        openingStock("B", "100001", "20", "2");
        execSql("update jxc_user set u_xs=1,u_jy=0");
        setParam("cs_shdj", 0);
        setParam("cs_djzddy", 0);
        setParam("cs_possk", 1);
        runtime().costPriceRight = true;
        // An approved requisition of the production department: 10 A, of
        // which 4 came back, and 5 B.
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        ly = "LY" + QDate::currentDate().toString("yyMMdd") + "10001";
        departmentdocs::header(ly, 1, today);
        departmentdocs::line(ly, "A", "10", "4", 1);
        departmentdocs::line(ly, "B", "5", "2", 1);
        BmlyRules rules;
        EXPECT_TRUE(succeeded(approveDocument(rules.kind(), rules, ly, "admin", today)));
        // The ids of the two source lines tie everything together: the basket keeps them in
        // ghs_sn, the return lines in id2, and the line dialog is given them through curGoodsSn.
        a = value("select id from jxc_bmlysp where gl_djh=? and g_sn='A'", {ly}).toLongLong();
        b = value("select id from jxc_bmlysp where gl_djh=? and g_sn='B'", {ly}).toLongLong();
        // Written straight into the source line, without a return document behind it. What can
        // still come back is then 10 - 4 = 6 of A, and all 5 of B.
        execSql("update jxc_bmlysp set ly_hhsl=4 where id=?", {a});

        screen = std::make_unique<TF_Bmth>();
        screen->activate();
        entry = screen->entryTab();
        // The return needs its department before the tests add lines. Being an ASSERT in SetUp, a
        // failed choice here keeps the test body from running at all.
        ASSERT_TRUE(selectComboKey(static_cast<DepartmentField *>(entry->partnerField())->combo, "100002"));
    }
    void TearDown() override
    {
        // The screen goes first, so its widgets are destroyed before the base fixture takes down
        // what they work on. The entry pointer is dead from here on.
        screen.reset();
        EngineTest::TearDown();
    }
    // One string for each line, the columns joined by "|", in the order the lines were inserted.
    QStringList lines(const QString &number)
    {
        return testdb::rows(
            "select g_sn,ly_sl,ly_dj,ly_zje,gl_djh2,id2,a_name from jxc_bmlysp where gl_djh=? order by id", {number});
    }
    // Builds the expected form of a lines() row, for example "A|6|4|24|", then the requisition
    // number, the source id and "admin". The operator is fixed, so a line edited by someone else
    // needs its own query.
    QString line(const QString &goods, const QString &qty, const QString &price, const QString &amount, qint64 source)
    {
        return QStringList{goods, qty, price, amount, ly, QString::number(source), "admin"}.join('|');
    }
    // Ordered by id, so the oldest staged row comes first, the reverse of the order in the
    // picker's basket grid.
    QStringList basket() { return testdb::rows("select g_sn,ts_sl,ghs_sn,t_zp from jxc_tempspxf order by id"); }

    std::unique_ptr<TF_Bmth> screen;
    EntryTab *entry = nullptr;
    QString ly;
    qint64 a = 0, b = 0;
};

TEST_F(BmthPicker, SourceLinesAreStagedWithTheirRestOrThroughTheLineDialogAndCopiedOnce)
{
    const QString number = entry->shownNumber();
    messages::Script script;
    // The handler has to be registered before addOldGoods() opens the picker, because that call
    // comes back only once the picker is closed. The same holds for each nested dialog and the key
    // that opens it.
    whenShown<TF_Bmth_Add>([&](TF_Bmth_Add *p) {
        EXPECT_EQ(p->windowTitle(), QStringLiteral("退回商品添加"));
        EXPECT_EQ(runtime().docContext, "bmth");
        EXPECT_TRUE(p->btnWhole->isVisibleTo(p));
        EXPECT_FALSE(p->tsl->isVisibleTo(p));
        ASSERT_EQ(p->gridGoods1->rowCount(), 2);
        EXPECT_EQ(db::valueText(p->gridGoods1->value(0, "id")), QString::number(a));
        // Both rows: each with its whole rest, nothing asked.
        selectRows(p->gridGoods1, {0, 1});
        QTest::keyClick(p, Qt::Key_F8);
        EXPECT_EQ(basket(),
                  QStringList({"A|6|" + QString::number(a) + "|" + ly, "B|5|" + QString::number(b) + "|" + ly}));
        EXPECT_TRUE(script.texts().isEmpty());

        // One row through the line dialog: the rest offered, more refused.
        p->gridGoods1->view()->clearSelection();
        // The selection was cleared first because F8 stages several selected rows at once; with a
        // single row it opens the line dialog instead.
        p->gridGoods1->setCurrentRow(0);
        whenShown<TF_Bmth_Sele>([&](TF_Bmth_Sele *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("退回商品设置"));
            EXPECT_EQ(runtime().lineDialogMode, "bmly_add");
            EXPECT_EQ(runtime().curGoodsSn, QString::number(a));
            EXPECT_EQ(d->lblSourceNumber->text(), ly);
            EXPECT_EQ(Decimal::fromString(d->lblTaken->text()), Decimal(10));
            EXPECT_EQ(Decimal::fromString(d->lblReturned->text()), Decimal(4));
            // 10 taken less 4 returned. The 6 of A already in the basket do not lower the offer; a
            // source line staged twice is sorted out only when the basket is copied.
            EXPECT_EQ(d->tsl->value(), Decimal(6));
            EXPECT_TRUE(d->tgpjjj->isVisibleTo(d));
            EXPECT_TRUE(d->tgpjjj->isReadOnly());
            EXPECT_FALSE(d->tzje->isVisibleTo(d));
            shoot(d, "bmth_sele");
            // 7 is above the rest of 6 and 0 is not positive. Each refusal leaves one message, in
            // this order, and keeps the dialog open for the next value.
            for (const char *typed : {"7", "0"}) {
                d->tsl->setValue(Decimal::fromString(typed));
                QTest::keyClick(d, Qt::Key_F5);
                EXPECT_TRUE(d->isVisible()) << typed;
            }
            d->tsl->setValue(Decimal(2));
            d->tnote->setText(QStringLiteral("坏了"));
            QTest::keyClick(d, Qt::Key_F5);
        });
        QTest::keyClick(p, Qt::Key_F8);
        EXPECT_EQ(script.texts(), QStringList({kReturnQtyAboveRestText, kReturnQtyNotPositiveText}));
        // 6 of A, 5 of B and now 2 of A: staging the same source line again adds a row and does
        // not merge the quantities.
        EXPECT_EQ(basket().size(), 3);

        // A basket row (newest first: A 2, B 5, A 6) against its source.
        p->gridBasket->setCurrentRow(1);
        whenShown<TF_Bmth_Sele>([&](TF_Bmth_Sele *d) {
            EXPECT_EQ(runtime().lineDialogMode, "bmly_modi");
            EXPECT_EQ(runtime().curGoodsSn, QString::number(b));
            EXPECT_EQ(d->tsl->value(), Decimal(5));
            // The limit is the rest of the source line, 5 for B, so 6 is refused and 4 is taken.
            // The refusal is the third message, as texts() keeps growing through the whole test.
            d->tsl->setValue(Decimal(6));
            QTest::keyClick(d, Qt::Key_F5);
            EXPECT_TRUE(d->isVisible());
            d->tsl->setValue(Decimal(4));
            QTest::keyClick(d, Qt::Key_F5);
        });
        QTest::keyClick(p, Qt::Key_F9);
        EXPECT_EQ(script.texts().size(), 3);
        shoot(p, "bmth_add");
        QTest::keyClick(p, Qt::Key_F5);
    });
    entry->addOldGoods();
    // The second row of source line A is left out, and named.
    ASSERT_EQ(script.texts().size(), 4);
    EXPECT_EQ(script.lastText(), kReturnSkippedNotice.arg(QStringLiteral("A 甲商品（领用单号：%1）").arg(ly)));
    EXPECT_EQ(entry->shownNumber(), number);
    // The older row of A wins with 6 * 4 = 24, and the later 2 are dropped, not added. B carries
    // the edited quantity, 4 * 2 = 8.
    EXPECT_EQ(lines(number), QStringList({line("A", "6", "4", "24", a), line("B", "4", "2", "8", b)}));
    // The copy empties the basket completely, including the row it left out.
    EXPECT_TRUE(basket().isEmpty());
}

TEST_F(BmthPicker, TheLineDialogEditsEntryAndPendingLinesAgainstTheirSource)
{
    const QString number = entry->shownNumber();
    // Fills the draft directly in the database with 6 of A and 5 of B, past the screen, which is
    // why the entry tab has to reload before a line can be edited.
    ASSERT_EQ(copyRequisitionRest(ly, number, entry->target().date, "admin"), number);
    entry->reloadLines();
    messages::Script script;
    runtime().costPriceRight = false;
    whenShown<TF_Bmth_Sele>([&](TF_Bmth_Sele *d) {
        EXPECT_EQ(runtime().lineDialogMode, "bmly");
        EXPECT_EQ(runtime().curGoodsSn, QString::number(a));
        EXPECT_EQ(d->tsl->value(), Decimal(6));
        EXPECT_FALSE(d->tgpjjj->isVisibleTo(d));  // the cost is for those who may see it
        shoot(d, "bmth_sele_nocost");
        // The draft already holds 6 of A, yet the limit is still 6: lines of an unapproved return
        // do not use up the rest of their source.
        d->tsl->setValue(Decimal(7));
        QTest::keyClick(d, Qt::Key_F5);
        EXPECT_TRUE(d->isVisible());
        d->tsl->setValue(Decimal(3));
        QTest::keyClick(d, Qt::Key_F5);
    });
    entry->modifyLine();
    EXPECT_EQ(script.texts(), QStringList{kReturnQtyAboveRestText});
    EXPECT_EQ(lines(number).first(), line("A", "3", "4", "12", a));

    // Saved pending, then edited there by another operator: the line
    // becomes hers.
    script.answer(Answer::Yes);
    // The Yes is queued beforehand, because save() asks its question while it runs.
    ASSERT_TRUE(entry->save());
    PendingTab *pending = screen->pendingTab();
    screen->tabs()->setCurrentWidget(pending);
    auto *pendingLines = pending->findChild<DataGrid *>("pendingLines");
    ASSERT_EQ(pendingLines->rowCount(), 2);
    pendingLines->setCurrentRow(1);
    // The operator name is shared runtime state, so it is kept and put back after the click; in
    // between, the edited line takes its a_name from it.
    const QString operatorBefore = runtime().curOperatorName;
    runtime().curOperatorName = QStringLiteral("乙");
    whenShown<TF_Bmth_Sele>([&](TF_Bmth_Sele *d) {
        EXPECT_EQ(runtime().lineDialogMode, "bmly_modi2");
        EXPECT_EQ(runtime().docContext, "bmthsh");
        EXPECT_EQ(runtime().curGoodsSn, QString::number(b));
        d->tsl->setValue(Decimal(4));
        QTest::keyClick(d, Qt::Key_F5);
    });
    button(pending, QStringLiteral("修改商品"))->click();
    runtime().curOperatorName = operatorBefore;
    EXPECT_EQ(testdb::rows("select ly_sl,a_name from jxc_bmlysp where gl_djh=? and g_sn='B'", {number}),
              QStringList{QStringLiteral("4|乙")});
    // The header total follows the line edits and is stored negative for a return: 3 * 4 + 4 * 2 =
    // 20.
    EXPECT_EQ(value("select ly_zje from jxc_bmlyd where gl_djh=?", {number}), "-20");
}

TEST_F(BmthPicker, ThePendingTabAddsTheWholeRequisitionToTheSelectedReturn)
{
    // A pending return holding 1 of A.
    const QString number = entry->shownNumber();
    messages::Script script;
    whenShown<TF_Bmth_Add>([&](TF_Bmth_Add *p) {
        whenShown<TF_Bmth_Sele>([](TF_Bmth_Sele *d) {
            d->tsl->setValue(Decimal(1));
            QTest::keyClick(d, Qt::Key_F5);
        });
        p->gridGoods1->setCurrentRow(0);
        QTest::keyClick(p, Qt::Key_F8);
        QTest::keyClick(p, Qt::Key_F5);
    });
    entry->addOldGoods();
    script.answer(Answer::Yes);
    ASSERT_TRUE(entry->save());

    PendingTab *pending = screen->pendingTab();
    screen->tabs()->setCurrentWidget(pending);
    whenShown<TF_Bmth_Add>([&](TF_Bmth_Add *p) {
        EXPECT_EQ(runtime().docContext, "bmthsh");
        ASSERT_EQ(p->gridGoods1->rowCount(), 2);
        // B staged, then the whole requisition: the picker asks about the
        // basket on its way out, and copies it (B is then on the return).
        p->gridGoods1->setCurrentRow(1);
        selectRows(p->gridGoods1, {1});
        p->addFocused();
        p->gridGoods1->setCurrentRow(0);
        // Queued before the click, since the question about the basket comes up while the button's
        // work is still running.
        script.answer(Answer::Yes);
        p->btnWhole->click();
    });
    button(pending, QStringLiteral("新增商品"))->click();
    // A stays at 1 although 6 could come back: a source line already on the return is skipped, not
    // topped up. B's 5 come from the whole requisition, copied before the basket.
    EXPECT_EQ(lines(number), QStringList({line("A", "1", "4", "4", a), line("B", "5", "2", "10", b)}));
    // 1 * 4 + 5 * 2 = 14, negated in the header.
    EXPECT_EQ(value("select ly_zje from jxc_bmlyd where gl_djh=?", {number}), "-14");
    const QStringList texts = script.texts();
    // Counted from the end, so messages from the earlier save do not matter. The last three show
    // the order: the requisition copy skips A, the picker asks about the basket, and the basket
    // copy then skips B.
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts.at(texts.size() - 3), kReturnSkippedNotice.arg(QStringLiteral("A 甲商品（领用单号：%1）").arg(ly)));
    EXPECT_EQ(texts.at(texts.size() - 2), QStringLiteral("当前单据还未保存，是否保存？"));
    EXPECT_EQ(texts.last(), kReturnSkippedNotice.arg(QStringLiteral("B 乙商品（领用单号：%1）").arg(ly)));
    EXPECT_TRUE(basket().isEmpty());
}
