#include "importprogress.h"

#include <QPushButton>

namespace {
// Imports quicker than this show no dialog at all.
constexpr int kShowAfterMs = 400;
// Painting every row would cost the import more than its writes.
constexpr qint64 kPaintEveryMs = 50;
}  // namespace

ImportProgressDialog::ImportProgressDialog(QWidget *parent) : QProgressDialog(parent)
{
    setWindowTitle(QStringLiteral("导入"));
    setWindowModality(Qt::WindowModal);
    setMinimumDuration(kShowAfterMs);
    setAutoClose(false);
    setAutoReset(false);
    setCancelButtonText(QStringLiteral("取消"));
    setMinimumWidth(360);
    setLabelText(QStringLiteral("正在导入……"));
    m_sinceShown.start();
}

QString ImportProgressDialog::progressText(int done, int total)
{
    return QStringLiteral("正在导入，已导入%1条，共%2条").arg(done).arg(total);
}

ImportProgress ImportProgressDialog::callback()
{
    return [this](int done, int total) { return report(done, total); };
}

bool ImportProgressDialog::report(int done, int total)
{
    const qint64 now = m_sinceShown.elapsed();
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
