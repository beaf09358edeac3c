#include "longbody.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <limits>
#include <QSet>

#include "reportdocument.h"

namespace report {

BandSpan linesBand(const QString &body)
{
    static const QRegularExpression marker(QStringLiteral(R"(<!--\s*(/?)lines(\s*:\s*\w+)?(\s+across\s+\d+)?\s*-->)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QList<QRegularExpressionMatch> found;
    for (auto it = marker.globalMatch(body); it.hasNext();)
        found << it.next();
    if (found.size() != 2 || !found[0].captured(1).isEmpty() || !found[0].captured(2).isEmpty() ||
        !found[0].captured(3).isEmpty())
        return {};
    BandSpan span{found[0].capturedStart(), found[1].capturedEnd(), -1};
    span.tableStart = body.lastIndexOf(QLatin1String("<table"), span.start, Qt::CaseInsensitive);
    if (span.tableStart < 0 || body.indexOf(QLatin1String("</table"), span.end, Qt::CaseInsensitive) < 0)
        return {};
    return span;
}

LongBody::LongBody(const Frame &frame, std::shared_ptr<RowSpool> spool, const Dataset &lines, const QString &alias,
                   int partRows)
    : m_frame(frame), m_spool(std::move(spool)), m_lines(lines), m_alias(alias.toLower()), m_partRows(partRows)
{
    m_lines.rows.clear();
    const QString &body = frame.layout->body;
    const BandSpan span = linesBand(body);
    m_before = body.left(span.start);
    m_tableOpen = body.mid(span.tableStart, span.start - span.tableStart);
    m_band = body.mid(span.start, span.end - span.start);
    m_after = body.mid(span.end);
}

bool LongBody::fits(const Template &layout) { return linesBand(layout.body).start >= 0; }

QString LongBody::partText(qint64 first, const QList<QVariantList> &rows, bool isLast)
{
    Dataset part = m_lines;
    part.rows = rows;
    part.rowsBefore = first;
    part.wholeCount = m_spool->rowCount();
    part.wholeSums = m_spool->sums();
    QHash<QString, Dataset> datasets = *m_frame.datasets;
    datasets.insert(kLines, part);
    if (!m_alias.isEmpty())
        datasets.insert(m_alias, part);
    const QString text = (first == 0 ? m_before : m_tableOpen) + m_band + (isLast ? m_after : QStringLiteral("</table>"));
    // A list's rows hold no barcodes: the text is filled in once.
    Filler filler(*m_frame.variables, datasets, kLines);
    return m_frame.layout->document(filler.fill(text));
}

std::unique_ptr<QTextDocument> LongBody::partDocument(qint64 first, const QList<QVariantList> &rows, bool isLast)
{
    return makeDocument(partText(first, rows, isLast), m_frame.width, {}, m_frame.pageHeight, &m_sizing);
}

bool LongBody::prepare(const Progress &progress)
{
    // The rows holding each column's widest texts, a part at a time.
    const qint64 total = m_spool->rowCount();
    m_parts.clear();
    m_shownPart = -1;
    m_shown.reset();
    // Both passes read every row: the first is the first half of the work.
    const auto heard = [&](qint64 done) { return !progress || progress(done, 2 * total); };
    QList<ColumnWidest> widest;
    QHash<qint64, QVariantList> sample;
    QSet<qint64> wanted;
    for (qint64 first = 0; first < total; first += m_partRows) {
        const QList<QVariantList> rows = m_spool->rows(first, m_partRows);
        const auto doc = unlaidDocument(partText(first, rows, false), {});
        if (first == 0) {
            // Told by the first part, whose table holds its rows alone.
            const QTextTable *table = firstLinesTable(*doc);
            const int lineRows = table ? table->rows() - table->format().headerRowCount() : 0;
            m_rowsPerLine = !rows.isEmpty() && lineRows > 0 && lineRows % rows.size() == 0 ? int(lineRows / rows.size())
                                                                                           : 0;
        }
        const int perLine = std::max(1, m_rowsPerLine);
        QList<ColumnWidest> part = widestLines(*doc, layoutDevice());
        for (ColumnWidest &p : part) {
            // From the table's rows to the lines.
            p.wholeLine = p.wholeLine < 0 ? -1 : p.wholeLine / perLine;
            p.longestLine = p.longestLine < 0 ? -1 : p.longestLine / perLine;
        }
        widest.resize(std::max(widest.size(), part.size()));
        for (int c = 0; c < part.size(); ++c) {
            ColumnWidest &w = widest[c];
            const ColumnWidest &p = part[c];
            if (p.wholeLine >= 0 && p.wholeLine < rows.size() && p.whole > w.whole) {
                w.whole = p.whole;
                w.wholeLine = int(first + p.wholeLine);
                sample.insert(first + p.wholeLine, rows[p.wholeLine]);
            }
            if (p.longestLine >= 0 && p.longestLine < rows.size() && p.longest > w.longest) {
                w.longest = p.longest;
                w.longestLine = int(first + p.longestLine);
                sample.insert(first + p.longestLine, rows[p.longestLine]);
            }
        }
        // Only the rows still the widest of a column are kept.
        wanted.clear();
        for (const ColumnWidest &w : std::as_const(widest))
            wanted << w.wholeLine << w.longestLine;
        for (auto it = sample.begin(); it != sample.end();)
            it = wanted.contains(it.key()) ? std::next(it) : sample.erase(it);
        if (!heard(std::min(total, first + m_partRows)))
            return false;
    }
    // The columns sized on those rows, with the totals and all the text
    // around the table, as the whole document would size them.
    QList<qint64> order = sample.keys();
    std::sort(order.begin(), order.end());
    QList<QVariantList> sampleRows;
    for (qint64 r : order)
        sampleRows << sample.value(r);
    {
        Dataset part = m_lines;
        part.rows = sampleRows;
        part.wholeCount = total;
        part.wholeSums = m_spool->sums();
        QHash<QString, Dataset> datasets = *m_frame.datasets;
        datasets.insert(kLines, part);
        Filler filler(*m_frame.variables, datasets, kLines);
        const auto doc = unlaidDocument(m_frame.layout->document(filler.fill(m_frame.layout->body)), {});
        m_sizing = fitTables(*doc, m_frame.width, layoutDevice());
    }

    // The parts: each laid out from its first row on, up to the page that
    // starts with a whole row; the last to the end.
    int pages = 0;
    for (qint64 first = 0; first < total;) {
        // A part too short to reach a second page is read longer, so that
        // every part but the last ends with a whole page.
        for (qint64 wanted = m_partRows;; wanted *= 2) {
            const QList<QVariantList> rows = m_spool->rows(first, wanted);
            const bool isLast = first + rows.size() >= total;
            const auto doc = partDocument(first, rows, isLast);
            Part part{first, rows.size(), pages, std::max(1, doc->pageCount())};
            int cutRow = 0, cutPages = 0;
            if (!isLast && !cutAtAPage(*doc, int(rows.size()), &cutRow, &cutPages))
                continue;
            if (!isLast) {
                part.rows = cutRow;
                part.pages = cutPages;
            }
            m_parts << part;
            pages += part.pages;
            first += part.rows;
            break;
        }
        if (!heard(total + first)) {
            m_parts.clear();
            return false;
        }
    }
    return true;
}

bool LongBody::cutAtAPage(QTextDocument &doc, int rows, int *cutRow, int *pages) const
{
    QTextTable *table = firstLinesTable(doc);
    const int pageCount = doc.pageCount();
    const int perLine = m_rowsPerLine;
    if (!table || pageCount < 2 || perLine < 1)
        return false;
    const int header = table->format().headerRowCount();
    const QAbstractTextDocumentLayout *layout = doc.documentLayout();
    const double height = m_frame.pageHeight;
    // The top of a block's first line or the bottom of its last, in the
    // document: a line that a page break pushes down keeps its block where
    // it was and moves itself alone.
    const auto lineY = [layout](const QTextBlock &block, bool top) {
        const QTextLayout *lines = block.layout();
        const QRectF rect = layout->blockBoundingRect(block);
        if (!lines || lines->lineCount() == 0)
            return top ? rect.top() : rect.bottom();
        const QTextLine line = lines->lineAt(top ? 0 : lines->lineCount() - 1);
        const double origin = rect.top() - lines->boundingRect().top();
        return origin + (top ? line.y() : line.y() + line.height());
    };
    // Each row's top and the lowest bottom of it and the rows before it.
    QList<double> tops(rows), bottoms(rows);
    double lowest = 0;
    // A line's top is that of its first table row, its bottom that of its last.
    for (int r = 0; r < rows && header + (r + 1) * perLine <= table->rows(); ++r) {
        double top = std::numeric_limits<double>::max();
        for (int t = header + r * perLine; t < header + (r + 1) * perLine; ++t)
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(t, c);
                if (cell.row() != t)
                    continue;
                if (t == header + r * perLine)
                    top = std::min(top, lineY(cell.firstCursorPosition().block(), true));
                lowest = std::max(lowest, lineY(cell.lastCursorPosition().block(), false));
            }
        tops[r] = top;
        bottoms[r] = lowest;
    }
    // The last page that a row starts, every row before it ended on the
    // pages before: those pages are whole, and the next part lays out the
    // pages from it as the whole list would. Looked for in the latter half
    // of the part, so that a part goes on by half its pages at least.
    const auto firstOn = [&](double pageTop) {
        return int(std::lower_bound(tops.cbegin(), tops.cend(), pageTop - 0.5) - tops.cbegin());
    };
    for (int page = pageCount - 1; page >= std::max(1, pageCount / 2); --page) {
        const double pageTop = page * height;
        const int r = firstOn(pageTop);
        if (r == 0 || r >= rows || tops[r] >= pageTop + height)
            continue;
        if (bottoms[r - 1] <= pageTop + 0.5) {
            *cutRow = r;
            *pages = page;
            return true;
        }
    }
    // Every such page starts with the rest of a row that a page break cut
    // (each row wraps, say): the part ends before that row, which starts
    // the next part's first page whole. The page before keeps some blank
    // space at its foot.
    const int page = pageCount - 1;
    const double pageTop = page * height;
    const int r = int(std::upper_bound(bottoms.cbegin(), bottoms.cend(), pageTop + 0.5) - bottoms.cbegin());
    if (r == 0 || r >= rows)
        return false;
    *cutRow = r;
    *pages = page;
    return true;
}

int LongBody::pageCount() const
{
    if (m_parts.isEmpty())
        return 1;
    return m_parts.constLast().firstPage + m_parts.constLast().pages;
}

QTextDocument *LongBody::pageDocument(int page, int *pageInPart)
{
    const auto it = std::upper_bound(m_parts.cbegin(), m_parts.cend(), page,
                                     [](int p, const Part &part) { return p < part.firstPage; });
    const int index = std::max(0, int(it - m_parts.cbegin()) - 1);
    const Part &part = m_parts.at(index);
    if (index != m_shownPart) {
        m_shown.reset();
        m_shown = partDocument(part.first, m_spool->rows(part.first, part.rows), index == m_parts.size() - 1);
        m_shownPart = index;
    }
    *pageInPart = page - part.firstPage;
    return m_shown.get();
}

}  // namespace report
