// What the document frame owns on the entry tab, driven offscreen with
// scripted answers: the save's refusals and their order, the questions
// (save, close, future date), approve on save and its refusal, the barcode
// entry, the quantities the line dialog takes, and that returning from the
// screen's dialogs resets nothing.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include "approval.h"
#include "barcodepanel.h"
#include "combos.h"
#include "cgjh_config.h"
#include "cgjh_rules.h"
#include "codes.h"
#include "datagrid.h"
#include "datamodule.h"
#include "displayformats_widgets.h"
#include "documentscreen.h"
#include "drafts.h"
#include "enginefixture.h"
#include "entrytab.h"
#include "framekinds.h"
#include "masterdialogs.h"
#include "linedialog.h"
#include "linewrites.h"
#include "messages.h"
#include "numberrange.h"
#include "partnerfield.h"
#include "pendingtab.h"
#include "querytab.h"
#include "runtime.h"
#include "savedoc.h"
#include "screenformats.h"
#include "transaction.h"
#include "whenshown.h"

namespace {

using messages::Answer;

// The frame with the purchase receipt's words and columns and test doubles
// for its dialogs: the picker writes one line of its goods through the
// claim, as every writer of drafts must.
class TestScreen : public DocumentScreen {
public:
    // Runs on the kind, rules and layout of the purchase receipt, which is why the tests of this
    // screen look into jxc_jhd for headers and jxc_jhsp for draft lines.
    TestScreen() : DocumentScreen(documentKind("CJ"), std::make_unique<CgjhRules>(), cgjhScreenConfig()) {}

    // The goods code the picker writes. It has to exist in the goods table; SetUp of the fixture
    // adds "A".
    QString pickGoods = "A";
    // The document context as it was while the picker was open. It is copied inside the call
    // because the test can look only after the picker has returned.
    QString contextInPicker;
    // The calls of openLineDialog in order, modes here and goods codes below. Tests compare the
    // whole lists, so a call too many fails like a missing one.
    QList<LineDialogMode> lineModes;
    QStringList lineGoods;

    // Claims a number and writes the line in one transaction. The line goes under the number claim
    // returns, not under t.number, and that number is handed back so that the entry tab can show
    // it. Each call adds a new line of 1 at price 10, amount 10, and merges nothing: two calls
    // make two lines with a total of 20.
    QString openPicker(const DocTarget &t, bool) override
    {
        contextInPicker = runtime().docContext;
        Transaction tx;
        const QString number = DraftLines(kind(), runtime().curOperatorName).claim(t.number, t.date);
        execSql("insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_zje,a_name,t_ph) values (?,?,10,1,10,?,'')",
                {number, pickGoods, runtime().curOperatorName});
        tx.commit();
        return number;
    }
    // Only records the call and answers false, as a line dialog does that was left without
    // writing. Tests of the real dialog make a LineDialog of their own.
    bool openLineDialog(LineDialogMode mode, const DocTarget &, const QString &goods, qint64) override
    {
        lineModes << mode;
        lineGoods << goods;
        return false;
    }
    QString openHeaderEditor(const QString &) override { return {}; }
    PartnerField *makePartnerField(QWidget *parent) override { return new SupplierField(kind(), parent, parent); }
};

class EntryTabTest : public EngineTest {
public:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be asked for
        // here. Without this the lines below would go on in a test that is already skipped.
        if (IsSkipped())
            return;
        addGoods("A", "甲商品", "10");
        execSql("update jxc_goods set g_sptm='6901' where g_sn='A'");
        // At 0 a save leaves the document pending, and cs_djzddy at 0 keeps it from printing. The
        // tests of approval and of printing on save set the one they need to 1.
        setParam("cs_shdj", 0);
        setParam("cs_djzddy", 0);
        screen = std::make_unique<TestScreen>();
        screen->activate();
    }
    void TearDown() override
    {
        // The screen works on the account set, so it has to go before the base class takes the
        // database down.
        screen.reset();
        // The dialogs a test sets capture its local variables by reference. They must not stay set
        // for the next test, when those variables are gone.
        masterdialogs::set({});
        EngineTest::TearDown();
    }

    EntryTab *entry() const { return screen->entryTab(); }
    // The cast holds because makePartnerField of TestScreen returns a SupplierField and nothing
    // else.
    SupplierField *supplier() const { return static_cast<SupplierField *>(entry()->partnerField()); }
    template <class T>
    T *child(const char *name) const
    {
        T *w = entry()->findChild<T *>(name);
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. The caller
        // still gets the null pointer, but the wrong name is reported before it is used.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString shown() const { return entry()->shownNumber(); }
    // The condition is pasted into the statement as text, so values in it need their own quotes.
    int headers(const QString &where = "1=1") { return value("select count(*) from jxc_jhd where " + where).toInt(); }
    QString today() const { return QDate::currentDate().toString("yyyy-MM-dd"); }

    std::unique_ptr<TestScreen> screen;
};

// The frame's behaviour on the entry tab of every kind with a screen.
class EntryTabKinds : public EngineTest, public testing::WithParamInterface<framekinds::Kind> {
public:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", "甲商品", "10");
        openingStock("A", "100001", "100", "10");
        setParam("cs_shdj", 0);
        setParam("cs_djzddy", 0);
        setParam("cs_kc", 0);
        // What the kind needs in the database is prepared before its screen is made and activated,
        // so that the screen opens on complete data.
        GetParam().prepare();
        screen.reset(GetParam().make());
        screen->activate();
    }
    void TearDown() override
    {
        screen.reset();
        masterdialogs::set({});
        EngineTest::TearDown();
    }

    const DocumentKind &kind() const { return GetParam().kind(); }
    EntryTab *entry() const { return screen->entryTab(); }
    template <class T>
    T *child(const char *name) const
    {
        T *w = entry()->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString shown() const { return entry()->shownNumber(); }
    int headers(const QString &where = "1=1") const { return GetParam().headers(where); }
    QString today() const { return QDate::currentDate().toString("yyyy-MM-dd"); }

    std::unique_ptr<DocumentScreen> screen;
};

// How a quantity gets into the line dialog's field.
enum class Entry { Paste, Text, Cleared };

// Reads the quantity as the kind stores it. Table and column differ from kind to kind and are put
// into the text, since a statement can bind only values; the id is bound.
QString lineQty(const DocumentKind &k, qint64 id)
{
    return getSqlValue(QString("select %1 from %2 where id=?").arg(k.storage.lineQty, k.storage.lines), {id});
}

}  // namespace

