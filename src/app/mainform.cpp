/*
 * Runs the main window: it builds bars, panels and status line from the command table and takes a
 * button press through the rights check to a screen run modally. The login, the lock and the
 * screens are created on first need and kept. When a modal window closes, activation normally
 * reloads the parameters, clears the exchange values and adjusts the backup timer. The first login
 * is queued by the first show event and must succeed before activation does anything; a short
 * timer then opens the start screens. Once m_ending is set, commands, activation and the exit
 * question are skipped.
 */
#include "mainform.h"

#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>
#include <optional>

#include "backup.h"
#include "datamodule.h"
#include "desktopopen.h"
#include "errorhandler.h"
#include "keyrouter.h"
#include "login.h"
#include "mainformlogic.h"
#include "messages.h"
#include "params.h"
#include "pictures.h"
#include "productinfo.h"
#include "programfolder.h"
#include "rights.h"
#include "runtime.h"
#include "screens.h"
#include "shellhooks.h"
#include "skins.h"
#include "xtsd.h"

namespace {
// The background: the window's bitmap drawn repeatedly from the top left.
class Background : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Loaded at the first paint and shared by later ones. It cannot be a namespace constant,
        // because a QPixmap may only be created once the application object exists.
        static const QPixmap tile = pictures::background();
        QPainter p(this);
        p.drawTiledPixmap(rect(), tile);
    }
};

// A status pane that opens something when clicked.
class ClickLabel : public QLabel {
public:
    // QLabel has no clicked signal, so the callback hangs on the press event and runs for
    // whichever mouse button went down. It must not be empty: calling an empty std::function
    // throws.
    ClickLabel(std::function<void()> onClick, QWidget *parent) : QLabel(parent), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *) override { m_onClick(); }

private:
    std::function<void()> m_onClick;
};

// The colour and heading of a panel. buildPanels makes one page for each entry, and buildLeftBar
// finds the colour by place, so a left bar button matches its page.
struct PanelLook {
    CommandPlace place;
    QColor color;
    QString title;
};

const QList<PanelLook> &panelLooks()
{
    static const QList<PanelLook> looks = {
        {CommandPlace::Inbound, QColor(38, 120, 196), QStringLiteral("入库管理")},
        {CommandPlace::Outbound, QColor(32, 150, 120), QStringLiteral("出库管理")},
        {CommandPlace::Stock, QColor(214, 128, 32), QStringLiteral("库存管理")},
        {CommandPlace::Statistics, QColor(138, 84, 186), QStringLiteral("统计报表")},
        {CommandPlace::Receivables, QColor(186, 64, 82), QStringLiteral("应收应付")},
        {CommandPlace::System, QColor(70, 96, 130), QStringLiteral("基础资料")},
    };
    return looks;
}

// Where the tiles of a panel sit: the stock query in the middle, the
// entry screens on the left, their statistics on the right.
struct Cell {
    // Has to be an id of the command table, as buildPanels uses the command it finds for it
    // directly.
    const char *id;
    int row;
    int column;
};

