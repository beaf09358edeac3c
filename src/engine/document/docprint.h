#pragma once
// What a document report is filled with: the lines of the kind's print
// statement and the header variables.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "documentkind.h"

struct DocumentPrintData {
    QStringList columns;
    QList<QVariantList> rows;
    QMap<QString, QString> variables;
    bool clearVariablesFirst = false;
};

// The lines of the document under its kind's print statement (the print
// is logged), without variables.
DocumentPrintData documentPrintLines(const DocumentKind &k, const QString &number);
// A stored document: its lines and the variables of its header.
DocumentPrintData storedDocumentPrintData(const DocumentKind &k, const QString &number);

// The names of the kind's print figures that the given rights keep from
// the operator (the kind's costFigures without costRight, its saleFigures
// without saleRight), lower-case.
QStringList withheldPrintFigures(const DocumentKind &k, bool costRight, bool saleRight);
// The kind's document template for an operator with or without the
// cost right.
const char *documentTemplate(const DocumentKind &k, bool costRight);
// The print data without those columns and variables: what the data never
// holds, no template, however designed, and no output of it can show.
void withholdPrintFigures(DocumentPrintData &d, const QStringList &withheld);
