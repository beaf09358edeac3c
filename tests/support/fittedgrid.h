#pragma once
// What a list whose columns fit its width shows the user: every figure,
// date, code and document number of the rows in view whole in its column,
// as the grid draws it in its font, every footer whole, and the columns
// reaching the grid's right edge (no empty third beside them).

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTest>

#include "columnfit.h"
#include "datagrid.h"
#include "gridtext.h"

// Shows the window at that width and lets its grids fit and draw.
inline void showAtWidth(QWidget *window, int width, int height = 760)
{
    window->resize(width, height);
    window->show();
    window->activateWindow();
    QTest::qWait(20);
    // A value drawn wider than its column widens it after the drawing.
    for (int i = 0; i < 3; ++i) {
        window->repaint();
        QApplication::processEvents();
    }
}

inline void expectFitted(const DataGrid *g, const QString &where)
{
    SCOPED_TRACE(where.toStdString());
    ASSERT_TRUE(g->isVisible());
    ASSERT_GT(g->rowCount(), 0);
    const QTableView *view = g->view();
    const QFontMetrics font(view->font());
    // The cell's margins, as the style draws its text within them.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const int top = qMax(0, view->rowAt(0));
    int bottom = view->rowAt(view->viewport()->height() - 1);
    if (bottom < 0)
        bottom = g->rowCount() - 1;
    int total = 0;
    for (const GridColumn &c : g->columns()) {
        if (!g->isColumnVisible(c.field))
            continue;
        const int width = g->columnWidth(c.field);
        total += width;
        const QString footer = g->footerText(c.field);
        if (!footer.isEmpty()) {
            EXPECT_GE(width, font.horizontalAdvance(footer) + margins)
                << c.field.toStdString() << " footer " << footer.toStdString();
        }
        if (!keepsWhole(c))
            continue;
        QString widest;
        for (int row = top; row <= bottom; ++row) {
            const QString text = shownText(g, row, c.field);
            if (font.horizontalAdvance(text) > font.horizontalAdvance(widest))
                widest = text;
        }
        EXPECT_GE(width, font.horizontalAdvance(widest) + margins) << c.field.toStdString() << " " << widest.toStdString();
    }
    EXPECT_GE(total, view->viewport()->width());
}

// A table of cells (an import wizard's preview): every text and symbol of
// the rows in view whole in its column, and the columns reaching the table's right edge.
inline void expectCellsWhole(const QTableView *view, const QString &where)
{
    SCOPED_TRACE(where.toStdString());
    ASSERT_TRUE(view->isVisible());
    ASSERT_GT(view->model()->rowCount(), 0);
    const QFontMetrics font(view->font());
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const int top = qMax(0, view->rowAt(0));
    int bottom = view->rowAt(view->viewport()->height() - 1);
    if (bottom < 0)
        bottom = view->model()->rowCount() - 1;
    int total = 0;
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        const int width = view->columnWidth(c);
        total += width;
        // A status symbol as the style draws it small.
        const int symbol = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
        QString widest;
        int need = 0;
        for (int row = top; row <= bottom; ++row) {
            const QModelIndex cell = view->model()->index(row, c);
            const QString text = cell.data().toString();
            const int width = font.horizontalAdvance(text) + (cell.data(Qt::DecorationRole).isValid() ? symbol : 0);
            if (width > need) {
                need = width;
                widest = text;
            }
        }
        EXPECT_GE(width, need + margins)
            << view->model()->headerData(c, Qt::Horizontal).toString().toStdString() << " " << widest.toStdString();
    }
    EXPECT_GE(total, view->viewport()->width());
}

// A line edit showing its whole text: the room inside its frame holds it.
inline void expectTextWhole(const QLineEdit *edit, const QString &where)
{
    SCOPED_TRACE(where.toStdString());
    ASSERT_TRUE(edit->isVisible());
    ASSERT_FALSE(edit->text().isEmpty());
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    // The edit keeps two pixels each side of its text.
    EXPECT_GE(room.width() - 4, edit->fontMetrics().horizontalAdvance(edit->text()))
        << edit->objectName().toStdString() << " " << edit->text().toStdString() << " in " << edit->width();
}