// Rows and columns count from 0, so 1, 1 is the centre of a grid of three by three. The system
// panel has no stock picture and uses four columns. Two ids must not share a cell, since the grid
// layout would put one button over the other.
QList<Cell> cellsOf(CommandPlace place)
{
    switch (place) {
    case CommandPlace::Inbound:
        return {{"btn_Menu1_Btn1", 0, 0},   {"btn_Menu1_Btn5", 0, 1}, {"btn_Menu1_Btn3", 0, 2},
                {"img_Menu1_Cangku", 1, 1}, {"btn_Menu1_Btn2", 2, 0}, {"btn_Menu1_Btn4", 2, 1},
                {"btn_Menu1_Btn6", 2, 2}};
    case CommandPlace::Outbound:
        return {{"btn_Menu2_Btn5", 0, 0},   {"btn_Menu2_Btn1", 0, 1}, {"btn_Menu2_Btn6", 0, 2},
                {"img_Menu2_Cangku", 1, 1}, {"btn_Menu2_Btn2", 2, 0}, {"btn_Menu2_Btn3", 2, 1},
                {"btn_Menu2_Btn7", 2, 2},   {"btn_Menu2_Btn4", 1, 0}};
    case CommandPlace::Stock:
        return {{"btn_Menu3_Btn1", 0, 0},
                {"btn_Menu3_Btn3", 0, 2},
                {"img_Menu3_Cangku", 1, 1},
                {"btn_Menu3_Btn4", 2, 0},
                {"btn_Menu3_Btn6", 2, 2}};
    case CommandPlace::Statistics:
        return {{"btn_Menu4_Btn1", 0, 0}, {"btn_Menu4_Btn2", 0, 2}, {"img_Menu4_Cangku", 1, 1},
                {"btn_Menu4_Btn3", 2, 0}, {"btn_Menu4_Btn4", 2, 2}, {"btn_Menu4_Btn5", 1, 0},
                {"btn_Menu4_Btn6", 1, 2}};
    case CommandPlace::Receivables:
        return {{"btn_Menu5_Btn1", 0, 0},   {"btn_Menu5_Btn2", 0, 1}, {"btn_Menu5_Btn3", 0, 2},
                {"img_Menu5_Cangku", 1, 1}, {"btn_Menu5_Btn4", 2, 0}, {"btn_Menu5_Btn5", 2, 1},
                {"btn_Menu5_Btn6", 2, 2}};
    case CommandPlace::System:
        return {{"btn_Menu6_Btn1", 0, 0}, {"btn_Menu6_Btn2", 0, 1}, {"btn_Menu6_Btn4", 0, 2},
                {"btn_Menu6_Btn8", 0, 3}, {"btn_Menu6_Btn9", 1, 0}, {"btn_Menu6_Btn5", 1, 1},
                {"btn_Menu6_Btn6", 1, 2}, {"btn_Menu6_Btn7", 1, 3}, {"btn_Menu6_Right4", 2, 0},
                {"btn_Menu6_BtnB", 2, 1}, {"btn_Menu6_BtnC", 2, 2}};
    default:
        return {};
    }
}

// The alpha of 215 out of 255, about 84 percent, lets the tiled background show faintly through a
// button; hovering makes it opaque.
const QString kTileStyle = QStringLiteral(
    "QToolButton { background: rgba(255,255,255,215); border: 1px solid #c5d3e3; border-radius: 8px;"
    " padding: 6px; color: #1d3550; }"
    "QToolButton:hover { background: #ffffff; border-color: #5b9bd5; }"
    "QToolButton:pressed { background: #dfeaf6; }"
    "QToolButton:disabled { color: #9aa5b1; background: rgba(255,255,255,120); }");
}  // namespace

// Builds the whole window but logs nobody in; firstShow does that later. The bars and pages come
// first, because showPanel and updateCommandAvailability work on the buttons those functions put
// into m_buttons.
TF_MainForm::TF_MainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("F_MainForm"));
    const ProductInfo &info = productInfo();
    setWindowTitle(info.titleWord + QStringLiteral("仓库管理系统 ") + info.version);
    // The login, the lock and the screens all run through this function. Its callers read the
    // dialog's result right after the call, so a replacement must also return only when the dialog
    // is finished.
    m_runner = [](QDialog *d) { return d->exec(); };
    // Screens that open other screens show the same kept instances.
    screens::setShower([this](const QString &screenClass) { showScreen(screenClass); });
    // The shower holds a pointer to this window, so it is taken back when the window goes. The
    // lambda captures nothing, because destroyed is emitted when the TF_MainForm part of the
    // object no longer exists.
    connect(this, &QObject::destroyed, [] { screens::setShower({}); });

    auto *central = new Background(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildTopBar());
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(buildLeftBar());
    // The stretch of 1 gives extra width to the panels; both side bars have a fixed width.
    middle->addWidget(buildPanels(), 1);
    middle->addWidget(buildSideBar());
    outer->addLayout(middle, 1);
    setCentralWidget(central);
    buildStatusBar();

    // Neither timer runs yet: afterLogin starts Timer1, and activation starts TimerBackUp from the
    // loaded parameters.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &TF_MainForm::onStartupTimer);
    TimerBackUp = new QTimer(this);
    TimerBackUp->setObjectName(QStringLiteral("TimerBackUp"));
    connect(TimerBackUp, &QTimer::timeout, this, &TF_MainForm::automaticBackupDue);

    showPanel(CommandPlace::Inbound);
    updateCommandAvailability();
    resize(1024, 700);

    // The window's keys act wherever the focus is.
    auto *keys = new KeyRouter(this);
    keys->bind(Qt::Key_F1, [this] { openHelp(); });
    keys->bind(Qt::Key_F2, [this] {
        if (m_loggedIn)
            lockScreen();
    });
    // close goes through closeEvent, so Escape asks the exit question like the window's own close
    // button.
    keys->bind(Qt::Key_Escape, [this] { close(); });
    keys->catchInWholeWindow();
}