// Runs each TEST_P of this fixture once for every entry of framekinds::kinds(). A kind added there
// is covered without a change here, as long as its entry answers all the questions the tests put
// to GetParam().
INSTANTIATE_TEST_SUITE_P(Kinds, EntryTabKinds, testing::ValuesIn(framekinds::kinds()), framekinds::kindName);

// Takes away more than one thing in several cases, so that the text shown tells which check comes
// first. For a kind with a partner the order is partner, handler, warehouse; for the others
// handler, warehouse and then the field that stands in the partner's place.
TEST_P(EntryTabKinds, SaveRefusesInOrderAndWritesNothing)
{
    // The partner kinds refuse a missing partner first, the department
    // kinds last.
    const QString partner = GetParam().partnerRefusal();
    const QString noLines = GetParam().noLinesRefusal();
    const QString noWarehouse = GetParam().warehouseRefusal();
    // Decides which text is expected in the cases that lack the partner and something else as
    // well.
    const bool partnerFirst = kind().partner != nullptr;
    struct Case {
        const char *name;
        std::function<void(EntryTabKinds &)> prepare;
        QString refusal;
    };
    QList<Case> cases{
        {"no line", [](EntryTabKinds &) {}, noLines},
        {"no partner",
         [](EntryTabKinds &t) {
             t.entry()->addOldGoods();
             t.GetParam().clearPartner(t.entry());
             // The handler is missing too. With partnerFirst the partner must still be named;
             // otherwise the handler comes before it.
             t.child<QComboBox>("comUser")->setCurrentIndex(-1);
         },
         partnerFirst ? partner : QString("请选择经办人！")},
        {"no handler",
         [](EntryTabKinds &t) {
             t.entry()->addOldGoods();
             t.child<QComboBox>("comUser")->setCurrentIndex(-1);
             // The warehouse is missing as well, and the handler must be the one named.
             t.child<QComboBox>("comCk")->setCurrentIndex(-1);
         },
         "请选择经办人！"},
        {"no warehouse",
         [](EntryTabKinds &t) {
             t.entry()->addOldGoods();
             t.child<QComboBox>("comCk")->setCurrentIndex(-1);
         },
         noWarehouse},
        {"no partner and no warehouse",
         [](EntryTabKinds &t) {
             t.entry()->addOldGoods();
             t.GetParam().clearPartner(t.entry());
             t.child<QComboBox>("comCk")->setCurrentIndex(-1);
         },
         partnerFirst ? partner : noWarehouse},
    };
    // These kinds have no partner field to clear. For the others this case proves that the partner
    // is refused even when everything else is filled in, whatever its place in the order.
    if (!GetParam().noPartner)
        cases << Case{"only no partner",
                      [](EntryTabKinds &t) {
                          t.entry()->addOldGoods();
                          t.GetParam().clearPartner(t.entry());
                      },
                      partner};
    if (GetParam().supplier)
        cases << Case{"supplier typed that is not one",
                      [](EntryTabKinds &t) {
                          t.entry()->addOldGoods();
                          // Text in the edit is not a choice: a name that matches no supplier
                          // counts as none chosen.
                          static_cast<SupplierField *>(t.entry()->partnerField())->edit->setText("没有这个供货商");
                      },
                      partner};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the form for each case. Otherwise the handler emptied by one case would still be
        // missing in the next, and its refusal would hide the one that is meant.
        screen->activate();
        c.prepare(*this);
        // Made after the preparation, so that it records the messages of the save alone. Comparing
        // with a list of one also proves that the save question was not asked before the refusal.
        messages::Script script;
        EXPECT_FALSE(entry()->save());
        EXPECT_EQ(script.texts(), QStringList{c.refusal});
        EXPECT_EQ(headers(), 0);
        // A refused save keeps its drafts, and a reset shows them again, so they are removed by
        // hand before the next case.
        execSql(QString("delete from %1").arg(kind().storage.lines));
    }
}

TEST_P(EntryTabKinds, SaveQuestionNoKeepsTheDrafts)
{
    entry()->addOldGoods();
    const QString number = shown();
    messages::Script script;
    script.answer(Answer::No);
    EXPECT_FALSE(entry()->save());
    // One message only: after a No there is no further notice. It is an ASSERT because the first
    // entry is read next.
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown()[0].isQuestion);
    EXPECT_TRUE(script.lastText().startsWith(kindText(kind().texts.saveQuestionPending)))
        << script.lastText().toStdString();
    EXPECT_EQ(headers(), 0);
    EXPECT_EQ(shown(), number);
    EXPECT_TRUE(entry()->hasLines());
}

