/*
 * Prints a report body whose table repeats one plain row over a long list, without building a
 * document of the whole list. prepare() has to succeed before paintPage() draws anything: it fills
 * the table once with a sample row to learn its looks, measures the texts of all rows, settles
 * font scale, column widths and groups of columns, and then cuts the rows into slices, one for
 * each page down. A page is one slice crossed with one group, so both passes and the painting must
 * wrap text with the same widths and measures. Rows come through a callback in chunks, and only
 * the latest chunk is held. Chunk, measures, widths and the scratch list of wrapped lines live in
 * Impl and are shared by its methods.
 */
#include "gridbody.h"

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <numeric>
#include <optional>

#include "longbody.h"
#include "reportdocument.h"
#include "tablefit.h"

namespace report {
namespace {

// Rows are read from where they are held this many at a time.
constexpr qint64 kChunkRows = 512;
// Preparing tells its progress every so many rows.
constexpr qint64 kProgressRows = 200;
// A column of text keeps this many ideographs on a line down to
// kComfortPoint, and this many further down.
constexpr double kComfortChars = 6;
constexpr double kLeastChars = 2;

// The font a table's cells print in: it neither kerns nor shapes, and
// its advances follow its size without hinting, so that a text is exactly
// as wide as its characters, at any size and on any device.
QFont printFont(QFont font)
{
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

// Where text may break: before the character at i.
bool breakBefore(QStringView text, qsizetype i)
{
    if (i <= 0 || i >= text.size())
        return false;
    const QChar c = text[i], before = text[i - 1];
    // A break here would cut a surrogate pair into two halves.
    if (c.isLowSurrogate())
        return false;
    // Only the first character after a run of spaces may start a line, so the spaces stay at the
    // end of the line before, where wrap() drops them.
    if (before.isSpace())
        return !c.isSpace();
    // Punctuation stays with what it follows ("，", "）").
    return breaksAround(c) ? !c.isSpace() : breaksAround(before) && !c.isPunct();
}

// The widths of texts in one font, from their characters' advances, each
// character measured once.
class CharWidths {
public:
    explicit CharWidths(const QFont &font) : m_font(font), m_metrics(font, layoutDevice()) {}

    const QFont &font() const { return m_font; }
    double lineHeight() const { return m_metrics.lineSpacing(); }
    double ascent() const { return m_metrics.ascent(); }

    // The advance of the character at i, which moves past it.
    double advance(QStringView text, qsizetype &i)
    {
        // Advances are cached by code point and simply added up, which holds only because
        // printFont() turns kerning and shaping off. A surrogate pair counts as one character and
        // moves i by two; a lone surrogate is measured by itself.
        char32_t code = text[i].unicode();
        qsizetype length = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
        }
        auto it = m_advances.constFind(code);
        if (it == m_advances.cend())
            it = m_advances.insert(code, m_metrics.horizontalAdvance(text.mid(i, length).toString()));
        i += length;
        return it.value();
    }
    double of(QStringView text)
    {
        double w = 0;
        for (qsizetype i = 0; i < text.size();)
            w += advance(text, i);
        return w;
    }

private:
    QFont m_font;
    QFontMetricsF m_metrics;
    QHash<char32_t, double> m_advances;
};

// The widest piece that cannot break and the widest line of a text, as
// ranges of it.
struct Needs {
    // Both are 0 for an empty text. The views point into the text given to needsOf(), so they are
    // of use only while that text lives; keepCandidate() makes copies.
    double whole = 0;
    double longest = 0;
    QStringView wholeText, longestText;
};

Needs needsOf(QStringView text, CharWidths &widths)
{
    // Walks the text once, adding each advance to the current line and the current piece; a
    // newline ends both, a possible break only the piece. If "ab cd" may break only after its
    // space and each character is 5 pixels wide, whole is 25 and longest is 10.
    Needs n;
    double line = 0, piece = 0;
    qsizetype lineStart = 0, pieceStart = 0;
    const auto endPiece = [&](qsizetype end) {
        if (piece > n.longest) {
            n.longest = piece;
            n.longestText = text.mid(pieceStart, end - pieceStart).trimmed();
        }
        piece = 0;
    };
    const auto endLine = [&](qsizetype end) {
        if (line > n.whole) {
            n.whole = line;
            n.wholeText = text.mid(lineStart, end - lineStart);
        }
        line = 0;
    };
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] == QLatin1Char('\n')) {
            endLine(i);
            endPiece(i);
            lineStart = pieceStart = ++i;
            continue;
        }
        if (breakBefore(text, i)) {
            endPiece(i);
            pieceStart = i;
        }
        // Spaces count towards the line but not the piece: wrap() lets them run past the width, so
        // a column need not be wide enough for them.
        const bool blank = text[i].isSpace();
        const double a = widths.advance(text, i);
        line += a;
        if (!blank)
            piece += a;
    }
    endLine(text.size());
    endPiece(text.size());
    return n;
}

// The texts of a column that may be its widest at any size: the few widest
// at the template's size (advances follow the size all but for rounding).
struct Candidate {
    // The width is the one at the template's size and serves only to rank the candidates; size()
    // measures the texts again at each size it tries. look is an index into Impl::looks.
    QString text;
    int look = 0;
    double width = 0;
};
constexpr int kCandidates = 4;