QWidget *TF_MainForm::buildTopBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("topBar"));
    bar->setFixedHeight(88);
    bar->setStyleSheet(QStringLiteral(
        "#topBar { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #16528f, stop:1 #3f8fd2); }"
        "#topBar QToolButton { color: white; border: none; border-radius: 6px; padding: 4px; }"
        "#topBar QToolButton:hover { background: rgba(255,255,255,40); }"
        "#topBar QToolButton:disabled { color: rgba(255,255,255,110); }"
        "#topBar QLabel { color: white; }"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(20, 4, 16, 4);
    auto *title = new QLabel(productInfo().titleWord + QStringLiteral("仓库管理系统"), bar);
    QFont f = title->font();
    f.setPixelSize(28);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    layout->addStretch();
    for (const MainCommand &c : mainCommands()) {
        if (c.place != CommandPlace::TopBar)
            continue;
        // The cast holds because commandButton creates a QToolButton whatever its tile argument
        // is. It is needed for setToolButtonStyle, which QAbstractButton does not have.
        auto *b = static_cast<QToolButton *>(commandButton(c, QColor(255, 255, 255, 60), false));
        b->setParent(bar);
        b->setIcon(pictures::tile(c.caption, QColor(255, 160, 40), 36));
        b->setIconSize(QSize(36, 36));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMinimumWidth(76);
        layout->addWidget(b);
    }
    return bar;
}

QWidget *TF_MainForm::buildLeftBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("leftBar"));
    bar->setFixedWidth(168);
    bar->setStyleSheet(
        QStringLiteral("#leftBar { background: #e4edf7; border-right: 1px solid #c5d3e3; }"
                       "#leftBar QToolButton { text-align: left; border: none; border-radius: 6px; padding: 8px;"
                       " color: #1d3550; font-size: 15px; }"
                       "#leftBar QToolButton:hover { background: #d3e2f3; }"
                       "#leftBar QToolButton:checked { background: #ffffff; color: #16528f; font-weight: bold; }"));
    auto *layout = new QVBoxLayout(bar);
    layout->setContentsMargins(10, 16, 10, 16);
    layout->setSpacing(8);
    for (const PanelButton &p : panelButtons()) {
        QColor color;
        for (const PanelLook &look : panelLooks())
            if (look.place == p.panel)
                color = look.color;
        auto *b = new QToolButton(bar);
        b->setObjectName(p.id);
        b->setText(p.caption);
        b->setIcon(pictures::tile(p.caption, color, 40));
        b->setIconSize(QSize(40, 40));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setCheckable(true);
        // Exclusive among the checkable buttons of the same parent, so checking one unchecks the
        // rest; showPanel relies on this and only checks.
        b->setAutoExclusive(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const CommandPlace place = p.panel;
        connect(b, &QToolButton::clicked, this, [this, place] { showPanel(place); });
        // Panel buttons and command buttons share this map, so the ids of panelButtons and of the
        // command table must differ from each other.
        m_buttons.insert(p.id, b);
        layout->addWidget(b);
    }
    layout->addStretch();
    return bar;
}

