#pragma once
// The body of a list print too long to lay out at once: its rows are laid
// out and painted a part at a time, so that memory stays the same whatever
// the number of rows.
//
// The columns are sized once, on the rows that hold each column's widest
// texts (read a part at a time), and every part takes that sizing. The
// parts are cut where a page starts with a whole row: a part holds whole
// pages, the next starts its first page with the captions of the table
// repeated, as a page of the whole document would (where every late page
// starts with the rest of a row a page break cut, the part ends before that
// row and leaves a little blank at the foot of its last page). The text
// before the
// table prints with the first part; the totals and what follows the table
// with the last, summed over every row. Page numbers count through the
// parts.

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "reporttemplate.h"
#include "rowspool.h"
#include "tablefit.h"

class QTextDocument;

namespace report {

// The band of lines of a body, where it is a plain one (neither named nor
// across) inside a table: its start and end around both markers, and the
// start of its table; -1 where there is none.
struct BandSpan {
    qsizetype start = -1;
    qsizetype end = -1;
    qsizetype tableStart = -1;
};
BandSpan linesBand(const QString &body);

class LongBody {
public:
    struct Frame {
        const Template *layout;
        const QHash<QString, QString> *variables;
        const QHash<QString, Dataset> *datasets;  // the lines among them stand for the whole
        double width;                             // of the body, in layout pixels
        double pageHeight;
    };
    // lines: the columns and formats of the rows in the spool; alias: the
    // further name the template may give them.
    LongBody(const Frame &frame, std::shared_ptr<RowSpool> spool, const Dataset &lines, const QString &alias,
             int partRows);

    // Whether the template's body holds one band of lines inside a table,
    // which is what can be laid out a part at a time.
    static bool fits(const Template &layout);

    // Hears how far the preparation is (rows done of total, over both its
    // passes); false stops it.
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    // Sizes the columns and cuts the rows into parts of whole pages; false
    // where progress stopped it, with nothing prepared.
    bool prepare(const Progress &progress = {});
    int pageCount() const;
    // The laid-out part that holds the page (from 0) and the page's number
    // in it; the part last asked for is kept.
    QTextDocument *pageDocument(int page, int *pageInPart);
    // The parts: first row, rows and pages of each (for tests).
    struct Part {
        qint64 first = 0;
        qint64 rows = 0;
        int firstPage = 0;
        int pages = 0;
    };
    const QList<Part> &parts() const { return m_parts; }
    const TableSizing &sizing() const { return m_sizing; }

private:
    // The body's text for rows first..first+rows of the list: the text
    // before the table in the first part, the totals and what follows in
    // the last.
    QString partText(qint64 first, const QList<QVariantList> &rows, bool isLast);
    std::unique_ptr<QTextDocument> partDocument(qint64 first, const QList<QVariantList> &rows, bool isLast);
    // Where a laid-out part ends: the rows and the pages before a late page
    // that starts with a whole row, or else before the row its last page
    // starts with the rest of; none where it has one page.
    bool cutAtAPage(QTextDocument &doc, int rows, int *cutRow, int *pages) const;

    Frame m_frame;
    std::shared_ptr<RowSpool> m_spool;
    Dataset m_lines;
    QString m_alias;
    int m_partRows;
    // The table rows each line fills (a template may give a line two rows,
    // its name under its code); 0 where they could not be told, and then no
    // part is cut short of the end.
    int m_rowsPerLine = 1;
    QString m_before, m_tableOpen, m_band, m_after;
    TableSizing m_sizing;
    QList<Part> m_parts;
    int m_shownPart = -1;
    std::unique_ptr<QTextDocument> m_shown;
};

}  // namespace report
