/*
 * Keeps a row as a sparse list of cells sorted by column, none with an empty text: set() upholds
 * that order, which the binary search behind value(), set() and shiftedLeft() relies on.
 */
#include "textrow.h"

#include <algorithm>

namespace {

auto firstAtOrAfter(const QList<TextRow::Cell> &cells, int column)
{
    return std::lower_bound(cells.cbegin(), cells.cend(), column,
                            [](const TextRow::Cell &cell, int c) { return cell.column < c; });
}

}  // namespace

TextRow::TextRow(const QStringList &texts)
{
    for (int c = 0; c < texts.size(); ++c)
        set(c, texts[c]);
}

TextRow::TextRow(std::initializer_list<QString> texts)
{
    int c = 0;
    for (const QString &text : texts)
        set(c++, text);
}

void TextRow::set(int column, const QString &text)
{
    if (column < 0)
        return;
    if (m_cells.isEmpty() || m_cells.last().column < column) {
        if (!text.isEmpty())
            m_cells.append({column, text});
        return;
    }
    const auto at = firstAtOrAfter(m_cells, column);
    const qsizetype i = at - m_cells.cbegin();
    // No end check is needed: the last cell is at or right of column, else the branch above had
    // returned.
    if (at->column == column) {
        if (text.isEmpty())
            m_cells.removeAt(i);
        else
            m_cells[i].text = text;
    } else if (!text.isEmpty()) {
        m_cells.insert(i, {column, text});
    }
}

QString TextRow::value(int column) const
{
    const auto at = firstAtOrAfter(m_cells, column);
    return at != m_cells.cend() && at->column == column ? at->text : QString();
}

TextRow TextRow::shiftedLeft(int by) const
{
    TextRow row;
    // With by = 2, cells at columns 1, 2 and 5 become 0 and 3; the first is dropped.
    for (auto at = firstAtOrAfter(m_cells, by); at != m_cells.cend(); ++at)
        row.m_cells.append({at->column - by, at->text});
    return row;
}
