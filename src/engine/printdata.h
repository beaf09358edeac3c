#pragma once
// What a stored document prints: the statement of its lines and the named
// header variables of its report.

#include <QMap>
#include <QString>
#include <QVariantList>

struct PrintLines {
    QString sql;          // empty for a kind without lines to print
    QVariantList params;  // the document number
};

// The statement of the document's lines for its kind (two-letter prefix,
// or "khjh"); writes the kind's print line to the operation log.
PrintLines getPrintLinesSql(const QString &number, const QString &kind);

struct PrintVariables {
    bool clearFirst = false;        // the report's earlier variables go
    QMap<QString, QString> values;  // variable name -> text
};

// The header variables of a stored document for a print word ("cgjh",
// "cgth", "spxs", "xsth", "kcdb", "kcpd", "SC", "LY", "spbs", "spby").
// A number that matches no header gives empty texts.
PrintVariables setPrintVariables(const QString &number, const QString &word);

// The transfer's amounts as its print shows them: the lines' amount (dbje,
// dbjedx) and the value at preset sale prices (sjje, yf), each a figure
// beside its words. The entry print of a transfer not yet saved shows them
// too.
QMap<QString, QString> transferAmountVariables(const QString &number);
