#include "tablefit.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QVector>

#include <algorithm>
#include <numeric>

namespace report {

bool breaksAround(QChar c)
{
    const char16_t u = c.unicode();
    return c.isSpace() || (u >= 0x3040 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF) ||
           (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF) || c.isSurrogate();
}

namespace {

constexpr double kSmallestPoint = 6;
// A column of text keeps this many ideographs on a line where the page
// allows; for that the table's text gets smaller down to kComfortPoint,
// further only for what cannot break.
constexpr double kComfortChars = 6;
constexpr double kComfortPoint = 8;
// A text this much narrower than its column's widest cannot become its
// widest at a smaller size: only the others are measured again there.
constexpr double kCandidateShare = 0.7;

// The lines of a paragraph's text (a line break in it is a line separator).
QStringList linesOf(const QString &text)
{
    if (!text.contains(QChar::LineSeparator) && !text.contains(QChar::ParagraphSeparator))
        return {text};
    return QString(text).replace(QChar::ParagraphSeparator, QChar::LineSeparator).split(QChar::LineSeparator);
}

struct TextWidths {
    double whole = 0;    // on one line
    double longest = 0;  // its longest part that cannot break
};

// The widths of texts in one font, each text and each character measured
// once.
class Measurer {
public:
    Measurer(const QFont &font, QPaintDevice *device) : m_metrics(font, device) {}

    double em() { return advance(QChar(0x6C49)); }

    TextWidths measure(const QString &text, bool keepWhole)
    {
        const auto known = m_texts.constFind(text);
        if (known != m_texts.cend())
            return keepWhole ? TextWidths{known->whole, known->whole} : known.value();
        TextWidths w;
        for (const QString &line : linesOf(text)) {
            const double whole = m_metrics.horizontalAdvance(line);
            w.whole = std::max(w.whole, whole);
            if (std::none_of(line.cbegin(), line.cend(), breaksAround)) {
                w.longest = std::max(w.longest, whole);
                continue;
            }
            qsizetype start = 0;
            for (qsizetype i = 0; i <= line.size(); ++i) {
                if (i < line.size() && !breaksAround(line.at(i)))
                    continue;
                if (i > start)
                    w.longest = std::max(w.longest, m_metrics.horizontalAdvance(line.mid(start, i - start)));
                if (i < line.size() && !line.at(i).isSpace())
                    w.longest = std::max(w.longest, advance(line.at(i)));
                start = i + 1;
            }
        }
        m_texts.insert(text, w);
        return keepWhole ? TextWidths{w.whole, w.whole} : w;
    }

private:
    double advance(QChar c)
    {
        auto it = m_chars.find(c.unicode());
        if (it == m_chars.end())
            it = m_chars.insert(c.unicode(), m_metrics.horizontalAdvance(c));
        return it.value();
    }

    QFontMetricsF m_metrics;
    QHash<QString, TextWidths> m_texts;
    QHash<char16_t, double> m_chars;
};

// A text of a cell: its column, its font (an index into the table's
// fonts), whether it is a caption (captions never break) and its widths
// at the fonts' own sizes.
struct CellText {
    int column;
    int font;
    bool caption;
    QString text;
    TextWidths widths;
    int line = -1;  // the row under the header, from 0
};

struct Needs {
    QVector<double> least;    // the caption and every text that cannot break whole
    QVector<double> natural;  // every text on one line
    QVector<double> comfort;  // least, a column of text a few characters more
};

double total(const QVector<double> &v) { return std::accumulate(v.cbegin(), v.cend(), 0.0); }

class TableFit {
public:
    // sized: whether the columns are sized here (else the cells are only
    // aligned).
    TableFit(QTextTable *table, bool sized, const QFont &defaultFont, double width, QPaintDevice *device,
             bool lines = true)
        : m_lines(lines),
          m_table(table),
          m_sized(sized),
          m_format(table->format()),
          m_columns(table->columns()),
          m_device(device),
          m_defaultFont(defaultFont),
          m_points(defaultFont.pointSizeF())
    {
        // Qt's table layout takes the borders and spacing off the width
        // first; a cell's width holds its padding. A pixel each for the
        // rounding.
        const QTextLength tableWidth = m_format.width();
        m_available = width * (tableWidth.type() == QTextLength::PercentageLength ? tableWidth.rawValue() / 100 : 1) -
                      2 * m_format.border() * (m_columns + 1) - m_format.cellSpacing() * (m_columns + 1);
        m_perCell = 2 * m_format.cellPadding() + 4;
    }

