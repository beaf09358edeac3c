// TF_ModiDate, the date change of pending transfers, stocktakings, losses
// and overflows, driven offscreen with scripted answers.

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QTest>

#include "datamodule.h"
#include "enginefixture.h"
#include "kindrules.h"
#include "messages.h"
#include "modidate.h"
#include "screenshot.h"

namespace {
// A kind's rules as far as the dialog needs them.
class DateRules : public KindRules {
public:
    explicit DateRules(const QString &prefix) : KindRules(documentKind(prefix)) {}
    // Does nothing because no test here approves a document; status 1 is written straight into the
    // table where it is needed.
    void post(const QString &, const Actor &) const override {}
};

const QString kPd = QStringLiteral("PD26030510001");
}  // namespace

// The tests share one course: pending() stores a document, load() takes it into the dialog,
// setDate() with leaveDate() brings up the number for the new date, and F5 writes it. Until F5 the
// tables are unchanged; after it savedNumber() gives the number under which the document is found.
class ModiDate : public EngineTest {
protected:
    // setDate() alone leaves the number label as it is. The focus-out event is sent by hand so
    // that it does not depend on which window is active offscreen, and sendEvent() returns when it
    // has been handled, so the label can be read straight after.
    static void leaveDate(TF_ModiDate &d)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(d.dateCg, &out);
    }
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        addGoods("A", QStringLiteral("甲商品"), "4");
    }
    // A pending document of the kind with one line, stored as its screen
    // stores it: warehouse, handler, operator, note.
    void pending(const DocumentKind &k, const QString &number, const QString &date, int status = 0)
    {
        execSql(QStringLiteral("insert into %1 (gl_djh,%2,%3,%4,u_sn,a_name,%5) values (?,'100001',?,?,'100001','Y',?)")
                    .arg(k.storage.header, k.storage.warehouse, k.storage.date, k.storage.status, k.storage.note),
                {number, date, status, QStringLiteral("旧备注")});
        execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,%2,a_name) values (?,'A',2,'Y')")
                    .arg(k.storage.lines, k.storage.lineQty),
                {number});
    }
};

TEST_F(ModiDate, MovesHeaderAndLinesOfEachKindToTheNewDateAndItsNumber)
{
    for (const char *prefix : {"DB", "PD", "BS", "BY"}) {
        SCOPED_TRACE(prefix);
        DateRules rules(prefix);
        const DocumentKind &k = rules.kind();
        const QString number = QLatin1String(prefix) + QStringLiteral("26030510001");
        // No document of the 6th exists yet, so its counter starts at 10001.
        const QString moved = QLatin1String(prefix) + QStringLiteral("26030610001");
        pending(k, number, "2026-03-05");
        TF_ModiDate d("", rules);
        ASSERT_TRUE(d.load(number));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改开单日期"));
        // isVisible() is false for the children of a window not shown, so without this the check
        // of the combos would pass whatever the dialog hides.
        d.show();
        // Only the number and the date are the dialog's.
        for (QComboBox *box : {d.comCk, d.comPartner, d.comHandler})
            EXPECT_FALSE(box->isVisible());
        messages::Script script;
        d.dateCg->setDate(QDate(2026, 3, 6));
        leaveDate(d);
        EXPECT_EQ(d.lblNumber->text(), moved);
        QTest::keyClick(&d, Qt::Key_F5);
        EXPECT_EQ(script.texts(), QStringList());
        EXPECT_EQ(d.savedNumber(), moved);
        EXPECT_EQ(row(QStringLiteral("select %1,%2,u_sn,a_name,%3,%4 from %5 where gl_djh=?")
                          .arg(k.storage.date, k.storage.warehouse, k.storage.note, k.storage.status, k.storage.header),
                      {moved}),
                  QStringLiteral("2026-03-06|100001|100001|Y|旧备注|0"));
        // One line under the new number and none under the old: moved, not copied.
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(k.storage.lines), {moved}), "1");
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(k.storage.lines), {number}), "0");
    }
}

