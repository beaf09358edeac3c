// The loss and overflow screen, driven offscreen with scripted answers:
// what is its own on the frame (the kind combo of the entry tab, both kinds
// on the pending tab, the query tab's kind and captions, the quantity-only
// line dialog, the date change by kind, the advanced query by its
// registered dialog).

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include "approval.h"
#include "bsby.h"
#include "bsby_rules.h"
#include "datagrid.h"
#include "datamodule.h"
#include "displayformats_widgets.h"
#include "enginefixture.h"
#include "kcdb_cx.h"
#include "entrytab.h"
#include "messages.h"
#include "modidate.h"
#include "pendingtab.h"
#include "querytab.h"
#include "runtime.h"
#include "screens.h"
#include "screenshot.h"
#include "whenshown.h"

namespace {
using messages::Answer;

QString today() { return QDate::currentDate().toString("yyMMdd"); }

QStringList listed(DataGrid *grid, const QString &field)
{
    QStringList out;
    for (int row = 0; row < grid->rowCount(); ++row)
        out << db::valueText(grid->value(row, field));
    return out;
}

QPushButton *button(QWidget *w, const QString &text)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    ADD_FAILURE() << text.toStdString();
    return nullptr;
}

}  // namespace

class BsbyScreen : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"), "4");
        openingStock("A", "100001", "10", "4");
        execSql("update jxc_user set u_kc=1,u_jy=0");
        setParam("cs_shdj", 0);
        setParam("cs_djzddy", 0);
        runtime().costPriceRight = true;
        screen = std::make_unique<TF_Bsby>();
        screen->activate();
    }
    void TearDown() override
    {
        screen.reset();
        screens::unregisterScreen("TF_Bsby_Cx");
        screens::unregisterScreen("TF_Kcdb_Cx");
        EngineTest::TearDown();
    }
    EntryTab *entry() const { return screen->entryTab(); }
    QComboBox *kindCombo() const { return entry()->findChild<QComboBox *>("comDjlx"); }
    // A draft line of A under the entry's number, as the picker writes it.
    void draft(const QString &qty = "2")
    {
        const DocumentKind &k = screen->kind();
        execSql(QString("insert into %1 (gl_djh,g_sn,%2,%3,%4,%5,a_name) values (?,'A',?,4,?,'','admin')")
                    .arg(k.storage.lines, k.storage.lineQty, k.storage.linePrice, k.storage.lineAmount,
                         screen->rules().lineNoteColumn()),
                {entry()->shownNumber(), qty, (Decimal::fromString(qty) * Decimal(4)).toVariant()});
        entry()->reloadLines();
    }
    QString savePending()
    {
        const QString number = entry()->shownNumber();
        messages::Script script;
        script.answer(Answer::Yes);
        EXPECT_TRUE(entry()->save()) << script.texts().join('/').toStdString();
        return number;
    }
    QString pendingDocument(int kindIndex, const QString &qty = "2")
    {
        kindCombo()->setCurrentIndex(kindIndex);
        draft(qty);
        return savePending();
    }
    Outcome approve(const QString &number)
    {
        const KindRules &rules = screen->rulesOf(number);
        return approveDocument(rules.kind(), rules, number, "admin", QDate::currentDate().toString("yyyy-MM-dd"));
    }
    DataGrid *grid(QWidget *w, const char *name) const { return w->findChild<DataGrid *>(name); }

    std::unique_ptr<TF_Bsby> screen;
};

