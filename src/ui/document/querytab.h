#pragma once
// The query tab: approved documents of the kind in three views (document
// list with its lines, summary by goods with its movements, detail lines)
// over a date range with presets; view, print, export, cancel approval and,
// where the kind has it, the whole-document return.

#include <QWidget>

class DocumentScreen;

class QueryTab : public QWidget {
    Q_OBJECT
public:
    explicit QueryTab(DocumentScreen *screen);

    // Entering the tab: partner field cleared, document view chosen, searched.
    void enter();
    // "查询(F2)".
    void search();
    // The reset's part: the range from the kind's first day to today, the
    // print button by costPriceRight, the cancel button by the right.
    void reset();

private:
    DocumentScreen *m_screen;
};
