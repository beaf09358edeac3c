/*
 * Gathers the data a document report is filled with and strips the figures an operator may not
 * see. storedDocumentPrintData takes the lines from documentPrintLines and adds the header
 * variables. withheldPrintFigures turns missing rights into lower-case names, which
 * withholdPrintFigures then removes from the columns, the rows and the variables alike.
 */
#include "docprint.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "datamodule.h"
#include "printdata.h"

DocumentPrintData documentPrintLines(const DocumentKind &k, const QString &number)
{
    DocumentPrintData d;
    const PrintLines lines = getPrintLinesSql(number, QLatin1String(k.prefix));
    if (lines.sql.isEmpty())
        return d;
    QSqlQuery q = openSelectQuery(lines.sql, lines.params);
    const QSqlRecord r = q.record();
    // Taken from the record, so the names are there even without rows; columns[i] names value i of
    // each row.
    for (int i = 0; i < r.count(); ++i)
        d.columns << r.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(r.count());
        for (int i = 0; i < r.count(); ++i)
            row << q.value(i);
        d.rows << row;
    }
    return d;
}

DocumentPrintData storedDocumentPrintData(const DocumentKind &k, const QString &number)
{
    DocumentPrintData d = documentPrintLines(k, number);
    const PrintVariables v = setPrintVariables(number, QLatin1String(k.words.print));
    d.variables = v.values;
    d.clearVariablesFirst = v.clearFirst;
    return d;
}

QStringList withheldPrintFigures(const DocumentKind &k, bool costRight, bool saleRight)
{
    QStringList out;
    const auto add = [&out](const char *figures) {
        // A kind without such figures passes nullptr, which becomes an empty text and adds no
        // name.
        for (const QString &name : QString::fromLatin1(figures).split(QLatin1Char(','), Qt::SkipEmptyParts))
            out << name.trimmed().toLower();
    };
    if (!costRight)
        add(k.print.costFigures);
    if (!saleRight)
        add(k.print.saleFigures);
    out.removeDuplicates();
    return out;
}

const char *documentTemplate(const DocumentKind &k, bool costRight)
{
    return k.templates.documentWithoutCost && !costRight ? k.templates.documentWithoutCost : k.templates.document;
}

void withholdPrintFigures(DocumentPrintData &d, const QStringList &withheld)
{
    if (withheld.isEmpty())
        return;
    // From the back, so that a removal does not shift the columns still to be tested.
    for (qsizetype i = d.columns.size() - 1; i >= 0; --i) {
        if (!withheld.contains(d.columns.at(i).toLower()))
            continue;
        d.columns.removeAt(i);
        for (QVariantList &row : d.rows)
            if (i < row.size())
                row.removeAt(i);
    }
    for (auto it = d.variables.begin(); it != d.variables.end();)
        it = withheld.contains(it.key().toLower()) ? d.variables.erase(it) : std::next(it);
}