QWidget *TF_MainForm::buildPanels()
{
    m_stack = new QStackedWidget(this);
    for (const PanelLook &look : panelLooks()) {
        auto *panel = new QWidget(m_stack);
        // The object name comes from the enum's number: Inbound is 1 and gives RzPanel_Menu1.
        // Renumbering CommandPlace would rename the panels and change the keys of m_panels.
        panel->setObjectName(QStringLiteral("RzPanel_Menu%1").arg(int(look.place)));
        panel->setStyleSheet(kTileStyle);
        auto *v = new QVBoxLayout(panel);
        v->setContentsMargins(32, 24, 32, 24);
        auto *title = new QLabel(look.title, panel);
        QFont f = title->font();
        f.setPixelSize(22);
        f.setBold(true);
        title->setFont(f);
        title->setStyleSheet(QStringLiteral("color: %1;").arg(look.color.name()));
        v->addWidget(title);
        // One part of the spare height goes above the grid and two parts below it: of 300 spare
        // pixels about 100 separate the title from the tiles.
        v->addStretch(1);
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(36);
        grid->setVerticalSpacing(28);
        for (const Cell &cell : cellsOf(look.place)) {
            const MainCommand *c = findMainCommand(QLatin1String(cell.id));
            QAbstractButton *b = commandButton(*c, look.color, true);
            b->setParent(panel);
            grid->addWidget(b, cell.row, cell.column, Qt::AlignCenter);
        }
        auto *h = new QHBoxLayout;
        h->addStretch(1);
        h->addLayout(grid);
        h->addStretch(1);
        v->addLayout(h);
        v->addStretch(2);
        m_stack->addWidget(panel);
        m_panels.insert(int(look.place), panel);
    }
    return m_stack;
}

QWidget *TF_MainForm::buildSideBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("RzPanel_Right"));
    bar->setFixedWidth(184);
    bar->setStyleSheet(
        QStringLiteral("#RzPanel_Right { background: #e4edf7; border-left: 1px solid #c5d3e3; }"
                       "#RzPanel_Right QToolButton { text-align: left; border: none; border-radius: 6px; padding: 6px;"
                       " color: #1d3550; }"
                       "#RzPanel_Right QToolButton:hover { background: #d3e2f3; }"
                       "#RzPanel_Right QToolButton:disabled { color: #9aa5b1; }"));
    auto *layout = new QVBoxLayout(bar);
    layout->setContentsMargins(10, 16, 10, 16);
    layout->setSpacing(6);
    auto *title = new QLabel(QStringLiteral("快捷功能"), bar);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("color: #16528f; padding: 4px;"));
    layout->addWidget(title);
    // A button is made for each side bar command, whichever panel it belongs to; showPanel decides
    // later which of them are visible.
    for (const MainCommand &c : mainCommands()) {
        if (c.place != CommandPlace::SideBar)
            continue;
        auto *b = static_cast<QToolButton *>(commandButton(c, QColor(63, 143, 210), false));
        b->setParent(bar);
        b->setIcon(pictures::tile(c.caption, QColor(63, 143, 210), 32));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(b);
    }
    layout->addStretch();
    return bar;
}

void TF_MainForm::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("RzPanel_Foot"));
    bar->setSizeGripEnabled(false);
    bar->setStyleSheet(QStringLiteral("QStatusBar { background: #dbe6f2; }"
                                      "QStatusBar QLabel { padding: 2px 10px; color: #1d3550; }"
                                      "QStatusBar::item { border-right: 1px solid #b8c8da; }"));
    RzStatusPane_Rj = new QLabel(productInfo().titleWord + QStringLiteral("软件"), this);
    RzStatusPane_Rj->setObjectName(QStringLiteral("RzStatusPane_Rj"));
    RzStatusPane_Admin = new QLabel(this);
    RzStatusPane_Admin->setObjectName(QStringLiteral("RzStatusPane_Admin"));
    m_clock = new QLabel(this);
    m_clock->setObjectName(QStringLiteral("clock"));
    // The pane opens the maker's site where there is one, the help otherwise.
    RzStatusPane_Help = new ClickLabel(
        [this] {
            // The address is looked up at the click, not when the pane is built, so the click
            // follows what productInfo returns at that moment.
            if (productInfo().webAddress.isEmpty())
                openHelp();
            else
                desktop::openWebAddress(productInfo().webAddress);
        },
        this);
    RzStatusPane_Help->setObjectName(QStringLiteral("RzStatusPane_Help"));
    RzStatusPane_Help->setText(helpPaneText());
    RzStatusPane_Btns = new QLabel(QStringLiteral("按F2键锁定屏幕"), this);
    RzStatusPane_Btns->setObjectName(QStringLiteral("RzStatusPane_Btns"));
    RzStatusPane_Rj->setMinimumWidth(200);
    RzStatusPane_Admin->setMinimumWidth(160);
    bar->addWidget(RzStatusPane_Rj);
    bar->addWidget(RzStatusPane_Admin);
    bar->addWidget(m_clock);
    bar->addWidget(RzStatusPane_Help, 1);
    // Shown from a failed automatic backup until one succeeds.
    m_backupFailed = new QLabel(this);
    m_backupFailed->setObjectName(QStringLiteral("backupFailed"));
    m_backupFailed->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    m_backupFailed->hide();
    bar->addPermanentWidget(m_backupFailed);
    bar->addPermanentWidget(RzStatusPane_Btns);

    m_clockTimer = new QTimer(this);
    auto tick = [this] {
        m_clock->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    };
    connect(m_clockTimer, &QTimer::timeout, this, tick);
    // Called once by hand, or the clock would stay blank until the timer's first timeout a second
    // later.
    tick();
    m_clockTimer->start(1000);
}

