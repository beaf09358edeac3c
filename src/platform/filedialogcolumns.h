#pragma once
#include <QObject>

// Qt's own file dialog (shown where no desktop offers one) writes the sizes
// and the modification times through the machine's locale and a folder's
// type untranslated ("Folder", "12 Dec 2026 10:05:00", "1.50 KiB" on a
// machine without a Chinese locale). Installed as an event filter on the
// application, this has every such dialog show them as the rest of the
// program does: "文件夹", sizes in the program's locale, times written
// "yyyy-MM-dd hh:mm".
class FileDialogColumns : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