// Goes through the answers to the close question on one screen, one after the other, with reject()
// as the way to close. Each block leaves the lines or the number the next one builds on, so the
// blocks cannot be reordered freely.
TEST_P(EntryTabKinds, CloseQuestionYesNoCancel)
{
    const framekinds::Kind &k = GetParam();
    // Cancel: nothing happens, the screen stays.
    entry()->addOldGoods();
    screen->show();
    {
        messages::Script script;
        script.answer(Answer::Cancel);
        screen->reject();
        EXPECT_EQ(script.texts(), QStringList{"当前单据还未保存，是否保存？"});
        EXPECT_TRUE(screen->isVisible());
        EXPECT_TRUE(entry()->hasLines());
    }
    // No: only this operator's drafts of the shown number go.
    const QString number = shown();
    // A draft of another operator under the same number: the No must delete by operator and
    // number, not by number alone.
    framekinds::writeDraft(kind(), entry()->target(), "A", "other", false);
    {
        messages::Script script;
        script.answer(Answer::No);
        screen->reject();
        EXPECT_FALSE(screen->isVisible());
        EXPECT_EQ(k.drafts(QString("gl_djh='%1' and a_name='admin'").arg(number)), 0);
        EXPECT_EQ(k.drafts(QString("gl_djh='%1' and a_name='other'").arg(number)), 1);
    }
    // Takes the other operator's draft away too, so that the next round starts from an empty table
    // and its counts mean only its own line.
    execSql(QString("delete from %1").arg(kind().storage.lines));
    // Yes: the save runs; declined at its question, or refused, the screen
    // stays open with its lines.
    screen->activate();
    entry()->addOldGoods();
    screen->show();
    {
        messages::Script script;
        // Answers are used in the order given: Yes to the close question, then No to the question
        // of the save it starts.
        script.answer(Answer::Yes).answer(Answer::No);
        screen->reject();
        EXPECT_EQ(script.shown().size(), 2);
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(headers(), 0);
        EXPECT_TRUE(entry()->hasLines());
        EXPECT_EQ(k.drafts("a_name='admin'"), 1);
    }
    {
        auto *handler = child<QComboBox>("comUser");
        // Remembered so that it can be put back at the end of the block; the later rounds need a
        // handler.
        const int chosen = handler->currentIndex();
        handler->setCurrentIndex(-1);
        messages::Script script;
        // One answer is enough here: the missing handler is refused before the save gets to its
        // own question.
        script.answer(Answer::Yes);
        screen->reject();
        EXPECT_EQ(script.texts(), QStringList({"当前单据还未保存，是否保存？", "请选择经办人！"}));
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(headers(), 0);
        EXPECT_TRUE(entry()->hasLines());
        handler->setCurrentIndex(chosen);
    }
    // Yes and Yes: saved pending, and the screen closes.
    screen->activate();
    // A kind that clears its drafts on opening starts again from none.
    if (screen->config().entry.clearDraftsOnOpen)
        entry()->addOldGoods();
    {
        messages::Script script;
        // The first Yes answers the close question, the second the save's own.
        script.answer(Answer::Yes).answer(Answer::Yes);
        screen->reject();
        EXPECT_FALSE(screen->isVisible());
        EXPECT_EQ(headers(QString("%1=0").arg(kind().storage.status)), 1);
    }
    // Without drafts the screen closes without a question.
    screen->activate();
    screen->show();
    // No answer is prepared, and the empty record afterwards shows that none was needed: the save
    // before has taken the drafts with it.
    messages::Script script;
    screen->reject();
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_FALSE(screen->isVisible());
}

// The question comes when the date changes, but the number changes only when the field is left.
// The draft added first gives the renumbering something to move.
TEST_P(EntryTabKinds, FutureDateQuestionAndRenumberingWhenTheFieldIsLeft)
{
    auto *date = child<QDateEdit>("dateCg");
    const QDate tomorrow = QDate::currentDate().addDays(1);
    const QString expected = "您选择的日期：" + tomorrow.toString("yyyy-MM-dd") + "，\r\n\r\n大于计算机的当前日期：" +
                             today() + "，\r\n\r\n确认继续吗？";
    entry()->addOldGoods();
    const QString todays = shown();
    {
        // No: today again, and leaving the field keeps today's number.
        messages::Script script;
        script.answer(Answer::No);
        // Setting the date is enough to raise the question. The No is then carried out by putting
        // today's date back into the field.
        date->setDate(tomorrow);
        EXPECT_EQ(script.texts(), QStringList{expected});
        EXPECT_EQ(date->date(), QDate::currentDate());
        // The event is sent straight to the field, so the test does not depend on the window
        // system giving and taking focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(date, &out);
        EXPECT_EQ(shown(), todays);
        // Still one: neither putting today's date back nor leaving the field asks again.
        EXPECT_EQ(script.shown().size(), 1);
    }
    {
        // Yes: the date stays; no second question until the field is
        // left; leaving it moves the drafts to the date's number.
        messages::Script script;
        script.answer(Answer::Yes);
        date->setDate(tomorrow);
        // Two days ahead is in the future as well, but the Yes holds for as long as the field is
        // not left, so the count stays at one.
        date->setDate(tomorrow.addDays(1));
        EXPECT_EQ(script.shown().size(), 1);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(date, &out);
        // Worked out from the header table for the date finally chosen. The drafts are no headers,
        // so asking after they have moved still gives the number they moved to.
        const QString next = getNextDjh(kind().storage.header, "gl_djh", kind().prefix,
                                        tomorrow.addDays(1).toString("yyyy-MM-dd"));
        EXPECT_EQ(shown(), next);
        EXPECT_TRUE(entry()->hasLines());
        EXPECT_EQ(GetParam().drafts(QString("gl_djh='%1'").arg(next)), 1);
        // Asked again once the field was left.
        date->setDate(tomorrow);
        EXPECT_EQ(script.shown().size(), 2);
    }
}

TEST_P(EntryTabKinds, DeleteLineAsksAndDeletesOnlyOnYes)
{
    entry()->addOldGoods();
    {
        messages::Script script;
        script.answer(Answer::No);
        entry()->deleteLine();
        EXPECT_EQ(script.texts(), QStringList{screen->config().lines.deleteLineQuestion});
        EXPECT_TRUE(entry()->hasLines());
    }
    messages::Script script;
    script.answer(Answer::Yes);
    // No line was selected by the test: the only line of the grid is taken as the current one.
    entry()->deleteLine();
    EXPECT_FALSE(entry()->hasLines());
    EXPECT_EQ(GetParam().drafts(), 0);
}