// Creates the button of a command, wires its click and enters it into m_buttons. With tile false
// the colour is not used and the caller sets icon, size and style itself. The button starts as a
// child of the main window, and the callers move it to their bar or panel.
QAbstractButton *TF_MainForm::commandButton(const MainCommand &c, const QColor &color, bool tile)
{
    auto *b = new QToolButton(this);
    b->setObjectName(c.id);
    b->setText(c.caption);
    if (tile) {
        b->setIcon(pictures::tile(c.caption, color, 56));
        b->setIconSize(QSize(56, 56));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // The stock pictures are the ids that begin with img_ and get the larger tile, 156 by 124
        // instead of 132 by 112.
        b->setFixedSize(c.id.startsWith(QLatin1String("img_")) ? QSize(156, 124) : QSize(132, 112));
    }
    // Reachable with the Tab key, while a mouse click leaves the focus where it was.
    b->setFocusPolicy(Qt::TabFocus);
    const QString id = c.id;
    connect(b, &QToolButton::clicked, this, [this, id] { runCommand(id); });
    m_buttons.insert(c.id, b);
    return b;
}

// Greys out commands whose screen class is not registered; Relogin and Exit open no screen and
// stay enabled. Rights play no part here: a button without the right can be pressed, and
// runCommand then tells why it is refused. firstShow calls this again, so registrations made after
// the constructor count too.
void TF_MainForm::updateCommandAvailability()
{
    for (const MainCommand &c : mainCommands())
        if (QAbstractButton *b = m_buttons.value(c.id))
            b->setEnabled(c.kind != CommandKind::Screen || screens::isRegistered(c.screen));
}

QWidget *TF_MainForm::currentPanel() const { return m_stack->currentWidget(); }

void TF_MainForm::showPanel(CommandPlace place)
{
    if (QWidget *p = panel(place))
        m_stack->setCurrentWidget(p);
    // Stays in use when no panel button has this place.
    QStringList shown = startSideBar();
    for (const PanelButton &p : panelButtons())
        if (p.panel == place) {
            shown = p.sideBar;
            // A click has checked the button already; this is for calls from code, such as the one
            // in the constructor.
            if (QAbstractButton *b = m_buttons.value(p.id))
                b->setChecked(true);
        }
    for (const MainCommand &c : mainCommands())
        if (c.place == CommandPlace::SideBar)
            if (QAbstractButton *b = m_buttons.value(c.id))
                b->setVisible(shown.contains(c.id));
}

TF_Login *TF_MainForm::loginWindow()
{
    if (!m_login)
        m_login = new TF_Login(this);
    return m_login;
}

TF_Xtsd *TF_MainForm::lockWindow()
{
    if (!m_lock)
        m_lock = new TF_Xtsd(this);
    return m_lock;
}

bool TF_MainForm::firstShow()
{
    // Set here as well as in showEvent, so that a direct call of firstShow keeps a later show
    // event from queueing a second login.
    m_firstShown = true;
    const ProductInfo &info = productInfo();
    setWindowTitle(info.titleWord + QStringLiteral("仓库管理系统 ") + info.version);
    RzStatusPane_Rj->setText(info.titleWord + QStringLiteral("软件"));
    updateCommandAvailability();
    // applySkin returns the hook itself, which may be unset; the second pair of brackets calls it.
    // No operator is known yet, so the skin is that of the first row.
    if (shell::applySkin())
        shell::applySkin()(skins::firstRowSkin());
    return runLogin();
}