// Keeps the list sorted widest first and never longer than kCandidates, so that its size does not
// grow with the number of rows. With 40, 30, 20 and 10 held, another 10 is turned away at once,
// while 25 leaves 40, 30, 25 and 20. A text already held in the same look is not added twice, as
// it would push out a different one.
void keepCandidate(QList<Candidate> &kept, QStringView text, int look, double width)
{
    if (width <= 0 || (kept.size() == kCandidates && width <= kept.back().width))
        return;
    for (const Candidate &c : std::as_const(kept))
        if (c.look == look && c.text == text)
            return;
    kept.append({text.toString(), look, width});
    std::sort(kept.begin(), kept.end(), [](const Candidate &a, const Candidate &b) { return a.width > b.width; });
    if (kept.size() > kCandidates)
        kept.removeLast();
}

struct ColumnNeeds {
    QList<Candidate> pieces;  // that cannot break
    QList<Candidate> lines;   // whole lines
};

// The lines of a text within the width: broken where text may break, and
// anywhere only inside a piece wider than the width.
void wrap(QStringView text, double width, CharWidths &widths, QList<QStringView> *lines)
{
    // The lines are views into the text and must not outlive it. An empty paragraph still gives
    // one empty line. With a width of 30 and characters of 10, "ab cdef" breaking only after its
    // space becomes "ab", "cde" and "f": the first break is at the space, the second inside a
    // piece that is too wide.
    lines->clear();
    const auto addLine = [&](QStringView line) {
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        lines->append(line);
    };
    for (QStringView para : text.split(QLatin1Char('\n'))) {
        qsizetype start = 0, lastBreak = -1;
        double used = 0;
        for (qsizetype i = 0; i < para.size();) {
            if (breakBefore(para, i))
                lastBreak = i;
            qsizetype next = i;
            const double a = widths.advance(para, next);
            // The 0.01 lets a text as wide as its column stay on one line in spite of rounding.
            // Asking for i > start puts at least one character on a line, so a width smaller than
            // a character still moves forward. A space never starts a new line; it hangs over and
            // is cut off by addLine.
            if (used + a > width + 0.01 && i > start && !para[i].isSpace()) {
                const qsizetype end = lastBreak > start ? lastBreak : i;
                addLine(para.mid(start, end - start));
                start = end;
                while (start < para.size() && para[start].isSpace())
                    ++start;
                lastBreak = -1;
                // The characters between the break and i were already passed and now belong to the
                // new line, so their width is added up again. The character at i is then tested
                // once more against the new line.
                used = widths.of(para.mid(start, i - start));
                if (start > i)
                    i = start;
                continue;
            }
            used += a;
            i = next;
        }
        addLine(para.mid(start));
    }
}

// The parts of a body around its table of lines.
struct BodyParts {
    QString before, tableOpen, band, totals, after;
};

std::optional<BodyParts> bodyParts(const QString &body)
{
    const BandSpan span = linesBand(body);
    if (span.start < 0)
        return std::nullopt;
    const qsizetype close = body.indexOf(QLatin1String("</table"), span.end, Qt::CaseInsensitive);
    const qsizetype closeEnd = body.indexOf(QLatin1Char('>'), close);
    if (closeEnd < 0)
        return std::nullopt;
    // tableOpen runs from the table's start up to the band and so carries the captions, while
    // totals is what stands between the band and the closing tag. tableOpen, band and totals
    // followed by a closing tag make a whole table again, which fits() and prepare() rely on.
    BodyParts parts;
    parts.before = body.left(span.tableStart);
    parts.tableOpen = body.mid(span.tableStart, span.start - span.tableStart);
    parts.band = body.mid(span.start, span.end - span.start);
    parts.totals = body.mid(span.end, close - span.end);
    parts.after = body.mid(closeEnd + 1);
    // One row of cells, each a cell of its own, holding text alone.
    static const QRegularExpression notPlain(QStringLiteral(R"(colspan|rowspan|<table|<img|barcode\s*\()"),
                                             QRegularExpression::CaseInsensitiveOption);
    // The painting here knows one text in one look per column, so a band with several rows, spans,
    // pictures, barcodes or a nested table is not taken.
    if (parts.band.count(QLatin1String("<tr"), Qt::CaseInsensitive) != 1 || parts.band.contains(notPlain))
        return std::nullopt;
    return parts;
}

}  // namespace

struct GridBody::Impl {
    // How a cell looks: its font at the template's size, its alignment and
    // its shading.
    struct Look {
        // Cells refer to a look by its index in looks, and measures is filled in the same order,
        // so one index serves both lists.
        QFont font;
        Qt::Alignment align = Qt::AlignLeft;
        QBrush background;
    };
    // A cell of the captions or the totals, over span columns.
    struct FixedCell {
        int column = 0;
        int span = 1;
        QString text;
        int look = 0;
    };
    using FixedRow = QList<FixedCell>;

    // prepare() still reads the layout and the variables through this copy, so what they point to
    // has to be there after the constructor has returned.
    Frame frame;
    Dataset lines;
    QString alias;
    qint64 rowCount = 0;
    Rows rows;
    BodyParts parts;

    QHash<QString, Dataset> sets;  // the datasets the fields read, the lines standing for the whole list
    std::unique_ptr<Filler> filler;
    // One entry per column, null where a cell gives no compiled form, which textsOf() turns into
    // an empty text. Indexing it by column relies on the band having as many cells as the table
    // has columns, as fits() checks.
    QList<std::shared_ptr<const Filler::Plain>> cells;
    Dataset chunk;  // the rows read last

    std::unique_ptr<QTextDocument> before, after;
    double beforeHeight = 0, afterHeight = 0;

    int columns = 0;
    QList<Look> looks;
    QList<int> bandLook;  // per column
    QList<FixedRow> header, totals;
    double tableWidth = 0, border = 0, padding = 0;
    QColor borderColor = Qt::black;
    QList<double> given;  // the template's widths in percent, where it gives every one
    QList<int> keys;      // the columns that head every group

