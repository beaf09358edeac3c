// Every caption the help page quotes (“...”) is one a user sees on the
// program's screens, so that the help never sends a user looking for a
// button, tab or window that is not there. The screens are those a user
// reaches: the main window's panels, every screen its commands open, and
// every dialog those open when their buttons and menu items are used.

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include "captioncrawl.h"
#include "enginefixture.h"
#include "desktopopen.h"
#include "login.h"
#include "loginlogic.h"
#include "mainform.h"
#include "maincommands.h"
#include "messages.h"
#include "programscreens.h"
#include "screens.h"
#include "shellhooks.h"
#include "xtsd.h"

namespace {

// The quotes of the help page, as its reader sees them.
QStringList helpQuotes()
{
    QFile page(QStringLiteral(JXC_HELP_PAGE));
    EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << JXC_HELP_PAGE;
    const QString html = QString::fromUtf8(page.readAll());
    QStringList quotes;
    static const QRegularExpression quote(QStringLiteral("“([^”]*)”"));
    for (auto m = quote.globalMatch(html); m.hasNext();) {
        QString q = m.next().captured(1);
        q.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        if (!quotes.contains(q))
            quotes << q;
    }
    return quotes;
}

// What the help quotes that is no caption, and why.
const QHash<QString, QString> &notCaptions()
{
    static const QHash<QString, QString> texts = {
        {QStringLiteral("您没有权限进行"), QStringLiteral("the start of the refusal a command without its right gives")},
        {QStringLiteral("单据保存后将直接审核，是否确认保存？"),
         QStringLiteral("the question a save asks when saved documents are approved at once")},
        {QStringLiteral("模板文件"), QStringLiteral("the program folder's folder of import templates")},
        {QStringLiteral("库存盘点模板.xlsx"), QStringLiteral("the stocktaking's import template in that folder")},
    };
    return texts;
}

}  // namespace

// A set with something in the lists: beside the fresh set's warehouse,
// supplier and customer a goods item in stock and a purchase receipt
// waiting for approval, so that the dialogs of a row (the approval, the
// line dialog, the average price) open.
class HelpCaptions : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        addGoods("1000001", "商品甲", "5");
        openingStock("1000001", "100001", "10", "5");
        purchase("CJ2601010001", "2026-01-01", {{"1000001", "2", "5"}});
        loginWait() = [](std::chrono::milliseconds) {};
    }
    void TearDown() override
    {
        for (const MainCommand &c : mainCommands())
            screens::unregisterScreen(c.screen);
        shell::applySkin() = nullptr;
        shell::applyOperatorSkin() = nullptr;
        shell::backupDatabase() = nullptr;
        closeLoginSet();
        endLoginSession();
        EngineTest::TearDown();
    }
};

TEST_F(HelpCaptions, EveryQuoteIsACaptionAUserSees)
{
    registerProgramScreens();
    const desktop::Opener desktopOpener = desktop::opener();
    desktop::opener() = [](const QUrl &, const desktop::Answer &answer) { answer(true); };
    messages::Script script;  // every question answered No: nothing asked for is done

    CaptionCrawl crawl(2);
    QStringList panels;
    for (const PanelButton &p : panelButtons())
        panels << p.caption;
    // The panels are walked one by one; a new login, or the end, would end
    // the walk.
    crawl.neverPress(panels);
    crawl.neverPress({QStringLiteral("重新登录"), QStringLiteral("退出系统")});

    // The screens the main window opens are walked where they open; the
    // login and the lock are looked at only (past the depth that presses).
    TF_MainForm form;
    form.setScreenRunner([&](QDialog *d) {
        d->show();
        if (auto *login = qobject_cast<TF_Login *>(d)) {
            crawl.visit(d, 99);
            login->login();
        } else if (qobject_cast<TF_Xtsd *>(d)) {
            crawl.visit(d, 99);
        } else {
            crawl.visit(d, 1);
        }
        d->hide();
        return 0;
    });
    ASSERT_TRUE(form.firstShow());
    form.startupTimer()->stop();
    form.show();
    for (const PanelButton &p : panelButtons()) {
        form.button(p.id)->click();
        crawl.visit(&form, 0);
    }
    form.hide();
    desktop::opener() = desktopOpener;

    QStringList missing;
    for (const QString &q : helpQuotes())
        if (!crawl.captions().contains(q) && !notCaptions().contains(q))
            missing << q;
    EXPECT_EQ(missing, QStringList()) << "the help quotes captions that none of the " << crawl.windowsWalked()
                                      << " windows walked shows";
    for (auto it = notCaptions().begin(); it != notCaptions().end(); ++it) {
        EXPECT_TRUE(helpQuotes().contains(it.key())) << "no longer quoted: " << it.key().toStdString();
        EXPECT_FALSE(crawl.captions().contains(it.key())) << "a caption after all: " << it.key().toStdString();
    }
    // JXC_LIST_CAPTIONS=1 lists every caption seen and its window.
    if (qEnvironmentVariableIsSet("JXC_LIST_CAPTIONS"))
        for (auto it = crawl.captions().begin(); it != crawl.captions().end(); ++it)
            printf("%s\t%s\n", qPrintable(it.key()), qPrintable(it.value()));
}

