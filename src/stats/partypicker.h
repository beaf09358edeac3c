#pragma once
// The party panel of the statistics screens: the enabled suppliers (or
// customers) and, where the screen has them, the departments as "d" +
// code. Typing in the party field shows it filtered by the text (name and
// pinyin code; the supplier screens also the code), the button beside the
// field shows it with its last filter; "确定(F5)" or a double-click chooses
// the focused party, "退出(Esc)" hides it.

#include <QFrame>

#include "movementstats.h"

class DataGrid;
class QLineEdit;
class QPushButton;

class PartyPicker : public QFrame {
    Q_OBJECT
public:
    PartyPicker(MovementKind kind, QWidget *host);

    void reload();
    void showFiltered(const QString &text);
    void showAgain();
    void confirm();
    void placeBelow(const QWidget *anchor);

    DataGrid *grid;
    QPushButton *btnOk;
    QPushButton *btnExit;

signals:
    void chosen(const QString &code, const QString &name);

private:
    MovementKind m_kind;
};
