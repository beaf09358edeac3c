#pragma once
// Barcode labels: the screen TF_Tmdy ("条码打印") with the print queue of
// goods items and their copies, a goods panel to choose items from, and the
// print of the labels through report/txm.html; the dialog TF_Tmdy_Modi
// ("条码数量") changes the copies of one queued item. Both are created on
// first use and kept; the opener calls activate() before exec().

#include <QString>
#include <functional>
#include <memory>

#include "keyeddialog.h"

class DataGrid;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
struct LabelRun;

namespace report {
class Report;
struct Dataset;
}  // namespace report

class TF_Tmdy_Modi : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Tmdy_Modi(QWidget *parent = nullptr);
    // The queue row to change: its id, goods code and copies.
    void activate(qint64 queueId, const QString &goodsSn, const QString &copies);

    QLabel *lblCode;
    QLineEdit *tsl;
    QPushButton *btnSave;
    QPushButton *btnExit;

public slots:
    void save();

private:
    qint64 m_id = 0;
};

class TF_Tmdy : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Tmdy(QWidget *parent = nullptr);
    void activate();

    QPushButton *btnModify;
    QPushButton *btnDelete;
    QPushButton *btnPrint;
    QPushButton *btnDesign;
    QPushButton *btnExit;
    QLineEdit *tgsn;
    QPushButton *btnGoods;
    QLineEdit *tsl;
    QPushButton *btnAdd;
    DataGrid *grid;
    QFrame *goodsPanel;
    DataGrid *goodsGrid;

    TF_Tmdy_Modi *modifyDialog();

    // The labels of the queue as a report, ready to preview; null after
    // the notice when no item of the queue can get a label. Goods without
    // a barcode are named in a notice first.
    std::unique_ptr<report::Report> labelReport();
    // How the label report is shown; tests replace it.
    std::function<void(report::Report &)> previewer;

public slots:
    void addGoods();
    void modifyCopies();
    void deleteGoods();
    void printLabels();
    void designLabels();
    void searchGoods();
    void showGoodsPanel();
    void pickGoods();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reloadQueue();
    void placeGoodsPanel();
    void updateButtons();
    void resetEntry();
    TF_Tmdy_Modi *m_modi = nullptr;
};

// The label screen, created on first use and kept for the run.
TF_Tmdy *labelScreen(QWidget *owner);
// Activates the label screen and shows it modally.
void openLabelScreen(QWidget *parent);

// The labels of a run as the report's lines: id (1, 2, ... per label),
// tm_code (the barcode), g_sn, g_name, g_sptm, dw_name, gg_name,
// color_name, g_sj.
report::Dataset labelDataset(const LabelRun &run);
// What prints when report/txm.html cannot be used: an A4 page of labels in
// four columns, each the goods item's barcode in Code 39.
QString builtinLabelTemplate();