// The master data dialogs are what the subsystem above the frame set
// (masterdialogs.h); here the test sets them. Each gets the kind's word or
// the kind, and the frame shows what it chose.
TEST_P(EntryTabKinds, MasterDataDialogsAreTheOnesASubsystemSet)
{
    // The flags u_cg, u_xs and u_kc are all set and u_jy is 0, so that this handler can be listed
    // whichever caller word the kind has.
    execSql("insert into jxc_user (u_sn,u_name,u_jm,u_cg,u_xs,u_kc,u_jy,u_tc) values ('200001','新经办人','',1,1,1,0,0)");
    const QString word = QLatin1String(kind().words.caller);
    // What the dialogs were called with, in order. The closing comparisons take the whole list, so
    // a dialog opened without need fails too.
    QStringList calls;
    masterdialogs::Dialogs d;
    d.chooseHandler = [&](QWidget *, const QString &callerWord, QComboBox *combo) {
        calls << "handler " + callerWord;
        fillHandlerCombo(combo, callerWord, "200001");
    };
    // The supplier kinds' partners, or the sale's customers.
    const PartnerAccount *partner = kind().partner;
    // partner is null for a kind without a partner account. That is no trouble here, because only
    // the supplier branch below presses the buttons that lead to this dialog and the next. The
    // code returned is the one the panel must then have focused.
    d.newPartner = [&](QWidget *, const DocumentKind &k) {
        calls << QString("new partner ") + k.prefix;
        if (QString(partner->table) == "jxc_khxx")
            addCustomer("100002", "新供货商");
        else
            addSupplier("100002", "新供货商");
        return QString("100002");
    };
    // Changes the name in the table only. The panel has to read it again after the true, or the
    // edit would end up with the old name.
    d.modifyPartner = [&](QWidget *, const DocumentKind &k, const QString &code) {
        calls << QString("modify partner ") + k.prefix + " " + code;
        execSql(QString("update %1 set %2='改名供货商' where %3=?").arg(partner->table, partner->nameColumn, partner->key),
                {code});
        return true;
    };
    // Adds the department and refills the combo with it chosen, so the frame has to keep a combo
    // whose items were all replaced while it waited.
    d.chooseDepartment = [&](QWidget *, const QString &callerWord, QComboBox *combo) {
        calls << "department " + callerWord;
        execSql("insert into jxc_dept (de_sn,de_name) values ('100009','新部门')");
        fillDepartmentCombo(combo, "100009");
    };
    masterdialogs::set(d);

    entry()->chooseHandler();
    EXPECT_EQ(child<QComboBox>("comUser")->currentText(), "新经办人");
    if (GetParam().supplier) {
        auto *f = static_cast<SupplierField *>(entry()->partnerField());
        // An empty filter lists all partners, so the new one can be focused wherever it sorts.
        f->showPanel(QString());
        f->btnAdd->click();
        EXPECT_EQ(f->grid->currentValue(partner->key).toString(), "100002");
        f->btnModify->click();
        f->confirmPanel();
        EXPECT_EQ(f->edit->text(), "改名供货商");
        EXPECT_EQ(calls, QStringList({"handler " + word, QString("new partner ") + kind().prefix,
                                      QString("modify partner ") + kind().prefix + " 100002"}));
    } else if (GetParam().noPartner || GetParam().secondWarehouse) {
        // No dialog behind a kind or warehouse combo.
        EXPECT_EQ(calls, QStringList({"handler " + word}));
    } else {
        QComboBox *combo = static_cast<DepartmentField *>(entry()->partnerField())->combo;
        // The last item is the one that opens the dialog, told by its key and not by its text.
        ASSERT_EQ(getComboKey(combo, combo->count() - 1), kComboExtraKey);
        combo->setCurrentIndex(combo->count() - 1);
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so the test emits it.
        emit combo->activated(combo->count() - 1);
        EXPECT_EQ(currentComboKey(combo), "100009");
        EXPECT_EQ(calls, QStringList({"handler " + word, "department " + word}));
    }
}

// A new goods item goes to the line dialog; none when the dialog was left
// or no subsystem set it.
TEST_F(EntryTabTest, NewGoodsGoesToTheLineDialog)
{
    entry()->addNewGoods();
    EXPECT_TRUE(screen->lineModes.isEmpty());

    // Captured by reference: clearing it further down makes the same dialog answer like one that
    // was left without a new item.
    QString created = "N";
    masterdialogs::Dialogs d;
    d.newGoods = [&](QWidget *) {
        if (!created.isEmpty())
            addGoods(created, "新商品");
        return created;
    };
    masterdialogs::set(d);
    entry()->addNewGoods();
    EXPECT_EQ(screen->lineModes, QList<LineDialogMode>{LineDialogMode::EntryNew});
    EXPECT_EQ(screen->lineGoods, QStringList{"N"});
    created.clear();
    entry()->addNewGoods();
    // Still the one entry from before: an empty code must not reach the line dialog.
    EXPECT_EQ(screen->lineGoods, QStringList{"N"});
}

