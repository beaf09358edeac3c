#pragma once
// The reports of the document screens: a stored document (its lines and
// the header variables from the database), the document on the entry tab
// (the variables the screen hands in), and the list prints of the pending
// and query tabs (a grid's rows under a template of the kind).

#include <QMap>
#include <QString>
#include <memory>

#include "documentkind.h"
#include "report.h"

class DataGrid;
class QWidget;

// The kind's document report of a stored document: the lines of its
// print statement (which logs the print) and the variables of its header.
std::unique_ptr<report::Report> storedDocumentReport(const DocumentKind &k, const QString &number);
// The same, with the variables of a document not yet stored (the entry tab).
std::unique_ptr<report::Report> entryDocumentReport(const DocumentKind &k, const QString &number,
                                                    const QMap<QString, QString> &variables);
// "查看单据": the stored document's preview.
void previewStoredDocument(const DocumentKind &k, const QString &number, QWidget *parent);

// The built-in print of a grid: its shown columns under their captions
// (a band's name before a caption several bands share), numbers summed where the grid sums
// them, under the title and the given fields, on a landscape page. The
// columns take the widths of what they hold, and the figures the formats
// of the grid (takeGridFormats).
report::Layout gridPrintLayout(const QString &title, const DataGrid &grid, const QList<report::LayoutField> &fields);

// A list print: template base + suffix ("dsh", "djb", "hzb", "mxb"), the
// grid's shown rows as its lines and as the dataset of that name, and the
// variables given (date1, date2 of the query tab); previewed. Without its
// template it prints the grid under the title (and the query's period when
// the variables give one). None when the user does not go on with a print
// of many pages (longPrintConfirmed).
std::unique_ptr<report::Report> gridListReport(const QString &templateName, const QString &title, const DataGrid &grid,
                                               const QMap<QString, QString> &variables);
void previewGridList(const QString &templateName, const QString &title, const DataGrid &grid,
                     const QMap<QString, QString> &variables, QWidget *parent);
