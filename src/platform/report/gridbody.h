#pragma once
// The body of a list print whose lines are the rows of one table: the
// table is laid out by its cells and painted directly, each cell's text
// measured once a pass from the widths of its characters, instead of
// through the rich-text layout, whose laying out of a table costs many
// times its painting. The text before the table and after it is laid out
// as any print's text is; the captions, the lines' cells and the totals
// keep the fonts, alignment and shading the template gives them.
//
// The columns are sized on every row: a figure, a date, a code (any text
// that cannot break) gets the width of its widest text in its column,
// measured in the print's font with its sign and separators, and never
// splits; columns of text share the rest and wrap between characters or
// words. Where that does not fit the page, the text gets smaller, first
// down to kComfortPoint keeping a few characters to a line of text, then
// down to kSmallestPoint. Where the columns that cannot break still do not
// fit at that size, the columns go on over further pages across: every
// page of rows prints once for each group of columns, each group headed by
// the key columns (the first one, with the one after it where the first
// is the row number), at a size where the groups are fewest.
//
// Rows are read a range at a time from where they are held (the lines, or
// a long list's temporary file): memory stays the same whatever their
// number. Preparing reads them twice, to size the columns and to cut the
// pages; a page paints its rows from the same measures.

#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

#include "reporttemplate.h"

class QPainter;
class QTextDocument;

namespace report {

class GridBody {
public:
    // The least and the comfortable text size in points.
    static constexpr double kSmallestPoint = 6;
    static constexpr double kComfortPoint = 8;

    struct Frame {
        const Template *layout;
        const QHash<QString, QString> *variables;
        const QHash<QString, Dataset> *datasets;
        double width;  // of the body, in layout pixels
        double pageHeight;
    };
    // count rows from first on.
    using Rows = std::function<QList<QVariantList>(qint64 first, qint64 count)>;
    // lines: the columns and formats of the rows (their rows unused);
    // alias: the further name the template may give them; sums: the exact
    // sums of the whole list by lower-case column.
    GridBody(const Frame &frame, const Dataset &lines, const QString &alias, qint64 rowCount,
             const QHash<QString, Decimal> &sums, Rows rows);
    ~GridBody();

    // Whether the template's body holds one band of lines that is one row
    // of plain cells of a table with captions: what is laid out here.
    static bool fits(const Template &layout);

    using Progress = std::function<bool(qint64 done, qint64 total)>;
    // Sizes the columns and cuts the pages; false where progress stopped
    // it (hearing rows done of twice the rows, every few hundred rows).
    bool prepare(const Progress &progress = {});
    int pageCount() const;
    // Paints a page at the body's top left, in layout pixels.
    void paintPage(QPainter &painter, int page);

    // Of the pages down (each printed once per group of columns): the first
    // row and the rows of each.
    struct Slice {
        qint64 first = 0;
        int rows = 0;
        bool totals = false;  // the totals follow its rows
        bool after = false;   // the text after the table follows
        // A row taller than a page goes on over the pages after: the line
        // its first row starts at, and the line its last row ends before
        // (-1: its end).
        int firstFrom = 0;
        int lastTo = -1;
    };
    const QList<Slice> &slices() const { return m_slices; }
    int groupCount() const;
    // The text size of the table, in points, once prepared.
    double points() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
    QList<Slice> m_slices;
};

}  // namespace report