// Quantities a kind forbids: the kind's line dialog refuses them as typed
// or pasted (the edit's validator lets a leading minus in) with the kind's
// own text, and a line that holds one all the same, written any other way,
// is refused by the save and the approval.
TEST_P(EntryTabKinds, TheLineDialogRefusesAForbiddenQuantityWithTheKindsText)
{
    const DocTarget t = entry()->target();
    const QString number = framekinds::writeDraft(kind(), t, "A", "admin");
    // The highest id under the number is the line just written.
    const qint64 id =
        getSqlValue(QString("select max(id) from %1 where gl_djh=?").arg(kind().storage.lines), {number}).toLongLong();
    // The draft may lie under another number than the tab's target, so the dialog gets a copy with
    // the number it was written under.
    DocTarget target = t;
    target.number = number;
    // The real line dialog of the kind, with the rules and layout of the screen, not the double
    // that TestScreen puts in its place.
    std::unique_ptr<LineDialog> dialog(GetParam().lineDialog(screen->rules(), screen->config()));
    const QString forbidden = screen->config().picker.zeroQtyText.isEmpty() ? kZeroQtyText
                                                                            : screen->config().picker.zeroQtyText;
    // The kind's rule says which quantities are refused: a sale takes
    // negative ones (goods taken back), a stocktaking a counted 0.
    const QStringList refused = GetParam().forbiddenQuantities();
    // A kind with its own text for a negative quantity (the requisitions)
    // says that the quantity must be above 0.
    const QString negative = screen->config().picker.negativeQtyText.isEmpty() ? forbidden
                                                                               : screen->config().picker.negativeQtyText;
    // Gives the refusal expected for a quantity, empty when the kind takes it. If "-5" is refused
    // and the kind has no negativeQtyText, the text for 0 is expected; with such a text, that one.
    // "0" never gets the negative text, as it has no leading minus.
    const auto byRule = [&](const char *qty) {
        return !refused.contains(qty) ? QString() : QString(qty).startsWith('-') ? negative : forbidden;
    };
    struct Case {
        const char *typed;
        Entry entry;
        QString refusal;  // empty: written
    };
    // The last two refusals hold for every kind, since without a number there is nothing the
    // kind's rule could judge. The "2" shows that the same steps do write a quantity that is
    // allowed.
    const QList<Case> cases = {
        {"-5", Entry::Paste, byRule("-5")},      {"-0.5", Entry::Paste, byRule("-0.5")},
        {"0", Entry::Paste, byRule("0")},        {"abc", Entry::Text, kQtyNotNumberText},
        {"", Entry::Cleared, kQtyNotNumberText}, {"2", Entry::Paste, ""},
    };
    // A kind's own length (the production, department return and transfer
    // quantities are short), else as the format allows.
    const int maxLength = screen->config().picker.lineQtyMaxLength > 0
                              ? screen->config().picker.lineQtyMaxLength
                              : currencyEditMaxLength(currentDisplayFormatSettings().qtyDecimals);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        messages::Script script;
        // Queued before open(), which runs the dialog's own event loop and returns only when the
        // dialog is closed.
        whenShown<LineDialog>([c, maxLength](LineDialog *d) {
            // A widget has focus only in the active window, and offscreen nothing else makes the
            // dialog active.
            QApplication::setActiveWindow(d);
            d->tsl->setFocus();
            EXPECT_TRUE(d->tsl->hasFocus());
            EXPECT_EQ(d->tsl->editMaxLength(), maxLength);
            d->tsl->selectAll();
            switch (c.entry) {
            case Entry::Paste:
                QApplication::clipboard()->setText(c.typed);
                d->tsl->paste();
                break;
            case Entry::Text:
                // setText is not held back by the validator, so letters can get into the field
                // this way.
                d->tsl->setText(c.typed);
                break;
            case Entry::Cleared:
                QTest::keyClick(d->tsl, Qt::Key_Delete);
                break;
            }
            EXPECT_EQ(d->tsl->text(), c.typed);
            QTest::keyClick(d, Qt::Key_F5);
            // Refused: the dialog stays for another quantity.
            EXPECT_EQ(d->isVisible(), !c.refusal.isEmpty());
            // Closes a dialog that refused. Without this open() would never return and the test
            // would hang.
            if (d->isVisible())
                d->reject();
        });
        EXPECT_EQ(dialog->open(LineDialogMode::EntryEdit, target, QString(), id), c.refusal.isEmpty());
        EXPECT_EQ(script.texts(), c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
        // After a refusal the line must still have the 1 it was written with.
        EXPECT_EQ(Decimal::fromString(lineQty(kind(), id)).toString(),
                  c.refusal.isEmpty() ? Decimal::fromString(c.typed).toString() : "1");
        // Back to 1, so that the check of the next case does not see a quantity written by this
        // one.
        execSql(QString("update %1 set %2=1 where id=?").arg(kind().storage.lines, kind().storage.lineQty), {id});
    }
}

// A pasted quantity that does not fit the field is refused whole, with the
// range message beside it, never cut to the field's length and written.
TEST_P(EntryTabKinds, APastedQuantityThatDoesNotFitIsRefusedNotCut)
{
    const DocTarget t = entry()->target();
    const QString number = framekinds::writeDraft(kind(), t, "A", "admin");
    const qint64 id =
        getSqlValue(QString("select max(id) from %1 where gl_djh=?").arg(kind().storage.lines), {number}).toLongLong();
    DocTarget target = t;
    target.number = number;
    std::unique_ptr<LineDialog> dialog(GetParam().lineDialog(screen->rules(), screen->config()));
    // Twenty digits: beyond SQLite's range; the server keeps them, but not
    // the field.
    const QString pasted = "12345678901234567890";
    const int maxLength = screen->config().picker.lineQtyMaxLength > 0
                              ? screen->config().picker.lineQtyMaxLength
                              : currencyEditMaxLength(currentDisplayFormatSettings().qtyDecimals);
    // The range is judged before the length. Twenty digits break both limits on SQLite, and the
    // range text is expected; PostgreSQL keeps the number exactly, so only the field's length is
    // left to refuse it.
    const QString refusal = db::holdsExactly(*Decimal::parse(pasted), db::currentDialect())
                                ? CurrencyEdit::lengthRefusalText(maxLength)
                                : CurrencyEdit::rangeRefusalText();
    messages::Script script;
    whenShown<LineDialog>([&](LineDialog *d) {
        QApplication::setActiveWindow(d);
        d->tsl->setFocus();
        // Everything is selected when the paste comes, so an unchanged text also proves that the
        // refused paste did not delete the selection.
        const QString before = d->tsl->text();
        d->tsl->selectAll();
        // Hides any earlier tip, so that the text read after the paste can only come from it.
        QToolTip::hideText();
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(d->tsl, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(d->tsl->text(), before);
        EXPECT_EQ(QToolTip::text(), refusal);
        QToolTip::hideText();
        // Confirms with the quantity the field kept. Had the paste been cut to the field's length,
        // the cut number would now be written and the check after open() would find it.
        QTest::keyClick(d, Qt::Key_F5);
        if (d->isVisible())
            d->reject();
    });
    dialog->open(LineDialogMode::EntryEdit, target, QString(), id);
    EXPECT_EQ(Decimal::fromString(lineQty(kind(), id)).toString(), "1");
}

// The words of each kind's screen: the number's label, the caption over
// the document view's lines, the pending lines' delete command, and the
// counts under the purchase return's document and summary lists.
TEST_P(EntryTabKinds, TheScreensWordsAreTheKindsOwn)
{
    const QString prefix = GetParam().prefix;
    const bool colon = !QStringList{"CJ", "CT", "XS", "XT"}.contains(prefix);
    QStringList numberLabels;
    for (QLabel *l : entry()->findChildren<QLabel *>())
        if (l->text().startsWith("单号"))
            numberLabels << l->text();
    // Compared as a list of one: a second label beginning with the same word would fail too.
    EXPECT_EQ(numberLabels, QStringList{colon ? "单号：" : "单号"});

    QStringList captions;
    for (QLabel *l : screen->queryTab()->findChildren<QLabel *>())
        if (l->text().endsWith("详细信息："))
            captions << l->text();
    // The summary view's caption is "单据详细信息：" for every kind.
    const bool plain = QStringList{"DB", "SC", "ST"}.contains(prefix);
    // The order of findChildren follows the widget tree, so the captions are sorted. QString
    // compares by character code, and 的 (U+7684) comes before 详 (U+8BE6), which is why the caption
    // with 的 stands first in the expected list.
    captions.sort();
    EXPECT_EQ(captions, plain ? QStringList({"单据详细信息：", "单据详细信息："})
                              : QStringList({"单据的详细信息：", "单据详细信息："}));

    QStringList deletes;
    for (QAction *a : screen->pendingTab()->findChildren<QAction *>())
        if (a->text().startsWith("删除商品"))
            deletes << a->text();
    EXPECT_TRUE(deletes.contains("删除商品(&Z)")) << deletes.join('/').toStdString();
    EXPECT_FALSE(deletes.contains("删除商品 (&Z)"));

    if (prefix == "CT") {
        EXPECT_TRUE(
            screen->queryTab()->findChild<DataGrid *>("queryDocuments")->footerText("djh").startsWith("单据合计："));
        EXPECT_TRUE(
            screen->queryTab()->findChild<DataGrid *>("querySummary")->footerText("g_sn").startsWith("品种合计："));
        EXPECT_TRUE(
            screen->queryTab()->findChild<DataGrid *>("queryDetail")->footerText("gl_kdrq").startsWith("记录数："));
    }
}

TEST_P(EntryTabKinds, ALineWrittenAnyOtherWayIsRefusedBySaveAndApproval)
{
    const DocumentKind &k = kind();
    const KindRules &rules = screen->rules();
    const QStringList forbidden = GetParam().forbiddenQuantities();
    const QString refusal = GetParam().forbiddenQtyRefusal("A");
    // Writes past the line dialog and its check, to every line under the number.
    const auto setQty = [&k](const QString &number, const QString &qty) {
        execSql(QString("update %1 set %2=? where gl_djh=?").arg(k.storage.lines, k.storage.lineQty), {qty, number});
    };
    entry()->addOldGoods();
    const QString number = entry()->shownNumber();
    // Read once for all the attempts: a refused save changes neither the number nor the form.
    HeaderValues v = entry()->headerValues();
    for (const QString &qty : forbidden) {
        SCOPED_TRACE(qty.toStdString());
        setQty(number, qty);
        // The check is asked first and then saveDocument is called all the same: it has to refuse
        // on its own, with the same text.
        EXPECT_EQ(saveCheck(k, rules, number, v).outcome.message(), refusal);
        try {
            saveDocument(k, rules, number, v);
            // Reached only when nothing was thrown. The failure does not end the test, so the
            // count of headers is still reported.
            ADD_FAILURE() << "saved";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), refusal);
        }
        EXPECT_EQ(GetParam().headers(), 0);
    }

    // Saved as it may be, then changed behind the screen's back.
    setQty(number, "1");
    // From here on the number returned by the save is used, as that is where the lines now are.
    const QString saved = saveDocument(k, rules, number, v);
    setQty(saved, forbidden.first());
    // Taken after the quantity was changed, so that any difference found later comes from the
    // refused approval.
    const auto before = snapshot();
    EXPECT_EQ(rules.checkApproval(saved).outcome.message(), refusal);
    EXPECT_EQ(approveDocument(k, rules, saved, "admin", "2026-03-05").message(), refusal);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(GetParam().headers(QString("%1=0").arg(k.storage.status)), 1);
}

