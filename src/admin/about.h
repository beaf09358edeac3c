#pragma once
// The about box: the program's picture and the maker's web address; a click
// on the picture or Esc closes it.

#include "keyeddialog.h"

class QLabel;

class TF_About : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_About(QWidget *parent = nullptr);
    void activate() {}

    QLabel *picture;
    QLabel *link;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
