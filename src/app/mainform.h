#pragma once
#include <QMainWindow>

class QLabel;

// The main window. Nothing in its construction touches the database: the
// data module is created after it.
class TF_MainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TF_MainForm(QWidget *parent = nullptr);

    QLabel *statusPaneRj() const { return RzStatusPane_Rj; }

private:
    QLabel *RzStatusPane_Rj;
};
