#pragma once
// The skin chooser (更换皮肤) and the application of a skin to the whole
// program (the application's style sheet).

#include "keyeddialog.h"

class QListWidget;
class QPushButton;

// Applies the skin; a missing or unreadable file keeps the current look and
// gives the reason ("" when applied).
QString changeSkin(const QString &name);
// Applies the logged-in operator's skin (after every login).
QString setAdminSkin();
// The skin applied last ("" before the first).
QString currentSkin();

class TF_Skin : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Skin(QWidget *parent = nullptr);
    void activate();

    QListWidget *comSkin;
    QPushButton *btnOK;

    // "确定更换": the chosen skin becomes the operator's.
    void confirm();

private:
    void chosen();
};