TEST_F(EntryTabTest, SavePendingThenTheResetShowsTheNextNumber)
{
    // Two picks make two lines even of the same goods, since the picker double does not merge;
    // hence the 2 in the table afterwards.
    entry()->addOldGoods();
    entry()->addOldGoods();
    const QString number = shown();
    child<QLineEdit>("tnote")->setText("到货");
    messages::Script script;
    script.answer(Answer::Yes);
    EXPECT_TRUE(entry()->save());
    // Status 0 is pending. Nothing but the note was filled in by the test, so the supplier,
    // warehouse and handler codes are the ones the reset had chosen.
    EXPECT_EQ(row("select j_status,ghs_sn,ck_sn,u_sn,j_note,a_name from jxc_jhd where gl_djh=?", {number}),
              "0|100001|100001|100001|到货|admin");
    EXPECT_EQ(value("select count(*) from jxc_jhsp where gl_djh=?", {number}), "2");
    EXPECT_EQ(value("select count(*) from jxc_log where log_note like ?", {"%增加未审核进货单" + number + "%"}), "1");
    // The reset ran: a fresh number, an empty grid, the note cleared.
    EXPECT_NE(shown(), number);
    EXPECT_FALSE(entry()->hasLines());
    EXPECT_TRUE(child<QLineEdit>("tnote")->text().isEmpty());
}

TEST_F(EntryTabTest, ApproveOnSaveApprovesAndIsRefusedByAStocktakingLock)
{
    setParam("cs_shdj", 1);
    // SetUp opened the screen while the parameter was still 0, so it is opened again after the
    // change.
    screen->activate();
    entry()->addOldGoods();
    const QString first = shown();
    {
        messages::Script script;
        script.answer(Answer::Yes);
        EXPECT_TRUE(entry()->save());
        // Only the question: an approval that succeeds is not announced.
        EXPECT_EQ(script.shown().size(), 1);
        EXPECT_TRUE(script.lastText().startsWith("单据保存后将直接审核，是否确认保存？"));
    }
    EXPECT_EQ(value("select j_status from jxc_jhd where gl_djh=?", {first}), "1");
    EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_djh=?", {first}), "1");

    // An unapproved stocktaking of the goods in the warehouse before the
    // date: saved, left pending, the lock is said, no pending-save log.
    execSql("insert into jxc_kcpd (gl_djh,ck_sn,pd_rq,pd_status) values ('PD0001','100001','2000-01-01',0)");
    execSql("insert into jxc_kcpdsp (gl_djh,g_sn) values ('PD0001','A')");
    entry()->addOldGoods();
    const QString second = shown();
    messages::Script script;
    script.answer(Answer::Yes);
    // True although the approval is refused: the document itself is stored, with status 0.
    EXPECT_TRUE(entry()->save());
    EXPECT_EQ(value("select j_status from jxc_jhd where gl_djh=?", {second}), "0");
    // The question first, then the notice of the refused approval.
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_FALSE(script.shown()[1].isQuestion);
    EXPECT_FALSE(script.lastText().isEmpty());
    EXPECT_EQ(value("select count(*) from jxc_goodslist where gl_djh=?", {second}), "0");
    EXPECT_EQ(value("select count(*) from jxc_log where log_note like ?", {"%增加未审核进货单" + second + "%"}), "0");
}