// Runs the login window and returns whether the program goes on. A flag other than "1" ends the
// program without a message, and a fatal message ends it with one.
bool TF_MainForm::runLogin()
{
    TF_Login *login = loginWindow();
    login->activate();
    m_runner(login);
    if (login->acceptedFlag() != QLatin1String("1")) {
        endProgram();
        return false;
    }
    // Being accepted and being logged in are separate answers: a window accepted without a login
    // leaves the present operator and the startup timer untouched.
    if (login->loggedIn())
        afterLogin();
    if (!login->fatalMessage().isEmpty()) {
        endProgram(login->fatalMessage());
        return false;
    }
    // The reload behind this call can end the program too, when the parameters are not accepted,
    // so the result is read from m_ending afterwards.
    afterModal();
    return !m_ending;
}

void TF_MainForm::afterLogin()
{
    // Must be set before runLogin reaches afterModal, because activation returns at once while it
    // is false.
    m_loggedIn = true;
    setOperatorPanes();
    // The start screens wait 200 ms for the timer instead of opening here, in the middle of
    // runLogin.
    Timer1->start(200);
}

// RzStatusPane_Rj shows the product name until the first login and the account set from then on.
void TF_MainForm::setOperatorPanes()
{
    RzStatusPane_Admin->setText(QStringLiteral("操作员：") + runtime().curOperatorName);
    RzStatusPane_Rj->setText(QStringLiteral("当前帐套:") + runtime().curZtName);
}

void TF_MainForm::relogin()
{
    bool goesOn;
    {
        // The block limits the life of the exchange value to the login, so goesOn is declared
        // outside to outlast it.
        ExchangeValue mode(&Runtime::lineDialogMode, QStringLiteral("hb"));
        goesOn = runLogin();
    }
    if (!goesOn)
        return;
    setOperatorPanes();
}

// Brings the window in line with the stored parameters, after a modal window or when the main
// window becomes active. It may run often, so each step has to bear repetition. The parameters are
// loaded first, because the panes, the title and the backup timer are filled from them.
void TF_MainForm::activation()
{
    if (!m_loggedIn || m_ending)
        return;
    const QString fatal = loadSystemParams();
    if (!fatal.isEmpty()) {
        endProgram(fatal);
        return;
    }
    // The operators screen may have renamed the logged-in operator.
    setOperatorPanes();
    const ProductInfo &info = productInfo();
    RzStatusPane_Help->setText(helpPaneText());
    // Cleared so that a value meant for one screen does not reach the next. This is also why
    // activation must not run while a screen is still open.
    runtime().docFormOpened.clear();
    runtime().returnSourceDjh.clear();
    setWindowTitle(info.titleWord + QStringLiteral("仓库管理系统 [") + runtime().companyShortName +
                   QStringLiteral("] ") + info.version);
    // The timer's state and interval are passed in so that an unchanged timer can be left alone.
    // Restarting it each time would begin the countdown anew: with an interval of 60 minutes and
    // an activation every 10, no backup would ever fall due.
    const BackupTimerStep step = backupTimerStep(runtime().backupAuto, runtime().backupHours, TimerBackUp->isActive(),
                                                 TimerBackUp->interval());
    if (step.action == BackupTimerStep::Stop)
        TimerBackUp->stop();
    else if (step.action == BackupTimerStep::Start)
        TimerBackUp->start(step.intervalMs);
}

void TF_MainForm::afterModal() { activation(); }

