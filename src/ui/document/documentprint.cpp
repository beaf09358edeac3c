#include "documentprint.h"

#include "datagrid.h"
#include "docprint.h"
#include "runtime.h"

namespace {
std::unique_ptr<report::Report> reportOf(const DocumentKind &k, const DocumentPrintData &d)
{
    // A kind with a template without costs gives it to those who may not see them.
    const char *base = k.docTemplateWithoutCost && !runtime().costPriceRight ? k.docTemplateWithoutCost : k.docTemplate;
    auto r = std::make_unique<report::Report>(QLatin1String(base));
    report::Dataset lines;
    lines.columns = d.columns;
    lines.rows = d.rows;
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

std::unique_ptr<report::Report> gridListReport(const QString &templateName, const DataGrid &grid,
                                               const QMap<QString, QString> &variables)
{
    auto r = std::make_unique<report::Report>(templateName);
    report::Dataset rows;
    for (const GridColumn &c : grid.columns())
        rows.columns << c.field;
    for (int row = 0; row < grid.rowCount(); ++row) {
        QVariantList values;
        for (const GridColumn &c : grid.columns())
            values << grid.value(row, c.field);
        rows.rows << values;
    }
    r->setLines(rows);
    r->setDataset(templateName, rows);
    for (auto it = variables.constBegin(); it != variables.constEnd(); ++it)
        r->setVariable(it.key(), it.value());
    return r;
}

void previewGridList(const QString &templateName, const DataGrid &grid, const QMap<QString, QString> &variables,
                     QWidget *parent)
{
    gridListReport(templateName, grid, variables)->preview(parent);
}