    TableSizing fit()
    {
        readCells();
        if (!m_sized)
            return {0, m_table->format().columnWidthConstraints()};
        Needs needs = measuredAt(0, m_cells);
        const double points = choosePoints(needs);
        if (points != m_points)
            setPointSize(points);
        setWidths(needs, points != m_points);
        return {points != m_points ? points : 0, m_table->format().columnWidthConstraints()};
    }

    void apply(const TableSizing &sizing)
    {
        readCells();
        if (sizing.points > 0)
            setPointSize(sizing.points);
        QTextTableFormat format = m_format;
        format.setColumnWidthConstraints(sizing.widths);
        m_table->setFormat(format);
    }

    QList<ColumnWidest> widest()
    {
        readCells();
        QList<ColumnWidest> out(m_columns);
        std::vector<Measurer> measurers;
        for (const QFont &f : m_fonts)
            measurers.emplace_back(f, m_device);
        for (CellText &cell : m_cells) {
            if (cell.caption)
                continue;
            const TextWidths w = measurers[cell.font].measure(cell.text, false);
            ColumnWidest &c = out[cell.column];
            if (w.whole > c.whole)
                c = {w.whole, cell.line, c.longest, c.longestLine};
            if (w.longest > c.longest)
                c = {c.whole, c.wholeLine, w.longest, cell.line};
        }
        return out;
    }

private:
    // Every text of the table, measured at its own size.
    void readCells()
    {
        const int headerRows = m_format.headerRowCount();
        QHash<int, int> fontOfFormat;  // char format index -> m_fonts
        QHash<QString, int> fontOfKey;
        for (int row = 0; row < m_table->rows(); ++row) {
            for (int column = 0; column < m_columns; ++column) {
                QTextTableCell cell = m_table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;
                if (row >= headerRows && m_lines) {
                    // The text layout places the part of a row that a page
                    // break carries over below the repeated captions, but
                    // moves a cell aligned to the bottom or the middle
                    // after that, over the captions: the lines' cells keep
                    // to the top.
                    QTextTableCellFormat format = cell.format().toTableCellFormat();
                    if (format.verticalAlignment() != QTextCharFormat::AlignTop) {
                        format.setVerticalAlignment(QTextCharFormat::AlignTop);
                        cell.setFormat(format);
                    }
                }
                if (!m_sized || cell.columnSpan() > 1)
                    continue;  // the totals' caption across several columns
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    const QTextBlock block = it.currentBlock();
                    if (!block.isValid() || block.length() <= 1)
                        continue;
                    const QTextFragment fragment = block.begin().fragment();
                    auto font = fontOfFormat.find(fragment.charFormatIndex());
                    if (font == fontOfFormat.end()) {
                        const QFont f = fragment.charFormat().font().resolve(m_defaultFont);
                        auto byKey = fontOfKey.find(f.key());
                        if (byKey == fontOfKey.end()) {
                            byKey = fontOfKey.insert(f.key(), int(m_fonts.size()));
                            m_fonts.append(f);
                        }
                        font = fontOfFormat.insert(fragment.charFormatIndex(), byKey.value());
                    }
                    m_cells.append({column, font.value(), row < headerRows, block.text(), {}, row - headerRows});
                }
            }
        }
    }

    // The needs of the columns from the given texts, at the fonts' own
    // sizes (points 0) or all at one size; the texts' widths are kept.
    Needs measuredAt(double points, QVector<CellText> &cells)
    {
        std::vector<Measurer> measurers;
        for (QFont f : m_fonts) {
            if (points > 0)
                f.setPointSizeF(points);
            measurers.emplace_back(f, m_device);
        }
        Needs needs{QVector<double>(m_columns, m_perCell), QVector<double>(m_columns, m_perCell), {}};
        for (CellText &cell : cells) {
            cell.widths = measurers[cell.font].measure(cell.text, cell.caption);
            needs.least[cell.column] = std::max(needs.least[cell.column], cell.widths.longest + m_perCell);
            needs.natural[cell.column] = std::max(needs.natural[cell.column], cell.widths.whole + m_perCell);
        }
        QFont body = m_defaultFont;
        if (points > 0)
            body.setPointSizeF(points);
        const double comfort = kComfortChars * Measurer(body, m_device).em() + m_perCell;
        needs.comfort = needs.least;
        for (int c = 0; c < m_columns; ++c)
            if (needs.natural[c] > needs.least[c])
                needs.comfort[c] = std::min(needs.natural[c], std::max(needs.least[c], comfort));
        return needs;
    }

    // The texts that may be the widest of their columns at a smaller size:
    // the captions and those near the widest at the fonts' own sizes.
    QVector<CellText> candidates(const Needs &needs) const
    {
        QVector<CellText> kept;
        for (const CellText &cell : m_cells)
            if (cell.caption || cell.widths.whole + m_perCell >= kCandidateShare * needs.natural[cell.column] ||
                cell.widths.longest + m_perCell >= kCandidateShare * needs.least[cell.column])
                kept.append(cell);
        return kept;
    }

