#include "desktopopen.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "messages.h"

namespace desktop {

namespace {

// How long xdg-open is given to say whether it found a program. Most
// openers hand the page over and end at once; one that keeps running
// (a browser started in the foreground) has found its program.
constexpr int kOpenerAnswerMs = 3000;

// xdg-open itself, not QDesktopServices: that one reports success as soon
// as xdg-open has started, even when it then finds nothing to open the page
// with and ends with an error.
bool openWithXdgOpen(const QUrl &url)
{
    auto *process = new QProcess;
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    if (!process->waitForFinished(kOpenerAnswerMs)) {
        // Still running: it opened the page and stays with it. Left to end
        // on its own; deleting it now would kill the program it started.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
}

}  // namespace

std::function<bool(const QUrl &)> &opener()
{
    static std::function<bool(const QUrl &)> open = openWithXdgOpen;
    return open;
}

bool openFile(const QString &path, const QString &what)
{
    const QFileInfo fi(path);
    const QString name = what.isEmpty() ? QStringLiteral("文件“%1”").arg(fi.fileName())
                                        : QStringLiteral("%1“%2”").arg(what, fi.fileName());
    const QString where = QDir::toNativeSeparators(fi.absoluteFilePath());
    if (!fi.exists()) {
        messages::notice(QStringLiteral("找不到%1！\n它应在：%2").arg(name, where));
        return false;
    }
    if (opener()(QUrl::fromLocalFile(fi.absoluteFilePath())))
        return true;
    messages::notice(QStringLiteral("无法打开%1：本机没有能打开它的程序（打开文件需要 xdg-utils 和相应的程序）。\n"
                                    "文件位置：%2\n可以用其他程序手工打开它。")
                         .arg(name, where));
    return false;
}

bool openWebAddress(const QString &address)
{
    const QUrl url = QUrl::fromUserInput(address);
    if (url.isValid() && opener()(url))
        return true;
    messages::notice(QStringLiteral("无法打开网址：本机没有能打开它的浏览器（打开网址需要 xdg-utils 和浏览器）。\n"
                                    "网址：%1\n可以在浏览器中手工打开它。")
                         .arg(address));
    return false;
}

}  // namespace desktop
