#pragma once
// Barcode labels: the print queue (jxc_tm, one row per goods item with its
// number of copies, kept from one run to the next and shared by the
// workstations) and the labels built from it for one print.
//
// The labels of a print are built in memory from each queue row's own goods
// item, so two operators printing at the same time each get their own
// labels, and goods that share a barcode never print each other's names.
// Goods without a barcode get no label and are named in the notice.
// Widget-free; every write is one transaction.

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include "decimal.h"
#include "outcome.h"

inline const QString kLabelCodeEmptyText = QStringLiteral("请输入商品编号！");
inline const QString kLabelGoodsUnknownText = QStringLiteral("系统中没有所查询的商品，请核对后输入！");
inline const QString kLabelAccumulateQuestion = QStringLiteral("商品编号已经存在，是否累加条码数量？");
inline const QString kLabelCopiesPositiveText = QStringLiteral("数量必须大于0！");
inline const QString kLabelCopiesRangeText = QStringLiteral("条码数量必须是1到999之间的整数，请重新输入！");
inline const QString kLabelDeleteQuestion = QStringLiteral("您确定要删除选中的商品条码吗？");
inline const QString kLabelRowGoneText = QStringLiteral(
    "所选商品已不在条码打印队列中（可能已被其他操作员删除），请重新选择！");
// The code of that refusal: the screen lists the queue again.
inline constexpr int kLabelRowGone = 1;

// The most labels of one goods item in the queue.
constexpr int kMaxLabelCopies = 999;

// The number of copies as typed: a whole number from 1 to 999, or the
// refusal in message (0 and below: kLabelCopiesPositiveText; anything
// else that is no such number: kLabelCopiesRangeText).
struct LabelCopies {
    int copies = 0;
    QString message;
};
LabelCopies parseLabelCopies(const QString &text);

// What adding a typed code to the queue would do, checked before anything
// is asked or written.
struct LabelQueueCheck {
    Outcome outcome;  // refused: the code may not be added
    QString code;     // the goods item's code as stored
    int copies = 0;
    bool alreadyQueued = false;  // ask kLabelAccumulateQuestion first
};
// Any goods code is accepted, also one without a barcode (its print is
// refused with a notice then).
LabelQueueCheck checkLabelQueueAdd(const QString &typedCode, const QString &typedCopies);

// Queues the goods item, or adds the copies to its queued count. Refused
// (nothing written) when the count would pass 999.
Outcome addToLabelQueue(const QString &code, int copies);

// Sets the copies of one queue row (by its id). Refused for the typed
// number (parseLabelCopies), or with kLabelRowGoneText and the code
// kLabelRowGone when the row was deleted meanwhile.
Outcome setLabelCopies(qint64 queueId, const QString &typedCopies);

// Removes the goods item from the queue.
void removeFromLabelQueue(const QString &code);

// The queue in the order it was filled: id, g_sn, tm_sl, g_name, g_sptm,
// g_sj (the goods columns are empty for an item no longer in the goods).
QSqlQuery labelQueueRows();
// The enabled goods with a barcode, for choosing an item: g_sn, g_name,
// g_jm, g_sptm, g_sj, by code.
QSqlQuery labelGoodsRows();

// One label of a print.
struct QueuedLabel {
    QString goodsSn;
    QString name;
    QString barcode;
    QString unit;
    QString spec;
    QString colour;
    QString retailPrice;  // g_sj as text ("" when not set)
};

// A queue row that printed no label, and why.
struct SkippedLabel {
    enum Reason { NoBarcode, NoGoods, Unprintable };
    QString goodsSn;
    QString name;
    Reason reason = NoBarcode;
    QString why;  // Unprintable: why the barcode cannot be printed, naming it
};

struct LabelRun {
    QList<QueuedLabel> labels;  // one per copy, in queue order
    QList<SkippedLabel> skipped;
    // What the operator is told before the print: the goods that got no
    // label and what to do about them; empty when every row printed.
    QString notice() const;
    // Takes the labels of a barcode that the label layout cannot print out
    // of the run: each of its goods items is named with why.
    void setAside(const QString &barcode, const QString &why);
};

// The labels of the queue as it stands: tm_sl copies of each row whose
// goods item has a barcode, in queue order. Writes nothing.
LabelRun buildLabels();
