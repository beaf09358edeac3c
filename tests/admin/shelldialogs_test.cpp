// The small windows around the operator: the tip of the day, the help
// centre and the notepad.

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>

#include "about.h"
#include "bqjl.h"
#include "datamodule.h"
#include "messages.h"
#include "mryt.h"
#include "notepad.h"
#include "params.h"
#include "rjbz.h"
#include "runtime.h"
#include "screenshot.h"
#include "testfolder.h"

namespace {

QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

class ShellDialogs : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadSystemParams();
    }
    QList<qlonglong> ids() const
    {
        QList<qlonglong> r;
        for (const QString &s : getSqlColumn(QStringLiteral("select id from jxc_mryt order by id")))
            r << s.toLongLong();
        return r;
    }
    QString shownRow() const
    {
        return getSqlColumn(QStringLiteral("select id || '|' || mr_rq from jxc_mryt where mr_state='1'")).join(';');
    }
};

}  // namespace

TEST_F(ShellDialogs, SeedTipsShowTheSecondAndStepAroundBothWays)
{
    const QList<qlonglong> id = ids();
    ASSERT_EQ(id.size(), 6);
    TF_Mryt w;
    w.activate();
    EXPECT_EQ(w.currentId(), id[1]);
    EXPECT_TRUE(w.lMsg->text().startsWith("商品的自动编号规则"));
    EXPECT_TRUE(w.chkDisp->isChecked());
    EXPECT_EQ(shownRow(), QString::number(id[1]) + "|" + today());

    // Each showing moves on: the rows of state "0" come first.
    w.activate();
    EXPECT_EQ(w.currentId(), id[2]);

    w.showPrevious();
    EXPECT_EQ(w.currentId(), id[1]);
    w.showPrevious();
    EXPECT_EQ(w.currentId(), id[0]);
    w.showPrevious();  // before the first: the last
    EXPECT_EQ(w.currentId(), id[5]);
    EXPECT_EQ(w.lMsg->text(), "系统对商品成本价，采用加权平均算法! ");
    EXPECT_EQ(shownRow(), QString::number(id[5]) + "|" + today());
    w.showNext();  // after the last: the first
    EXPECT_EQ(w.currentId(), id[0]);
    EXPECT_EQ(shownRow(), QString::number(id[0]) + "|" + today());
}

TEST_F(ShellDialogs, ATipShownOnAnEarlierDayGivesWayToTheNext)
{
    const QList<qlonglong> id = ids();
    execSql(QStringLiteral("update jxc_mryt set mr_state='1',mr_rq='2020-01-01' where id=?"), {id[5]});
    // State order: the five "0" rows first; the first of them is dated long
    // ago, so the second one comes.
    TF_Mryt w;
    w.activate();
    EXPECT_EQ(w.currentId(), id[1]);

    // Only one tip, shown earlier: it is shown again.
    execSql(QStringLiteral("delete from jxc_mryt where id<>?"), {id[3]});
    execSql(QStringLiteral("update jxc_mryt set mr_rq='2020-01-01'"));
    w.activate();
    EXPECT_EQ(w.currentId(), id[3]);
    EXPECT_EQ(shownRow(), QString::number(id[3]) + "|" + today());
}

TEST_F(ShellDialogs, LeavingStoresTheStartUpChoice)
{
    TF_Mryt w;
    w.activate();
    w.chkDisp->setChecked(false);
    w.leave();
    EXPECT_EQ(getSqlValue(QStringLiteral("select cs_mryt from jxc_xtcs")), "0");
    loadSystemParams();
    TF_Mryt again;
    again.activate();
    EXPECT_FALSE(again.chkDisp->isChecked());
    again.chkDisp->setChecked(true);
    again.leave();
    EXPECT_EQ(getSqlValue(QStringLiteral("select cs_mryt from jxc_xtcs")), "1");
}

TEST_F(ShellDialogs, WithoutTipsNoWindowOpensAndNothingIsReported)
{
    execSql(QStringLiteral("delete from jxc_mryt"));
    messages::Script script;
    TF_Mryt w;
    w.activate();
    EXPECT_FALSE(w.hasTip());
    // exec() returns at once instead of showing an empty window.
    EXPECT_EQ(w.exec(), int(QDialog::Rejected));
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(script.shown().isEmpty());
    w.showNext();
    w.showPrevious();
    EXPECT_FALSE(w.hasTip());
}

TEST_F(ShellDialogs, HelpCentreShowsTheHelpPageWithTheSecondTabHidden)
{
    writeTestFile(folder()->file("readme.htm"), "<html><body><h1>帮助页</h1><p>按F5保存</p></body></html>");
    TF_Rjbz w;
    w.tabs->setCurrentIndex(1);
    w.activate();
    EXPECT_EQ(w.tabs->currentIndex(), 0);
    EXPECT_EQ(w.tabs->tabText(0), "在线帮助");
    EXPECT_FALSE(w.tabs->isTabVisible(1));
    EXPECT_TRUE(w.browser->toPlainText().contains("按F5保存"));
    // No maker's site: no support button, and the about box shows no link.
    for (QPushButton *hidden : {w.btnFeedback, w.btnHelp, w.btnGuide, w.btnEvents, w.btnSupport})
        EXPECT_TRUE(hidden->isHidden());
    TF_About about;
    EXPECT_TRUE(about.link->isHidden());

    // Without the page the browser says so instead of staying blank.
    QFile::remove(folder()->file("readme.htm"));
    w.activate();
    EXPECT_TRUE(w.browser->toPlainText().contains("readme.htm"));
}

