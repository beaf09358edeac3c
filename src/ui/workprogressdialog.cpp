/*
 * Shows the progress of a long job and carries a press of 取消 back to it. The job calls the
 * function from callback() after a step; report() repaints at intervals and answers false once the
 * dialog was cancelled. ReplayProgressShown puts the same dialog behind the ledger replay.
 */
#include "workprogressdialog.h"

#include <QApplication>
#include <QPushButton>

namespace {
// Work quicker than this shows no dialog at all.
constexpr int kShowAfterMs = 400;
// Painting every step would cost the work more than its writes.
constexpr qint64 kPaintEveryMs = 50;
}  // namespace

WorkProgressTexts WorkProgressTexts::import()
{
    return {QStringLiteral("导入"), QStringLiteral("正在导入……"), QStringLiteral("正在导入，已导入%1条，共%2条")};
}

WorkProgressTexts WorkProgressTexts::reading()
{
    return {QStringLiteral("读取Excel文件"), QStringLiteral("正在读取Excel文件……"),
            QStringLiteral("正在读取Excel文件，已读取%1%")};
}

WorkProgressTexts WorkProgressTexts::tool(const QString &caption)
{
    return {caption, QStringLiteral("正在处理……"), QStringLiteral("正在处理，已完成%1项，共%2项")};
}

WorkProgressTexts WorkProgressTexts::replay()
{
    return {QStringLiteral("更新库存台账"), QStringLiteral("正在更新库存台账……"),
            QStringLiteral("正在更新库存台账，已完成%1%")};
}

WorkProgressDialog::WorkProgressDialog(QWidget *parent, const WorkProgressTexts &texts)
    : QProgressDialog(parent), m_texts(texts)
{
    setWindowTitle(m_texts.title);
    setWindowModality(Qt::WindowModal);
    setMinimumDuration(kShowAfterMs);
    // Reaching the maximum neither hides nor resets the dialog; it stays until its owner closes or
    // destroys it.
    setAutoClose(false);
    setAutoReset(false);
    setCancelButtonText(QStringLiteral("取消"));
    setMinimumWidth(360);
    setLabelText(m_texts.starting);
    m_sinceShown.start();
}

QString WorkProgressDialog::progressText(int done, int total) const
{
    // A count in percent names no total.
    if (!m_texts.counting.contains(QLatin1String("%2")))
        return m_texts.counting.arg(done);
    // The first arg() fills %1 and the second %2: 3 and 12 give "正在导入，已导入3条，共12条".
    return m_texts.counting.arg(done).arg(total);
}

WorkProgress WorkProgressDialog::callback()
{
    // Holds this, so the callback must not outlive the dialog.
    return [this](int done, int total) { return report(done, total); };
}

bool WorkProgressDialog::report(int done, int total)
{
    const qint64 now = m_sinceShown.elapsed();
    // The first step and the last are painted whatever the interval. After a paint at 120 ms, a
    // step at 150 is skipped and one at 170 is painted.
    if (m_lastPaint < 0 || done >= total || now - m_lastPaint >= kPaintEveryMs) {
        m_lastPaint = now;
        if (maximum() != total)
            setMaximum(total);
        setLabelText(progressText(done, total));
        // A modal dialog lets the events in here: the bar moves and 取消
        // is heard.
        setValue(done);
    }
    return !wasCanceled();
}

ReplayProgressShown::ReplayProgressShown()
    : m_progress([this](int done, int total) {
          if (!m_dialog)
              m_dialog = std::make_unique<WorkProgressDialog>(QApplication::activeWindow(), WorkProgressTexts::replay());
          return m_dialog->callback()(done, total);
      })
{
}

// Members go in reverse order: m_progress, whose lambda uses m_dialog, is destroyed before it.
ReplayProgressShown::~ReplayProgressShown() = default;