    // The largest text size (in half points) at which the columns of text
    // keep their few characters, or else at which nothing that cannot
    // break has to; the needs are those at that size.
    double choosePoints(Needs &needs)
    {
        double points = m_points;
        QVector<CellText> measuredAgain;
        auto shrink = [&](const QVector<double> Needs::*wanted, double floor) {
            while (total(needs.*wanted) > m_available && points > floor) {
                if (measuredAgain.isEmpty())
                    measuredAgain = candidates(needs);
                // Text widths follow the point size; the padding does not.
                const double share = (m_available - m_perCell * m_columns) /
                                     (total(needs.*wanted) - m_perCell * m_columns);
                points = std::max(floor, std::min(points - 0.5, std::floor(points * share * 2) / 2));
                needs = measuredAt(points, measuredAgain);
            }
        };
        shrink(&Needs::comfort, kComfortPoint);
        shrink(&Needs::least, kSmallestPoint);
        return points;
    }

    // The text size of every cell at once: one change of the whole table,
    // its empty cells' line heights included.
    void setPointSize(double points)
    {
        QTextCharFormat size;
        size.setFontPointSize(points);
        QTextCursor cursor = m_table->cellAt(0, 0).firstCursorPosition();
        cursor.setPosition(m_table->cellAt(m_table->rows() - 1, m_columns - 1).lastCursorPosition().position(),
                           QTextCursor::KeepAnchor);
        cursor.beginEditBlock();
        cursor.mergeCharFormat(size);
        cursor.mergeBlockCharFormat(size);
        cursor.endEditBlock();
    }

    void setWidths(const Needs &needs, bool resized)
    {
        const QList<QTextLength> given = m_format.columnWidthConstraints();
        const bool byTemplate = std::any_of(given.cbegin(), given.cend(), [](const QTextLength &w) {
            return w.type() == QTextLength::PercentageLength;
        });
        // What each column would take: what it holds on one line, or the
        // template's share of the width.
        QVector<double> preferred = needs.natural;
        if (byTemplate) {
            double percent = 0;
            for (const QTextLength &w : given)
                percent += w.rawValue();
            for (int c = 0; c < m_columns; ++c)
                preferred[c] = given.value(c).rawValue() * m_available / std::max(1.0, percent);
            bool fits = true;
            for (int c = 0; c < m_columns; ++c)
                fits = fits && preferred[c] >= needs.least[c];
            if (fits && !resized)
                return;  // the template's widths hold everything
        }
        // What each column gets before the rest is shared out.
        // The columns of text get their few characters, or as much of them
        // as the page leaves.
        QVector<double> base = needs.least;
        const double toComfort = total(needs.comfort) - total(needs.least);
        const double comfortShare = toComfort > 0 ? std::clamp((m_available - total(needs.least)) / toComfort, 0.0, 1.0)
                                                  : 0.0;
        for (int c = 0; c < m_columns; ++c)
            base[c] += (needs.comfort[c] - needs.least[c]) * comfortShare;
        if (byTemplate)
            for (int c = 0; c < m_columns; ++c)
                base[c] = std::min(base[c], std::max(preferred[c], needs.least[c]));
        const double room = m_available - total(base);
        QVector<double> wanted(m_columns);
        for (int c = 0; c < m_columns; ++c)
            wanted[c] = std::max(0.0, preferred[c] - base[c]);
        const double allWanted = total(wanted);
        QVector<double> widths = base;
        if (room > 0) {
            for (int c = 0; c < m_columns; ++c) {
                if (allWanted >= room)
                    widths[c] += wanted[c] * room / allWanted;
                else  // everything on one line: the rest of the page in proportion
                    widths[c] += wanted[c] + (room - allWanted) * preferred[c] / total(preferred);
            }
        }
        const double sum = total(widths);
        QList<QTextLength> constraints;
        for (double w : widths)
            constraints << QTextLength(QTextLength::PercentageLength, 100 * w / sum);
        QTextTableFormat fitted = m_format;
        fitted.setColumnWidthConstraints(constraints);
        m_table->setFormat(fitted);
    }