// The help that ships takes a new user through the work: signing in, the
// account sets, the master data, the documents from entry to cancelling,
// stocktaking, the stock tools, imports, backups and several workstations.
TEST_F(ShellDialogs, TheShippedHelpCoversTheWorkFromSigningInToSeveralWorkstations)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(JXC_REPORT_DIR "/../readme.htm"), folder()->file("readme.htm")));
    TF_Rjbz w;
    w.activate();
    const QString text = w.browser->toPlainText();
    for (const char *topic :
         {"操作员登录", "帐套管理", "角色管理", "商品信息", "期初建账", "老商品添加(F2)", "保存(F5)", "审核通过(F5)",
          "取消审核", "库存盘点", "盘点数据导入", "库存核对", "修改均价", "批量定义批发价(&J)", "模板文件",
          "库存盘点模板.xlsx", "备份/恢复", "数据结算", "server.ini"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(topic))) << topic;
    for (const char *placeholder : {"000-00000000", "localhost"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(placeholder))) << placeholder;
    shoot(&w, "rjbz_help", QSize(900, 700));
}

// The notepad writes the note whenever it closes and reads it back at the
// next showing, formatting included.
TEST_F(ShellDialogs, NotepadRoundTripKeepsFormattingUnderTheTimeStamp)
{
    TF_Bqjl w;
    w.activate();
    EXPECT_TRUE(w.bqNote->toPlainText().isEmpty());
    w.bqNote->setHtml("<p>买 <b>螺丝</b> 和 <i>垫片</i></p><p><span style=\"color:#ff0000\">红色提醒</span></p>");
    const QDateTime before = QDateTime::currentDateTime();
    w.stampTime();
    w.reject();  // any way of closing saves
    ASSERT_TRUE(QFile::exists(folder()->file("note.rtf")));
    EXPECT_TRUE(w.saveProblem().isEmpty());

    TF_Bqjl again;
    again.activate();
    const QStringList lines = again.bqNote->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 3);
    const QString stamp = lines[0];
    EXPECT_TRUE(stamp == notepad::timeStamp(before) || stamp == notepad::timeStamp(QDateTime::currentDateTime()))
        << stamp.toStdString();
    EXPECT_EQ(lines[1], "买 螺丝 和 垫片");
    EXPECT_EQ(lines[2], "红色提醒");
    QTextDocument *doc = again.bqNote->document();
    const auto formatOf = [doc](const QString &word) {
        QTextCursor c = doc->find(word);
        EXPECT_FALSE(c.isNull()) << word.toStdString();
        return c.charFormat();
    };
    EXPECT_GE(formatOf("螺丝").fontWeight(), int(QFont::Bold));
    EXPECT_TRUE(formatOf("垫片").fontItalic());
    EXPECT_EQ(formatOf("红色提醒").foreground().color(), QColor(Qt::red));
    EXPECT_LT(formatOf("买").fontWeight(), int(QFont::Bold));

    // Closing without a change writes the file all the same.
    QFile::remove(folder()->file("note.rtf"));
    again.reject();
    EXPECT_TRUE(QFile::exists(folder()->file("note.rtf")));
}

TEST_F(ShellDialogs, NotepadFindsWholeWordsFromTheSecondCharacter)
{
    TF_Bqjl w;
    w.activate();
    w.bqNote->setPlainText("apple pie and apple");
    w.tword->setText("  apple ");
    w.find();
    EXPECT_EQ(w.bqNote->textCursor().selectionStart(), 14);
    w.bqNote->moveCursor(QTextCursor::Start);
    w.tword->setText("pi");  // no whole word: the cursor stays
    w.find();
    EXPECT_EQ(w.bqNote->textCursor().position(), 0);
}

TEST(NotepadRtf, PlainTextOfRtfNotes)
{
    struct Case {
        const char *rtf;
        const char *text;
    } cases[] = {
        {"{\\rtf1\\ansi\\deff0 {\\fonttbl {\\f0 Sans;}}\n\\f0\\fs20 \n}\n", ""},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0 one\\par two\\b  bold\\b0}",
         "one\ntwo bold"},
        {"{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3\\'ba\\'c3\\par}", "你好"},
        {"{\\rtf1\\uc1 \\u20320?\\u22909?!}", "你好!"},
        {"{\\rtf1 a\\{b\\}\\\\c{\\*\\generator x;}}", "a{b}\\c"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(notepad::rtfPlainText(c.rtf), QString::fromUtf8(c.text)) << c.rtf;
}

TEST_F(ShellDialogs, AnRtfNoteOpensAsItsText)
{
    writeTestFile(folder()->file("note.rtf"),
                  "{\\rtf1\\ansi\\deff0 {\\fonttbl {\\f0 Sans;}}\n\\f0\\fs20 first\\par second\n}\n");
    TF_Bqjl w;
    w.activate();
    EXPECT_EQ(w.bqNote->toPlainText(), "first\nsecond");
}
