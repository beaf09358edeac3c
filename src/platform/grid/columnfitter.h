#pragma once
// Keeps the columns of a table fitted to its width (columnfit.h): the data
// grid of every list and the import wizards' previews share it. Only the
// rows in view are measured, each once until it changes (after a new list,
// a sort or a filter those on the screen, then every row as it comes into
// view), and only in the columns shown, so a long list loads at the cost of
// its first screen. A column the user sized by hand (an edge of its caption
// dragged or double-clicked), or given a width on purpose (keepWidth), keeps
// that width.

#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QVector>
#include <functional>
#include <utility>

#include "gridcolumn.h"
#include "gridrows.h"

class BandedHeader;
class QModelIndex;
class QTableView;
class QTableWidget;
class QWidget;

// The widths of texts in one font, each text measured once while the font
// stays: the values of a list repeat (a card's goods, warehouse, dates and
// kinds on every row), and shaping a text costs many times finding it.
class TextWidths {
public:
    // The texts measured before, where the widget's font is still theirs.
    void useFontOf(const QWidget *widget);
    int of(const QWidget *widget, const QString &text);

private:
    // A text as the key of its width, found by the grid's quick hash of
    // its characters (gridrows.h): Qt's own costs more than the measuring
    // of a cell it spares.
    struct Text {
        QString text;
        bool operator==(const Text &other) const { return text == other.text; }
        friend size_t qHash(const Text &key, size_t seed) { return quickTextHash(key.text, seed); }
    };
    QFont m_font;
    QHash<Text, int> m_widths;
};

// What the cell needs to show its value whole: as its column's delegate
// draws it (a display format, a check mark, an icon), in the view's font,
// with the cell's margins and grid line; 0 for a cell that shows nothing.
// widths: where texts measured before are taken from (useFontOf(view)
// called first).
int cellWidth(const QTableView *view, const QModelIndex &index, TextWidths *widths = nullptr);

class ColumnFitter : public QObject {
public:
    // What the fitting asks of its table beyond the values: the columns as
    // designed (the designed width is a text's share, keepsWhole says which
    // keep their values whole), the width a footer cell needs below a
    // column (none by default), and whether a row's values are there to be
    // measured (a long list's row not read yet is not read for its width),
    // and which columns' cells show their text alone, without a check
    // mark, an icon or a font of their own (none: each cell is asked).
    struct Hooks {
        std::function<QList<GridColumn>()> columns;
        std::function<int(int column)> footerWidth;
        std::function<bool(int row)> rowRead;
        std::function<bool(int column)> textOnly;
    };

    // The header must be the view's horizontal header.
    ColumnFitter(QTableView *view, BandedHeader *header, Hooks hooks);

    void setOn(bool on);
    bool isOn() const { return m_on; }
    // Fits the shown columns now, from the widths measured so far (and
    // those of a column shown since, measured first).
    void fit();
    // Measures the rows in view anew (the values changed throughout) and fits.
    void forgetWidths();
    // A width given on purpose, kept while the others are fitted.
    void keepWidth(int column, int width);
    void forgetKeptWidths() { m_userWidths.clear(); }
    // While held (a new list being loaded: reset, rows given, footer
    // summed), what would measure and fit waits; the last release measures
    // the rows in view and fits once, where each step would fit on its own.
    void hold() { ++m_held; }
    void release();
    // The footer's texts changed: fitted again where a footer cell wants
    // another width than it had at the last fit.
    void footerChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitInto(int available);
    std::pair<int, int> shownRows() const;
    bool measureShownRows();
    void rowsChanged(int first, int last);
    void checkShownRowsFit();
    void refitLater();

    QTableView *m_view;
    BandedHeader *m_header;
    Hooks m_hooks;
    bool m_on = true;
    bool m_fitting = false;
    bool m_refitQueued = false;
    int m_held = 0;
    bool m_fitWaiting = false;  // a fit asked for while held
    QVector<int> m_footerWidths;  // per column, as the last fit had them
    QVector<int> m_contentWidth;   // per column: its widest value measured
    QVector<bool> m_rowMeasured;   // per row: whether its values are in m_contentWidth
    // Per column: whether the rows marked measured were measured in it (the
    // columns shown then; a hidden one is measured once it is shown).
    QVector<bool> m_columnMeasured;
    TextWidths m_textWidths;     // of the values, in the view's font
    TextWidths m_captionWidths;  // in the header's font
    QHash<int, int> m_userWidths;  // columns sized by hand or on purpose
    QList<QMetaObject::Connection> m_modelConnections;
};

// Fits a table of cells (an import wizard's preview) as the lists are
// fitted: its header becomes a BandedHeader (captions measured as the
// lists measure theirs, columns not movable), each column starts at its
// designed width and keeps its values whole as keepsWhole says (set
// GridColumn::fit where a text column holds codes or figures).
ColumnFitter *fitTableColumns(QTableWidget *table, const QList<GridColumn> &columns);
