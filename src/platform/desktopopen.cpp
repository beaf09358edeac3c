#include "desktopopen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "messages.h"

namespace desktop {

std::function<bool(const QUrl &)> &opener()
{
    static std::function<bool(const QUrl &)> open = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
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
