/*
 * A repeating timer on the application looks at the active modal widget and keeps, from tick to
 * tick, which one it saw last and since when. A different widget restarts the clock. The same one
 * still up after the patience adds a failure and is closed.
 */
#include "modalwatch.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

QTimer *watchUnansweredModals(std::chrono::seconds patience)
{
    struct Seen {
        // Turns null when the dialog is destroyed, so a later dialog at the same address still
        // counts as new.
        QPointer<QWidget> dialog;
        QElapsedTimer since;
    };
    auto seen = std::make_shared<Seen>();
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, qApp, [seen, patience] {
        QWidget *shown = QApplication::activeModalWidget();
        // A progress dialog waits for no answer: the work under it goes on.
        if (qobject_cast<QProgressDialog *>(shown))
            shown = nullptr;
        if (shown != seen->dialog.data()) {
            seen->dialog = shown;
            seen->since.start();
            return;
        }
        if (!shown || seen->since.elapsed() < std::chrono::milliseconds(patience).count())
            return;
        QString what = shown->windowTitle();
        if (const auto *box = qobject_cast<QMessageBox *>(shown))
            what += QStringLiteral(": ") + box->text();
        ADD_FAILURE() << "a modal " << shown->metaObject()->className() << " was left unanswered for "
                      << patience.count() << " s (" << what.toStdString() << ")";
        // Forgotten before closing: a dialog that stays open gets the full patience again instead
        // of failing at every tick.
        seen->dialog = nullptr;
        if (auto *dialog = qobject_cast<QDialog *>(shown))
            dialog->reject();
        else
            shown->close();
    });
    // 60 s gives a tick of 1000 ms, 1 s gives 251 ms; the added 1 keeps the interval above zero.
    timer->start(std::min<int>(1000, int(std::chrono::milliseconds(patience).count()) / 4 + 1));
    return timer;
}
