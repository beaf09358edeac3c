/*
 * Fills a report template with variables and datasets, lays the result out and paints it or writes
 * it to files. The setters only store input and drop the finished layout; the next output calls
 * prepared(), which loads the template, measures the page bands and builds the body as one text
 * document, a GridBody or a LongBody. Printing, PDF and images then go through paintPage(), while
 * HTML, ODT and plain text take the single document of wholeBody(). A list read from a row source
 * moves into a RowSpool once it exceeds one part, and its lengthy work runs under a dialog that
 * can stop it. The file exports here write through WholeFile and commit only after everything has
 * been written.
 */
#include "report.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextDocumentWriter>
#include <QToolBar>
#include <QToolButton>

#include <numeric>

#include "keeptail.h"
#include "messages.h"
#include "reportnumber.h"
#include "gridbody.h"
#include "longbody.h"
#include "reportdocument.h"
#include "rowspool.h"
#include "tablefit.h"
#include "userfolder.h"
#include "wholefile.h"

namespace report {
namespace {
// A long list's preparation stopped by the user, out of prepared().
struct PreparationStopped {};

// Space between the page header or footer and the body.
constexpr double kBandGap = 6;

// Measuring and painting both ask this, so a band that took no height is also never drawn. A band
// of "<!-- note -->" and line breaks is blank; one with any text outside its comments is not.
bool isBlank(const QString &band)
{
    // The lazy match ends at the first "-->", so text standing between two comments survives; dots
    // must match line breaks for comments that span lines.
    static const QRegularExpression comments(QStringLiteral("<!--.*?-->"),
                                             QRegularExpression::DotMatchesEverythingOption);
    return QString(band).remove(comments).trimmed().isEmpty();
}

}  // namespace

// What prepared() works out once and every output reuses, until invalidate() drops it. prepared()
// fills in exactly one of body, longBody and gridBody; wholeBody() may later add a body beside a
// gridBody.
struct Report::Prepared {
    QPageLayout layout;
    double width = 0;  // of the printable area, in layout pixels
    double height = 0;
    double headerHeight = 0;  // including the gap to the body
    double footerHeight = 0;
    // The height of the window each page gives the body; paintPage() clips to it and the body
    // layouts cut their pages by it.
    double bodyHeight = 0;
    int pages = 1;
    QString bodyHtml;
    QHash<QString, QImage> images;
    QList<BarcodeProblem> barcodeProblems;
    std::unique_ptr<QTextDocument> body;
    // A long list's body, laid out a part at a time (no body then).
    std::unique_ptr<LongBody> longBody;
    // A list's body laid out by its table's cells (no body then, until
    // the whole text is asked for).
    std::unique_ptr<GridBody> gridBody;
};

Report::Report(const QString &name) : m_name(name) {}

// Defined here because m_prepared's deleter needs the complete Prepared, which the header only
// declares.
Report::~Report() = default;

QString Report::templatePath() const
{
    return m_templatePath.isEmpty() ? userOrShippedFile(QStringLiteral("report/") + m_name + QStringLiteral(".html"))
                                    : m_templatePath;
}

// The path or text given last wins: a text set earlier stays stored but is no longer read. An
// empty path goes back to the file found by the report's name.
void Report::setTemplatePath(const QString &path)
{
    m_templatePath = path;
    m_hasTemplateText = false;
    m_loaded = false;
    invalidate();
}

// The flag, not the text's length, marks a text as given, so an empty text is still used instead
// of the file.
void Report::setTemplateText(const QString &text)
{
    m_templateText = text;
    m_hasTemplateText = true;
    m_loaded = false;
    invalidate();
}

// The template is marked unread as well, since loadTemplate() may already have parsed the former
// built-in layout into m_template.
void Report::setBuiltinLayout(const Layout &layout)
{
    m_builtin = layout;
    m_loaded = false;
    invalidate();
}

void Report::setBuiltinTemplate(const QString &text)
{
    m_builtinText = text;
    m_loaded = false;
    invalidate();
}

// Only the layout is dropped: the values are filled in during layout and painting, so the template
// need not be read again.
void Report::setVariable(const QString &name, const QString &value)
{
    m_variables.insert(name, value);
    invalidate();
}

void Report::setVariables(const QMap<QString, QString> &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        setVariable(it.key(), it.value());
}

// Names are stored in the case they were set with, so a hash lookup would miss "Title" when asked
// for "title"; the entries are compared one by one instead. An unknown name gives a null string.
QString Report::variable(const QString &name) const
{
    for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return QString();
}

// Lines given whole are not a list: clearing the spool and the flag keeps prepared() off the
// GridBody and LongBody routes.
void Report::setLines(const Dataset &lines)
{
    m_spool.reset();
    m_isList = false;
    setDataset(kLines, lines);
}

// Rows are held in memory up to m_partRows and spill to a spool with the next one. At 1000 rows a
// part, a list of exactly 1000 stays in memory; row 1001 moves the first 1000 into the spool, and
// it and all later rows follow.
void Report::setLines(const Dataset &columns, const RowSource &rows, const QString &alsoNamed)
{
    Dataset held = columns;
    held.rows.clear();
    std::shared_ptr<RowSpool> spool;
    rows([&](const QVariantList &row) {
        if (!spool && held.rows.size() < m_partRows) {
            held.rows.append(row);
            return;
        }
        // Runs once, at the first row too many: the held rows go in before it, so the spool keeps
        // the source's order.
        if (!spool) {
            spool = std::make_shared<RowSpool>(columns.columns);
            for (const QVariantList &r : std::as_const(held.rows))
                spool->append(r);
            held.rows.clear();
        }
        spool->append(row);
    });
    if (spool)
        spool->finish();
    // This call resets m_spool and m_isList, so both are set only after it. For a spooled list,
    // held has columns but no rows by now.
    setLines(held);
    if (!alsoNamed.isEmpty())
        setDataset(alsoNamed, held);
    m_spool = spool;
    m_isList = true;
    // The columns are kept apart from the datasets because prepared() puts the list's first row
    // into the lines dataset, while each part needs the bare columns.
    m_spoolColumns = columns;
    m_spoolColumns.rows.clear();
    m_spoolAlias = alsoNamed;
}

// With 2500 spooled rows and 1000 to a part, visit is called with rowsBefore 0, 1000 and 2000,
// each time with the count and sums of all 2500. The same Dataset is refilled for each call, so a
// visitor that keeps rows must copy them.
void Report::forEachLinesPart(const std::function<void(const Dataset &part)> &visit)
{
    if (!m_spool) {
        visit(lines());
        return;
    }
    Dataset part = m_spoolColumns;
    part.wholeCount = m_spool->rowCount();
    part.wholeSums = m_spool->sums();
    for (qint64 first = 0; first < m_spool->rowCount(); first += m_partRows) {
        part.rows = m_spool->rows(first, m_partRows);
        part.rowsBefore = first;
        visit(part);
    }
}

// Lays the print out if that has not happened yet. For a GridBody the third number is its group
// count, the same in every entry; for a LongBody it is the part's own pages. A body made as one
// document gives an empty list.
QList<std::array<qint64, 3>> Report::parts()
{
    QList<std::array<qint64, 3>> out;
    if (const GridBody *grid = prepared().gridBody.get())
        for (const GridBody::Slice &s : grid->slices())
            out.append({s.first, s.rows, grid->groupCount()});
    if (prepared().longBody)
        for (const LongBody::Part &p : prepared().longBody->parts())
            out.append({p.first, p.rows, p.pages});
    return out;
}

// Keys are stored in lower case, so setting "Items" and then "items" replaces one dataset rather
// than adding a second.
void Report::setDataset(const QString &name, const Dataset &data)
{
    m_datasets.insert(name.toLower(), data);
    invalidate();
}

// The static empty dataset lets a reference be returned even before any lines are set. The
// reference points into m_datasets, so it must not be kept across a change to the datasets.
const Dataset &Report::lines() const
{
    static const Dataset empty;
    const auto it = m_datasets.constFind(kLines);
    return it == m_datasets.cend() ? empty : it.value();
}

// Leaves m_loaded alone: new data needs a new layout but not a new reading of the template.
// Setters that change the template or its fallback clear m_loaded themselves.
void Report::invalidate() { m_prepared.reset(); }

// Tries the built-in text, the layout that was set, the document layout for the name and last a
// list of the lines' columns. That last choice depends on lines(), so the lines have to be set
// before anything loads the template.
QString Report::builtinTemplateText() const
{
    if (!m_builtinText.isEmpty())
        return m_builtinText;
    Layout builtin = m_builtin;
    if (builtin.isEmpty())
        builtin = documentLayout(m_name);
    if (builtin.isEmpty())
        builtin = listLayout(m_name, lines().columns);
    return templateText(builtin);
}

// loadTemplate() parses the built-in text exactly when it has recorded a problem, so a non-empty
// problem answers the question.
bool Report::usesBuiltinLayout() { return !templateProblem().isEmpty(); }

QString Report::templateProblem()
{
    // The template alone: a long list's pages are counted later, under the
    // progress dialog of the preview or the print.
    loadTemplate();
    return m_problem;
}

QPageLayout Report::pageLayout()
{
    // The template's page alone: nothing is laid out for it.
    loadTemplate();
    return m_template.pageLayout;
}

// Lays out the whole body when no layout is ready, unlike pageLayout(), which needs the template
// alone.
int Report::pageCount() { return prepared().pages; }

// Has to be set before the first output, because the notice is given while prepared() lays the
// body out.
void Report::setBarcodeProblemsNoticed(bool noticed) { m_noticeBarcodeProblems = noticed; }

QList<BarcodeProblem> Report::barcodeProblems() { return prepared().barcodeProblems; }

// m_problem steers the whole method: a missing file, a failed open, bad encoding or a parse error
// each fill it, and any of them leads to the built-in layout. m_loaded is set on failure too, so
// the notice is not repeated at each output.
void Report::loadTemplate()
{
    if (m_loaded)
        return;
    // Read the template once; anything that keeps it from being used
    // gives the built-in layout instead, with a notice.
    m_loaded = true;
    m_problem.clear();
    QString text = m_templateText;
    if (!m_hasTemplateText) {
        QFile file(templatePath());
        if (!file.exists()) {
            m_problem = QStringLiteral("文件不存在");
        } else if (!file.open(QIODevice::ReadOnly)) {
            m_problem = QStringLiteral("文件无法读取");
        } else {
            // The decoder is used rather than QString::fromUtf8() because it reports malformed
            // bytes; hasError() can tell only after decode() has run.
            QStringDecoder utf8(QStringDecoder::Utf8);
            text = utf8.decode(file.readAll());
            if (utf8.hasError())
                m_problem = QStringLiteral("文件不是UTF-8编码的文本");
        }
    }
    if (m_problem.isEmpty())
        m_template = Template::parse(text, &m_problem);
    if (!m_problem.isEmpty()) {
        // The built-in text's own parse result goes into a separate string, so that m_problem
        // keeps the reason the user's template was refused.
        QString ignored;
        m_template = Template::parse(builtinTemplateText(), &ignored);
        const QString source = m_hasTemplateText ? m_name : QDir::toNativeSeparators(templatePath());
        messages::notice(QStringLiteral("报表模板“%1”无法使用（%2），将按系统内置的格式打印。").arg(source, m_problem));
    }
}

// Returns true at once when a layout exists, without calling progress. When progress stops the
// work, prepared() has not yet stored its result, so a later call starts from the beginning.
bool Report::prepare(const std::function<bool(qint64 done, qint64 total)> &progress)
{
    if (m_prepared)
        return true;
    m_prepareProgress = progress;
    // Clears the callback on every way out, exceptions included; it may own a progress dialog,
    // which would otherwise stay alive with the Report.
    const auto forget = qScopeGuard([this] { m_prepareProgress = {}; });
    try {
        prepared();
    } catch (const PreparationStopped &) {
        return false;
    }
    return true;
}

namespace {
// Counting a long list's pages, or painting them, takes minutes: the user
// sees how far it is and may stop it, under the print's title.
class LongWorkDialog {
public:
    LongWorkDialog(const QString &label, const QString &title, QWidget *parent)
        : m_dialog(label, QStringLiteral("取消"), 0, 1000, parent)
    {
        m_dialog.setWindowTitle(title);
        m_dialog.setWindowModality(Qt::ApplicationModal);
        // Work finished within half a second shows no dialog.
        m_dialog.setMinimumDuration(500);
        // Reaching the maximum must neither hide nor reset the dialog; it goes when its owner lets
        // go of it.
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
    }
    // False once the user has stopped it.
    bool at(qint64 done, qint64 total)
    {
        // Progress is scaled to thousandths, so row counts beyond the range of int still fit: 2500
        // of 10000 gives 250. A total of zero is taken as 1 to avoid dividing by it.
        m_dialog.setValue(int(1000 * done / std::max<qint64>(1, total)));
        // The work runs on the GUI thread, so a click on the cancel button arrives only if events
        // are handled here.
        QCoreApplication::processEvents();
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};
}  // namespace

QString Report::shownTitle()
{
    loadTemplate();
    return m_template.title.isEmpty() ? m_name : m_template.title;
}

// The returned function owns the dialog, which closes when the last copy is gone. A shared pointer
// is used because std::function needs a copyable target.
std::function<bool(qint64 done, qint64 total)> Report::longWorkProgress(const QString &label, QWidget *parent)
{
    auto dialog = std::make_shared<LongWorkDialog>(label, shownTitle(), parent);
    return [dialog](qint64 done, qint64 total) { return dialog->at(done, total); };
}

// The common gate before preview and print. Only a spooled list is laid out under the dialog;
// other reports are laid out by the first call that needs them. If the user stops the work, the
// pages question is not asked and remains for the next attempt.
bool Report::preparedShown(QWidget *parent)
{
    if (!m_prepared && m_spool && !prepare(longWorkProgress(QStringLiteral("正在准备打印，请稍候..."), parent)))
        return false;
    if (m_pagesQuestion) {
        // Taken out of the member before the call, so it is asked once even if the question itself
        // leads back here or sets another.
        const auto question = std::move(m_pagesQuestion);
        m_pagesQuestion = {};
        return question(pageCount());
    }
    return true;
}

// Returns the finished layout or builds it. Everything is built in a local Prepared and moved to
// m_prepared as the last step, so an exception leaves no half-made layout. A list whose template
// fits GridBody goes there; a list still spooled after that goes to LongBody; everything else
// becomes one document.
Report::Prepared &Report::prepared()
{
    if (m_prepared)
        return *m_prepared;
    loadTemplate();

    auto p = std::make_unique<Prepared>();
    p->layout = m_template.pageLayout;
    const QRect area = p->layout.paintRectPixels(int(kLayoutDpi));
    p->width = area.width();
    p->height = area.height();

    // Bands are measured filled in as page 1 of 1, since the real total is known only after the
    // body is laid out, which in turn needs these heights. A band 40 high takes 46 with the gap; a
    // blank one takes 0, without a gap.
    auto bandHeight = [&](const QString &band) {
        if (isBlank(band))
            return 0.0;
        const FilledBand filled = fillBand(m_template, band, 1, 1, p->width, m_variables, m_datasets);
        return makeDocument(m_template.document(filled.html), p->width, filled.images)->size().height() + kBandGap;
    };
    p->headerHeight = bandHeight(m_template.pageHeader);
    p->footerHeight = bandHeight(m_template.pageFooter);
    // The floor keeps tall bands from leaving no room: a height of 100 with two bands of 46 would
    // leave 8, and 48 is used instead.
    p->bodyHeight = std::max(48.0, p->height - p->headerHeight - p->footerHeight);

    if (m_spool && !LongBody::fits(m_template)) {
        // A template whose lines are no rows of one table is laid out
        // whole: the rows are all held.
        Dataset all = m_spoolColumns;
        all.rows = m_spool->rows(0, m_spool->rowCount());
        // From here on the report counts as short: isLong() is false, and painting shows no
        // progress dialog.
        m_spool.reset();
        m_datasets.insert(kLines, all);
        if (!m_spoolAlias.isEmpty())
            m_datasets.insert(m_spoolAlias.toLower(), all);
    }
    if (m_isList && GridBody::fits(m_template)) {
        // A list's table laid out by its cells, its rows read a range at a
        // time from the file or the lines held.
        Dataset columns = m_spool ? m_spoolColumns : lines();
        columns.rows.clear();
        QHash<QString, Decimal> sums;
        qint64 rows = 0;
        GridBody::Rows read;
        if (m_spool) {
            sums = m_spool->sums();
            rows = m_spool->rowCount();
            // The page bands read the lines dataset, so it gets the first row for their fields,
            // together with the count and sums of the whole list.
            Dataset first = m_spoolColumns;
            first.rows = m_spool->rows(0, 1);
            first.wholeCount = rows;
            first.wholeSums = sums;
            m_datasets.insert(kLines, first);
            // The captured shared pointer keeps the spool alive as long as the body may read rows
            // from it.
            read = [spool = m_spool](qint64 from, qint64 count) { return spool->rows(from, count); };
        } else {
            const Dataset held = lines();
            sums = RowSpool::sumsOf(held.columns, held.rows);
            rows = held.rowCount();
            read = [held](qint64 from, qint64 count) { return held.rows.mid(from, count); };
        }
        // The frame points at this Report's own template, variables and datasets, not at copies.
        // The setters that change them call invalidate(), which destroys the body along with the
        // layout.
        p->gridBody = std::make_unique<GridBody>(GridBody::Frame{&m_template, &m_variables, &m_datasets, p->width,
                                                                 p->bodyHeight},
                                                 columns, m_spoolAlias, rows, sums, std::move(read));
        // Thrown rather than returned, because prepared() gives a reference and has no way to say
        // "stopped"; prepare() turns it into false.
        if (!p->gridBody->prepare(m_prepareProgress))
            throw PreparationStopped{};
        p->pages = p->gridBody->pageCount();
        m_prepared = std::move(p);
        return *m_prepared;
    }
    if (m_spool) {
        // The page header and footer fill in the lines' fields from the
        // first row.
        Dataset first = m_spoolColumns;
        first.rows = m_spool->rows(0, 1);
        first.wholeCount = m_spool->rowCount();
        first.wholeSums = m_spool->sums();
        m_datasets.insert(kLines, first);
        p->longBody = std::make_unique<LongBody>(LongBody::Frame{&m_template, &m_variables, &m_datasets, p->width,
                                                                 p->bodyHeight},
                                                 m_spool, m_spoolColumns, m_spoolAlias, m_partRows);
        if (!p->longBody->prepare(m_prepareProgress))
            throw PreparationStopped{};
        p->pages = p->longBody->pageCount();
        m_prepared = std::move(p);
        return *m_prepared;
    }

    FilledBand body = fillBand(m_template, m_template.body, 0, 0, p->width, m_variables, m_datasets);
    p->bodyHtml = body.html;
    p->images = body.images;
    p->barcodeProblems = body.barcodeProblems;
    if (const QList<BarcodeProblem> &problems = p->barcodeProblems; !problems.isEmpty() && m_noticeBarcodeProblems) {
        // The codes still print, as text; the user learns why they have no
        // bars before the labels go out. A long run of faulty codes names
        // the first few.
        constexpr int kShown = 5;
        QString text = QStringLiteral("以下条码无法印成条码，已按文字打印：");
        for (const BarcodeProblem &problem : problems.mid(0, kShown))
            text += QLatin1Char('\n') + problem.why;
        // With 8 faulty codes the notice lists 5 reasons and then speaks of 3 more.
        if (problems.size() > kShown)
            text += QStringLiteral("\n……另有%1个条码也无法印成条码。").arg(problems.size() - kShown);
        messages::notice(text);
    }
    p->body = makeDocument(m_template.document(p->bodyHtml), p->width, p->images, p->bodyHeight);
    // Done before the pages are counted, so that the count includes whatever it changes in the
    // layout.
    keepTailWithLines(*p->body);
    p->pages = std::max(1, p->body->pageCount());
    m_prepared = std::move(p);
    return *m_prepared;
}

// Paints one page, counted from 0, in layout pixels with the origin at the corner of the printable
// area; the caller sets the scale beforehand. The bands are filled in anew for each page, with
// page + 1 and the real total, so their page numbers are right.
void Report::paintPage(QPainter &painter, int page)
{
    Prepared &p = prepared();
    painter.setPen(Qt::black);
    auto drawBand = [&](const QString &band, double top, double height) {
        if (isBlank(band))
            return;
        const FilledBand filled = fillBand(m_template, band, page + 1, p.pages, p.width, m_variables, m_datasets);
        const auto doc = makeDocument(m_template.document(filled.html), p.width, filled.images);
        painter.save();
        painter.translate(0, top);
        doc->drawContents(&painter, QRectF(0, 0, p.width, height));
        painter.restore();
    };
    drawBand(m_template.pageHeader, 0, p.headerHeight);

    if (p.gridBody) {
        painter.save();
        painter.translate(0, p.headerHeight);
        painter.setClipRect(QRectF(0, 0, p.width, p.bodyHeight));
        p.gridBody->paintPage(painter, page);
        painter.restore();
        // footerHeight includes the gap, which belongs above the text: with a height of 1000 and a
        // footer of 46, the text starts at 960 and its 40 end at the bottom edge.
        drawBand(m_template.pageFooter, p.height - p.footerHeight + kBandGap, p.footerHeight);
        return;
    }
    int bodyPage = page;
    // A LongBody hands out the document of the part that holds the page and is given bodyPage to
    // set to the page's place in it; for the single document bodyPage stays equal to page.
    QTextDocument *body = p.longBody ? p.longBody->pageDocument(page, &bodyPage) : p.body.get();
    painter.save();
    // The document is one tall strip, moved up by the pages before this one. With a header of 46
    // and a body height of 900, page index 2 shifts by 46 - 1800, so the strip's 1800 lands just
    // under the header.
    painter.translate(0, p.headerHeight - bodyPage * p.bodyHeight);
    const QRectF clip(0, bodyPage * p.bodyHeight, p.width, p.bodyHeight);
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    // The painter's clip cuts off the neighbouring pages; the context's clip also lets the layout
    // skip blocks outside this page.
    context.clip = clip;
    // The default text colour comes from the application's palette, which may be light under a
    // dark theme; paper needs black.
    context.palette.setColor(QPalette::Text, Qt::black);
    body->documentLayout()->draw(&painter, context);
    painter.restore();

    drawBand(m_template.pageFooter, p.height - p.footerHeight + kBandGap, p.footerHeight);
}

std::function<bool(qint64 done, qint64 total)> Report::pagesProgress()
{
    // A long list's pages are painted under a dialog whose 取消 stops them;
    // without widgets (a benchmark, a tool) they are painted unseen.
    if (!m_spool || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return {};
    return longWorkProgress(QStringLiteral("正在输出，请稍候..."), QApplication::activeWindow());
}

bool Report::render(QPagedPaintDevice *device)
{
    // Comes before pagesProgress(), since laying out may read a spooled list into memory and drop
    // the spool, and then no dialog is wanted.
    const int pages = pageCount();
    int first = 0, last = pages - 1;
    // Null for a PDF writer, which has no page range and no job to abort, so it gets all pages.
    auto *printer = dynamic_cast<QPrinter *>(device);
    if (printer && printer->printRange() == QPrinter::PageRange) {
        // The printer counts pages from 1, the loop from 0: a range of 3 to 5 becomes 2 to 4, cut
        // to the pages there are.
        first = std::max(0, printer->fromPage() - 1);
        last = std::min(pages - 1, printer->toPage() - 1);
    }
    QPainter painter;
    if (!painter.begin(device))
        return false;
    const auto progress = pagesProgress();
    // Painting is done in layout pixels; a device with four times the layout's resolution gets a
    // scale of 4.
    const double scale = device->logicalDpiX() / kLayoutDpi;
    for (int page = first; page <= last; ++page) {
        // A print stopped midway is no print: the printer's job is dropped.
        if (progress && !progress(page - first, last - first + 1)) {
            if (printer)
                printer->abort();
            painter.end();
            return false;
        }
        // Beginning the painter has already opened the first sheet, so a new one is asked for only
        // before the later pages.
        if (page != first)
            device->newPage();
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, page);
        painter.restore();
    }
    painter.end();
    return true;
}

// Renders the full sheet, margins included, whereas paintPage() knows only the printable area.
QImage Report::pageImage(int page, int dpi)
{
    const QPageLayout layout = pageLayout();
    QImage image(layout.fullRectPixels(dpi).size(), QImage::Format_RGB32);
    // The image stores its resolution in dots per metre: 150 dpi becomes 5906, which lets other
    // programs show it at its true size.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage has undefined contents, so the paper colour must be filled in first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(dpi / kLayoutDpi, dpi / kLayoutDpi);
    // Follows the scaling, so the margin offset is given in layout pixels and grows with the dpi.
    painter.translate(layout.paintRectPixels(int(kLayoutDpi)).topLeft());
    paintPage(painter, page);
    painter.end();
    return image;
}

bool Report::exportPdf(const QString &path)
{
    WholeFile file(path);
    if (!file.open()) {
        messages::error(file.errorText());
        return false;
    }
    bool painted = false;
    {
        // The inner block destroys the writer before commit(), so nothing still writes to the
        // device when the file takes its place.
        QPdfWriter writer(file.device());
        // Loads the template if need be, so it has to come before m_template.title is read below.
        writer.setPageLayout(pageLayout());
        writer.setResolution(600);
        writer.setTitle(m_template.title);
        writer.setCreator(QStringLiteral("jxc"));
        painted = render(&writer);
    }
    // A file of some of the pages would pass for the whole print.
    if (!painted)
        return false;
    if (!file.commit()) {
        messages::error(file.errorText());
        return false;
    }
    return true;
}

// Null for a list that is spooled or laid out by LongBody, so callers must check. The document
// made here for a GridBody serves the text exports only; painting and the page count stay with the
// GridBody.
QTextDocument *Report::wholeBody()
{
    Prepared &p = prepared();
    if (!p.body && !p.longBody && !m_spool) {
        // A list laid out by its cells is made one document only for the
        // files that take the text whole.
        FilledBand body = fillBand(m_template, m_template.body, 0, 0, p.width, m_variables, m_datasets);
        p.bodyHtml = body.html;
        p.images = body.images;
        p.body = makeDocument(m_template.document(p.bodyHtml), p.width, p.images, p.bodyHeight);
    }
    return p.body.get();
}

QString Report::html()
{
    // Called for its effect: after a GridBody layout it is what fills bodyHtml and images, which
    // are read below.
    wholeBody();
    Prepared &p = prepared();
    // Barcodes travel inside the file, so that it stands alone.
    QString html = m_template.document(p.bodyHtml);
    // Each image is found by its key as the exact text src="key" and replaced by a PNG data URI.
    for (auto it = p.images.cbegin(); it != p.images.cend(); ++it) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        it.value().save(&buffer, "PNG");
        html.replace(QStringLiteral("src=\"%1\"").arg(it.key()),
                     QStringLiteral("src=\"data:image/png;base64,%1\"").arg(QString::fromLatin1(png.toBase64())));
    }
    // exportHtml() writes UTF-8, so the page says so unless the text already mentions a charset.
    if (!html.contains(QLatin1String("charset"), Qt::CaseInsensitive))
        html.replace(QStringLiteral("<head>"), QStringLiteral("<head><meta charset=\"utf-8\">"));
    return html;
}

QString Report::plainText()
{
    const QTextDocument *body = wholeBody();
    return body ? body->toPlainText() : QString();
}

bool Report::exportHtml(const QString &path)
{
    // The text is made before the target is opened, so layout and its notices are over by then.
    const QString text = html();
    WholeFile file(path);
    if (!file.open() || file.device()->write(text.toUtf8()) < 0 || !file.commit()) {
        messages::error(file.errorText());
        return false;
    }
    return true;
}

bool Report::exportOdt(const QString &path)
{
    // The document's zip goes back over what it wrote: it is made in
    // memory (a document, never a long list), then written on.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, "odf");
    WholeFile file(path);
    // The order matters: without a document nothing is opened, and the writer has filled bytes
    // before the file is opened and given them in one write.
    if (!wholeBody() || !writer.write(wholeBody()) || !file.open() ||
        file.device()->write(bytes) != bytes.size() || !file.commit()) {
        messages::error(file.errorText());
        return false;
    }
    return true;
}

QStringList Report::exportImages(const QString &path, int dpi)
{
    const QFileInfo info(path);
    QString format = info.suffix().toLower();
    if (format == QLatin1String("jpeg"))
        format = QStringLiteral("jpg");
    // The quality setting means compression for PNG (a high quality is no
    // compression: megabytes a page); it is for JPEG only.
    const bool jpeg = format == QLatin1String("jpg");
    // Every page whole before any takes its place: some of the pages, or
    // pages of an older print beside new ones, would pass for the print.
    std::vector<std::unique_ptr<WholeFile>> pages;
    const auto progress = pagesProgress();
    for (int page = 0; page < pageCount(); ++page) {
        if (progress && !progress(page, pageCount()))
            return {};
        // The complete base name keeps inner dots, so the second page of "a.b.png" becomes
        // "a.b_2.png".
        const QString name =
            page == 0 ? path
                      : info.dir().filePath(
                            QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(page + 1).arg(info.suffix()));
        // Some formats go back over what they wrote: a page is made in memory.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        auto &file = *pages.emplace_back(std::make_unique<WholeFile>(name));
        // A path without an extension is written as PNG. Quality 90 applies to JPEG; -1 leaves the
        // format's default.
        if (!pageImage(page, dpi).save(&buffer, format.isEmpty() ? "png" : format.toLatin1().constData(),
                                       jpeg ? 90 : -1) ||
            !file.open() || file.device()->write(bytes) != bytes.size() || !file.finish()) {
            messages::error(file.errorText());
            return {};
        }
    }
    QList<WholeFile *> all;
    QStringList written;
    for (const auto &file : pages) {
        all << file.get();
        written << file->target();
    }
    // The pages were only finished, not committed, in the loop; this puts them in place together.
    // The raw pointers in all stay valid because pages owns the files until return.
    if (!WholeFile::commitAll(all)) {
        // One message is enough: the first file that failed is reported and the rest are passed
        // over.
        for (WholeFile *file : std::as_const(all))
            if (file->failed()) {
                messages::error(file->errorText());
                break;
            }
        return {};
    }
    return written;
}

// An unknown extension gives false without a message, as no exporter has run.
bool Report::exportTo(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return exportPdf(path);
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return exportHtml(path);
    if (suffix == QLatin1String("odt"))
        return exportOdt(path);
    if (suffix == QLatin1String("xlsx"))
        return exportXlsx(path);
    if (suffix == QLatin1String("png") || suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
        suffix == QLatin1String("bmp"))
        return !exportImages(path).isEmpty();
    return false;
}

// The actions capture this Report, so it must outlive the dialog. The dialog is the connections'
// context and owns the menu, so both end with it.
void Report::addExports(QToolBar *bar, QWidget *dialog)
{
    // A long list's body is never one document: it goes to the files that
    // are written a page or a row at a time.
    const bool whole = !prepared().longBody && !m_spool;
    auto *menu = new QMenu(dialog);
    const struct {
        const char *caption;
        const char *filter;
        const char *suffix;
        bool wholeOnly;
    } kinds[] = {
        {"PDF文件(&P)...", "PDF文件 (*.pdf)", "pdf", false},
        {"Excel文件(&X)...", "Excel文件 (*.xlsx)", "xlsx", false},
        {"网页文件(&H)...", "网页文件 (*.html)", "html", true},
        {"图片文件(&J)...", "图片文件 (*.png *.jpg)", "png", false},
        {"ODT文档(&O)...", "ODT文档 (*.odt)", "odt", true},
    };
    for (const auto &k : kinds) {
        if (k.wholeOnly && !whole)
            continue;
        const QString filter = QString::fromUtf8(k.filter);
        const QString suffix = QString::fromUtf8(k.suffix);
        menu->addAction(QString::fromUtf8(k.caption), dialog, [this, filter, suffix, dialog] {
            QString path = QFileDialog::getSaveFileName(dialog, QStringLiteral("导出"), QString(), filter);
            if (path.isEmpty())
                return;
            // A name typed as "list" gets the chosen kind's suffix. One typed with a suffix keeps
            // it, and exportTo() goes by that suffix rather than by the menu entry picked.
            if (QFileInfo(path).suffix().isEmpty())
                path += QLatin1Char('.') + suffix;
            exportTo(path);
        });
    }
    auto *button = new QToolButton(bar);
    button->setText(QStringLiteral("导出"));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    bar->addSeparator();
    bar->addWidget(button);
}

void Report::preview(QWidget *parent)
{
    if (!preparedShown(parent))
        return;
    // The standard preview records every page before it shows one: a long
    // list has a preview of its own that paints the page shown.
    if (prepared().longBody || prepared().gridBody) {
        previewLong(parent);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout());
    printer.setDocName(m_template.title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览 - %1").arg(shownTitle()));
    // The preview may ask for painting more than once, for instance after a change of page setup;
    // each time render() reuses the layout already prepared.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter *p) { render(p); });

    // Exports from the preview, as the report library's preview offered.
    if (auto *bar = dialog.findChild<QToolBar *>())
        addExports(bar, &dialog);
    dialog.exec();
}

bool Report::printWithDialog(QWidget *parent)
{
    if (!preparedShown(parent))
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout());
    printer.setDocName(m_template.title);
    // Needs the page count, so the print is laid out before the dialog opens and can offer the
    // true range.
    printer.setFromTo(1, pageCount());
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    render(&printer);
    return true;
}

bool Report::printDirect(const QString &printerName)
{
    // The printer is looked up before any layout, so a missing one is reported without first
    // making the user wait for a long list to be counted.
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                    : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        messages::notice(printerName.isEmpty() ? QStringLiteral("没有可用的打印机，无法打印。")
                                               : QStringLiteral("找不到打印机“%1”，无法打印。").arg(printerName));
        return false;
    }
    if (!preparedShown(nullptr))
        return false;
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setPageLayout(pageLayout());
    printer.setDocName(m_template.title);
    render(&printer);
    return true;
}

}  // namespace report
