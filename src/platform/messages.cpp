/*
 * Shows the program's notices and questions as modal message boxes, or, while a script is set,
 * records them without opening a box. Both notice and question look at g_script first, and that
 * one pointer decides which way a call goes. On the screen path the box gets the active window as
 * its parent, runs to its end, and then that window is activated again. On the script path a
 * question takes the next queued answer and appends what was asked and answered to the shown list.
 */
#include "messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace messages {
namespace {
struct ScriptState {
    QList<Answer> answers;
    QList<Shown> shown;
    int unanswered = 0;
};
// Null means real boxes. Script's constructor sets it and its destructor deletes it and puts null
// back, so one script can follow another but two can't overlap.
ScriptState *g_script = nullptr;

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QWidget *parentWindow()
{
    // A modal dialog goes before the active window, so that the box stands over the dialog that
    // blocks the rest. Null when neither exists; giveFocusBack then does nothing.
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
}
// The window the box stood over gets the keyboard again, also where no
// window manager hands it back.
void giveFocusBack(QWidget *window)
{
    if (window) {
        window->activateWindow();
        window->raise();
    }
}
}  // namespace

void notice(const QString &text, const QString &title, Icon icon)
{
    if (g_script) {
        g_script->shown.append({title, text, false, Answer::Ok, icon});
        return;
    }
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::NoButton, parentWindow());
    box.setDefaultButton(box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole));
    box.exec();
    // The parent is asked of the box, not looked up again, as the active window may be another one
    // after exec.
    giveFocusBack(box.parentWidget());
}

void warning(const QString &text, const QString &title) { notice(text, title, Icon::Warning); }

void error(const QString &text, const QString &title) { notice(text, title, Icon::Error); }

Answer question(const QString &text, const QString &title, bool withCancel)
{
    if (g_script) {
        Answer a = Answer::No;
        if (g_script->answers.isEmpty())
            ++g_script->unanswered;
        else
            a = g_script->answers.takeFirst();
        // Appended only once the answer is settled, so the record holds what the caller gets: with
        // one Yes queued, two questions record Yes, then No, and unanswered is 1.
        g_script->shown.append({title, text, true, a, Icon::Question});
        return a;
    }
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parentWindow());
    QAbstractButton *yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    QAbstractButton *no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    QAbstractButton *cancel = withCancel ? box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole) : nullptr;
    box.setDefaultButton(qobject_cast<QPushButton *>(yes));
    // Esc answers Cancel where it is offered, otherwise No.
    box.setEscapeButton(cancel ? cancel : no);
    box.exec();
    giveFocusBack(box.parentWidget());
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (cancel && box.clickedButton() == cancel)
        return Answer::Cancel;
    return Answer::No;
}

Script::Script()
{
    Q_ASSERT(!g_script);
    g_script = new ScriptState;
}

Script::~Script()
{
    delete g_script;
    g_script = nullptr;
}

Script &Script::answer(Answer a)
{
    // Returns the script itself, so answers chain in the order they'll be taken.
    g_script->answers.append(a);
    return *this;
}

// The reference points into the script's state: clear empties the list behind it, and it ends with
// the Script.
const QList<Shown> &Script::shown() const { return g_script->shown; }

QStringList Script::texts() const
{
    QStringList t;
    for (const Shown &s : g_script->shown)
        t << s.text;
    return t;
}

QString Script::lastText() const { return g_script->shown.isEmpty() ? QString() : g_script->shown.last().text; }

int Script::unanswered() const { return g_script->unanswered; }

void Script::clear()
{
    // The script stays in force: later questions still open no box, and get No until new answers
    // are queued.
    g_script->shown.clear();
    g_script->answers.clear();
    g_script->unanswered = 0;
}

}  // namespace messages
