#pragma once
// The pictures of the shell (buttons, panels, the login and lock windows),
// drawn by the program itself so that nothing ships as image files.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace pictures {

// A square tile in the colour with one glyph (the first sign of a caption).
QIcon tile(const QString &glyph, const QColor &color, int size = 64);

// The picture beside the login fields (with stacked cases in its lower
// right corner) and behind the lock screen (without).
QPixmap banner(const QSize &size, const QString &title, bool withCases = true);

// The background tile of the main window, drawn repeatedly.
QPixmap background();

}  // namespace pictures