// The walk itself: what a user brings up counts, down to a dialog built
// when its button is pressed; what is hidden, and the text of a page shown
// in a browser, do not.
TEST(CaptionCrawl, CountsWhatAUserBringsUpAndNothingHidden)
{
    QDialog screen;
    screen.setWindowTitle(QStringLiteral("屏幕"));
    auto *layout = new QVBoxLayout(&screen);
    auto *opener = new QPushButton(QStringLiteral("打开对话框"), &screen);
    auto *hidden = new QPushButton(QStringLiteral("隐藏的按钮"), &screen);
    auto *tabs = new QTabWidget(&screen);
    tabs->addTab(new QLabel(QStringLiteral("第一页的标签")), QStringLiteral("第一页"));
    tabs->addTab(new QLabel(QStringLiteral("第二页的标签")), QStringLiteral("第二页"));
    tabs->addTab(new QLabel(QStringLiteral("隐藏页的标签")), QStringLiteral("隐藏页"));
    auto *group = new QGroupBox(QStringLiteral("分组"), &screen);
    auto *menu = new QMenu(group);
    menu->addAction(QStringLiteral("菜单项"));
    menu->addAction(QStringLiteral("隐藏的菜单项"))->setVisible(false);
    auto *browser = new QTextBrowser(&screen);
    browser->setText(QStringLiteral("帮助页的文字"));
    for (QWidget *w : {static_cast<QWidget *>(opener), static_cast<QWidget *>(hidden), static_cast<QWidget *>(tabs),
                       static_cast<QWidget *>(group), static_cast<QWidget *>(browser)})
        layout->addWidget(w);
    hidden->hide();
    tabs->setTabVisible(2, false);
    QObject::connect(opener, &QPushButton::clicked, &screen, [&screen] {
        QDialog dialog(&screen);
        dialog.setWindowTitle(QStringLiteral("按下才建的对话框"));
        auto *column = new QVBoxLayout(&dialog);
        column->addWidget(new QLabel(QStringLiteral("对话框的标签"), &dialog));
        auto *notShown = new QLabel(QStringLiteral("对话框隐藏的标签"), &dialog);
        column->addWidget(notShown);
        notShown->hide();
        dialog.exec();
    });

    messages::Script script;
    CaptionCrawl crawl(1);
    screen.show();
    crawl.visit(&screen, 1);
    screen.hide();
    for (const char *shown : {"屏幕", "打开对话框", "第一页", "第二页", "第一页的标签", "第二页的标签", "分组",
                              "菜单项", "按下才建的对话框", "对话框的标签"})
        EXPECT_TRUE(crawl.captions().contains(QString::fromUtf8(shown))) << shown;
    for (const char *notShown :
         {"隐藏的按钮", "隐藏页", "隐藏页的标签", "隐藏的菜单项", "帮助页的文字", "对话框隐藏的标签"})
        EXPECT_FALSE(crawl.captions().contains(QString::fromUtf8(notShown))) << notShown;
}
