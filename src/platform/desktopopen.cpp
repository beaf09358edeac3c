#include "desktopopen.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <memory>

#include "messages.h"

namespace desktop {

namespace {

// xdg-open itself, not QDesktopServices: that one reports success as soon
// as xdg-open has started, even when it then finds nothing to open the page
// with and ends with an error. Its end is awaited by the event loop, not by
// the window: an opener that keeps running (a browser started in the
// foreground) has found its program and answers when it ends.
void openWithXdgOpen(const QUrl &url, const Answer &answer)
{
    auto *process = new QProcess;
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // A program that cannot start reports an error and never finishes; one
    // that ends reports its end (after an error when it crashed).
    auto answered = std::make_shared<bool>(false);
    const auto tell = [process, answer, answered](bool opened) {
        if (*answered)
            return;
        *answered = true;
        answer(opened);
        process->deleteLater();  // ended: deleting it kills nothing
    };
    QObject::connect(process, &QProcess::finished, process, [tell](int code, QProcess::ExitStatus status) {
        tell(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [tell](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            tell(false);
    });
    process->start();
}

}  // namespace

Opener &opener()
{
    static Opener open = openWithXdgOpen;
    return open;
}

void openFile(const QString &path, const QString &what)
{
    const QFileInfo fi(path);
    const QString name = what.isEmpty() ? QStringLiteral("文件“%1”").arg(fi.fileName())
                                        : QStringLiteral("%1“%2”").arg(what, fi.fileName());
    const QString where = QDir::toNativeSeparators(fi.absoluteFilePath());
    if (!fi.exists()) {
        messages::notice(QStringLiteral("找不到%1！\n它应在：%2").arg(name, where));
        return;
    }
    opener()(QUrl::fromLocalFile(fi.absoluteFilePath()), [name, where](bool opened) {
        if (!opened)
            messages::notice(
                QStringLiteral("无法打开%1：本机没有能打开它的程序（打开文件需要 xdg-utils 和相应的程序）。\n"
                               "文件位置：%2\n可以用其他程序手工打开它。")
                    .arg(name, where));
    });
}

void openWebAddress(const QString &address)
{
    const auto failed = [address] {
        messages::notice(QStringLiteral("无法打开网址：本机没有能打开它的浏览器（打开网址需要 xdg-utils 和浏览器）。\n"
                                        "网址：%1\n可以在浏览器中手工打开它。")
                             .arg(address));
    };
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid()) {
        failed();
        return;
    }
    opener()(url, [failed](bool opened) {
        if (!opened)
            failed();
    });
}

}  // namespace desktop