    // The sizing.
    double basePoints = 10, scale = 1;
    QList<double> widths;              // per column, in layout pixels
    QList<QList<int>> groups;          // the columns of each group of pages across
    // Filled twice by prepare(): first at the template's size to collect the candidates, then at
    // the chosen scale for all heights and for painting.
    std::vector<CharWidths> measures;  // per look, at the scale
    double headerHeight = 0, totalsHeight = 0;

    // What a cell's width holds besides its text: padding on both sides, one border and a pixel to
    // spare. Padding 4 and border 1 make 10. size() adds it to the text's need and each call of
    // wrap() takes it off again, so the two must stay the same or texts measured to fit would
    // break.
    double pad() const { return 2 * padding + border + 1; }

    // Chunks start at multiples of kChunkRows: row 1000 loads from row 512. Reading the rows in
    // order therefore fetches each chunk once a pass. Only rows and rowsBefore are replaced; the
    // count and sums of the whole list stay as the constructor set them. The reference returned
    // shows other rows after the next load.
    const Dataset &chunkWith(qint64 row)
    {
        if (row < chunk.rowsBefore || row >= chunk.rowsBefore + chunk.rows.size()) {
            const qint64 first = row - row % kChunkRows;
            chunk.rows = rows(first, kChunkRows);
            chunk.rowsBefore = first;
        }
        return chunk;
    }
    void textsOf(qint64 row, QStringList *texts)
    {
        const Dataset &part = chunkWith(row);
        texts->resize(columns);
        for (int c = 0; c < columns; ++c)
            (*texts)[c] = cells[c] ? filler->fillPlain(*cells[c], part, int(row - part.rowsBefore)) : QString();
    }

    bool read(const QString &tableText);
    void size(const QList<ColumnNeeds> &needs);
    // The key columns come first and then the group's own: with key 0 and groups {1, 2} and {3,
    // 4}, the second group shows 0, 3 and 4. The keys are the leading columns, so the result runs
    // from left to right as in the table. A group that does not exist shows the keys alone.
    QList<int> shownColumns(int group) const
    {
        QList<int> shown = keys;
        for (int c : groups.value(group))
            if (!keys.contains(c))
                shown << c;
        return shown;
    }
    double fixedHeight(const QList<FixedRow> &rows);
    double rowHeight(const QStringList &texts, int from = 0, int to = -1);
    // The tallest line among the looks of the band, used for all its cells so that lines stand
    // level across a row. It needs measures to be filled.
    double lineHeight() const
    {
        double h = 0;
        for (int look : bandLook)
            h = std::max(h, measures[look].lineHeight());
        return h;
    }
    double paintFixed(QPainter &painter, const QList<FixedRow> &rows, int group, double y);
    double paintRow(QPainter &painter, const QStringList &texts, int group, double y, int from, int to);
    void paintCell(QPainter &painter, const QRectF &rect, QStringView text, int look, int from = 0, int to = -1);
    void paintRules(QPainter &painter, const QList<double> &edges, double top, double bottom);

    // Scratch space for wrap(), shared by the height and paint methods and overwritten by each of
    // them. Its views point into the text wrapped last, so take what is needed before wrapping or
    // painting another cell.
    QList<QStringView> wrapped;
    // The look whose font the painter holds now, -1 for none. It spares setting the font for each
    // cell, and must go back to -1 whenever the painter or its font may have changed.
    int painterLook = -1;
    double painterDpi = 0;
};

GridBody::GridBody(const Frame &frame, const Dataset &lines, const QString &alias, qint64 rowCount,
                   const QHash<QString, Decimal> &sums, Rows rows)
    : d(std::make_unique<Impl>())
{
    d->frame = frame;
    d->lines = lines;
    // The rows come through the callback from here on, so the copy keeps only what describes the
    // list.
    d->lines.rows.clear();
    d->alias = alias.toLower();
    d->rowCount = rowCount;
    d->rows = std::move(rows);
    d->parts = bodyParts(frame.layout->body).value_or(BodyParts{});
    // The text around the table and its totals read the whole list; a
    // field of the lines outside the band reads its first row.
    Dataset whole = d->lines;
    whole.rows = d->rows(0, 1);
    whole.wholeCount = rowCount;
    whole.wholeSums = sums;
    d->sets = *frame.datasets;
    // The list goes in under its fixed name and under its alias, replacing a dataset that had the
    // same name. This happens before the filler is made from the sets.
    d->sets.insert(kLines, whole);
    if (!d->alias.isEmpty())
        d->sets.insert(d->alias, whole);
    d->filler = std::make_unique<Filler>(*frame.variables, d->sets, kLines);
    // The chunk takes over the count and sums of the list but starts without rows, so the first
    // call of chunkWith() loads, whichever row it asks for.
    d->chunk = whole;
    d->chunk.rows.clear();
}

GridBody::~GridBody() = default;

// Decides from the template alone, with no data filled in, whether a body can be printed this way:
// a single plain band row, a row below the captions, and as many band cells as columns. The last
// is what lets cells and bandLook be indexed by column.
bool GridBody::fits(const Template &layout)
{
    const std::optional<BodyParts> parts = bodyParts(layout.body);
    if (!parts)
        return false;
    // The table has captions, and a cell of the band for each column.
    const auto doc =
        unlaidDocument(layout.document(parts->tableOpen + parts->band + parts->totals + QStringLiteral("</table>")), {});
    const QTextTable *table = firstLinesTable(*doc);
    return table && table->rows() > table->format().headerRowCount() && cellsOf(parts->band).size() == table->columns();
}

