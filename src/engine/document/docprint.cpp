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