TEST_F(ModiDate, ProposesTheLargerNextNumberOfLinesAndHeadersAndTheOwnOneForTheOwnDate)
{
    DateRules rules("PD");
    pending(rules.kind(), kPd, "2026-03-05");
    // Headers of the 7th up to counter 10004, lines up to 10006.
    execSql("insert into jxc_kcpd (gl_djh,pd_rq,pd_status) values ('PD26030710004','2026-03-07',1)");
    // The next number has to clear both tables. The lines reach further than the headers, so it is
    // 10006 + 1 = 10007 and not 10005.
    execSql("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl) values ('PD26030710006','A',1)");
    TF_ModiDate d("", rules);
    ASSERT_TRUE(d.load(kPd));
    d.show();
    messages::Script script;
    d.dateCg->setDate(QDate(2026, 3, 7));
    leaveDate(d);
    EXPECT_EQ(d.lblNumber->text(), "PD26030710007");
    shoot(&d, QStringLiteral("modidate"), d.sizeHint());
    // Back at its own date the document gets its own number again; counting on from 10001 would
    // give 10002.
    d.dateCg->setDate(QDate(2026, 3, 5));
    leaveDate(d);
    EXPECT_EQ(d.lblNumber->text(), kPd);
    EXPECT_EQ(script.texts(), QStringList());
}

TEST_F(ModiDate, ADeclinedFutureDateBecomesToday)
{
    DateRules rules("PD");
    pending(rules.kind(), kPd, "2026-03-05");
    TF_ModiDate d("", rules);
    ASSERT_TRUE(d.load(kPd));
    d.show();
    messages::Script script;
    // No to the question about the future date: the field goes to today, not back to the
    // document's date, and the number follows the field.
    script.answer(messages::Answer::No);
    const QDate today = QDate::currentDate();
    d.dateCg->setDate(today.addDays(3));
    leaveDate(d);
    EXPECT_EQ(script.texts().size(), 1);
    EXPECT_EQ(d.dateCg->date(), today);
    EXPECT_EQ(d.lblNumber->text(), QStringLiteral("PD") + today.toString("yyMMdd") + QStringLiteral("10001"));
}

TEST_F(ModiDate, LeavingChangesNothingAndAnApprovedDocumentIsNotOpened)
{
    DateRules rules("PD");
    pending(rules.kind(), kPd, "2026-03-05");
    TF_ModiDate d("", rules);
    ASSERT_TRUE(d.load(kPd));
    d.show();
    d.dateCg->setDate(QDate(2026, 3, 6));
    // The dialog has already reacted to the new date here, yet Esc has to leave the stored
    // document as it was.
    leaveDate(d);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.savedNumber(), QString());
    EXPECT_EQ(value("select pd_rq from jxc_kcpd where gl_djh=?", {kPd}), "2026-03-05");

    execSql("update jxc_kcpd set pd_status=1");
    messages::Script script;
    // The status is checked at load(), so the approval is noticed even by a dialog that had this
    // document open before.
    EXPECT_FALSE(d.load(kPd));
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("单据%1已经审核或不存在，不能修改！").arg(kPd)});
}

TEST_F(ModiDate, F5InTheDateFieldSavesUnderTheNumberOfTheDateShown)
{
    DateRules rules("PD");
    pending(rules.kind(), kPd, "2026-03-05");
    // Takes the first number of the 6th, so the save has to arrive at 10002.
    execSql("insert into jxc_kcpd (gl_djh,pd_rq,pd_status) values ('PD26030610001','2026-03-06',1)");
    TF_ModiDate d("", rules);
    ASSERT_TRUE(d.load(kPd));
    d.show();
    d.dateCg->setFocus();
    d.dateCg->setDate(QDate(2026, 3, 6));
    // Saved before the field was left: the label still shows the old number.
    messages::Script script;
    // The key goes to the date field itself. The save must work out the number from the date
    // shown, because no focus-out has done so.
    QTest::keyClick(d.dateCg, Qt::Key_F5);
    EXPECT_EQ(script.texts(), QStringList());
    EXPECT_EQ(d.savedNumber(), "PD26030610002");
    EXPECT_EQ(value("select pd_rq from jxc_kcpd where gl_djh='PD26030610002'"), "2026-03-06");
    EXPECT_EQ(value("select count(*) from jxc_kcpdsp where gl_djh='PD26030610002'"), "1");
}