// Takes from the filled sample table what painting needs: measures of the frame, looks, captions,
// totals and given widths. It appends to the lists, which prepare() clears beforehand. False means
// that there is no table of lines or no row below its captions.
bool GridBody::Impl::read(const QString &tableText)
{
    const auto doc = unlaidDocument(frame.layout->document(tableText), {});
    QTextTable *table = firstLinesTable(*doc);
    if (!table)
        return false;
    const QTextTableFormat format = table->format();
    columns = table->columns();
    const int headerRows = format.headerRowCount();
    border = format.border();
    padding = format.cellPadding();
    borderColor = format.borderBrush().color();
    const QTextLength width = format.width();
    // A percentage is taken of the frame, so 50 percent of 700 is 350; a fixed width is cut to the
    // frame; without either the table fills the frame.
    tableWidth = width.type() == QTextLength::PercentageLength ? frame.width * width.rawValue() / 100
                 : width.type() == QTextLength::FixedLength    ? std::min(frame.width, width.rawValue())
                                                               : frame.width;
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    // Widths are used only if each column has one in percent; a mixture leaves given empty, and
    // size() works them out from the texts.
    if (constraints.size() == columns && std::all_of(constraints.cbegin(), constraints.cend(), [](const QTextLength &l) {
            return l.type() == QTextLength::PercentageLength;
        }))
        for (const QTextLength &l : constraints)
            given << l.rawValue();

    QHash<QString, int> lookOf;
    const auto lookAt = [&](const QTextTableCell &cell) {
        Look look;
        // An empty cell takes the format of its block; otherwise the first piece of text decides
        // for the whole cell, which prints in one font throughout.
        QTextCharFormat chars = cell.firstCursorPosition().blockCharFormat();
        for (auto it = cell.begin(); !it.atEnd(); ++it)
            if (const QTextBlock block = it.currentBlock(); block.isValid() && block.begin() != block.end()) {
                chars = block.begin().fragment().charFormat();
                break;
            }
        look.font = printFont(chars.font().resolve(doc->defaultFont()));
        look.align = cell.firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        look.background = cell.format().background();
        // Cells that agree in font, alignment and shading share one look, and so one set of
        // measured widths.
        const QString key = look.font.key() + QString::number(int(look.align)) +
                            QString::number(look.background.style()) + look.background.color().name();
        auto it = lookOf.constFind(key);
        if (it == lookOf.cend()) {
            it = lookOf.insert(key, int(looks.size()));
            looks << look;
        }
        return it.value();
    };
    const auto textAt = [](const QTextTableCell &cell) {
        QStringList blocks;
        // Blocks and forced line breaks both become newlines, at which wrap() and needsOf() always
        // end a line.
        for (auto it = cell.begin(); !it.atEnd(); ++it)
            if (const QTextBlock block = it.currentBlock(); block.isValid())
                blocks << block.text().replace(QChar::LineSeparator, QLatin1Char('\n'));
        return blocks.join(QLatin1Char('\n')).trimmed();
    };
    const auto fixedRow = [&](int row) {
        FixedRow cellsOfRow;
        for (int c = 0; c < columns;) {
            const QTextTableCell cell = table->cellAt(row, c);
            const int span = std::max(1, cell.columnSpan());
            // A cell spanning rows is found again in the rows below its first; it is recorded only
            // where it starts, and the columns it covers below are stepped over.
            if (cell.row() == row)
                cellsOfRow << FixedCell{c, std::min(span, columns - c), textAt(cell), lookAt(cell)};
            c += span;
        }
        return cellsOfRow;
    };
    for (int r = 0; r < headerRows; ++r)
        header << fixedRow(r);
    if (table->rows() <= headerRows)
        return false;
    // The row right under the captions is the band and all rows after it are totals. This holds
    // because prepare() fills the table with a single line.
    for (int c = 0; c < columns; ++c)
        bandLook << lookAt(table->cellAt(headerRows, c));
    for (int r = headerRows + 1; r < table->rows(); ++r)
        totals << fixedRow(r);
    basePoints = looks.value(bandLook.value(0)).font.pointSizeF();
    if (basePoints <= 0)
        basePoints = 10;
    return true;
}