TEST_F(EntryTabTest, BarcodeScannedTwiceIsOneLineOfTwo)
{
    BarcodePanel *panel = entry()->barcodePanel();
    ASSERT_NE(panel, nullptr);
    // isHidden and not isVisible, because the screen is not shown in this test and nothing on it
    // would count as visible.
    EXPECT_FALSE(panel->isHidden());
    messages::Script script;
    for (int i = 0; i < 2; ++i) {
        panel->edit->setText(" 6901 ");
        // The signal is emitted by hand with the blanks taken off, so the code looked up is
        // "6901".
        emit panel->scanned(panel->edit->text().trimmed());
        EXPECT_TRUE(panel->edit->text().isEmpty());
    }
    EXPECT_TRUE(script.shown().isEmpty());
    // One line, quantity 1 + 1 = 2, amount 2 x 10 = 20: the second scan raises the line of the
    // first instead of adding another, and the amount follows.
    EXPECT_EQ(row("select count(*),sum(jh_sl),sum(jh_zje) from jxc_jhsp where gl_djh=? and a_name='admin'", {shown()}),
              "1|2|20");

    // An unknown code: the notice, the text stays, nothing added.
    panel->edit->setText("999");
    emit panel->scanned("999");
    EXPECT_EQ(script.texts(), QStringList{"没有找到与该条码匹配的商品，请检查！"});
    EXPECT_EQ(panel->edit->text(), "999");
    EXPECT_EQ(value("select count(*) from jxc_jhsp"), "1");
}

TEST_F(EntryTabTest, ABarcodeUnderAnotherOperatorsNumberGoesToAFreshOne)
{
    const QString number = shown();
    // Another operator's draft now occupies the number this screen still shows.
    execSql("insert into jxc_jhsp (gl_djh,g_sn,jh_dj,jh_sl,jh_zje,a_name) values (?, 'A',1,1,1,'other')", {number});
    messages::Script script;
    entry()->scan("6901");
    EXPECT_NE(shown(), number);
    EXPECT_EQ(value("select count(*) from jxc_jhsp where gl_djh=? and a_name='admin'", {shown()}), "1");
    // The other operator's line is still alone under the old number: nothing was added to it or
    // taken from it.
    EXPECT_EQ(value("select count(*) from jxc_jhsp where gl_djh=?", {number}), "1");
}

TEST_F(EntryTabTest, ReturningFromTheScreensDialogsResetsNothing)
{
    child<QLineEdit>("tnote")->setText("保留");
    // Matches no supplier, so any refill of the field on the way back from a dialog would be
    // noticed.
    supplier()->edit->setText("手输");
    entry()->addOldGoods();
    EXPECT_EQ(screen->contextInPicker, "cgjh");
    entry()->modifyLine();
    // The dialog double answered false, so this also covers the way back from a dialog that was
    // left.
    EXPECT_EQ(screen->lineModes, QList<LineDialogMode>{LineDialogMode::EntryEdit});
    EXPECT_EQ(child<QLineEdit>("tnote")->text(), "保留");
    EXPECT_EQ(supplier()->edit->text(), "手输");
    EXPECT_TRUE(entry()->hasLines());
    // The reset, when the opener runs it, clears them and hides money.
    runtime().costPriceRight = true;
    screen->activate();
    EXPECT_FALSE(runtime().costPriceRight);
    EXPECT_TRUE(child<QLineEdit>("tnote")->text().isEmpty());
    EXPECT_EQ(supplier()->edit->text(), getSqlValue("select ghs_name from jxc_ghsxx where ghs_sn='100001'"));
    // The drafts left under the number show again.
    EXPECT_TRUE(entry()->hasLines());
    auto *grid = child<DataGrid>("gridJhsp");
    // With no row, value(0, ...) below would prove nothing about withholding.
    ASSERT_GT(grid->rowCount(), 0);
    // Withheld, not merely hidden: no figure, and no way to show them.
    for (const char *field : {"jh_dj", "jh_zje"}) {
        EXPECT_TRUE(grid->isColumnWithheld(field)) << field;
        // Asks for the column outright; a withheld one has to stay hidden even then.
        grid->setColumnVisible(field, true);
        EXPECT_FALSE(grid->isColumnVisible(field)) << field;
        EXPECT_TRUE(grid->value(0, field).isNull()) << field;
        EXPECT_EQ(grid->footerText(field), "") << field;
    }
}

TEST_F(EntryTabTest, SupplierPanelChoosesAndTheSaveStoresTheChosenOne)
{
    addSupplier("100002", "华南五金");
    screen->activate();
    SupplierField *f = supplier();
    // Part of the name is enough. Only the new supplier's name contains it, so one row is left,
    // and confirmPanel can take it without a selection.
    f->showPanel("五金");
    EXPECT_TRUE(f->panelVisible());
    EXPECT_EQ(f->grid->rowCount(), 1);
    f->confirmPanel();
    EXPECT_FALSE(f->panelVisible());
    EXPECT_EQ(f->edit->text(), "华南五金");
    // The choice is also kept in the shared runtime state, not only in the field's text.
    EXPECT_EQ(runtime().curGhsSn, "100002");
    entry()->addOldGoods();
    const QString number = shown();
    messages::Script script;
    script.answer(Answer::Yes);
    EXPECT_TRUE(entry()->save());
    EXPECT_EQ(value("select ghs_sn from jxc_jhd where gl_djh=?", {number}), "100002");
}

TEST_F(EntryTabTest, EntryVariablesOfTheReceipt)
{
    entry()->addOldGoods();
    entry()->addOldGoods();
    const QMap<QString, QString> v = screen->rules().entryVariables(shown(), entry()->headerValues());
    EXPECT_EQ(v.value("ckName"), getSqlValue("select ck_name from jxc_ckxx where ck_sn='100001'"));
    EXPECT_EQ(v.value("ghsName"), getSqlValue("select ghs_name from jxc_ghsxx where ghs_sn='100001'"));
    EXPECT_EQ(v.value("jhDate"), today());
    // Two lines of 10 each give 20, with no other charges or payments entered; "yf" below is the
    // same sum in words.
    EXPECT_EQ(v.value("xxyf"), "20");
    EXPECT_EQ(v.value("xxsf"), "20");
    EXPECT_EQ(v.value("yf"), "贰拾元整");
    EXPECT_TRUE(v.contains("checker"));
}