// The kind combo: the title, the date caption, the number and the drafts
// follow it; with lines it cannot change; each opening starts on losses.
TEST_F(BsbyScreen, TheKindComboSwitchesTheEnteredKind)
{
    ASSERT_NE(kindCombo(), nullptr);
    EXPECT_EQ(kindCombo()->currentText(), "商品报损");
    EXPECT_EQ(entry()->shownNumber(), "BS" + today() + "10001");
    const QStringList labels = [this] {
        QStringList out;
        for (QLabel *l : entry()->findChildren<QLabel *>())
            out << l->text();
        return out;
    }();
    EXPECT_TRUE(labels.contains("商品报损"));
    EXPECT_TRUE(labels.contains("报损日期："));

    // An overflow draft of this operator waits under today's first number.
    execSql("insert into jxc_bysp (gl_djh,g_sn,by_sl,by_dj,by_zje,by_note,a_name) values (?,'A',5,4,20,'','admin')",
            {"BY" + today() + "10001"});
    kindCombo()->setCurrentIndex(1);
    EXPECT_EQ(screen->kind().prefix, QString("BY"));
    EXPECT_EQ(entry()->shownNumber(), "BY" + today() + "10001");
    EXPECT_TRUE(entry()->hasLines());
    EXPECT_FALSE(kindCombo()->isEnabled());
    bool overflowTitle = false;
    for (QLabel *l : entry()->findChildren<QLabel *>())
        overflowTitle |= l->text() == "商品报溢";
    EXPECT_TRUE(overflowTitle);
    shoot(screen.get(), "bsby");

    messages::Script script;
    script.answer(Answer::Yes);
    entry()->deleteLine();
    EXPECT_TRUE(kindCombo()->isEnabled());
    screen->activate();
    EXPECT_EQ(kindCombo()->currentIndex(), 0);
    EXPECT_EQ(screen->kind().prefix, QString("BS"));
}

// Saving leaves each kind pending in its own tables with its own log line;
// the pending tab lists both and approves, deletes and edits each by its
// kind.
TEST_F(BsbyScreen, ThePendingTabWorksOnBothKinds)
{
    const QString loss = pendingDocument(0);
    const QString overflow = pendingDocument(1, "3");
    EXPECT_EQ(value("select count(*) from jxc_log where log_note like ?", {"%增加未审核商品报溢单" + overflow + "%"}),
              "1");
    EXPECT_EQ(value("select count(*) from jxc_bsd where gl_djh=? and bs_note=''", {loss}), "1");

    PendingTab *pending = screen->pendingTab();
    screen->tabs()->setCurrentWidget(pending);
    DataGrid *list = grid(pending, "pendingList");
    ASSERT_EQ(listed(list, "gl_djh"), QStringList({loss, overflow}));
    EXPECT_EQ(listed(list, "djlx"), QStringList({"商品报损", "商品报溢"}));
    shoot(screen.get(), "bsby_pending");

    // The overflow's line: quantity 5, the amount from its stored cost, the
    // editor its owner.
    list->setCurrentRow(1);
    DataGrid *lines = grid(pending, "pendingLines");
    ASSERT_EQ(listed(lines, "sl").size(), 1);
    execSql("update jxc_bysp set by_dj=2.3333,a_name='other'");
    execSql("update jxc_kcsp set kc_cbj=9");
    whenShown<LineDialog>([](LineDialog *d) {
        EXPECT_FALSE(d->tgpjjj->isVisible());
        d->tsl->setValue(Decimal(5));
        d->confirm();
    });
    button(pending, "修改商品")->click();
    EXPECT_EQ(row("select by_sl,by_dj,by_zje,a_name from jxc_bysp"), "5|2.3333|11.67|admin");

    // Approving the selected overflow posts it as an overflow.
    {
        messages::Script script;
        script.answer(Answer::Yes);
        list->setCurrentRow(1);
        pending->findChild<DataGrid *>("pendingList")->contextMenu()->actions().first()->trigger();
        EXPECT_EQ(script.texts(), QStringList{"您确定要审核当前选中的单据吗！"});
    }
    EXPECT_EQ(row("select gl_flag,gl_sl from jxc_goodslist where gl_djh=?", {overflow}), "by|5");
    EXPECT_EQ(listed(list, "gl_djh"), QStringList({loss}));

    // Deleting the loss's last line deletes its header.
    messages::Script script;
    script.answer(Answer::Yes);
    button(pending, "删除商品")->click();
    EXPECT_EQ(value("select count(*) from jxc_bsd"), "0");
    EXPECT_TRUE(listed(list, "gl_djh").isEmpty());
}