// Chooses scale, widths and groups, taking the first that works: the template's widths at full
// size, all columns on one page at ever smaller sizes, and last the columns spread over several
// pages across. The widths must come out the same for measuring and painting, so they are set only
// here.
void GridBody::Impl::size(const QList<ColumnNeeds> &candidates)
{
    // Each column's width includes one border, and the table needs one more to close it.
    const double available = tableWidth - border;
    // What each column holds, measured at the size.
    QList<Needs> needs(columns);
    double em = 0, measuredAt = -1;
    const auto measure = [&](double s) {
        // needs and em always belong to the size measured last. The loops below ask column after
        // column at one size, so the texts are measured once per size; share() reads needs
        // directly and relies on need() having been called at its size.
        if (s == measuredAt)
            return;
        measuredAt = s;
        std::vector<CharWidths> at;
        for (const Look &look : std::as_const(looks)) {
            QFont font = look.font;
            font.setPointSizeF(font.pointSizeF() * s);
            at.emplace_back(font);
        }
        for (int c = 0; c < columns; ++c) {
            needs[c] = Needs{};
            for (const Candidate &p : candidates[c].pieces)
                needs[c].longest = std::max(needs[c].longest, at[p.look].of(p.text));
            for (const Candidate &l : candidates[c].lines)
                needs[c].whole = std::max(needs[c].whole, at[l.look].of(l.text));
            // need() takes the smaller of whole and the rest, so whole must not fall below the
            // longest piece, or that piece would be broken.
            needs[c].whole = std::max(needs[c].whole, needs[c].longest);
        }
        em = at[bandLook.value(0)].of(QStringLiteral("汉"));
    };
    const auto need = [&](int c, double s, double chars) {
        measure(s);
        // A column may wrap down to a number of ideographs, but not inside a piece and never wider
        // than its widest line. With 6 characters of 12 pixels, a line of 200 and a longest piece
        // of 30, it needs 72 plus pad(); if its widest line is 40, it needs 40 plus pad(). With
        // chars at 0 only the longest piece counts.
        const Needs &n = needs[c];
        return std::min(n.whole, std::max(n.longest, chars * em)) + pad();
    };
    const auto sum = [&](const QList<int> &cs, double s, double chars) {
        double total = 0;
        for (int c : cs)
            total += need(c, s, chars);
        return total;
    };
    QList<int> all(columns);
    std::iota(all.begin(), all.end(), 0);
    widths = QList<double>(columns, 0);
    // Shares the room of a group among its columns beyond their needs,
    // towards what each holds on one line; the keys of several groups keep
    // their needs, so that they are as wide in every group.
    const auto share = [&](const QList<int> &shown, double s, double chars, bool keysFixed) {
        double base = 0, wantedAll = 0, naturalAll = 0;
        for (int c : shown) {
            widths[c] = need(c, s, chars);
            base += widths[c];
            if (keysFixed && keys.contains(c))
                continue;
            wantedAll += std::max(0.0, needs[c].whole + pad() - widths[c]);
            naturalAll += needs[c].whole + pad();
        }
        const double room = available - base;
        // Nothing is left to hand out, so the columns keep their bare needs.
        if (room <= 0)
            return;
        for (int c : shown) {
            if (keysFixed && keys.contains(c))
                continue;
            const double natural = needs[c].whole + pad();
            const double wanted = std::max(0.0, natural - widths[c]);
            // If the room is short, each column gets its part of what it lacks: room 60 for wants
            // of 40 and 80 gives 20 and 40. Otherwise each gets all it wants and the rest goes by
            // natural width: room 100, wants 20 and 30, natural widths 100 and 300 give 32.5 and
            // 67.5. The lower bound of 1 keeps the division from meeting zero.
            widths[c] += wantedAll >= room ? wanted * room / wantedAll
                                           : wanted + (room - wantedAll) * natural / std::max(1.0, naturalAll);
        }
    };
    groups = {all};
    // A template already smaller than a limit is not enlarged: its own size is then the floor, and
    // the loop below still tries it once.
    const double comfortFloor = std::min(basePoints, kComfortPoint), leastFloor = std::min(basePoints, kSmallestPoint);
    // The template's widths, where they hold what cannot break.
    if (given.size() == columns) {
        // The percentages are scaled to their own sum, so 20, 30 and 30 over 800 pixels give 200,
        // 300 and 300. One column too narrow for its longest piece is enough to give all of them
        // up.
        const double percent = std::accumulate(given.cbegin(), given.cend(), 0.0);
        bool holds = percent > 0;
        for (int c = 0; c < columns && holds; ++c)
            holds = given[c] * available / percent >= need(c, 1, 0);
        if (holds) {
            scale = 1;
            for (int c = 0; c < columns; ++c)
                widths[c] = given[c] * available / percent;
            return;
        }
    }
    // The second round starts again from the template's size, so narrower text columns are tried
    // before the smallest sizes. The small tolerance keeps rounding from skipping the floor
    // itself.
    for (const auto &[floor, chars] : {std::pair{comfortFloor, kComfortChars}, std::pair{leastFloor, kLeastChars}})
        for (double p = basePoints; p >= floor - 1e-6; p -= 0.5)
            if (sum(all, p / basePoints, chars) <= available) {
                scale = p / basePoints;
                share(all, scale, chars, false);
                return;
            }
    // Across: the groups at the largest size that makes them fewest.
    const auto grouped = [&](double s) {
        // Fills the groups from left to right, each starting with the width of the keys. With 500
        // available, keys of 100 and columns of 200, 150 and 180, the first two make one group
        // (450) and the third another. A column too wide even alone still gets a group, since an
        // empty group is never closed.
        QList<QList<int>> out;
        const double keysWidth = sum(keys, s, kComfortChars);
        QList<int> group;
        double used = keysWidth;
        for (int c : all) {
            if (keys.contains(c))
                continue;
            const double w = need(c, s, kComfortChars);
            if (!group.isEmpty() && used + w > available) {
                out << group;
                group.clear();
                used = keysWidth;
            }
            group << c;
            used += w;
        }
        // If all columns are keys, one empty group remains, which shows the keys alone; there must
        // be at least one group to print.
        if (!group.isEmpty() || out.isEmpty())
            out << group;
        return out;
    };
    const qsizetype fewest = grouped(comfortFloor / basePoints).size();
    double p = basePoints;
    while (p > comfortFloor && grouped(p / basePoints).size() > fewest)
        p -= 0.5;
    // Half-point steps may land below the floor: from 10 points with a floor of 7.8 they go from 8
    // to 7.5, and this brings the size back to 7.8.
    scale = std::max(comfortFloor, p) / basePoints;
    groups = grouped(scale);
    // The keys keep their bare needs here, so a key column is equally wide on each page across;
    // only the group's own columns take up the remaining room.
    for (const QList<int> &group : std::as_const(groups))
        share(keys + group, scale, kComfortChars, true);
}