// Shows the kept dialog of a screen class and returns the text it hands back. The result is empty
// when the class is not registered, when the screen has no handBack, and after a login forced by
// reloginRequired.
QString TF_MainForm::showScreen(const QString &screenClass)
{
    const screens::Entry *entry = screens::find(screenClass);
    if (!entry)
        return QString();
    QDialog *&screen = m_screens[screenClass];
    if (!screen)
        screen = entry->create(this);
    // Runs at each opening, not only the first, since a kept dialog still has the state of its
    // last use.
    if (entry->activate)
        entry->activate(screen);
    m_runner(screen);
    const QString handed = entry->handBack ? entry->handBack(screen) : QString();
    // Reads and clears the request in one step. Left standing, it would start another login when
    // the next screen closes.
    if (std::exchange(runtime().reloginRequired, QString()) == QLatin1String("1")) {
        // The set's operators and parameters may be others now: a login
        // of the first kind, whose cancel ends the program.
        if (runLogin())
            setOperatorPanes();
        return QString();
    }
    // Not needed in the branch above, where runLogin does the reload itself.
    afterModal();
    return handed;
}

// Takes a button press to its screen: kind first, then rights, then registration. An unknown id or
// a press after the program began to end is ignored. The rights are tested anew at each press, so
// a changed right counts without rebuilding the buttons.
void TF_MainForm::runCommand(const QString &id)
{
    const MainCommand *c = findMainCommand(id);
    if (!c || m_ending)
        return;
    if (c->kind == CommandKind::Relogin) {
        relogin();
        return;
    }
    if (c->kind == CommandKind::Exit) {
        close();
        return;
    }
    const QString refusal = commandRefusal(*c);
    if (!refusal.isEmpty()) {
        messages::notice(refusal);
        return;
    }
    if (!screens::isRegistered(c->screen))
        return;

    // A document number left over from an earlier return must not reach a screen that is opened
    // plainly.
    runtime().returnSourceDjh.clear();
    QString handed;
    {
        // The optional creates the exchange value just for commands that ask for it, yet keeps it
        // alive over the whole showScreen call, which an if block of its own would not.
        std::optional<ExchangeValue> opened;
        if (c->docFormOpened)
            opened.emplace(&Runtime::docFormOpened, QStringLiteral("0"));
        handed = showScreen(c->screen);
    }
    // A purchase receipt, btn_Menu1_Btn1, that hands back a number leads to btn_Menu1_Btn2 with
    // that number as its source. The second command has to pass its own rights check, and its
    // refusal is shown if it fails.
    if (!handed.isEmpty() && !c->handsBackTo.isEmpty()) {
        if (const MainCommand *next = findMainCommand(c->handsBackTo)) {
            const QString nextRefusal = commandRefusal(*next);
            if (!nextRefusal.isEmpty()) {
                messages::notice(nextRefusal);
            } else {
                // Has to live until showScreen returns. The text handed back by this second screen
                // is not used, so the chain ends after one step.
                ExchangeValue source(&Runtime::returnSourceDjh, handed);
                showScreen(next->screen);
            }
        }
    }
    runtime().returnSourceDjh.clear();
}

void TF_MainForm::onStartupTimer()
{
    // A QTimer repeats until stopped. This has to come before showScreen, whose modal loop would
    // otherwise let the timer fire again every 200 ms while the screen is open.
    Timer1->stop();
    if (shownAfterLogin(runtime().param(QStringLiteral("cs_mryt"))))
        showScreen(QStringLiteral("TF_Mryt"));
    // The first screen can lead to the end of the program, for instance through a cancelled login,
    // so m_ending is asked before the second one opens.
    if (!m_ending && shownAfterLogin(runtime().param(QStringLiteral("cs_tx"))))
        showScreen(QStringLiteral("TF_Kcbj"));
}

void TF_MainForm::lockScreen()
{
    TF_Xtsd *lock = lockWindow();
    lock->activate();
    m_runner(lock);
    afterModal();
}

// Without a web address the pane shows just the F1 hint, which fits its click: that then opens the
// help.
QString TF_MainForm::helpPaneText()
{
    const QString web = productInfo().webAddress;
    return QStringLiteral("按F1键查看帮助文档") + (web.isEmpty() ? QString() : QStringLiteral("  ") + web);
}

void TF_MainForm::openHelp()
{
    desktop::openFile(ProgramFolder::file(QStringLiteral("readme.htm")), QStringLiteral("帮助文件"));
}

