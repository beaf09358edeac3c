/*
 * Shows the help page that lies in the program folder and leads on to the tips, the about box and
 * the support site. activate() loads the page again at every showing. The tip and about windows
 * are built at their first use and kept as children of this dialog, and each is activated before
 * it is executed.
 */
#include "rjbz.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "about.h"
#include "desktopopen.h"
#include "mryt.h"
#include "productinfo.h"
#include "programfolder.h"
#include "screens.h"

TF_Rjbz::TF_Rjbz(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("TF_Rjbz"));
    setWindowTitle(QStringLiteral("软件帮助"));
    resize(760, 540);
    tabs = new QTabWidget(this);
    browser = new QTextBrowser(tabs);
    browser->setObjectName(QStringLiteral("browser"));
    browser->setOpenExternalLinks(true);
    tabs->addTab(browser, QStringLiteral("在线帮助"));
    // An empty page, which activate() hides at every showing.
    tabs->addTab(new QWidget(tabs), QStringLiteral("软件帮助"));

    btnSupport = plainButton(QStringLiteral("技术支持"), this);
    btnTips = plainButton(QStringLiteral("每日一贴"), this);
    btnAbout = plainButton(QStringLiteral("关于软件"), this);
    btnExit = plainButton(QStringLiteral("退出"), this);
    btnFeedback = plainButton(QStringLiteral("客户反馈"), this);
    btnHelp = plainButton(QStringLiteral("软件帮助"), this);
    btnGuide = plainButton(QStringLiteral("使用向导"), this);
    btnEvents = plainButton(QStringLiteral("事件提醒"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Hidden buttons take no room in the layout, so the visible ones close up to the right.
    for (QPushButton *b : {btnFeedback, btnHelp, btnGuide, btnEvents}) {
        b->hide();
        buttons->addWidget(b);
    }
    for (QPushButton *b : {btnSupport, btnTips, btnAbout, btnExit})
        buttons->addWidget(b);
    // Support is the maker's web site; without one there is none to offer.
    btnSupport->setVisible(!productInfo().webAddress.isEmpty());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    connect(btnSupport, &QPushButton::clicked, this, &TF_Rjbz::openSupport);
    connect(btnTips, &QPushButton::clicked, this, &TF_Rjbz::showTips);
    connect(btnAbout, &QPushButton::clicked, this, &TF_Rjbz::showAbout);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnGuide, &QPushButton::clicked, this, [] { screens::show(QStringLiteral("TF_Guide")); });
}

void TF_Rjbz::activate()
{
    // The first tab is made current before the second is hidden, so the hidden one is never the
    // current tab.
    tabs->setCurrentIndex(0);
    tabs->setTabVisible(1, false);
    const QString page = ProgramFolder::file(QStringLiteral("readme.htm"));
    browser->clear();
    // Pictures and other files that the page names without a full path are looked up in the
    // program folder.
    browser->setSearchPaths({ProgramFolder::path()});
    // Without the page a short message takes its place instead of an empty view.
    if (QFile::exists(page))
        browser->setSource(QUrl::fromLocalFile(page));
    else
        browser->setHtml(QStringLiteral("<p>帮助文件 readme.htm 不存在。</p>"));
}

void TF_Rjbz::openSupport() { desktop::openWebAddress(productInfo().webAddress); }

void TF_Rjbz::showTips()
{
    if (!m_tips)
        m_tips = new TF_Mryt(this);
    // exec() goes by the tip loaded here, and opens no window when there is none.
    m_tips->activate();
    m_tips->exec();
}

void TF_Rjbz::showAbout()
{
    if (!m_about)
        m_about = new TF_About(this);
    m_about->activate();
    m_about->exec();
}
