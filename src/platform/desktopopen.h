#pragma once
// Opening a file or a web address in the desktop's own program (help, the
// template of an import, the support site). Every caller goes through here:
// when nothing opens it (no such file, no program for it, xdg-utils
// missing) the user is told which file or address it was and where it is,
// so that it can be opened by hand.

#include <QString>
#include <QUrl>
#include <functional>

namespace desktop {

// What hands a URL to the desktop and says whether a program took it:
// xdg-open and its exit status, which tests replace.
std::function<bool(const QUrl &)> &opener();

// A local file; what to call it in the message ("帮助文件") may be given.
bool openFile(const QString &path, const QString &what = QString());
// A web address.
bool openWebAddress(const QString &address);

}  // namespace desktop
