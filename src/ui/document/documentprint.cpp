#include "documentprint.h"

#include <QFileInfo>

#include "datagrid.h"
#include "datepresets.h"
#include "docprint.h"
#include "gridprint.h"
#include "rights.h"
#include "screenformats.h"
#include "userfolder.h"

namespace {
std::unique_ptr<report::Report> reportOf(const DocumentKind &k, DocumentPrintData d)
{
    // What the operator's role may not see never reaches the report: no
    // preview, page, file or workbook made of it can show it.
    const PriceRights rights = rolePriceRights();
    const QStringList withheld = withheldPrintFigures(k, rights.cost, rights.sale);
    withholdPrintFigures(d, withheld);
    const QString base = QLatin1String(documentTemplate(k, rights.cost));
    auto r = std::make_unique<report::Report>(base);
    // The program's own layout leaves the withheld columns and amounts out
    // of the page; a template the user designed keeps its look, its
    // withheld cells empty.
    if (!withheld.isEmpty() && !QFileInfo::exists(UserFolder::file(QStringLiteral("report/%1.html").arg(base))))
        r->setTemplateText(report::templateText(report::withoutFigures(report::documentLayout(base), withheld)));
    report::Dataset lines;
    lines.columns = d.columns;
    lines.rows = d.rows;
    // The lines' figures as the document screen shows them.
    const DisplayFormatSettings formats = currentDisplayFormatSettings();
    const QHash<QString, report::Figure> figures = report::documentFigures(base);
    for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
        const bool quantity = it.value() == report::Figure::Quantity;
        lines.formats.insert(it.key(), (quantity ? qtyDisplayFormat(formats.qtyDecimals)
                                                 : amountDisplayFormat(formats.amountDecimals, formats.hashSign))
                                           .value_or(QString()));
        // The totals carry the currency sign the lines carry.
        lines.sumFormats.insert(it.key(), (quantity ? qtyDisplayFormat(formats.qtyDecimals)
                                                    : amountDisplayFormat(formats.amountDecimals, formats.hashSign))
                                              .value_or(QString()));
    }
    // The amounts under the lines as the screen's amount edits show them.
    for (const QString &variable : report::documentSummaryFigures(base).keys())
        lines.formats.insert(variable, amountDisplayFormat(formats.amountDecimals, formats.hashSign).value_or(QString()));
    r->setLines(lines);
    for (auto it = d.variables.constBegin(); it != d.variables.constEnd(); ++it)
        r->setVariable(it.key(), it.value());
    return r;
}
}  // namespace

std::unique_ptr<report::Report> storedDocumentReport(const DocumentKind &k, const QString &number)
{
    return reportOf(k, storedDocumentPrintData(k, number));
}

std::unique_ptr<report::Report> entryDocumentReport(const DocumentKind &k, const QString &number,
                                                    const QMap<QString, QString> &variables)
{
    DocumentPrintData d = documentPrintLines(k, number);
    d.variables = variables;
    return reportOf(k, d);
}

void previewStoredDocument(const DocumentKind &k, const QString &number, QWidget *parent)
{
    storedDocumentReport(k, number)->preview(parent);
}

report::Layout gridPrintLayout(const QString &title, const DataGrid &grid, const QList<report::LayoutField> &fields)
{
    report::Layout l;
    l.name = l.title = title;
    l.orientation = QStringLiteral("landscape");
    l.fields = fields;
    QList<GridColumn> shown;
    for (const GridColumn &c : grid.columns())
        if (grid.isColumnVisible(c.field) && !c.caption.isEmpty())
            shown << c;
    QStringList captions;
    for (const GridColumn &c : shown)
        captions << c.caption;
    for (const GridColumn &c : shown) {
        // A caption that several bands share ("数量") is told apart by its band.
        const QString caption = captions.count(c.caption) > 1 ? c.band + c.caption : c.caption;
        // No width: the print sizes its columns to what they hold and the
        // page. No format: figures print as the grid shows them.
        l.columns << report::LayoutColumn{caption, c.field, QString(), c.summary == GridSummary::Sum, 0, c.isNumeric()};
    }
    return l;
}

std::unique_ptr<report::Report> gridListReport(const QString &templateName, const QString &title, const DataGrid &grid,
                                               const QMap<QString, QString> &variables)
{
    auto r = std::make_unique<report::Report>(templateName);
    QList<report::LayoutField> fields;
    if (variables.contains(QStringLiteral("date1")))
        fields << report::LayoutField{QStringLiteral("查询日期："), QStringLiteral("[period]")};
    fields << report::LayoutField{QStringLiteral("打印日期："), QStringLiteral("[date] [time]")};
    // A list that names itself at print time (bTitle) prints that name.
    r->setBuiltinLayout(
        gridPrintLayout(variables.contains(QStringLiteral("bTitle")) ? QStringLiteral("[bTitle]") : title, grid, fields));
    QStringList printed;
    for (const GridColumn &c : grid.columns())
        printed << c.field;
    if (!setGridLines(*r, grid, templateName, printed))
        return nullptr;
    for (auto it = variables.constBegin(); it != variables.constEnd(); ++it)
        r->setVariable(it.key(), it.value());
    // A period handed over as its two days prints as the query's words.
    if (variables.contains(QStringLiteral("date1")) && !variables.contains(QStringLiteral("period")))
        r->setVariables(periodVariables(variables.value(QStringLiteral("date1")), variables.value(QStringLiteral("date2"))));
    return r;
}

void previewGridList(const QString &templateName, const QString &title, const DataGrid &grid,
                     const QMap<QString, QString> &variables, QWidget *parent)
{
    if (const auto r = gridListReport(templateName, title, grid, variables))
        r->preview(parent);
}
