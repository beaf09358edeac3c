#pragma once
// The button row of the administration list screens: "增加", "修改",
// "删除" on the left, "退出" on the right (it rejects the screen).

class QHBoxLayout;
class QPushButton;
class QDialog;

struct ListButtons {
    QPushButton *add;
    QPushButton *modify;
    QPushButton *remove;
    QPushButton *exit;
    QHBoxLayout *row;
};

ListButtons makeListButtons(QDialog *screen);

// The button row of the administration entry dialogs: "确定(F5)" and
// "取消(Esc)" on the right; F5 and "确定(F5)" run save, "取消(Esc)" rejects.
#include <functional>
class KeyedDialog;
struct ConfirmButtons {
    QPushButton *ok;
    QPushButton *cancel;
    QHBoxLayout *row;
};
ConfirmButtons makeConfirmButtons(KeyedDialog *dialog, const std::function<void()> &save);
