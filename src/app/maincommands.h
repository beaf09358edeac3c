#pragma once
// The commands of the main window as one table: where each button sits,
// which rights it tests, which screen it opens and the name its refusal
// gives. Widget-free, so that the rights of every command can be tested
// without a window.

#include <QList>
#include <QString>

// The place of a command's button.
enum class CommandPlace {
    Inbound = 1,      // RzPanel_Menu1
    Outbound = 2,     // RzPanel_Menu2
    Stock = 3,        // RzPanel_Menu3
    Statistics = 4,   // RzPanel_Menu4
    Receivables = 5,  // RzPanel_Menu5
    System = 6,       // RzPanel_Menu6
    SideBar,          // RzPanel_Right
    TopBar,
};

// What a command does besides opening its screen.
enum class CommandKind {
    Screen,   // opens the screen (after the rights test, when it has one)
    Relogin,  // the login again
    Exit,     // closes the main window (the exit question)
};

struct MainCommand {
    QString id;  // the button's object name
    CommandPlace place;
    QString caption;  // the text under the button
    // The right tested: module and 1-based positions, any of which suffices.
    // No module: the command needs no right.
    QString module;
    QList<int> positions;
    QString screen;       // the class of the screen opened
    QString refusalName;  // as the refusal shows it, with its closing "！"
    // A command whose rights must be granted as well (the stock query
    // pictures of the panels test their own right, then the stock query's).
    QString alsoCommand;
    // The exchange value docFormOpened is "0" while the screen opens.
    bool docFormOpened = false;
    // When the screen hands a text back (the purchase receipt screen's
    // whole-receipt return), this command runs with it in returnSourceDjh.
    QString handsBackTo;
    CommandKind kind = CommandKind::Screen;
};

const QList<MainCommand> &mainCommands();
const MainCommand *findMainCommand(const QString &id);

// "您没有权限进行" followed by the refusal name.
QString refusalText(const QString &refusalName);

// The refusal to show when the logged-in operator may not give the
// command, empty when every right it needs is granted.
QString commandRefusal(const MainCommand &command);

// The panel buttons of the left bar and the side bar buttons each shows.
struct PanelButton {
    QString id;  // menu1_btn ...
    CommandPlace panel;
    QString caption;
    QStringList sideBar;  // side bar buttons shown with this panel
};
const QList<PanelButton> &panelButtons();
// The side bar buttons shown before any panel button is pressed.
const QStringList &startSideBar();