// The tallest each row gets in any of the groups. The slices are the same for all groups, so the
// room kept for captions and totals has to do for the one that wraps most. It needs widths, groups
// and measures to be settled.
double GridBody::Impl::fixedHeight(const QList<FixedRow> &rows)
{
    double total = 0;
    for (const FixedRow &row : rows) {
        double height = 0;
        for (int g = 0; g < groups.size(); ++g) {
            const QList<int> shown = shownColumns(g);
            for (const FixedCell &cell : row) {
                double w = 0;
                for (int c : shown)
                    if (c >= cell.column && c < cell.column + cell.span)
                        w += widths[c];
                if (w <= 0)
                    continue;
                CharWidths &m = measures[cell.look];
                wrap(cell.text, w - pad(), m, &wrapped);
                height = std::max(height, wrapped.size() * std::max(lineHeight(), m.lineHeight()));
            }
        }
        total += height + 2 * padding + border;
    }
    return total;
}

double GridBody::Impl::rowHeight(const QStringList &texts, int from, int to)
{
    // The lines from..to of each cell, at the tallest line of the row.
    int lines = 1;
    // All columns count, not just those of one group, so that a row is equally tall on all its
    // pages across. Of 5 lines, from 2 to 4 leaves 2 lines and from 2 with to at -1 leaves 3; a
    // row without text still takes one line.
    for (int c = 0; c < columns; ++c) {
        if (texts[c].isEmpty())
            continue;
        wrap(texts[c], widths[c] - pad(), measures[bandLook[c]], &wrapped);
        lines = std::max(lines, int(wrapped.size()));
    }
    const int shown = std::max(1, (to < 0 ? lines : std::min(lines, to)) - from);
    return shown * lineHeight() + 2 * padding + border;
}

