#pragma once
// The screens that the main window's commands open, by class name
// ("TF_Cgjh"). The main window knows only the names its command table gives;
// each subsystem makes its commands available by registering its screens.
// A command whose screen is not registered stays disabled.
//
// The main window creates a screen on first use with itself as owner, keeps
// it for the rest of the run, calls its activation before every showing
// and shows it modally.

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace screens {

struct Entry {
    std::function<QDialog *(QWidget *owner)> create;
    // What the screen does when it is shown; optional.
    std::function<void(QDialog *)> activate;
    // What the screen leaves for its opener when it has closed (the
    // purchase receipt screen: the receipt chosen for a whole-receipt
    // return); optional, empty when nothing.
    std::function<QString(QDialog *)> handBack;
};

void registerScreen(const QString &screenClass, Entry entry);
void unregisterScreen(const QString &screenClass);
bool isRegistered(const QString &screenClass);
// Null when the class is not registered.
const Entry *find(const QString &screenClass);

// Shows a registered screen as the main window's commands do: its kept
// instance, its activation, modally. The main window sets the shower; a
// screen that opens other screens (the start-up wizard) goes through it.
// False when the class is not registered or nothing shows screens.
using Shower = std::function<void(const QString &screenClass)>;
void setShower(Shower shower);
bool show(const QString &screenClass);

// The report designer opened on one template of report/ by a screen of
// another subsystem (the label screen designs its labels there). The
// subsystem that has the designer sets it; designTemplate is false when
// nothing is set.
using TemplateDesigner = std::function<void(QWidget *parent, const QString &caption, const QString &base)>;
void setTemplateDesigner(TemplateDesigner designer);
bool designTemplate(QWidget *parent, const QString &caption, const QString &base);

// The entry of a dialog class constructed from its owner, with an
// activate() of its own.
template <class T>
Entry entryOf()
{
    return {[](QWidget *owner) -> QDialog * { return new T(owner); },
            [](QDialog *d) { static_cast<T *>(d)->activate(); },
            {}};
}

}  // namespace screens
