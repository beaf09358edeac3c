#pragma once
// An account set for the shell's tests: roles and operators with passwords,
// further account sets in the list, scripted screens.

#include <QDialog>
#include <QUrl>
#include <QString>
#include <QStringList>
#include <functional>
#include <chrono>
#include <map>
#include <vector>

#include "desktopopen.h"
#include "testfolder.h"

// Takes the place of the desktop for URLs of one scheme: records them and
// says they were opened. Others go on to the opener it replaced.
class UrlCatcher {
public:
    explicit UrlCatcher(const QString &scheme);
    ~UrlCatcher();
    QStringList opened;

private:
    QString m_scheme;
    desktop::Opener m_previous;
};

// A screen that records what the main window does with it.
class FakeScreen : public QDialog {
public:
    FakeScreen(const QString &screenClass, QStringList &trace, QWidget *owner);
    void activate();
    QString handBack;  // what the screen leaves for its opener

private:
    QStringList &m_trace;
};

class AppTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The built-in administrator logged in, parameters loaded.
    void logInAsAdmin();
    // A role with the given right strings (module -> string).
    void addRole(const QString &sn, const QMap<QString, QString> &rights);
    void addOperator(const QString &sn, const QString &name, const QString &roleSn, const QString &password);
    void setPassword(const QString &operatorSn, const QString &password);
    // Another account set: a copy of the fresh set under dbName, listed in
    // jxc_xtzt.
    void addAccountSet(const QString &sn, const QString &name, const QString &dbName, bool isDefault = false,
                       bool forbidden = false);
    // Runs statements on another set's database.
    void onSet(const QString &dbName, const std::function<void()> &work);
    int logLines(const QString &note);

    // Registers a fake screen for the class; every creation, activation
    // and showing lands in trace.
    FakeScreen *&registerFake(const QString &screenClass);

    QStringList trace;
    // The waits of the login window after wrong passwords.
    std::vector<std::chrono::milliseconds> loginWaits;

private:
    QStringList m_registered;
    std::map<QString, FakeScreen *> m_fakes;  // stable references
};