// Does all the work before painting, reading the whole list twice: once to measure, once to cut
// pages. It may be called again, as it resets what it fills. False means no usable table or that
// progress asked to stop; the slices are then empty and paintPage() draws nothing.
bool GridBody::prepare(const Progress &progress)
{
    m_slices.clear();
    Impl &p = *d;
    p.header.clear();
    p.totals.clear();
    p.looks.clear();
    p.bandLook.clear();
    p.given.clear();
    // What the template gives around the table, with the totals of the
    // whole list; the looks of its cells from its first row.
    Filler around(*p.frame.variables, p.sets, kLines);
    const QString beforeHtml = around.fill(p.parts.before);
    const QString afterHtml = around.fill(p.parts.after);
    {
        QHash<QString, Dataset> sample = p.sets;
        // Without a row there would be no band in the sample, and read() takes its looks from the
        // row under the captions.
        if (sample[kLines].rows.isEmpty())
            sample[kLines].rows = {QVariantList()};
        Filler filler(*p.frame.variables, sample, kLines);
        if (!p.read(filler.fill(p.parts.tableOpen + p.parts.band + p.parts.totals + QStringLiteral("</table>"))))
            return false;
    }
    const QStringList bandCells = cellsOf(p.parts.band);
    p.cells.clear();
    // Each cell's template is compiled once here and then filled for each row by textsOf().
    for (const QString &cell : bandCells)
        p.cells << p.filler->compilePlain(cell);
    p.keys = {0};
    static const QRegularExpression rowNumber(QStringLiteral(R"(^\s*\[\s*rowno\s*\]\s*$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    // A first cell holding only the row number does not tell which row it is, so the second column
    // is repeated in each group as well.
    if (p.columns > 1 && rowNumber.match(bandCells.value(0)).hasMatch())
        p.keys << 1;
    p.before = beforeHtml.trimmed().isEmpty() ? nullptr
                                              : makeDocument(p.frame.layout->document(beforeHtml), p.frame.width, {});
    p.after = afterHtml.trimmed().isEmpty() ? nullptr
                                            : makeDocument(p.frame.layout->document(afterHtml), p.frame.width, {});
    p.beforeHeight = p.before ? p.before->size().height() : 0;
    p.afterHeight = p.after ? p.after->size().height() : 0;

    const qint64 total = p.rowCount;
    // Both passes count towards one total: with 1000 rows the first reports up to 1000 of 2000 and
    // the second goes on from there. Without a progress function nothing can stop the work.
    const auto heard = [&](qint64 done) { return !progress || progress(done, 2 * total); };

    // Every text's widths at the template's size.
    p.measures.clear();
    for (const Impl::Look &look : std::as_const(p.looks))
        p.measures.emplace_back(look.font);
    QList<ColumnNeeds> needs(p.columns);
    const auto take = [&](int column, QStringView text, int look, bool whole) {
        // For captions the whole line stands as a piece that cannot break, so the column is made
        // wide enough to keep it on one line; totals and rows may wrap.
        const Needs n = needsOf(text, p.measures[look]);
        keepCandidate(needs[column].lines, n.wholeText, look, n.whole);
        if (whole)
            keepCandidate(needs[column].pieces, n.wholeText, look, n.whole);
        else
            keepCandidate(needs[column].pieces, n.longestText, look, n.longest);
    };
    for (const Impl::FixedRow &row : p.header)
        for (const Impl::FixedCell &cell : row)
            if (cell.span == 1)
                take(cell.column, cell.text, cell.look, true);
    for (const Impl::FixedRow &row : p.totals)
        for (const Impl::FixedCell &cell : row)
            if (cell.span == 1)
                take(cell.column, cell.text, cell.look, false);
    QStringList texts;
    for (qint64 r = 0; r < total; ++r) {
        p.textsOf(r, &texts);
        for (int c = 0; c < p.columns; ++c)
            if (!texts[c].isEmpty())
                take(c, texts[c], p.bandLook[c], false);
        if ((r + 1) % kProgressRows == 0 && !heard(r + 1))
            return false;
    }
    if (!heard(total))
        return false;
    p.size(needs);
    // The heights below must be measured with the scaled fonts, so this follows size() and
    // precedes fixedHeight() and the second pass.
    p.measures.clear();
    for (const Impl::Look &look : std::as_const(p.looks)) {
        QFont font = look.font;
        font.setPointSizeF(font.pointSizeF() * p.scale);
        p.measures.emplace_back(font);
    }
    p.headerHeight = p.fixedHeight(p.header);
    p.totalsHeight = p.fixedHeight(p.totals);

    // The pages down: as many whole rows as a page takes under the
    // captions, the totals and the text after the table following the
    // last.
    const double page = p.frame.pageHeight;
    Slice slice;
    double room = page - p.beforeHeight - p.headerHeight, used = 0;
    const double fresh = page - p.headerHeight;
    // The part of a row's height that is not lines, exactly as rowHeight() adds it; the line
    // counts of a split row are worked out by taking it off.
    const double rules = 2 * p.padding + p.border;
    for (qint64 r = 0; r < total; ++r) {
        p.textsOf(r, &texts);
        double height = p.rowHeight(texts);
        // A row that does not fit closes the page. While the page has no rows yet, which happens
        // under the text before the table, it moves on only if a fresh page can hold it: with 300
        // left and 500 on a fresh page, a first row of 400 moves on, while one of 600 starts here
        // and is split.
        if ((slice.rows > 0 || slice.first == 0) && used + height > room && (slice.rows > 0 || height <= fresh)) {
            m_slices << slice;
            slice = Slice{r, 0, false, false};
            room = fresh;
            used = 0;
        }
        // At this point the slice has no rows and starts at r, since a page with rows would have
        // been closed above.
        if (height > room) {
            // Taller than a page: its lines go on over the pages after,
            // the rows after it following its last part.
            const int perPage = std::max(1, int((room - rules) / p.lineHeight()));
            // With lines of 20, rules of 10 and room for 510, a page takes 25 lines; a row of 1210
            // has 60, giving parts 0 to 25 and 25 to 50 and a last one from 50. At least one line
            // goes on a page, so the loop always ends.
            const int lines = int(std::lround((height - rules) / p.lineHeight()));
            int from = 0;
            for (; lines - from > perPage; from += perPage) {
                slice.rows = 1;
                slice.firstFrom = from;
                slice.lastTo = from + perPage;
                m_slices << slice;
                slice = Slice{r, 0, false, false};
                room = fresh;
            }
            slice.firstFrom = from;
            height = p.rowHeight(texts, from);
            used = 0;
        }
        ++slice.rows;
        used += height;
        if ((r + 1) % kProgressRows == 0 && !heard(total + r + 1)) {
            m_slices.clear();
            return false;
        }
    }
    // The totals move to a page of their own, under the captions, when the last row leaves too
    // little room. For an empty list they stay on the first page, so the captions come with them.
    if (slice.rows > 0 && used + p.totalsHeight > room) {
        m_slices << slice;
        slice = Slice{total, 0, false, false};
        room = page - p.headerHeight;
        used = 0;
    }
    slice.totals = true;
    used += p.totalsHeight;
    if (p.after) {
        // On a page of its own the text has neither rows nor totals with it, and paintPage() then
        // leaves the captions out.
        if (used + p.afterHeight > room) {
            m_slices << slice;
            slice = Slice{total, 0, false, false};
        }
        slice.firstFrom = 0;
        slice.after = true;
    }
    m_slices << slice;
    if (!heard(2 * total)) {
        m_slices.clear();
        return false;
    }
    return true;
}

// Each slice takes one page per group, so 3 slices and 2 groups make 6 pages. Before prepare() has
// succeeded the answer is 1.
int GridBody::pageCount() const { return std::max(1, int(m_slices.size() * groupCount())); }

int GridBody::groupCount() const { return std::max(1, int(d->groups.size())); }

// The size in points that the first column prints at: a base of 10 at a scale of 0.8 gives 8.
double GridBody::points() const { return d->basePoints * d->scale; }

// Draws a vertical line at each edge and closes the row above and below. The edges must be sorted
// and not empty, as the first and last give the ends of the horizontal lines. The pen goes back to
// black for the text that follows.
void GridBody::Impl::paintRules(QPainter &painter, const QList<double> &edges, double top, double bottom)
{
    if (border <= 0)
        return;
    painter.setPen(QPen(borderColor, border));
    for (double x : edges)
        painter.drawLine(QLineF(x, top, x, bottom));
    painter.drawLine(QLineF(edges.front(), top, edges.back(), top));
    painter.drawLine(QLineF(edges.front(), bottom, edges.back(), bottom));
    painter.setPen(Qt::black);
}

void GridBody::Impl::paintCell(QPainter &painter, const QRectF &rect, QStringView text, int look, int from, int to)
{
    const Look &l = looks[look];
    if (l.background.style() != Qt::NoBrush)
        painter.fillRect(rect, l.background);
    if (text.isEmpty())
        return;
    CharWidths &m = measures[look];
    if (painterLook != look) {
        // The font's size on the device the painter draws on, which the
        // painter's scale brings back to the layout's pixels.
        QFont font = m.font();
        // If the layout had 96 dpi and the device 600, a font of 10 points would be set at 1.6.
        font.setPointSizeF(font.pointSizeF() * kLayoutDpi / painterDpi);
        painter.setFont(font);
        painterLook = look;
    }
    // The same width the heights were measured with; another would give more or fewer lines than
    // the row has room for.
    const double inner = rect.width() - pad();
    wrap(text, inner, m, &wrapped);
    double y = rect.top() + padding + border + m.ascent();
    const int end = to < 0 ? int(wrapped.size()) : std::min(int(wrapped.size()), to);
    for (int i = from; i < end; ++i) {
        const QStringView line = wrapped[i];
        double x = rect.left() + padding + border;
        // Trailing spaces are already cut from the line, so the text itself meets the right edge
        // or the middle. Any other alignment starts at the left.
        if (l.align & (Qt::AlignRight | Qt::AlignHCenter)) {
            const double w = m.of(line);
            x += l.align & Qt::AlignRight ? inner - w : (inner - w) / 2;
        }
        painter.drawText(QPointF(x, y), line.toString());
        y += std::max(lineHeight(), m.lineHeight());
    }
}

double GridBody::Impl::paintFixed(QPainter &painter, const QList<FixedRow> &rows, int group, double y)
{
    // Draws captions or totals for one group and returns the y below them. The cells are placed
    // and measured first and painted after, because the height of the row is known only from all
    // of them.
    const QList<int> shown = shownColumns(group);
    for (const FixedRow &row : rows) {
        // Each cell over the columns of its span that the group shows.
        QList<std::pair<QRectF, const FixedCell *>> placed;
        QList<double> edges{0};
        double height = 0;
        for (const FixedCell &cell : row) {
            double x = 0, left = -1, w = 0;
            for (int c : shown) {
                // A cell over columns 1 to 4 in a group showing 0, 3 and 4 covers 3 and 4, and its
                // text is drawn again in each group that shows part of it. Cells with no column in
                // the group are passed over.
                if (c >= cell.column && c < cell.column + cell.span) {
                    if (left < 0)
                        left = x;
                    w += widths[c];
                }
                x += widths[c];
            }
            if (w <= 0)
                continue;
            placed.append({QRectF(left, y, w, 0), &cell});
            CharWidths &m = measures[cell.look];
            wrap(cell.text, w - pad(), m, &wrapped);
            height = std::max(height, wrapped.size() * std::max(lineHeight(), m.lineHeight()));
        }
        // Keeps a row at least one line tall, even where none of its cells belongs to the group.
        height = std::max(height, measures[bandLook.value(0)].lineHeight()) + 2 * padding + border;
        double right = 0;
        for (int c : shown)
            right += widths[c];
        for (auto &[rect, cell] : placed) {
            rect.setHeight(height);
            paintCell(painter, rect, cell->text, cell->look);
            edges << rect.left() << rect.right();
        }
        edges << right;
        std::sort(edges.begin(), edges.end());
        // Neighbouring cells give the same edge twice, and it is to be drawn once.
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        paintRules(painter, edges, y, y + height);
        y += height;
    }
    return y;
}

double GridBody::Impl::paintRow(QPainter &painter, const QStringList &texts, int group, double y, int from, int to)
{
    // Taken over all columns rather than the group's, so the row ends at the same y on each of its
    // pages across.
    const double height = rowHeight(texts, from, to);
    QList<double> edges{0};
    double x = 0;
    for (int c : shownColumns(group)) {
        paintCell(painter, QRectF(x, y, widths[c], height), texts[c], bandLook[c], from, to);
        x += widths[c];
        edges << x;
    }
    paintRules(painter, edges, y, y + height);
    return y + height;
}

void GridBody::paintPage(QPainter &painter, int page)
{
    Impl &p = *d;
    if (m_slices.isEmpty())
        return;
    const int groups = groupCount();
    // The pages across come one after another before the next slice: with 2 groups, page 5 is
    // slice 2, group 1, all counted from 0. A page past the end shows the last slice.
    const Slice &slice = m_slices.at(std::clamp(page / groups, 0, int(m_slices.size()) - 1));
    const int group = page % groups;
    p.painterLook = -1;
    p.painterDpi = painter.device() ? painter.device()->logicalDpiY() : kLayoutDpi;
    double y = 0;
    // Belongs to the first slice, so with several groups each of its pages across carries this
    // text.
    if (&slice == &m_slices.front() && p.before) {
        p.before->drawContents(&painter);
        y += p.beforeHeight;
    }
    painter.save();
    painter.setPen(Qt::black);
    // A slice without rows or totals holds only the text before or after the table and gets no
    // captions.
    if (slice.rows > 0 || slice.totals) {
        y = p.paintFixed(painter, p.header, group, y);
        QStringList texts;
        const qint64 last = slice.first + slice.rows - 1;
        for (qint64 r = slice.first; r <= last; ++r) {
            p.textsOf(r, &texts);
            // Only the first and last rows of a slice can be parts of a row; a middle part of a
            // split row is both, and is cut at both ends.
            y = p.paintRow(painter, texts, group, y, r == slice.first ? slice.firstFrom : 0,
                           r == last ? slice.lastTo : -1);
        }
        if (slice.totals)
            y = p.paintFixed(painter, p.totals, group, y);
    }
    painter.restore();
    // restore() has given the painter its earlier font back, so the look noted no longer holds.
    p.painterLook = -1;
    if (slice.after && p.after) {
        painter.save();
        painter.translate(0, y);
        p.after->drawContents(&painter);
        painter.restore();
    }
}

}  // namespace report
