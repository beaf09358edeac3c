/*
 * Turns a print template, an HTML text with comment markers and bracketed fields, into filled HTML
 * or plain text. Template::parse splits the text into head, page layout, body and the two page
 * bands; a Filler then fills band text from variables and datasets, repeating what stands between
 * lines markers for each row. Each bracketed field goes through FieldParser into a tree of Node,
 * evaluate turns the tree into a value, and shownFormat finds the number format when the field
 * names none. Barcodes are left as numbered places while m_placing is set and are drawn once
 * fitBarcodes has handed over the widths. The Filler gathers the drawn images, their tags and the
 * codes that failed as it goes.
 */
#include "reporttemplate.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextDocumentFragment>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <vector>

#include "barcode.h"
#include "datamodule.h"
#include "reportnumber.h"

namespace report {

// ---------------------------------------------------------------- datasets

QStringList Dataset::columnsOf(QSqlQuery &query)
{
    // The names come from the query's record, so they are there even when the query gives no rows.
    QStringList columns;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        columns.append(record.fieldName(i));
    return columns;
}

// Hands over one row at a time, so that a long result need not be held whole. The same list is
// refilled for each row: a visitor that keeps a row must copy it, as fromQuery does by appending
// it. A query that is not active or is no SELECT gives no rows.
void Dataset::visitRows(QSqlQuery &query, const std::function<void(const QVariantList &row)> &visit)
{
    if (!query.isActive() || !query.isSelect())
        return;
    const int count = query.record().count();
    db::ColumnReader reader(query);
    QVariantList row;
    auto give = [&] {
        row.clear();
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row.append(reader.value(i));
        visit(row);
    };
    // A query that was just executed is read with next() alone, which a forward-only query also
    // allows. One that has already been moved is taken back to its first row, so that the rows
    // passed over are not lost.
    if (query.at() == QSql::BeforeFirstRow) {
        while (query.next())
            give();
    } else if (query.first()) {
        do
            give();
        while (query.next());
    }
}

Dataset Dataset::fromQuery(QSqlQuery &query)
{
    Dataset d;
    d.columns = columnsOf(query);
    visitRows(query, [&d](const QVariantList &row) { d.rows.append(row); });
    return d;
}

// Names match without regard to case, and of two columns with the same name the first wins. -1
// stands for a missing column; text() accepts it and gives empty text.
int Dataset::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {
// The keys keep the case they were given in, so a plain hash lookup would miss "JE" when asked for
// "je"; the walk compares each key instead. Empty text means that there is no format.
QString lookup(const QHash<QString, QString> &formats, const QString &column)
{
    for (auto it = formats.cbegin(); it != formats.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    return QString();
}
}  // namespace

QString Dataset::format(const QString &column) const { return lookup(formats, column); }

// A sum may have a format of its own; without one it prints like the figures of its column.
QString Dataset::sumFormat(const QString &column) const
{
    const QString own = lookup(sumFormats, column);
    return own.isEmpty() ? format(column) : own;
}

QString Dataset::text(int row, int column) const
{
    // The column is checked against the row itself, not against the column names, because a row
    // may hold fewer values than there are names.
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return QString();
    return db::valueText(rows[row][column]);
}

namespace {
// One function shared by every Filler. It is empty until setCapitalFunction is called, and
// capital() then gives the plain figure.
CapitalFunction &capitalFunction()
{
    static CapitalFunction f;
    return f;
}
}  // namespace

void setCapitalFunction(CapitalFunction function) { capitalFunction() = std::move(function); }

// ---------------------------------------------------------------- template

namespace {

// Markers and tags match in either case, and a dot also matches line breaks, so a band or a head
// may run over many lines.
const auto kOptions = QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

// Reads the attributes inside a tag into a map with lower-case names. Values may stand in double
// quotes, in single quotes or bare; an attribute without a value is left out, and a repeated one
// keeps its last value.
QHash<QString, QString> attributesOf(const QString &tagInside)
{
    static const QRegularExpression attribute(QStringLiteral(R"re(([\w-]+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"));
    QHash<QString, QString> result;
    auto it = attribute.globalMatch(tagInside);
    while (it.hasNext()) {
        const auto m = it.next();
        QString value = m.captured(2);
        // A start of 0 or more tells which of the three value forms took part in the match; a
        // group that did not has -1.
        if (m.capturedStart(3) >= 0)
            value = m.captured(3);
        else if (m.capturedStart(4) >= 0)
            value = m.captured(4);
        result.insert(m.captured(1).toLower(), value);
    }
    return result;
}

// Builds the page from the head's meta values. What is missing or cannot be read falls back to A4,
// upright, with margins of 10 mm.
QPageLayout pageLayoutOf(const QHash<QString, QString> &meta)
{
    QPageSize size(QPageSize::A4);
    bool landscape = false;
    const QString sizeText = meta.value(QStringLiteral("page-size")).trimmed();
    static const QHash<QString, QPageSize::PageSizeId> named = {
        {QStringLiteral("a3"), QPageSize::A3},         {QStringLiteral("a4"), QPageSize::A4},
        {QStringLiteral("a5"), QPageSize::A5},         {QStringLiteral("b5"), QPageSize::B5},
        {QStringLiteral("letter"), QPageSize::Letter}, {QStringLiteral("legal"), QPageSize::Legal},
    };
    static const QRegularExpression custom(QStringLiteral(R"(^(\d+(?:\.\d+)?)\s*[x×*]\s*(\d+(?:\.\d+)?)\s*(?:mm)?$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (named.contains(sizeText.toLower())) {
        size = QPageSize(named.value(sizeText.toLower()));
    } else if (const auto m = custom.match(sizeText); m.hasMatch()) {
        // "100 x 60 mm" gives w = 100 and h = 60: the size is kept as 60 by 100 and landscape is
        // set. A side under 20 mm or over 2000 mm leaves the page at A4.
        const double w = m.captured(1).toDouble(), h = m.captured(2).toDouble();
        if (w >= 20 && h >= 20 && w <= 2000 && h <= 2000) {
            // Page sizes are kept upright; a size written wider than high is
            // an upright size turned on its side.
            size = QPageSize(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter, QString(),
                             QPageSize::ExactMatch);
            landscape = w > h;
        }
    }
    const QString orientation = meta.value(QStringLiteral("orientation")).trimmed().toLower();
    if (orientation == QLatin1String("landscape") || orientation == QStringLiteral("横向"))
        landscape = !landscape;

    // Margins are in millimetres, split at blanks or commas. One part that is no number, or lies
    // outside 0 to 100, discards the whole list, so the defaults hold rather than a half-read set.
    QList<double> m;
    for (const QString &part :
         meta.value(QStringLiteral("margins")).split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = part.toDouble(&ok);
        if (!ok || v < 0 || v > 100) {
            m.clear();
            break;
        }
        m.append(v);
    }
    QMarginsF margins(10, 10, 10, 10);  // left, top, right, bottom
    // The values follow the order of CSS (top, right, bottom, left), while QMarginsF takes left,
    // top, right, bottom. "12 15" therefore gives 12 above and below and 15 at the sides.
    if (m.size() == 1)
        margins = QMarginsF(m[0], m[0], m[0], m[0]);
    else if (m.size() == 2)
        margins = QMarginsF(m[1], m[0], m[1], m[0]);
    else if (m.size() == 3)
        margins = QMarginsF(m[1], m[0], m[1], m[2]);
    else if (m.size() >= 4)
        margins = QMarginsF(m[3], m[0], m[1], m[2]);
    QPageLayout layout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
    // setMargins checks its values against the minimum margins, so the minimum is set to zero
    // first to let narrow margins through.
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(margins);
    return layout;
}

// Takes the first band between the two markers out of the text.
QString takeBand(QString &text, const QString &name)
{
    // The match is the shortest one, so it ends at the first closing marker. The name goes into
    // the pattern unescaped and must hold no characters special to a regular expression.
    const QRegularExpression band(QStringLiteral("<!--\\s*%1\\s*-->(.*?)<!--\\s*/%1\\s*-->").arg(name), kOptions);
    const auto m = band.match(text);
    if (!m.hasMatch())
        return QString();
    const QString inside = m.captured(1);
    text.remove(m.capturedStart(), m.capturedLength());
    return inside;
}

// Matches both the opening and the closing marker of a lines band. Group 1 is "/" for a closing
// marker, group 2 the dataset's name and group 3 the number of cells across: "lines: items across
// 3" gives "items" and "3". parse and fill share the pattern, so they agree on what counts as a
// marker.
const QRegularExpression &linesMarker()
{
    static const QRegularExpression re(QStringLiteral(R"(<!--\s*(/?)lines(?:\s*:\s*(\w+))?(?:\s+across\s+(\d+))?\s*-->)"),
                                       kOptions);
    return re;
}

}  // namespace

// Splits a template's text into its parts. On failure error holds a message and the parts read so
// far are returned, so the caller must look at error before using the template; it is empty on
// success.
Template Template::parse(const QString &text, QString *error)
{
    Template t;
    error->clear();
    static const QRegularExpression headRe(QStringLiteral(R"(<head\b[^>]*>(.*?)</head\s*>)"), kOptions);
    static const QRegularExpression titleRe(QStringLiteral(R"(<title\b[^>]*>(.*?)</title\s*>)"), kOptions);
    static const QRegularExpression metaRe(QStringLiteral(R"(<meta\b([^>]*)>)"), kOptions);
    static const QRegularExpression bodyRe(QStringLiteral(R"(<body\b([^>]*)>(.*?)(?:</body\s*>|$))"), kOptions);
    static const QRegularExpression outerTags(QStringLiteral(R"(<!DOCTYPE[^>]*>|</?html\b[^>]*>)"), kOptions);

    // The body is looked for only after the head, so nothing in the head can be taken for it.
    // Without a head the whole text is searched.
    QString rest = text;
    if (const auto head = headRe.match(text); head.hasMatch()) {
        t.head = head.captured(1);
        rest = text.mid(head.capturedEnd());
    }
    // The title may hold entities or tags; reading it as HTML gives the text a reader would see.
    if (const auto title = titleRe.match(t.head); title.hasMatch())
        t.title = QTextDocumentFragment::fromHtml(title.captured(1)).toPlainText().trimmed();
    QHash<QString, QString> meta;
    auto metas = metaRe.globalMatch(t.head);
    while (metas.hasNext()) {
        const auto attributes = attributesOf(metas.next().captured(1));
        if (attributes.contains(QStringLiteral("name")))
            meta.insert(attributes.value(QStringLiteral("name")).toLower(), attributes.value(QStringLiteral("content")));
    }
    t.pageLayout = pageLayoutOf(meta);

    // A body tag that is never closed runs to the end of the text. A template without a body tag
    // is used whole, less the doctype and the html tags, since document() adds its own.
    if (const auto body = bodyRe.match(rest); body.hasMatch()) {
        t.bodyTag = QStringLiteral("<body%1>").arg(body.captured(1));
        t.body = body.captured(2);
    } else {
        t.bodyTag = QStringLiteral("<body>");
        t.body = rest;
        t.body.remove(outerTags);
    }
    // Both bands are cut out of the body before it is checked, so the body no longer prints them.
    t.pageHeader = takeBand(t.body, QStringLiteral("page-header"));
    t.pageFooter = takeBand(t.body, QStringLiteral("page-footer"));

    static const QRegularExpression leftOver(QStringLiteral(R"(<!--\s*/?page-(header|footer)\s*-->)"), kOptions);
    // takeBand removes one complete pair for each name. A marker still in the body is a lone one
    // or belongs to a second band of the same name, and the template is refused.
    if (const auto m = leftOver.match(t.body); m.hasMatch()) {
        *error = m.captured(1).toLower() == QLatin1String("header") ? QStringLiteral("页眉带的开始和结束标记不成对")
                                                                    : QStringLiteral("页脚带的开始和结束标记不成对");
        return t;
    }
    bool open = false;
    auto markers = linesMarker().globalMatch(t.body);
    while (markers.hasNext()) {
        const bool closing = !markers.next().captured(1).isEmpty();
        // Opening and closing markers must alternate, so a band inside a band is refused as well:
        // its opening marker arrives while open is still true.
        if (closing != open) {
            *error = QStringLiteral("明细带的开始和结束标记不成对");
            return t;
        }
        open = !open;
    }
    if (open) {
        *error = QStringLiteral("明细带的开始和结束标记不成对");
        return t;
    }
    if (t.body.trimmed().isEmpty() && t.pageHeader.trimmed().isEmpty() && t.pageFooter.trimmed().isEmpty())
        *error = QStringLiteral("模板没有内容");
    return t;
}

// Puts the template's own head and body tag around a filled band, so that its styles and body
// attributes apply to each band laid out by itself.
QString Template::document(const QString &filledBand) const
{
    return QStringLiteral("<html><head>") + head + QStringLiteral("</head>") + bodyTag + filledBand +
           QStringLiteral("</body></html>");
}

// ---------------------------------------------------------------- fields

struct Filler::Context {
    const Dataset *band = nullptr;
    int row = -1;
    int page = 0;
    int pages = 0;
};

// One parsed expression. For a barcode's kind it makes no difference whether it was written bare
// or quoted: Name and Literal both keep the word in name.
struct Filler::Node {
    enum class Kind { Name, Call, Literal } kind = Kind::Literal;
    QString name;       // name, function or literal text
    QString qualifier;  // dataset of a qualified name
    std::vector<Node> args;
};

namespace {

// Only ASCII letters, digits and underscores make a name, so bracketed Chinese text such as "[备注]"
// stays as it is written.
bool isIdentifierStart(QChar c) { return c.unicode() < 128 && (c.isLetter() || c == QLatin1Char('_')); }
bool isIdentifierPart(QChar c) { return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_')); }

// Parses the inside of a bracketed field. Anything it does not understand
// makes the brackets plain text.
class FieldParser {
public:
    explicit FieldParser(const QString &text) : m_text(text) {}

    // Parses one field into node and format. "[sum(je):0.00]" gives a call of sum with the
    // argument je and the format "0.00". On false, node and format may be partly filled and must
    // be discarded.
    bool parse(Filler::Node *node, QString *format)
    {
        // The format starts at the first ':' outside parentheses and quotes.
        qsizetype split = -1;
        int depth = 0;
        QChar quote;
        for (qsizetype i = 0; i < m_text.size() && split < 0; ++i) {
            const QChar c = m_text[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('(')) {
                ++depth;
            } else if (c == QLatin1Char(')')) {
                --depth;
            } else if (c == QLatin1Char(':') && depth == 0) {
                split = i;
            }
        }
        if (split >= 0) {
            *format = m_text.mid(split + 1).trimmed();
            m_text = m_text.left(split);
        }
        m_at = 0;
        // A bare number or quoted text is no field: "[1]" is a footnote mark.
        if (!expression(node) || node->kind == Filler::Node::Kind::Literal)
            return false;
        skipSpace();
        // Text left over after the expression means that this is no field: "[a b]" stops after a
        // and stays plain text.
        return m_at == m_text.size();
    }

private:
    void skipSpace()
    {
        while (m_at < m_text.size() && m_text[m_at].isSpace())
            ++m_at;
    }

    QString identifier()
    {
        skipSpace();
        if (m_at >= m_text.size() || !isIdentifierStart(m_text[m_at]))
            return QString();
        const qsizetype start = m_at;
        while (m_at < m_text.size() && isIdentifierPart(m_text[m_at]))
            ++m_at;
        return m_text.mid(start, m_at - start);
    }

    // Reads one expression at m_at and leaves m_at behind it: quoted text, a number, a name, a
    // qualified name, or a call whose arguments are read by the same method. After false the
    // position is of no use, and the whole field is given up.
    bool expression(Filler::Node *node)
    {
        skipSpace();
        if (m_at >= m_text.size())
            return false;
        const QChar c = m_text[m_at];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text has no escapes: it ends at the next quote of the same kind, and the
            // other kind may stand inside it.
            const qsizetype end = m_text.indexOf(c, m_at + 1);
            if (end < 0)
                return false;
            node->kind = Filler::Node::Kind::Literal;
            node->name = m_text.mid(m_at + 1, end - m_at - 1);
            m_at = end + 1;
            return true;
        }
        if (c.isDigit() || c == QLatin1Char('-')) {
            const qsizetype start = m_at++;
            while (m_at < m_text.size() && (m_text[m_at].isDigit() || m_text[m_at] == QLatin1Char('.')))
                ++m_at;
            node->kind = Filler::Node::Kind::Literal;
            node->name = m_text.mid(start, m_at - start);
            bool ok = false;
            // The scan takes digits and dots as they come, so the conversion is what refuses a
            // lone "-" or "1.2.3".
            node->name.toDouble(&ok);
            return ok;
        }
        const QString first = identifier();
        if (first.isEmpty())
            return false;
        skipSpace();
        if (m_at < m_text.size() && m_text[m_at] == QLatin1Char('(')) {
            static const QStringList functions = {QStringLiteral("sum"), QStringLiteral("count"),
                                                  QStringLiteral("capital"), QStringLiteral("barcode")};
            node->kind = Filler::Node::Kind::Call;
            node->name = first.toLower();
            // An unknown function makes the field invalid, so its brackets print as text instead
            // of vanishing.
            if (!functions.contains(node->name))
                return false;
            ++m_at;
            skipSpace();
            // Empty parentheses are handled before the loop, because the loop requires an argument
            // after "(" and after each comma; "sum(a,)" is refused.
            if (m_at < m_text.size() && m_text[m_at] == QLatin1Char(')')) {
                ++m_at;
                return true;
            }
            while (true) {
                Filler::Node arg;
                if (!expression(&arg))
                    return false;
                node->args.push_back(std::move(arg));
                skipSpace();
                if (m_at >= m_text.size())
                    return false;
                if (m_text[m_at] == QLatin1Char(')')) {
                    ++m_at;
                    return true;
                }
                if (m_text[m_at] != QLatin1Char(','))
                    return false;
                ++m_at;
            }
        }
        node->kind = Filler::Node::Kind::Name;
        if (m_at < m_text.size() && m_text[m_at] == QLatin1Char('.')) {
            ++m_at;
            const QString second = identifier();
            if (second.isEmpty())
                return false;
            node->qualifier = first;
            node->name = second;
        } else {
            node->name = first;
        }
        return true;
    }

    QString m_text;
    qsizetype m_at = 0;
};

QString htmlText(const QString &text)
{
    // Escaping comes first, or the line breaks put in below would be escaped too. "\r\n" is
    // replaced before "\n", so that no "\r" stays behind.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    return escaped;
}

}  // namespace

// Variable names are lowered here, and of two names that differ only in case one replaces the
// other. The datasets' keys are taken as given, while dataset() looks for a lower-case name, so
// callers must pass them in lower case.
Filler::Filler(const QHash<QString, QString> &variables, const QHash<QString, Dataset> &datasets,
               const QString &defaultDataset)
    : m_datasets(datasets), m_default(defaultDataset.toLower())
{
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        m_variables.insert(it.key().toLower(), it.value());
}

const QString Filler::kBarcodePlace = QStringLiteral("barcode-place-");

// Switches evaluate from leaving places to drawing; the widths are in millimetres.
void Filler::fitBarcodes(const QList<double> &placeWidthsMm)
{
    m_placing = false;
    m_placeWidths = placeWidthsMm;
}

// An empty name means the default dataset; null means that there is none by that name. The pointer
// leads into m_datasets, and evaluate compares it with the band's address.
const Dataset *Filler::dataset(const QString &name) const
{
    const auto it = m_datasets.constFind(name.isEmpty() ? m_default : name.toLower());
    return it == m_datasets.cend() ? nullptr : &it.value();
}

// Fills a band in one walk: the text before each pair of lines markers once, the text inside it
// once per row, then the rest. at marks the end of what has been written. Page numbers of 0 make
// page and pages print nothing.
QString Filler::fill(const QString &band, int page, int pages)
{
    Context context;
    context.page = page;
    context.pages = pages;
    QString out;
    qsizetype at = 0;
    auto markers = linesMarker().globalMatch(band);
    while (markers.hasNext()) {
        const auto open = markers.next();
        if (!open.captured(1).isEmpty() || !markers.hasNext())
            break;  // unbalanced markers were refused when the template was read
        const auto close = markers.next();
        out += fillFields(band.mid(at, open.capturedStart() - at), context);
        const QString inside = band.mid(open.capturedEnd(), close.capturedStart() - open.capturedEnd());
        // A band whose dataset is not known is left out, markers and contents alike.
        if (const Dataset *data = dataset(open.captured(2))) {
            Context row = context;
            row.band = data;
            // A marker without a number gives 0 here, which the clamp turns into 1, a plain
            // repeat. A larger number than 50 counts as 50.
            const int across = std::clamp(open.captured(3).toInt(), 1, 50);
            if (across == 1) {
                for (row.row = 0; row.row < data->rowCount(); ++row.row)
                    out += fillFields(inside, row);
            } else {
                out += fillAcross(inside, row, across);
            }
        }
        at = close.capturedEnd();
    }
    out += fillFields(band.mid(at), context);
    return out;
}

QString Filler::fillAcross(const QString &inside, Context row, int across)
{
    // One cell of equal width per row of the dataset, across rows of the
    // page's width; the last row is filled up with empty cells.
    const QString cell = QStringLiteral("<td width=\"%1%\" valign=\"top\">").arg(100.0 / across, 0, 'f', 2);
    // With 7 rows and 3 across, each cell is 33.33% wide; the last table row holds one filled
    // cell, and 7 % 3 = 1 leaves cells 1 and 2 to be added empty.
    const int rows = row.band->rowCount();
    QString out = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" border=\"0\">");
    for (row.row = 0; row.row < rows; ++row.row) {
        if (row.row % across == 0)
            out += QStringLiteral("<tr>");
        out += cell + fillFields(inside, row) + QStringLiteral("</td>");
        if (row.row % across == across - 1)
            out += QStringLiteral("</tr>");
    }
    if (rows % across != 0) {
        for (int i = rows % across; i < across; ++i)
            out += cell + QStringLiteral("</td>");
        out += QStringLiteral("</tr>");
    }
    return out + QStringLiteral("</table>");
}

// Fills one text for a single row. It has no page numbers, and with an unknown dataset its fields
// are read as they are outside a band.
QString Filler::fillRow(const QString &text, const QString &datasetName, int row)
{
    Context context;
    context.band = dataset(datasetName);
    context.row = row;
    return fillFields(text, context);
}

// A text cut once into literals and parsed fields, so that fillPlain can run over many rows
// without parsing again. compilePlain fills Piece by position, so the order of its members
// matters.
struct Filler::Plain {
    struct Piece {
        QString literal;
        bool isField = false;
        Node node;
        QString format;
    };
    std::vector<Piece> pieces;
};

namespace {
// The text a piece of HTML shows: tags dropped, a line break a new line,
// blanks collapsed as the text layout collapses them.
QString shownText(const QString &html)
{
    static const QRegularExpression lineBreak(QStringLiteral(R"(<br\s*/?>)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QString text = html;
    // A control character stands in for each line break, because collapsing the blanks would
    // otherwise swallow a new line.
    text.replace(lineBreak, QStringLiteral("\x01")).remove(tags);
    // Entities are decoded only after the tags are gone, or an escaped less-than sign could be
    // taken for the start of a tag. Without "&" the slower HTML reading is skipped.
    if (text.contains(QLatin1Char('&')))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    text.replace(blanks, QStringLiteral(" "));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('\n'));
}

// Each field of a template's text that parses, in order, with where it
// stands; what is not a field stays text. visit returns false to stop.
template <typename Visit>
void forEachField(const QString &text, Visit visit)
{
    // A field may not contain brackets, angle brackets or line breaks, which keeps a match from
    // running across tags.
    static const QRegularExpression field(QStringLiteral(R"(\[([^\[\]<>\r\n]+)\])"));
    for (auto it = field.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        Filler::Node node;
        QString format;
        if (FieldParser(m.captured(1)).parse(&node, &format) && !visit(m, std::move(node), std::move(format)))
            return;
    }
}
}  // namespace

// Prepares a text for fillPlain. Null means that the text holds a barcode field, which plain text
// cannot show; the caller must then fill it another way.
std::shared_ptr<const Filler::Plain> Filler::compilePlain(const QString &html) const
{
    auto plain = std::make_shared<Plain>();
    qsizetype at = 0;
    // Stores the text between the last field and end. Brackets that did not parse are never
    // visited, so they fall into this stretch and stay as written.
    const auto literal = [&](qsizetype end) {
        if (end > at)
            plain->pieces.push_back({shownText(html.mid(at, end - at)), false, {}, {}});
    };
    bool barcode = false;
    forEachField(html, [&](const QRegularExpressionMatch &m, Node node, QString format) {
        if (node.kind == Node::Kind::Call && node.name == QLatin1String("barcode")) {
            barcode = true;
            return false;
        }
        literal(m.capturedStart());
        plain->pieces.push_back({QString(), true, std::move(node), std::move(format)});
        at = m.capturedEnd();
        return true;
    });
    if (barcode)
        return nullptr;
    literal(html.size());
    // The cell's own blanks at either end show as nothing.
    if (!plain->pieces.empty() && !plain->pieces.front().isField)
        plain->pieces.front().literal = plain->pieces.front().literal.trimmed();
    if (!plain->pieces.empty() && !plain->pieces.back().isField)
        plain->pieces.back().literal = plain->pieces.back().literal.trimmed();
    return plain;
}

// Gives the text without HTML escaping, so it must not be put into a document as it is. A field
// that names the band's own dataset follows row only if band is the very object held in
// m_datasets.
QString Filler::fillPlain(const Plain &plain, const Dataset &band, int row)
{
    Context context;
    context.band = &band;
    context.row = row;
    QString out;
    for (const Plain::Piece &piece : plain.pieces) {
        if (!piece.isField) {
            out += piece.literal;
            continue;
        }
        bool isHtml = false;
        const QString value = evaluate(piece.node, context, &isHtml);
        out += isHtml ? shownText(value)
                      : formatNumber(value, piece.format.isEmpty() ? shownFormat(piece.node, context) : piece.format);
    }
    return out;
}

// Replaces the fields of a text and copies the rest unchanged. Values are formatted first and then
// escaped; only a value that evaluate marks as HTML goes in untouched.
QString Filler::fillFields(const QString &text, const Context &context)
{
    QString out;
    qsizetype at = 0;
    forEachField(text, [&](const QRegularExpressionMatch &m, const Node &node, QString format) {
        out += QStringView(text).mid(at, m.capturedStart() - at);
        bool isHtml = false;
        const QString value = evaluate(node, context, &isHtml);
        if (format.isEmpty() && !isHtml)
            format = shownFormat(node, context);
        out += isHtml ? value : htmlText(formatNumber(value, format));
        at = m.capturedEnd();
        return true;
    });
    out += QStringView(text).mid(at);
    return out;
}

// Finds the format for a field that names none. It must choose the same dataset as evaluate does,
// so a change to the order of lookup there belongs here too.
QString Filler::shownFormat(const Node &node, const Context &context) const
{
    if (node.kind == Node::Kind::Name) {
        // The dataset the name is read from, as evaluate reads it.
        const QString name = node.name.toLower();
        const Dataset *data = nullptr;
        if (!node.qualifier.isEmpty())
            data = dataset(node.qualifier);
        else if (context.band && context.band->columnIndex(name) >= 0)
            data = context.band;
        else if (!context.band || m_variables.contains(name))
            data = dataset(QString());  // a variable: the format the lines give its name
        return data ? data->format(name) : QString();
    }
    // Only sum over a plain name has a format of its own; the other functions print their result
    // as it is.
    if (node.kind == Node::Kind::Call && node.name == QLatin1String("sum") && node.args.size() == 1 &&
        node.args[0].kind == Node::Kind::Name) {
        const Node &arg = node.args[0];
        const Dataset *data = arg.qualifier.isEmpty() ? (context.band ? context.band : dataset(QString()))
                                                      : dataset(arg.qualifier);
        return data ? data->sumFormat(arg.name) : QString();
    }
    return QString();
}

// Gives a node's raw value, unformatted and unescaped; isHtml is set only where a barcode's markup
// is returned. What cannot be found gives empty text, so a misspelt name leaves a gap and no
// message.
QString Filler::evaluate(const Node &node, const Context &context, bool *isHtml)
{
    *isHtml = false;
    if (node.kind == Node::Kind::Literal)
        return node.name;

    if (node.kind == Node::Kind::Name) {
        const QString name = node.name.toLower();
        if (!node.qualifier.isEmpty()) {
            const Dataset *data = dataset(node.qualifier);
            if (!data)
                return QString();
            // A qualified name follows the current row only inside a band over that same dataset.
            // Elsewhere it reads the first row, which suits a dataset of header values.
            return data->text(data == context.band ? context.row : 0, name);
        }
        // Inside a band its columns win over variables and built-in names, so a column called
        // rowno or date shows its own value.
        if (context.band) {
            const int column = context.band->columnIndex(name);
            if (column >= 0)
                return context.band->text(context.row, column);
            // rowsBefore carries the count on: with 20 rows before and row 0, the number printed
            // is 21.
            if (name == QLatin1String("rowno"))
                return QString::number(context.band->rowsBefore + context.row + 1);
        }
        if (name == QLatin1String("page"))
            return context.page > 0 ? QString::number(context.page) : QString();
        if (name == QLatin1String("pages"))
            return context.pages > 0 ? QString::number(context.pages) : QString();
        // Variables come before period, date and time, so the program can hand over a date of its
        // own, but after page and pages, which a variable cannot replace.
        if (m_variables.contains(name))
            return m_variables.value(name);
        // A period told as its two days alone.
        if (name == QLatin1String("period") && m_variables.contains(QStringLiteral("date1")))
            return m_variables.value(QStringLiteral("date1")) + QStringLiteral(" 至 ") +
                   m_variables.value(QStringLiteral("date2"));
        if (name == QLatin1String("date"))
            return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        if (name == QLatin1String("time"))
            return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
        // Outside a band an unknown name is tried as a column of the first line. Inside a band
        // this is not done, or the first line's value could appear on each row.
        if (!context.band)
            if (const Dataset *lines = dataset(QString()))
                return lines->text(0, name);
        return QString();
    }

    // Functions.
    const auto &args = node.args;
    bool ignored = false;
    if (node.name == QLatin1String("sum")) {
        if (args.size() != 1 || args[0].kind != Node::Kind::Name)
            return QString();
        const Dataset *data = args[0].qualifier.isEmpty() ? (context.band ? context.band : dataset(QString()))
                                                          : dataset(args[0].qualifier);
        if (!data)
            return QString();
        // With wholeCount set, sum and count take the totals handed over and leave the rows held
        // here alone. wholeSums is looked up by lower-case name.
        if (data->wholeCount)
            return data->wholeSums.value(args[0].name.toLower()).toString();
        const int column = data->columnIndex(args[0].name);
        // A column the lines do not hold (kept from the operator by a
        // right) sums to nothing, not to a figure of 0.
        if (column < 0)
            return QString();
        Decimal total;
        // Cells that hold no number add nothing: "12.5", "" and "3" give 15.5. Decimals keep the
        // sum exact, where binary values would let 0.1 + 0.2 drift.
        for (int r = 0; r < data->rowCount(); ++r)
            total += numberOf(data->text(r, column)).value_or(Decimal());
        return total.toString();
    }
    if (node.name == QLatin1String("count")) {
        // count() counts the current band, or the default dataset outside one; count(name) takes
        // the name as a dataset, not as a column.
        const Dataset *data = args.empty() ? (context.band ? context.band : dataset(QString()))
                                           : dataset(args[0].kind == Node::Kind::Name ? args[0].name : QString());
        return QString::number(!data ? 0 : data->wholeCount ? *data->wholeCount : data->rowCount());
    }
    if (node.name == QLatin1String("capital")) {
        if (args.size() != 1)
            return QString();
        const std::optional<Decimal> amount = numberOf(evaluate(args[0], context, &ignored));
        if (!amount)
            return QString();
        // The exact figure: the capital routine decides how cents are read.
        const QString text = amount->toString();
        return capitalFunction() ? capitalFunction()(text) : text;
    }
    if (node.name == QLatin1String("barcode")) {
        if (args.size() < 2)
            return QString();
        BarcodeKind kind;
        // The kinds are written as bare words or in quotes.
        const QString data = evaluate(args[1], context, &ignored);
        if (!barcodeKindFromName(args[0].name, &kind) || data.isEmpty())
            return QString();
        // A size that is missing, zero or no number takes the default of 15 mm height and 0.33 mm
        // module. A template that only wants the fifth argument, the second kind to try, can thus
        // write 0 for both sizes.
        const double askedHeight = args.size() > 2 ? evaluate(args[2], context, &ignored).toDouble() : 0;
        const double askedModule = args.size() > 3 ? evaluate(args[3], context, &ignored).toDouble() : 0;
        const double height = askedHeight > 0 ? askedHeight : 15;
        const double module = askedModule > 0 ? askedModule : 0.33;
        BarcodeKind fallback = kind;
        const bool hasFallback = args.size() > 4 && barcodeKindFromName(args[4].name, &fallback) && fallback != kind;
        constexpr double kPixelsPerMm = 96 / 25.4;
        // The number is taken after the checks above, so a barcode with an unknown kind or empty
        // data uses none.
        const int place = m_places++;
        if (m_placing) {
            // The place, and a filler as wide as the barcode would be
            // drawn as asked that breaks anywhere: a cell of its own width
            // grows toward the barcode as far as the page allows, while a
            // cell of a fixed width keeps it.
            double natural = barcodeWidthMm(kind, data, height, module);
            if (natural <= 0 && hasFallback)
                natural = barcodeWidthMm(fallback, data, height, module);
            constexpr int kFillerPixels = 16;
            // A barcode 50 mm wide is 50 * 96 / 25.4 = 189 pixels, or 11.8 fillers, rounded up to
            // 12 so that the cell is not asked for too little.
            const int fillers = int(std::ceil(natural * kPixelsPerMm / kFillerPixels));
            *isHtml = true;
            return QStringLiteral("<img src=\"%1%2\" width=\"1\" height=\"%3\"><span style=\"font-size: 1px;\">%4</span>")
                .arg(kBarcodePlace)
                .arg(place)
                .arg(qRound(height * kPixelsPerMm))
                .arg(QStringLiteral("<img src=\"barcode-filler\" width=\"%1\" height=\"1\"> ")
                         .arg(kFillerPixels)
                         .repeated(fillers));
        }
        const double width = place < m_placeWidths.size() ? m_placeWidths[place] : 0;
        // A sheet of labels repeats one code many times: it is drawn once
        // and every label shows the same image.
        const QString drawn = QStringLiteral("%1|%2|%3|%4|%5|%6")
                                  .arg(int(kind))
                                  .arg(hasFallback ? int(fallback) : -1)
                                  .arg(height)
                                  .arg(module)
                                  .arg(width, 0, 'f', 2)
                                  .arg(data);
        // The key holds what the drawing depends on, with the width to two decimals. The data is
        // put in last, so a "%1" inside it is not taken for a place to fill.
        if (const auto it = m_barcodeTags.constFind(drawn); it != m_barcodeTags.cend()) {
            *isHtml = true;
            return it.value();
        }
        const auto draw = [&](BarcodeKind k) { return drawBarcode(k, data, height, module, width); };
        BarcodeImage barcode = draw(kind);
        // The second kind is tried only when the first cannot be drawn. If both fail, barcode
        // still holds the first kind's error, and that is the one reported.
        if (barcode.isNull() && hasFallback)
            if (BarcodeImage other = draw(fallback); !other.isNull())
                barcode = other;
        if (barcode.isNull()) {
            // A code is reported once, however many labels or rows repeat it.
            const bool known = std::any_of(m_barcodeProblems.cbegin(), m_barcodeProblems.cend(),
                                           [&](const BarcodeProblem &p) { return p.code == data; });
            if (!known)
                m_barcodeProblems.append({data, barcode.error});
            return data;  // an invalid code still shows what it holds
        }
        // Keys are numbered by the count of images, and the tags in m_barcodeTags point to them.
        // Removing an image between fills could give a key out twice.
        const QString key = QStringLiteral("barcode-%1").arg(m_images.size() + 1);
        m_images.insert(key, barcode.image);
        *isHtml = true;
        // Rounded down, so that the image never passes its place.
        const QString tag = QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\">")
                                .arg(key)
                                .arg(int(barcode.widthMm * kPixelsPerMm))
                                .arg(qRound(barcode.heightMm * kPixelsPerMm));
        m_barcodeTags.insert(drawn, tag);
        return tag;
    }
    return QString();
}

}  // namespace report