// Turns exceptions from the backup hook into a refused Outcome, so the timer and the exit need no
// handling of their own. Without a hook it reports success.
Outcome TF_MainForm::backupDatabase()
{
    if (!shell::backupDatabase())
        return Outcome::success();
    try {
        return shell::backupDatabase()();
    } catch (const DbError &e) {
        return Outcome::refused(e.message());
    } catch (const std::exception &e) {
        return Outcome::refused(QString::fromUtf8(e.what()));
    }
}

namespace {
// A failed backup goes into the operation log and the program's error
// output; the log may be out of reach when the database is what failed.
void logBackupFailure(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    try {
        // The log gets only the text before the first line break, so "A\nB" is logged as "A"; the
        // error output above has the whole text.
        writeLog(text.section(QLatin1Char('\n'), 0, 0));
    } catch (const std::exception &) {
    }
}
}  // namespace

// Called at each timeout of TimerBackUp. A failure opens no message box but stays in the status
// bar with its time and reason, until a later automatic backup succeeds and hides it.
void TF_MainForm::automaticBackupDue()
{
    const Outcome done = backupDatabase();
    if (done.ok()) {
        m_backupFailed->hide();
        return;
    }
    const QString text = automaticBackupFailedText(runtime().curZtName, done.message());
    // The set is on the status bar already; the whole text is the tip.
    m_backupFailed->setText(QStringLiteral("自动备份失败（%1）：%2")
                                .arg(QTime::currentTime().toString(QStringLiteral("hh:mm")), done.message()));
    m_backupFailed->setToolTip(text);
    m_backupFailed->show();
    logBackupFailure(text);
}

// Returns false only when the operator declines. The log line is written before the backup, and a
// failure of either does not hold up the exit.
bool TF_MainForm::confirmExit()
{
    if (!messages::ask(QStringLiteral("是否要退出系统？")))
        return false;
    try {
        writeLog(QStringLiteral("退出系统"));
    } catch (const std::exception &) {
        // The database may be gone; the program ends all the same.
    }
    if (runtime().backupOnExit == QLatin1String("1")) {
        // Never stops the exit: the next start tells it.
        const Outcome done = backupDatabase();
        if (!done.ok()) {
            const QString text = exitBackupFailedText(runtime().curZtName, done.message());
            keepFailedExitBackup(text);
            logBackupFailure(text);
        }
    }
    return true;
}

// Ends the event loop, with a message if one is given. m_ending and the timers come first, because
// the message box runs an event loop of its own in which activation or a backup could otherwise
// start.
void TF_MainForm::endProgram(const QString &message)
{
    m_ending = true;
    Timer1->stop();
    TimerBackUp->stop();
    if (!message.isEmpty())
        messages::notice(message);
    // This only asks the event loop to stop and then returns, so callers carry on and have to
    // leave by themselves or look at m_ending.
    QCoreApplication::exit(0);
}

void TF_MainForm::closeEvent(QCloseEvent *event)
{
    // The end is already decided here, so the window closes without asking and without a second
    // log line or backup.
    if (m_ending) {
        event->accept();
        return;
    }
    if (!confirmExit()) {
        event->ignore();
        return;
    }
    event->accept();
    endProgram();
}

void TF_MainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events come again when a minimised window is restored; the flag keeps the login to the
    // first one.
    if (!m_firstShown) {
        m_firstShown = true;
        // The login comes once the window is on screen and the message loop
        // runs.
        QMetaObject::invokeMethod(
            this, [this] { firstShow(); }, Qt::QueuedConnection);
    }
}

bool TF_MainForm::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    // While a screen runs modally the main window cannot be the operator's
    // window; an activation then (a window system without a window manager
    // hands it over when a message box of the screen closes) must not
    // reload the parameters and the rights under the screen, which has set
    // some of them for itself (a document screen hides cost prices).
    if (event->type() == QEvent::WindowActivate && !QApplication::activeModalWidget()) {
        // The box that reports a failed activation activates the window
        // again when it closes: the same failure is reported once.
        try {
            activation();
            // A success clears the flag, so a later failure is reported anew.
            m_activationFailed = false;
        } catch (const std::exception &e) {
            if (!m_activationFailed) {
                // Set before the report, because the next activation can arrive while the report's
                // box is still closing.
                m_activationFailed = true;
                if (ApplicationEvents1Exception(e))
                    endProgram();
            }
        }
    }
    return handled;
}
