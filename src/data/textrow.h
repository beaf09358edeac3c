#pragma once
// A row of a table read from a file, such as a worksheet row: the texts of
// its cells by column. Only the cells that hold a text are kept, so a row
// with one cell far to the right takes the room of its cells, not of the
// columns in between.

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>

class TextRow {
public:
    struct Cell {
        int column;
        QString text;
    };

    TextRow() = default;
    // The texts from column 0 on.
    TextRow(const QStringList &texts);
    TextRow(std::initializer_list<QString> texts);

    // Sets the text of a cell; an empty text empties it. Cells set from left
    // to right are appended.
    void set(int column, const QString &text);
    // Empty for a cell without text.
    QString value(int column) const;
    bool isEmpty() const { return m_cells.isEmpty(); }
    // The cells holding a text, from left to right.
    const QList<Cell> &cells() const { return m_cells; }
    // The row with every column moved left by the given number (the cells
    // left of it dropped).
    TextRow shiftedLeft(int by) const;

private:
    QList<Cell> m_cells;  // by column, each with a text
};