// The line dialog takes quantity and note only; a quantity of 0 or below is
// refused with the kind's text and the dialog stays.
TEST_F(BsbyScreen, TheLineDialogRefusesAQuantityOfZero)
{
    draft();
    const qint64 id = value("select id from jxc_bssp").toLongLong();
    TF_Bsby_Sele dialog(screen->rules(), screen->config());
    messages::Script script;
    whenShown<LineDialog>([](LineDialog *d) {
        EXPECT_TRUE(d->tnote->isVisible());
        EXPECT_FALSE(d->tzje->isVisible());
        d->tsl->setValue(Decimal());
        d->confirm();
        EXPECT_TRUE(d->isVisible());
        d->tsl->setValue(Decimal(3));
        d->tnote->setText(" 破损 ");
        d->confirm();
    });
    EXPECT_TRUE(dialog.open(LineDialogMode::EntryEdit, entry()->target(), QString(), id));
    EXPECT_EQ(script.texts(), QStringList{"数量必须大于0，重新输入！"});
    EXPECT_EQ(row("select bs_sl,bs_dj,bs_zje,bs_note from jxc_bssp"), "3|4|12|破损");
}

// The query tab lists the kind it is set to, under that kind's captions,
// cancels by the document's kind only in the document view, and narrows by
// the advanced query when its dialog is registered.
TEST_F(BsbyScreen, TheQueryTabListsOneKindAndCancelsIt)
{
    const QString overflow = pendingDocument(1, "3");
    ASSERT_TRUE(succeeded(approve(overflow)));
    QueryTab *query = screen->queryTab();
    screen->tabs()->setCurrentWidget(query);
    DataGrid *documents = grid(query, "queryDocuments");
    EXPECT_TRUE(listed(documents, "djh").isEmpty());
    EXPECT_FALSE(button(query, "高级查询")->isEnabled());

    auto *kind = query->findChild<QComboBox *>("queryKind");
    ASSERT_NE(kind, nullptr);
    kind->setCurrentIndex(1);
    emit kind->activated(1);
    EXPECT_EQ(listed(documents, "djh"), QStringList{overflow});
    EXPECT_EQ(documents->columns().first().caption, "报溢单号");
    shoot(screen.get(), "bsby_query");

    {
        messages::Script script;
        script.answer(Answer::Yes);
        button(query, "取消审核")->click();
        EXPECT_EQ(script.texts(), QStringList{"您的操作将取消当前选中的已审核单据：" + overflow + "，确认吗？"});
    }
    EXPECT_EQ(value("select by_status from jxc_byd"), "0");
    EXPECT_EQ(row("select kc_sl from jxc_kcsp where g_sn='A'"), "10");
    EXPECT_TRUE(listed(documents, "djh").isEmpty());

    // The advanced query: a warehouse without documents empties the list.
    ASSERT_TRUE(succeeded(approve(overflow)));
    addWarehouse("100002", QStringLiteral("分仓库"));
    registerAdvancedQueryDialogs();
    const auto choose = [this](const QString &warehouse) {
        whenShown<AdvancedQueryDialog>([warehouse](AdvancedQueryDialog *d) {
            // Overflows have no stocktaking box to tick.
            EXPECT_FALSE(d->chkPd->isVisibleTo(d));
            EXPECT_EQ(d->windowTitle(), "库存报溢查询");
            d->comOut->setCurrentIndex(d->comOut->findText(warehouse));
            d->confirm();
        });
        screen->advancedQuery();
    };
    choose(QStringLiteral("分仓库"));
    EXPECT_TRUE(listed(documents, "djh").isEmpty());
    choose(QStringLiteral("所有仓库"));
    EXPECT_EQ(listed(documents, "djh"), QStringList{overflow});
}

// "更改日期" moves a pending document of either kind to the date and its
// number in the kind's own tables.
TEST_F(BsbyScreen, TheDateChangeMovesTheDocumentOfItsKind)
{
    const QString overflow = pendingDocument(1, "3");
    screen->tabs()->setCurrentWidget(screen->pendingTab());
    const QDate day = QDate::currentDate().addDays(-3);
    whenShown<HeaderEditor>([day](HeaderEditor *d) {
        d->dateCg->setDate(day);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(d->dateCg, &out);
        d->save();
    });
    const QString moved = screen->openHeaderEditor(overflow);
    EXPECT_EQ(moved, "BY" + day.toString("yyMMdd") + "10001");
    EXPECT_EQ(row("select gl_djh,by_byrq from jxc_byd"), moved + "|" + day.toString("yyyy-MM-dd"));
    EXPECT_EQ(value("select gl_djh from jxc_bysp"), moved);
}
