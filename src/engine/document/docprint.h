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