    bool m_lines;  // a table of lines, whose cells keep to the top
    QTextTable *m_table;
    bool m_sized;
    QTextTableFormat m_format;
    int m_columns;
    QPaintDevice *m_device;
    QFont m_defaultFont;
    double m_points;
    double m_available = 0;
    double m_perCell = 0;
    QList<QFont> m_fonts;
    QVector<CellText> m_cells;
};

// A table of lines whose columns are sized here: without widths, or with
// the widths of the template in percent of the table.
bool sizedHere(QTextTable *table)
{
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    const auto allOf = [&](QTextLength::Type type) {
        return std::all_of(widths.cbegin(), widths.cend(), [type](const QTextLength &w) { return w.type() == type; });
    };
    return allOf(QTextLength::VariableLength) || allOf(QTextLength::PercentageLength);
}

}  // namespace

QStringList cellsOf(const QString &row)
{
    static const QRegularExpression cellRe(QStringLiteral(R"(<t([dh])\b([^>]*)>(.*?)</t\1\s*>)"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression colspanRe(QStringLiteral(R"re(colspan\s*=\s*["']?(\d+))re"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList cells;
    auto it = cellRe.globalMatch(row);
    while (it.hasNext()) {
        const auto m = it.next();
        cells.append(m.captured(3));
        const auto span = colspanRe.match(m.captured(2));
        for (int i = 1; span.hasMatch() && i < span.captured(1).toInt(); ++i)
            cells.append(QString());
    }
    return cells;
}

QTextTable *firstLinesTable(QTextDocument &doc)
{
    QList<QTextFrame *> frames = doc.rootFrame()->childFrames();
    while (!frames.isEmpty()) {
        QTextFrame *frame = frames.takeFirst();
        if (auto *table = qobject_cast<QTextTable *>(frame); table && table->format().headerRowCount() > 0)
            return table;
        frames << frame->childFrames();
    }
    return nullptr;
}

namespace {
// The tables of lines of a document: those with a header row.
QList<QTextTable *> linesTables(QTextDocument &doc)
{
    QList<QTextTable *> tables;
    QList<QTextFrame *> frames = doc.rootFrame()->childFrames();
    while (!frames.isEmpty()) {
        QTextFrame *frame = frames.takeFirst();
        if (auto *table = qobject_cast<QTextTable *>(frame); table && table->format().headerRowCount() > 0)
            tables << table;
        else
            frames << frame->childFrames();
    }
    return tables;
}
}  // namespace

namespace {
// The tables of label and value pairs beside the tables of lines (the
// amounts under a document's lines): tables of the body's own without
// captions and without pictures, whose columns are given in percent.
QList<QTextTable *> fieldTables(QTextDocument &doc)
{
    QList<QTextTable *> tables;
    for (QTextFrame *frame : doc.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table || table->format().headerRowCount() > 0 || !table->childFrames().isEmpty())
            continue;
        const QList<QTextLength> widths = table->format().columnWidthConstraints();
        // Columns left without a width (the blanks after the last pair of
        // a row) take what the others leave.
        if (widths.size() != table->columns() ||
            !std::all_of(widths.cbegin(), widths.cend(),
                         [](const QTextLength &w) {
                             return w.type() == QTextLength::PercentageLength || w.type() == QTextLength::VariableLength;
                         }) ||
            std::none_of(widths.cbegin(), widths.cend(),
                         [](const QTextLength &w) { return w.type() == QTextLength::PercentageLength; }))
            continue;
        const QString text = QTextCursor(table->firstCursorPosition())
                                 .document()
                                 ->toRawText()
                                 .mid(table->firstPosition(), table->lastPosition() - table->firstPosition());
        if (!text.contains(QChar::ObjectReplacementCharacter))
            tables << table;
    }
    return tables;
}
}  // namespace

TableSizing fitTables(QTextDocument &doc, double width, QPaintDevice *device)
{
    // A figure beside its caption never splits: where the template's
    // widths leave it too little room, the columns that have room give it.
    for (QTextTable *table : fieldTables(doc))
        TableFit(table, true, doc.defaultFont(), width, device, false).fit();
    TableSizing first;
    const QList<QTextTable *> tables = linesTables(doc);
    for (QTextTable *table : tables) {
        const TableSizing sizing = TableFit(table, sizedHere(table), doc.defaultFont(), width, device).fit();
        if (table == tables.front())
            first = sizing;
    }
    return first;
}

void applyTableSizing(QTextDocument &doc, const TableSizing &sizing)
{
    const QList<QTextTable *> tables = linesTables(doc);
    if (!tables.isEmpty() && tables.front()->columns() == sizing.widths.size())
        TableFit(tables.front(), false, doc.defaultFont(), 0, nullptr).apply(sizing);
}

QList<ColumnWidest> widestLines(QTextDocument &doc, QPaintDevice *device)
{
    const QList<QTextTable *> tables = linesTables(doc);
    if (tables.isEmpty())
        return {};
    return TableFit(tables.front(), true, doc.defaultFont(), 0, device).widest();
}

}  // namespace report