TEST_F(EntryTabTest, KeysGoToTheSupplierPanelWhileItIsShown)
{
    addSupplier("100002", "华南五金");
    screen->activate();
    screen->show();
    SupplierField *f = supplier();
    // Typing in the supplier edit shows the panel filtered by the text;
    // F5 takes the focused supplier instead of saving.
    f->edit->clear();
    f->edit->setFocus();
    QTest::keyClicks(f->edit, "hua");
    // The name cannot be typed with key clicks. It is set from code, and the blank typed and
    // removed after it is an edit by the user that leaves the text as it was.
    f->edit->setText("华南");
    QTest::keyClick(f->edit, Qt::Key_Space);
    QTest::keyClick(f->edit, Qt::Key_Backspace);
    ASSERT_TRUE(f->panelVisible());
    EXPECT_EQ(f->grid->rowCount(), 1);
    messages::Script script;
    QTest::keyClick(f->edit, Qt::Key_F5);
    // The key was used up by the panel; the empty record below shows that no save was started.
    EXPECT_FALSE(f->panelVisible());
    EXPECT_EQ(f->chosen(), "100002");
    EXPECT_TRUE(script.shown().isEmpty());
    // Esc hides the panel and leaves the screen open.
    f->showPanel(QString());
    QTest::keyClick(f->tkey, Qt::Key_Escape);
    EXPECT_FALSE(f->panelVisible());
    EXPECT_TRUE(screen->isVisible());
    // Without the panel F5 saves (here: refused, no line) and Esc closes.
    QTest::keyClick(f->edit, Qt::Key_F5);
    // The first text in the whole record, so none of the keys before it raised a message.
    EXPECT_EQ(script.texts(), QStringList{"单据中没有业务发生，不能保存！"});
    // F2 on the entry tab opens the picker.
    QTest::keyClick(f->edit, Qt::Key_F2);
    EXPECT_TRUE(entry()->hasLines());
    // The picker has added a line by now, so Esc will ask before closing. The No drops the draft,
    // which is why no lines are left at the end.
    script.answer(Answer::No);
    QTest::keyClick(f->edit, Qt::Key_Escape);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_FALSE(entry()->hasLines());
}

TEST_F(EntryTabTest, TheDateOfTheResetFollowsTheParameter)
{
    auto *date = child<QDateEdit>("dateCg");
    const QDate earlier = QDate::currentDate().addDays(-3);
    struct Case {
        int keepDate;    // cs_djrq
        QString opened;  // docFormOpened before the reset
        QDate expected;
        QString openedAfter;
    };
    // At 0 the reset goes to today, at 1 it keeps the date in the field. The third case shows the
    // exception: with docFormOpened at "0" today is taken even at 1, and the mark is cleared so
    // that it counts for one reset only.
    const QList<Case> cases{{0, "", QDate::currentDate(), ""}, {1, "", earlier, ""}, {1, "0", QDate::currentDate(), ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keepDate);
        setParam("cs_djrq", c.keepDate);
        {
            // Keeps the screen from reacting to the date put in for the test, so that only the
            // reset is seen at work.
            const QSignalBlocker block(date);
            date->setDate(earlier);
        }
        runtime().docFormOpened = c.opened;
        screen->activate();
        EXPECT_EQ(date->date(), c.expected);
        EXPECT_EQ(runtime().docFormOpened, c.openedAfter);
        // The number must belong to the date the reset settled on, also when that lies three days
        // back.
        EXPECT_EQ(shown(), getNextDjh("jxc_jhd", "gl_djh", "CJ", c.expected.toString("yyyy-MM-dd")));
    }
}

TEST_F(EntryTabTest, AHandlerDisabledSinceTheLastReceiptLeavesTheComboEmpty)
{
    execSql("insert into jxc_user (u_sn,u_name,u_jm,u_cg,u_xs,u_kc,u_jy,u_tc) values ('200001','采购甲','',1,0,0,0,0)");
    screen->activate();
    auto *handler = child<QComboBox>("comUser");
    handler->setCurrentIndex(handler->findText("采购甲"));
    // A second opening keeps the chosen handler as long as he may still be chosen, so what empties
    // the combo further down is the change of u_jy alone.
    screen->activate();
    EXPECT_EQ(handler->currentText(), "采购甲");
    execSql("update jxc_user set u_jy=1 where u_sn='200001'");
    screen->activate();
    // Left empty and not moved on to another handler: nobody is put on a document unnoticed, and
    // the save below asks for a choice.
    EXPECT_EQ(handler->currentIndex(), -1);
    entry()->addOldGoods();
    messages::Script script;
    EXPECT_FALSE(entry()->save());
    EXPECT_EQ(script.texts(), QStringList{"请选择经办人！"});
}

TEST_F(EntryTabTest, PrintOnSavePrintsTheStoredReceipt)
{
    setParam("cs_djzddy", 1);
    entry()->addOldGoods();
    const QString number = shown();
    messages::Script script;
    script.answer(Answer::Yes);
    EXPECT_TRUE(entry()->save());
    // The stored receipt's print statement ran (it logs the print); the
    // printer itself is the machine's.
    EXPECT_EQ(value("select count(*) from jxc_log where log_note like ?", {"%打印采购进货单%"}), "1");
    // Printing does not approve: the receipt stays pending.
    EXPECT_EQ(value("select j_status from jxc_jhd where gl_djh=?", {number}), "0");
}

TEST_F(EntryTabTest, TheHandBackOutlivesTheSaveOfTheCloseQuestionButNotAReopening)
{
    entry()->addOldGoods();
    screen->show();
    // Set after the screen was opened, because opening it clears the value, as the end of the test
    // shows.
    screen->setHandBack("CJ2601010001");
    messages::Script script;
    script.answer(Answer::Yes).answer(Answer::Yes);
    screen->reject();
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(headers(), 1);
    // The save resets the entry tab, but the opener reads this only after the screen has closed,
    // so that reset must leave it alone.
    EXPECT_EQ(screen->handBack(), "CJ2601010001");
    screen->activate();
    EXPECT_TRUE(screen->handBack().isEmpty());
}
