#pragma once
// With JXC_SHOT_DIR set, a screen is shown at a working size and saved
// there as a picture to look at; without it nothing happens.

#include <QDir>
#include <QSize>
#include <QTest>
#include <QWidget>

inline void shoot(QWidget *w, const QString &name, QSize size = QSize(1280, 760))
{
    const QString dir = qEnvironmentVariable("JXC_SHOT_DIR");
    if (dir.isEmpty())
        return;
    w->resize(size);
    w->show();
    QTest::qWait(50);
    w->grab().save(QDir(dir).filePath(name + ".png"));
}
