#pragma once
// Opening a file or a web address in the desktop's own program (help, the
// template of an import, the support site). Every caller goes through here:
// when nothing opens it (no such file, no program for it, xdg-utils
// missing) the user is told which file or address it was and where it is,
// so that it can be opened by hand.
//
// The window is never held while the desktop looks for a program: the
// opener works on its own and the user is told when it fails, whenever it
// does, also long after the call returned.

#include <QString>
#include <QUrl>
#include <functional>

namespace desktop {

// Called once with whether a program took the URL, as soon as that is
// known.
using Answer = std::function<void(bool opened)>;
// What hands a URL to the desktop and answers when it knows: xdg-open,
// answered when it ends, which tests replace.
using Opener = std::function<void(const QUrl &, const Answer &)>;
Opener &opener();

// A local file; what to call it in the message ("帮助文件") may be given.
void openFile(const QString &path, const QString &what = QString());
// A web address.
void openWebAddress(const QString &address);

}  // namespace desktop
