#pragma once
// The progress of a long piece of work, shown while it writes: a bar, a
// count ("已导入N条，共M条" for an import) and 取消. The work's core
// reports every step through the callback; the dialog shows itself only
// when the work takes a while, and 取消 makes the callback answer false, so
// that the core undoes the run.

#include <QElapsedTimer>
#include <QProgressDialog>
#include <memory>

#include "stockledger.h"

#include "workprogress.h"

// What the dialog says: its title, its text before the first step, and the
// count of steps (%1 done, %2 to do; a count without %2 names no total).
struct WorkProgressTexts {
    QString title;
    QString starting;
    QString counting;

    static WorkProgressTexts import();
    // Reading a workbook, counted in percent of it.
    static WorkProgressTexts reading();
    // A tool of the stock ledger, titled by its caption.
    static WorkProgressTexts tool(const QString &caption);
    // The stock ledger replayed after an approval or a cancellation, in
    // percent of it.
    static WorkProgressTexts replay();
};

class WorkProgressDialog : public QProgressDialog {
    Q_OBJECT
public:
    explicit WorkProgressDialog(QWidget *parent, const WorkProgressTexts &texts = WorkProgressTexts::import());

    // What the work's core calls after each step.
    WorkProgress callback();
    // The count shown after a step: "正在导入，已导入N条，共M条" for an import.
    QString progressText(int done, int total) const;

private:
    bool report(int done, int total);

    WorkProgressTexts m_texts;
    QElapsedTimer m_sinceShown;
    qint64 m_lastPaint = -1;
};

// While it lives, a long replay of the stock ledger (an approval or a
// cancellation of a back-dated document on goods with a long history)
// shows its progress over the active window. The dialog is made only when
// the first step is reported: most approvals report none.
class ReplayProgressShown {
public:
    ReplayProgressShown();
    ~ReplayProgressShown();
    ReplayProgressShown(const ReplayProgressShown &) = delete;
    ReplayProgressShown &operator=(const ReplayProgressShown &) = delete;

private:
    std::unique_ptr<WorkProgressDialog> m_dialog;
    ReplayProgress m_progress;
};
