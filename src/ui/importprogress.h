#pragma once
// The progress of an import over its rows, shown while it writes: a bar,
// "已导入N条，共M条" and 取消. The import's core reports every row through
// the callback; the dialog shows itself only when the import takes a while,
// and 取消 makes the callback answer false, so that the core undoes the run.

#include <QElapsedTimer>
#include <QProgressDialog>

#include "importsheet.h"

class ImportProgressDialog : public QProgressDialog {
    Q_OBJECT
public:
    explicit ImportProgressDialog(QWidget *parent);

    // What the import's core calls after each row.
    ImportProgress callback();
    // "已导入N条，共M条"
    static QString progressText(int done, int total);

private:
    bool report(int done, int total);

    QElapsedTimer m_sinceShown;
    qint64 m_lastPaint = -1;
};
